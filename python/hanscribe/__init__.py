"""Chinese text to Hanyu Pinyin, by the hanscribe C++ library.

    >>> import hanscribe
    >>> hanscribe.pinyin("中国")
    [['zhōng'], ['guó']]
    >>> hanscribe.pinyin("中国", style=hanscribe.Style.TONE3)
    [['zhong1'], ['guo2']]

The conversions release the GIL while a long text converts, so threads convert in parallel, and they
pickle, so that process pools and clusters can ship them to their workers: so do UserWords and
MatchIndex, by the data they were built from.
"""

# Imported under private names, so that the package's namespace holds only its own.
import codecs as _codecs
import typing as _typing
import os as _os
from collections.abc import Iterable as _Iterable, Mapping as _Mapping
from enum import IntEnum as _IntEnum

from . import _hanscribe

__all__ = ["Style", "pinyin", "name_pinyin", "romanize", "ruby", "segment", "Word", "convert_tones", "sort_key",
           "UserWords", "match", "match_all", "MatchIndex", "dictionary"]

__version__ = _hanscribe.VERSION


class Style(_IntEnum):
    """How a reading is written, shown for 照 (zhào)."""

    NORMAL = 0         # zhao
    TONE = 1           # zhào
    TONE2 = 2          # zha4o
    INITIALS = 3       # zh
    FIRST_LETTER = 4   # z
    FINALS = 5         # ao
    FINALS_TONE = 6    # ào
    FINALS_TONE2 = 7   # a4o
    TONE3 = 8          # zhao4
    FINALS_TONE3 = 9   # ao4
    ZHUYIN = 10        # ㄓㄠˋ (bopomofo; ˙ before a neutral tone, no mark for the first)


_TONE_FORMS = {"marks": 0, "digits": 1, "none": 2, "zhuyin": 3}


def _tone_form(tones):
    try:
        return _TONE_FORMS[tones]
    except (KeyError, TypeError):
        raise ValueError(f"tones must be 'marks', 'digits', 'none' or 'zhuyin', not {tones!r}") from None


def _check_str(name, value):
    if not isinstance(value, str):
        raise TypeError(f"{name} must be str, not {type(value).__name__}")


class UserWords:
    """Words of your own, each with its readings, which the conversions in context (pinyin with
    context=True, romanize, ruby) read before the built-in words: the longest of them that starts at
    a character wins.

    UserWords(words): words is a mapping {word: readings} or an iterable of (word, readings) pairs,
    a later pair replacing an earlier one of the same word. readings is one syllable per character,
    in tone marks or digits, separated by spaces ("chóng qìng" or "chong2 qing4"), or a list of
    them; a capital marks a proper noun's part. UserWords.from_file(path) and
    UserWords.from_text(text) read lines "word<TAB>readings" (blank lines and lines starting with #
    skipped). A bad entry raises ValueError with the reason; the error of a bad line names it.

    Read-only once built, so threads may share it. It pickles as the entries or the text it was
    built from. len() is the number of distinct words.
    """

    __slots__ = ("_words", "_source")

    def __init__(self, words=()):
        if isinstance(words, (str, bytes, _os.PathLike)):
            raise TypeError("UserWords takes a mapping or (word, readings) pairs; for a file use "
                            "UserWords.from_file(path), for lines of text UserWords.from_text(text)")
        pairs = words.items() if isinstance(words, _Mapping) else words
        if not isinstance(pairs, _Iterable):
            raise TypeError(f"UserWords takes a mapping or (word, readings) pairs, not {type(words).__name__}")
        self._words = _hanscribe.UserWords()
        entries = []
        for pair in pairs:
            word, readings = _entry_of(pair)
            self._words.add(word, readings)
            entries.append((word, readings))
        self._source = entries

    @classmethod
    def from_text(cls, text):
        """The words of lines "word<TAB>readings"."""
        _check_str("text", text)
        user_words = cls.__new__(cls)
        user_words._words = _hanscribe.UserWords.from_text(text)
        user_words._source = text
        return user_words

    @classmethod
    def from_file(cls, path, encoding="utf-8"):
        """The words of a file of lines "word<TAB>readings"; path is a str or an os.PathLike."""
        if _codecs.lookup(encoding).name != "utf-8":
            with open(path, encoding=encoding) as file:
                return cls.from_text(file.read())
        # UTF-8 is read by the library, whose error names the line and the byte of invalid UTF-8 in a
        # word; read so, invalid bytes can stand only in comments.
        with open(path, "rb") as file:
            data = file.read()
        user_words = cls.__new__(cls)
        user_words._words = _hanscribe.UserWords.from_utf8(data)
        user_words._source = data.decode("utf-8", errors="replace")
        return user_words

    def __len__(self):
        return len(self._words)

    def __repr__(self):
        return f"<hanscribe.UserWords: {len(self)} words>"

    def __reduce__(self):
        if isinstance(self._source, str):
            return UserWords.from_text, (self._source,)
        return UserWords, (self._source,)


