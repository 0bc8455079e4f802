"""The package's results equal the C++ library's, for every style and option, on texts of Chinese
mixed with everything else."""

import itertools

import pytest

import hanscribe
from hanscribe import Style
from conftest import joined

STYLES = list(hanscribe.Style)


@pytest.mark.parametrize("style", STYLES, ids=[s.name for s in STYLES])
@pytest.mark.parametrize("heteronym", [False, True], ids=["first", "heteronym"])
@pytest.mark.parametrize("context, tone_sandhi", [(False, False), (True, False), (True, True)],
                         ids=["alone", "context", "sandhi"])
def test_pinyin(reference, texts, style, heteronym, context, tone_sandhi):
    expected = reference(["pinyin", int(style), int(heteronym), int(context), int(tone_sandhi)], texts)
    got = [joined(hanscribe.pinyin(text, style, heteronym, context, tone_sandhi)) for text in texts]
    assert got == expected


def test_pinyin_of_a_long_text(reference, texts):
    # Long enough to be converted with the GIL released, and with many distinct readings.
    text = "".join(texts) * 50
    for style, heteronym in itertools.product(STYLES, [False, True]):
        expected = reference(["pinyin", int(style), int(heteronym), 0, 0], [text])
        assert [joined(hanscribe.pinyin(text, style, heteronym))] == expected, style


@pytest.mark.parametrize("style", STYLES, ids=[s.name for s in STYLES])
@pytest.mark.parametrize("heteronym", [False, True], ids=["first", "heteronym"])
def test_name_pinyin(reference, names, style, heteronym):
    expected = reference(["name", int(style), int(heteronym)], names)
    assert [joined(hanscribe.name_pinyin(name, style, heteronym)) for name in names] == expected


@pytest.mark.parametrize("tones", ["marks", "digits", "none"])
@pytest.mark.parametrize("capitalize", [True, False])
@pytest.mark.parametrize("tone_sandhi", [False, True])
def test_romanize(reference, texts, tones, capitalize, tone_sandhi):
    expected = reference(["romanize", tones, int(capitalize), int(tone_sandhi)], texts)
    assert [hanscribe.romanize(text, tones, capitalize, tone_sandhi) for text in texts] == expected


def test_romanize_of_a_long_text(reference, texts):
    text = " ".join(texts) * 50
    assert [hanscribe.romanize(text)] == reference(["romanize", "marks", 1, 0], [text])


# Texts of each kind of str (ASCII, Latin-1, two-byte and four-byte code units), short ones and
# long ones (converted with the GIL released), some with lone surrogates, which read as U+FFFD.
KINDS = {
    "ascii": "Chinese text, 2026.",
    "latin-1": "café à la crème, ÿ",
    "two-byte": "中文和日本語の文字",
    "four-byte": "𠀀𪚥😀中国",
    "surrogates": "中\ud800国\udfff",
}


@pytest.mark.parametrize("kind", KINDS)
@pytest.mark.parametrize("repeat", [1, 1000], ids=["short", "long"])
def test_every_kind_of_str(reference, kind, repeat):
    text = (KINDS[kind] + " 行") * repeat
    as_read = text.replace("\ud800", "\ufffd").replace("\udfff", "\ufffd")
    assert [joined(hanscribe.pinyin(text, heteronym=True))] == reference(["pinyin", 1, 1, 0, 0], [as_read])
    assert [hanscribe.romanize(text)] == reference(["romanize", "marks", 1, 0], [as_read])



# Long results whose letters end at every offset of the str, in each kind: a result is decoded eight
# bytes of pinyin's letters at a time.
@pytest.mark.parametrize("tones", ["marks", "none"])
@pytest.mark.parametrize("tail", range(9))
def test_long_results_to_their_last_letter(reference, tones, tail):
    texts = ["中文 ab, 行" * 600 + "x" * tail, "中国𠀀" * 1500 + "y" * tail]
    assert [hanscribe.romanize(text, tones) for text in texts] == reference(["romanize", tones, 1, 0], texts)

# The caller's own words, in every conversion in context, on the texts and on lines with the words
# of the library's own tests.
WORDS_LINES = ["花园里开着花，花儿很香。", "长江大桥很长", "他去银行了，行长不在。"]

@pytest.mark.parametrize("style", [Style.TONE, Style.TONE3, Style.INITIALS], ids=lambda s: s.name)
@pytest.mark.parametrize("heteronym", [False, True], ids=["first", "heteronym"])
@pytest.mark.parametrize("tone_sandhi", [False, True], ids=["plain", "sandhi"])
def test_pinyin_with_words(reference, texts, words_file, style, heteronym, tone_sandhi):
    texts = texts + WORDS_LINES
    words = hanscribe.UserWords.from_file(words_file)
    expected = reference(["pinyin", int(style), int(heteronym), 1, int(tone_sandhi), words_file], texts)
    got = [joined(hanscribe.pinyin(text, style, heteronym, True, tone_sandhi, words=words)) for text in texts]
    assert got == expected


@pytest.mark.parametrize("tones", ["marks", "digits", "none"])
@pytest.mark.parametrize("capitalize", [True, False])
@pytest.mark.parametrize("tone_sandhi", [False, True])
def test_romanize_with_words(reference, texts, words_file, tones, capitalize, tone_sandhi):
    texts = texts + WORDS_LINES
    words = hanscribe.UserWords.from_file(words_file)
    expected = reference(["romanize", tones, int(capitalize), int(tone_sandhi), words_file], texts)
    assert [hanscribe.romanize(text, tones, capitalize, tone_sandhi, words) for text in texts] == expected


