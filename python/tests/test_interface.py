"""The Python interface: the shapes and types of the results, the options, the fallback, the
dictionary, and the errors a caller can cause."""

import gc
import sys
from collections.abc import Mapping
from pathlib import Path

import pytest

import hanscribe
from hanscribe import Style


def test_version_is_the_librarys():
    header = (Path(__file__).resolve().parents[2] / "include" / "hanscribe" / "version.h").read_text(encoding="utf-8")
    assert f'#define HANSCRIBE_VERSION "{hanscribe.__version__}"' in header


def test_style_codes():
    assert [(s.name, int(s)) for s in Style] == [
        ("NORMAL", 0), ("TONE", 1), ("TONE2", 2), ("INITIALS", 3), ("FIRST_LETTER", 4), ("FINALS", 5),
        ("FINALS_TONE", 6), ("FINALS_TONE2", 7), ("TONE3", 8), ("FINALS_TONE3", 9)]


def test_one_list_of_str_for_each_character_with_readings():
    result = hanscribe.pinyin("中国, ok 人")
    assert result == [["zhōng"], ["guó"], ["rén"]]
    assert all(type(readings) is list and all(type(r) is str for r in readings) for readings in result)
    assert hanscribe.pinyin("") == []
    assert hanscribe.pinyin("no Chinese here") == []


def test_lists_are_the_callers_own():
    first, second = hanscribe.pinyin("中中")
    first.append("changed")
    assert second == ["zhōng"]
    assert hanscribe.pinyin("中") == [["zhōng"]]


def test_heteronym_and_style():
    assert hanscribe.pinyin("中", heteronym=True) == [["zhōng", "zhòng"]]
    assert hanscribe.pinyin("中国", Style.TONE3) == [["zhong1"], ["guo2"]]
    assert hanscribe.pinyin("中国", style=8) == hanscribe.pinyin("中国", Style.TONE3)


def test_lone_surrogates_read_as_replacement_characters():
    seen = []
    hanscribe.pinyin("a\ud800中\udfff", fallback=lambda r: seen.append(r) or [])
    assert seen == [ord("a"), 0xFFFD, 0xFFFD]
    assert hanscribe.romanize("\ud83d中", capitalize=False) == hanscribe.romanize("\ufffd中", capitalize=False)


class Refused(Exception):
    pass


class TestFallback:
    def test_readings_for_code_points_without_any(self):
        calls = []

        def fallback(code_point):
            calls.append(code_point)
            return ["zhào", "cháo"] if code_point == ord("x") else []

        assert hanscribe.pinyin("x中y", fallback=fallback) == [["zhào"], ["zhōng"]]
        assert calls == [ord("x"), ord("y")]

    def test_readings_written_in_the_style(self):
        fallback = lambda code_point: ["zhào", "cháo"]
        assert hanscribe.pinyin("x", Style.TONE3, fallback=fallback) == [["zhao4"]]
        assert hanscribe.pinyin("x", Style.TONE3, heteronym=True, fallback=fallback) == [["zhao4", "chao2"]]

    def test_in_a_long_text_converted_without_the_gil(self):
        text = "中x" * 10000
        assert hanscribe.pinyin(text, fallback=lambda code_point: ["?"]) == [["zhōng"], ["?"]] * 10000

    @pytest.mark.parametrize("length", [1, 10000], ids=["short", "long"])
    def test_its_exception_reaches_the_caller(self, length):
        raised = Refused("no readings for you")
        calls = []

        def fallback(code_point):
            calls.append(code_point)
            raise raised

        with pytest.raises(Refused) as caught:
            hanscribe.pinyin("中x" * length, fallback=fallback)
        assert caught.value is raised
        assert calls == [ord("x")]  # none asked for after the failure

    def test_its_exception_reaches_the_caller_in_context(self):
        # The conversion in context may read a character without asking the fallback; where it
        # asks, the exception comes out.
        calls = []

        def fallback(code_point):
            calls.append(code_point)
            raise Refused(code_point)

        try:
            hanscribe.pinyin("中x" * 10000, context=True, fallback=fallback)
        except Refused:
            assert len(calls) == 1
        else:
            assert calls == []

    def test_no_reference_leaks(self):
        def fallback(code_point):
            raise KeyError(code_point)

        def convert():
            try:
                hanscribe.pinyin("a中" * 3000, fallback=fallback)
            except KeyError:
                pass

        convert()
        gc.collect()
        references, objects = sys.getrefcount(fallback), len(gc.get_objects())
        for _ in range(200):
            convert()
        gc.collect()
        assert sys.getrefcount(fallback) == references
        assert len(gc.get_objects()) < objects + 50  # a leak per call would add 200 or more

    @pytest.mark.parametrize("returned, message", [
        ("zhao", "the fallback must return a list of str, not str"),
        (None, "the fallback must return a list of str, not NoneType"),
        ([b"zhao"], "the fallback must return a list of str, not a list holding bytes"),
    ])
    def test_a_result_that_is_no_list_of_str(self, returned, message):
        with pytest.raises(TypeError, match=f"^{message}$"):
            hanscribe.pinyin("x", fallback=lambda code_point: returned)


