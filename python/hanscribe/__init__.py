"""Chinese text to Hanyu Pinyin, by the hanscribe C++ library.

    >>> import hanscribe
    >>> hanscribe.pinyin("中国")
    [['zhōng'], ['guó']]
    >>> hanscribe.pinyin("中国", style=hanscribe.Style.TONE3)
    [['zhong1'], ['guo2']]

The conversions release the GIL while a long text converts, so threads convert in parallel, and they
pickle, so that process pools and clusters can ship them to their workers.
"""

from collections.abc import Mapping
from enum import IntEnum

from . import _hanscribe

__all__ = ["Style", "pinyin", "name_pinyin", "romanize", "dictionary"]

__version__ = _hanscribe.VERSION


class Style(IntEnum):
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


_TONE_FORMS = {"marks": 0, "digits": 1, "none": 2}


def _style_code(style):
    if isinstance(style, bool) or not isinstance(style, int):
        raise TypeError(f"style must be a hanscribe.Style or an int, not {type(style).__name__}")
    if not 0 <= style <= 9:
        raise ValueError(f"style must be one of 0 to 9 (a hanscribe.Style), not {style}")
    return int(style)


def pinyin(text, style=Style.TONE, heteronym=False, context=False, tone_sandhi=False, fallback=None):
    """The readings of text: one list for each character that has readings, in text order.

    style: a Style. heteronym: all readings of each character, not only the first. context: each
    character with the reading of the word it stands in. tone_sandhi (with context): 一 and 不 with
    the tone they are spoken with. fallback: called with the code point (an int) of each character
    the dictionary does not hold; returns its readings, a list of str (empty for none), which are
    written in the style like the dictionary's.
    """
    if tone_sandhi and not context:
        raise ValueError("tone_sandhi needs context=True")
    if fallback is not None and not callable(fallback):
        raise TypeError(f"fallback must be callable or None, not {type(fallback).__name__}")
    return _hanscribe.pinyin(text, _style_code(style), bool(heteronym), bool(context), bool(tone_sandhi),
                             fallback)


def name_pinyin(name, style=Style.TONE, heteronym=False):
    """The readings of a personal name: the surname, single or compound, with its readings as a
    surname, the given name in context. Shaped like the result of pinyin."""
    return _hanscribe.name_pinyin(name, _style_code(style), bool(heteronym))


def romanize(text, tones="marks", capitalize=True, tone_sandhi=False):
    """The text with its Chinese written in pinyin orthography, everything else kept.

    tones: 'marks' (Běijīng), 'digits' (Bei3jing1) or 'none' (Beijing). capitalize: sentence starts
    and proper nouns. tone_sandhi: 一 and 不 with the tone they are spoken with.
    """
    try:
        form = _TONE_FORMS[tones]
    except (KeyError, TypeError):
        raise ValueError(f"tones must be 'marks', 'digits' or 'none', not {tones!r}") from None
    return _hanscribe.romanize(text, form, bool(capitalize), bool(tone_sandhi))


class _Dictionary(Mapping):
    """The reading dictionary, read-only: code point (int) -> its readings in tone marks, separated
    by ",", the default reading first. Iterates in ascending order of code point."""

    __slots__ = ()

    def __getitem__(self, code_point):
        readings = _hanscribe.dictionary_lookup(code_point)
        if readings is None:
            raise KeyError(code_point)
        return readings

    def __contains__(self, code_point):
        return _hanscribe.dictionary_lookup(code_point) is not None

    def __iter__(self):
        return _hanscribe.DictionaryKeys()

    def __len__(self):
        return _hanscribe.dictionary_size()

    def __repr__(self):
        return f"<hanscribe.dictionary: {len(self)} code points, Unihan {_hanscribe.UNIHAN_VERSION}>"

    def __reduce__(self):
        return "dictionary"


dictionary = _Dictionary()