def _entry_of(pair):
    # A string unpacks too ("花a" as 花 and a), but is no pair.
    if isinstance(pair, (str, bytes)):
        raise TypeError(f"each user word must be a (word, readings) pair, not {pair!r}")
    try:
        word, readings = pair
    except (TypeError, ValueError):
        raise TypeError(f"each user word must be a (word, readings) pair, not {pair!r}") from None
    _check_str("a user word", word)
    if isinstance(readings, (list, tuple)) and all(isinstance(r, str) for r in readings):
        readings = " ".join(readings)
    elif not isinstance(readings, str):
        raise TypeError(f"the readings of {word} must be str or a list of str, not {type(readings).__name__}")
    return word, readings


def _words_of(words):
    if words is None:
        return None
    if not isinstance(words, UserWords):
        raise TypeError(f"words must be a hanscribe.UserWords or None, not {type(words).__name__}")
    return words._words


def _style_code(style):
    if isinstance(style, bool) or not isinstance(style, int):
        raise TypeError(f"style must be a hanscribe.Style or an int, not {type(style).__name__}")
    if not 0 <= style <= Style.ZHUYIN:
        raise ValueError(f"style must be one of 0 to {int(Style.ZHUYIN)} (a hanscribe.Style), not {style}")
    return int(style)


def pinyin(text, style=Style.TONE, heteronym=False, context=False, tone_sandhi=False, fallback=None,
           words=None, common_readings=False):
    """The readings of text: one list for each character that has readings, in text order.

    style: a Style. heteronym: all readings of each character, not only the first. context: each
    character with the reading of the word it stands in. tone_sandhi (with context): 一 and 不 with
    the tone they are spoken with. fallback: called with the code point (an int) of each character
    the dictionary does not hold; returns its readings, a list of str (empty for none), which are
    written in the style like the dictionary's. words (with context): a UserWords, read before the
    built-in words. common_readings (with context and heteronym): after the reading in context only
    the readings CC-CEDICT gives the character, alone or in any word, most used first (分: fēn, fèn,
    fen; not bàn).
    """
    if tone_sandhi and not context:
        raise ValueError("tone_sandhi needs context=True")
    if common_readings and not context:
        raise ValueError("common_readings needs context=True")
    if words is not None and not context:
        raise ValueError("words needs context=True")
    if fallback is not None and not callable(fallback):
        raise TypeError(f"fallback must be callable or None, not {type(fallback).__name__}")
    return _hanscribe.pinyin(text, _style_code(style), bool(heteronym), bool(context), bool(tone_sandhi),
                             fallback, _words_of(words), bool(common_readings))


def name_pinyin(name, style=Style.TONE, heteronym=False):
    """The readings of a personal name: the surname, single or compound, with its readings as a
    surname, the given name in context. Shaped like the result of pinyin."""
    return _hanscribe.name_pinyin(name, _style_code(style), bool(heteronym))


def romanize(text, tones="marks", capitalize=True, tone_sandhi=False, words=None):
    """The text with its Chinese written in pinyin orthography, everything else kept.

    tones: 'marks' (Běijīng), 'digits' (Bei3jing1) or 'none' (Beijing); 'zhuyin' writes marks, as
    pinyin orthography has no zhuyin form. capitalize: sentence starts
    and proper nouns. tone_sandhi: 一 and 不 with the tone they are spoken with. words: a UserWords,
    read before the built-in words; each of them is written as one word.
    """
    form = _tone_form(tones)
    return _hanscribe.romanize(text, form, bool(capitalize), bool(tone_sandhi), _words_of(words))


def ruby(text, tones="marks", tone_sandhi=False, words=None):
    """The text as an HTML fragment with each Chinese character in a ruby element, its reading in
    context above it: <ruby>中<rp>(</rp><rt>zhōng</rt><rp>)</rp></ruby>. Everything else is
    HTML-escaped, and each line break is written <br> and a newline.

    tones: 'marks', 'digits', 'none' or 'zhuyin' (ㄓㄨㄥ). tone_sandhi and words: as in romanize.
    """
    form = _tone_form(tones)
    return _hanscribe.ruby(text, form, bool(tone_sandhi), _words_of(words))


class Word(_typing.NamedTuple):
    """A piece of a text as the conversion in context reads it: a word, a character on its own, or a
    run of text without readings."""

    text: str             # the piece of the text
    readings: list        # tone-marked, lower case, one per character with readings; empty for a run without
    capitals: list        # as many as readings: True where a proper noun's part begins


