"""The package's results equal the C++ library's, for every style and option, on texts of Chinese
mixed with everything else."""

import itertools

import pytest

import hanscribe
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