@pytest.mark.parametrize("tones", ["marks", "digits", "none"])
@pytest.mark.parametrize("tone_sandhi", [False, True])
@pytest.mark.parametrize("with_words", [False, True], ids=["built-in", "words"])
def test_ruby(reference, texts, words_file, tones, tone_sandhi, with_words):
    texts = texts + WORDS_LINES
    words = hanscribe.UserWords.from_file(words_file) if with_words else None
    expected = reference(["ruby", tones, int(tone_sandhi), *([words_file] if with_words else [])], texts)
    assert [hanscribe.ruby(text, tones, tone_sandhi, words) for text in texts] == expected


def test_ruby_and_romanize_of_a_long_text_with_words(reference, texts, words_file):
    text = " ".join(texts) * 50
    words = hanscribe.UserWords.from_file(words_file)
    assert [hanscribe.ruby(text, words=words)] == reference(["ruby", "marks", 0, words_file], [text])
    assert [hanscribe.romanize(text, words=words)] == reference(["romanize", "marks", 1, 0, words_file], [text])


# Pinyin in every tone form, from the texts romanized and from lines that are only partly pinyin,
# those of the library's own tests among them.
PINYIN_LINES = [
    "Zhōngguó rén, nǐ hǎo!", "zhong1guo2 ren2", "lü4 lv4 nü3 Lüe4", "huār hua1r huar1 yi2huir4", "fāngàn Xi'ān",
    "ma5 ma0 de", "mp3 Wi-Fi 2026 hello world", "pinyin without tones", "ZHONG1 Guo2", "", "a1 e2 o3 ê4 m2 ng3",
    "zhi1r wanr2 nǎr", "zhi1ran2", "Bei3jing1 ZHONG1 LÜ4 Ōu", "Xī'ān Zhōng-guó xi1'an1", "fāngàn fāng'àn",
    "xi1an1 ka5o4 Xī'ān", "n2 ng2 m3en", "m̄ ê̄", '(ni3hao3!), "hao3"', "xiān1 zhong12 a0\u0300 ma\u0300\u0301",
    "xīa xīān", "café naïve", "中文 «ni» ÷", "hao3 mei2 gou3 gui4 liu2",
]


@pytest.mark.parametrize("tones", ["marks", "digits", "none"])
def test_convert_tones(reference, texts, tones):
    lines = PINYIN_LINES + [hanscribe.romanize(text, form) for text in texts for form in ["marks", "digits"]]
    assert [hanscribe.convert_tones(line, tones) for line in lines] == reference(["tones", tones], lines)


# Pinyin search: each query against each text, and against them all as an index.
QUERIES = ["bj", "beijing", "Bei3 jing1", "bei'j", "zhong", "zq", "cq", "zhong4", "xian", "yiqi", "yq", "y", "lü",
           "lv", "yinyue", "hang", "xing", "hh", "ab", "", "123", " ", "dczz", "zhangdade", "shanghai", "hao"]
# The texts and queries of the library's own tests of the search.
LIBRARY_MATCHES = [
    ("北京", "beij"), ("北京", "BeiJing"), ("北京", "bei jing"), ("北京", "be ijing"), ("西安", "xi'an"), ("先", "xian"),
    ("中", "zhong1"), ("种", "zhong1"), ("种", "zhong4"), ("中", "zh1"), ("的", "de5"), ("女儿", "nver"),
    ("女儿", "nüer"), ("略", "lue"), ("去", "qv"), ("女", "nu"), ("我住在北京市", "bj"), ("abc，北京", "bj"),
    ("南京北京", "j"), ("北方的京城北京", "bj"), ("北 京", "bj"), ("北京大学京", "bjdx"), ("西安", "x"),
    ("北京", "12 '"), ("北京", "bjdx"),
]
MATCH_OPTIONS = [(True, False), (False, False), (True, True), (False, True)]
MATCH_IDS = ["initials", "whole", "initials-continuous", "whole-continuous"]


@pytest.mark.parametrize("initials, continuous", MATCH_OPTIONS, ids=MATCH_IDS)
def test_match(reference, texts, names, initials, continuous):
    pairs = [(text, query) for text in texts + names for query in QUERIES] + LIBRARY_MATCHES
    expected = reference(["match", int(initials), int(continuous)], [f"{text}\t{query}" for text, query in pairs])
    got = [" ".join(map(str, hanscribe.match(text, query, initials, continuous))) for text, query in pairs]
    assert got == expected


@pytest.mark.parametrize("initials, continuous", MATCH_OPTIONS, ids=MATCH_IDS)
def test_match_index(reference, texts, names, tmp_path, initials, continuous):
    entries = texts + names
    entries_file = tmp_path / "entries.txt"
    entries_file.write_text("".join(entry + "\n" for entry in entries), encoding="utf-8")
    index = hanscribe.MatchIndex(entries)
    expected = reference(["index", int(initials), int(continuous), entries_file], QUERIES)
    assert [" ".join(map(str, index.find(query, initials, continuous))) for query in QUERIES] == expected


def test_match_in_a_long_text(reference, texts):
    # Long enough to be searched with the GIL released; the match stands near the end.
    text = "".join(texts) * 50 + "北京"
    for query in ["bj", "beijing"]:
        assert [" ".join(map(str, hanscribe.match(text, query, True, True)))] == reference(["match", 1, 1], [f"{text}\t{query}"])