def segment(text, tone_sandhi=False, words=None):
    """The text cut into words, in order, each a Word; their texts put together give the text back.
    The words are those that romanize writes, with the readings it writes.

    tone_sandhi and words: as in romanize.
    """
    return [Word(*word) for word in _hanscribe.segment(text, bool(tone_sandhi), _words_of(words))]


def convert_tones(pinyin, tones="marks"):
    """Pinyin rewritten, syllable by syllable, with its tones in another form: 'marks' (zhōng),
    'digits' (zhong1), 'none' (zhong) or 'zhuyin' (ㄓㄨㄥ, the syllables apart); marks by default.
    Whatever does not read wholly as toned pinyin (English, numbers, pinyin without tones) is kept as
    it is."""
    form = _tone_form(tones)
    _check_str("pinyin", pinyin)
    return _hanscribe.convert_tones(pinyin, form)


def sort_key(text, names=False, words=None):
    """A bytes key that orders texts as a pinyin index does: sorted(items, key=hanscribe.sort_key).

    Level by level over the whole text: the letters, syllable by syllable, each character read in
    context (长城 chángchéng before 常州 chángzhōu; a syllable before a longer one it begins; ü as u,
    after it; Latin letters among them whatever their case, digits before, other characters after);
    then the tones, first to fourth, then neutral; then the text itself, so that different texts
    never tie. names: read each text as a personal name, its surname with its surname readings (曾
    zēng, 单 shàn). words: a UserWords, read before the built-in words.
    """
    return _hanscribe.sort_key(text, bool(names), _words_of(words))


def match(text, query, initials=True, continuous=False):
    """The positions (str indexes) of the characters of text that a pinyin query spells, in order,
    or [] where it does not.

    The query is letters, with tone digits if you like ("bj", "beijing", "bei3jing1", "bei jing"),
    one part per character, matching any reading of it. initials: a part may be the beginning of a
    reading ("b" for běi). continuous: the characters matched must stand next to each other. Of the
    matches, the one that starts earliest is given; after each of its characters it ends there if
    the query can, or else goes on at the earliest character it can.
    """
    _check_str("text", text)
    _check_str("query", query)
    return _hanscribe.match(text, query, bool(initials), bool(continuous))


def match_all(text, query, initials=True, continuous=False):
    """Every match of a pinyin query in text, in order and without overlaps: a list of the lists
    match gives, the first as match finds it, each next as match finds it after the last character of
    the one before. One pass over text, however many matches there are.
    """
    _check_str("text", text)
    _check_str("query", query)
    return _hanscribe.match_all(text, query, bool(initials), bool(continuous))


class MatchIndex:
    """Many strings (names, places, contacts) indexed for pinyin search.

    MatchIndex(entries): entries is an iterable of str. find(query, initials=True, continuous=False)
    gives the indexes of the entries that match would match, in ascending order; len() is the number
    of entries. Read-only, so threads may share it; it pickles as its entries.
    """

    __slots__ = ("_index", "_entries")

    def __init__(self, entries):
        if isinstance(entries, (str, bytes)):
            raise TypeError("MatchIndex takes an iterable of str entries, not one " + type(entries).__name__)
        self._entries = tuple(entries)
        self._index = _hanscribe.MatchIndex(self._entries)

    def find(self, query, initials=True, continuous=False):
        """The indexes of the entries that the pinyin query spells, in ascending order."""
        _check_str("query", query)
        return self._index.find(query, bool(initials), bool(continuous))

    def __len__(self):
        return len(self._index)

    def __repr__(self):
        return f"<hanscribe.MatchIndex: {len(self)} entries>"

    def __reduce__(self):
        return MatchIndex, (self._entries,)


class _Dictionary(_Mapping):
    """The reading dictionary, read-only: code point (an int, or a str of one character) -> its
    readings in tone marks, separated by ",", the default reading first. Iterates over the code
    points, as ints, in ascending order."""

    __slots__ = ()

    def __getitem__(self, key):
        readings = _readings_of(key)
        if readings is None:
            raise KeyError(key)
        return readings

    def __contains__(self, key):
        return _readings_of(key) is not None

    def __iter__(self):
        return _hanscribe.DictionaryKeys()

    def __len__(self):
        return _hanscribe.dictionary_size()

    def __repr__(self):
        return f"<hanscribe.dictionary: {len(self)} code points, Unihan {_hanscribe.UNIHAN_VERSION}>"

    def __reduce__(self):
        return "dictionary"


def _readings_of(key):
    """The dictionary's readings of a code point or a one-character str; None where it has none."""
    if isinstance(key, str):
        if len(key) != 1:
            return None
        key = ord(key)
    return _hanscribe.dictionary_lookup(key)


dictionary = _Dictionary()