@pytest.mark.parametrize("call, error, message", [
    (lambda: hanscribe.pinyin(b"\xe4\xb8\xad"), TypeError, "text must be str, not bytes"),
    (lambda: hanscribe.pinyin(None), TypeError, "text must be str, not NoneType"),
    (lambda: hanscribe.name_pinyin(1), TypeError, "text must be str, not int"),
    (lambda: hanscribe.romanize(["中"]), TypeError, "text must be str, not list"),
    (lambda: hanscribe.pinyin("中", style=10), ValueError, r"style must be one of 0 to 9 \(a hanscribe.Style\), not 10"),
    (lambda: hanscribe.pinyin("中", style=-1), ValueError, "style must be one of 0 to 9"),
    (lambda: hanscribe.name_pinyin("中", style="TONE"), TypeError, "style must be a hanscribe.Style or an int, not str"),
    (lambda: hanscribe.pinyin("中", style=1.0), TypeError, "style must be a hanscribe.Style or an int, not float"),
    (lambda: hanscribe.pinyin("中", tone_sandhi=True), ValueError, "tone_sandhi needs context=True"),
    (lambda: hanscribe.pinyin("中", fallback=["zhong"]), TypeError, "fallback must be callable or None, not list"),
    (lambda: hanscribe.romanize("中", tones="marked"), ValueError, "tones must be 'marks', 'digits' or 'none', not 'marked'"),
    (lambda: hanscribe.romanize("中", tones=None), ValueError, "tones must be 'marks', 'digits' or 'none', not None"),
])
def test_errors(call, error, message):
    with pytest.raises(error, match=message):
        call()


class TestDictionary:
    def test_a_read_only_mapping_of_code_points(self):
        assert isinstance(hanscribe.dictionary, Mapping)
        assert hanscribe.dictionary[ord("中")] == "zhōng,zhòng"
        assert ord("中") in hanscribe.dictionary
        assert hanscribe.dictionary.get(ord("a")) is None
        with pytest.raises(KeyError):
            hanscribe.dictionary[ord("a")]
        with pytest.raises(TypeError):
            hanscribe.dictionary[ord("a")] = "a"
        for key in ["中", None, 1 << 80, -1]:
            assert key not in hanscribe.dictionary

    def test_every_entry_in_code_point_order_as_pinyin_reads_it(self):
        keys = list(hanscribe.dictionary)
        assert len(keys) == len(hanscribe.dictionary) > 20000
        assert keys == sorted(keys)
        text = "".join(map(chr, keys))
        readings = hanscribe.pinyin(text, heteronym=True)
        assert readings == [value.split(",") for value in hanscribe.dictionary.values()]
