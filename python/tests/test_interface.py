"""The Python interface: the shapes and types of the results, the options, the fallback, the
dictionary, and the errors a caller can cause."""

import gc
import pickle
import re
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
        ("FINALS_TONE", 6), ("FINALS_TONE2", 7), ("TONE3", 8), ("FINALS_TONE3", 9), ("ZHUYIN", 10)]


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
    (lambda: hanscribe.pinyin("中", style=11), ValueError, r"style must be one of 0 to 10 \(a hanscribe.Style\), not 11"),
    (lambda: hanscribe.pinyin("中", style=-1), ValueError, "style must be one of 0 to 10"),
    (lambda: hanscribe.name_pinyin("中", style="TONE"), TypeError, "style must be a hanscribe.Style or an int, not str"),
    (lambda: hanscribe.pinyin("中", style=1.0), TypeError, "style must be a hanscribe.Style or an int, not float"),
    (lambda: hanscribe.pinyin("中", tone_sandhi=True), ValueError, "tone_sandhi needs context=True"),
    (lambda: hanscribe.pinyin("中", heteronym=True, common_readings=True), ValueError, "common_readings needs context=True"),
    (lambda: hanscribe.sort_key(b"x"), TypeError, "text must be str, not bytes"),
    (lambda: hanscribe.sort_key("银行", words={"银行": "yín xíng"}), TypeError,
     "words must be a hanscribe.UserWords or None, not dict"),
    (lambda: hanscribe.pinyin("中", fallback=["zhong"]), TypeError, "fallback must be callable or None, not list"),
    (lambda: hanscribe.romanize("中", tones="marked"), ValueError, "tones must be 'marks', 'digits', 'none' or 'zhuyin', not 'marked'"),
    (lambda: hanscribe.romanize("中", tones=None), ValueError, "tones must be 'marks', 'digits', 'none' or 'zhuyin', not None"),
    (lambda: hanscribe.ruby("中", tones="digit"), ValueError, "tones must be 'marks', 'digits', 'none' or 'zhuyin', not 'digit'"),
    (lambda: hanscribe.ruby(b"x"), TypeError, "text must be str, not bytes"),
    (lambda: hanscribe.convert_tones("zhong1", "accents"), ValueError, "tones must be 'marks', 'digits', 'none' or 'zhuyin'"),
    (lambda: hanscribe.convert_tones(None, "marks"), TypeError, "pinyin must be str, not NoneType"),
    (lambda: hanscribe.pinyin("银行", words=hanscribe.UserWords()), ValueError, "words needs context=True"),
    (lambda: hanscribe.pinyin("银行", context=True, words={"银行": "yín xíng"}), TypeError,
     "words must be a hanscribe.UserWords or None, not dict"),
    (lambda: hanscribe.romanize("银行", words="银行\tyín xíng"), TypeError, "words must be a hanscribe.UserWords or None, not str"),
    (lambda: hanscribe.match("北京", b"bj"), TypeError, "query must be str, not bytes"),
    (lambda: hanscribe.match(["北京"], "bj"), TypeError, "text must be str, not list"),
    (lambda: hanscribe.match_all("北京", None), TypeError, "query must be str, not NoneType"),
    (lambda: hanscribe.MatchIndex("北京"), TypeError, "MatchIndex takes an iterable of str entries, not one str"),
    (lambda: hanscribe.MatchIndex(["北京", 1]), TypeError, "the entries must be str, not int"),
    (lambda: hanscribe.MatchIndex(3), TypeError, "not iterable"),
    (lambda: hanscribe.MatchIndex(["北京"]).find(None), TypeError, "query must be str, not NoneType"),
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
        for key in ["", "中国", "a", None, 1 << 80, -1]:
            assert key not in hanscribe.dictionary

    def test_a_character_as_its_code_point(self):
        assert hanscribe.dictionary["中"] == hanscribe.dictionary[ord("中")]
        assert "中" in hanscribe.dictionary
        for key in ["a", "中国"]:
            with pytest.raises(KeyError):
                hanscribe.dictionary[key]

    def test_every_entry_in_code_point_order_as_pinyin_reads_it(self):
        keys = list(hanscribe.dictionary)
        assert len(keys) == len(hanscribe.dictionary) > 20000
        assert keys == sorted(keys)
        text = "".join(map(chr, keys))
        readings = hanscribe.pinyin(text, heteronym=True)
        assert readings == [value.split(",") for value in hanscribe.dictionary.values()]


class TestUserWords:
    def test_from_a_mapping_pairs_text_or_file(self, tmp_path):
        text = "# a note\n银行\tyín xíng\n\n重庆\tZhong4 qing4\r\n"
        (tmp_path / "words.txt").write_text(text, encoding="utf-8")
        for words in [
            hanscribe.UserWords({"银行": "yín xíng", "重庆": "Zhong4 qing4"}),
            hanscribe.UserWords([("银行", "yín xíng"), ("重庆", ["Zhong4", "qing4"])]),
            hanscribe.UserWords(iter([("银行", ("yín", "xíng")), ("重庆", "Zhong4 qing4")])),
            hanscribe.UserWords.from_text(text),
            hanscribe.UserWords.from_file(tmp_path / "words.txt"),
            hanscribe.UserWords.from_file(str(tmp_path / "words.txt")),
        ]:
            assert len(words) == 2
            assert hanscribe.pinyin("去银行", context=True, words=words) == [["qù"], ["yín"], ["xíng"]]
            assert hanscribe.romanize("去银行和重庆", words=words) == "Qù yínxíng hé Zhòngqìng"
            assert repr(words) == "<hanscribe.UserWords: 2 words>"
        assert len(hanscribe.UserWords()) == 0

    def test_a_later_entry_of_the_same_word_replaces_it(self):
        words = hanscribe.UserWords([("银行", "yín xíng"), ("银行", "yin2 hang2")])
        assert len(words) == 1
        assert hanscribe.pinyin("银行", context=True, words=words) == [["yín"], ["háng"]]

    def test_in_every_conversion_in_context(self):
        words = hanscribe.UserWords({"银行": "yín xíng"})
        assert hanscribe.pinyin("银行", Style.TONE3, context=True, words=words) == [["yin2"], ["xing2"]]
        assert hanscribe.ruby("银行", tones="digits", words=words) == (
            "<ruby>银<rp>(</rp><rt>yin2</rt><rp>)</rp></ruby><ruby>行<rp>(</rp><rt>xing2</rt><rp>)</rp></ruby>")
        assert hanscribe.pinyin("银行", context=True, words=None) == [["yín"], ["háng"]]

    @pytest.mark.parametrize("words, message", [
        ({"银行": "yin"}, 'user word "银行": 2 characters, 1 reading'),
        ({"银行": "xx yy"}, 'user word "银行": "xx" is not a pinyin syllable'),
        ({"abc": "a b c"}, 'user word "abc": no Chinese characters'),
        ({"": "a"}, 'user word "": empty'),
        ({"银\0行": "yín xíng"}, r'user word "银\\u0000行": "\\u0000" is not a Chinese character'),
        ({"\ufeff银行\n": "yín xíng"}, r'user word "\\uFEFF银行\\u000A": "\\uFEFF" is not a Chinese character'),
    ])
    def test_a_bad_entry_is_a_value_error_with_the_reason(self, words, message):
        with pytest.raises(ValueError, match=f"^{message}$"):
            hanscribe.UserWords(words)

    def test_invalid_utf8_in_a_file_names_the_line_and_the_byte(self, tmp_path):
        (tmp_path / "words.txt").write_bytes("银行\tyín xíng\n# \xff\n北".encode("utf-8") + b"\xff" +
                                             "京\tbei3 jing1\n".encode("utf-8"))
        with pytest.raises(ValueError, match=r'^line 3: user word "北\\xFF京": not valid UTF-8 at byte offset 3$'):
            hanscribe.UserWords.from_file(tmp_path / "words.txt")
        (tmp_path / "words.txt").write_bytes(b"# \xff\n" + "银行\tyín xíng\n".encode("utf-8"))
        words = hanscribe.UserWords.from_file(tmp_path / "words.txt")
        assert len(pickle.loads(pickle.dumps(words))) == 1

    def test_a_file_may_start_with_a_byte_order_mark(self, tmp_path):
        (tmp_path / "words.txt").write_bytes("\ufeff银行\tyín xíng\n".encode("utf-8"))
        for words in [hanscribe.UserWords.from_file(tmp_path / "words.txt"),
                      hanscribe.UserWords.from_text("\ufeff银行 yín xíng\n")]:
            assert hanscribe.pinyin("银行", context=True, words=words) == [["yín"], ["xíng"]]

    def test_a_bad_line_is_named(self, tmp_path):
        with pytest.raises(ValueError, match='^line 3: user word "重庆": no readings$'):
            hanscribe.UserWords.from_text("银行\tyín xíng\n\n重庆\n")
        with pytest.raises(FileNotFoundError):
            hanscribe.UserWords.from_file(tmp_path / "none.txt")

    @pytest.mark.parametrize("words, message", [
        ("银行\tyín xíng", r"for a file use UserWords.from_file\(path\)"),
        (Path("words.txt"), r"for a file use UserWords.from_file\(path\)"),
        (42, "UserWords takes a mapping or \\(word, readings\\) pairs, not int"),
        ([("银行",)], r"each user word must be a \(word, readings\) pair, not \('银行',\)"),
        ([("银行", "yín", "xíng")], "each user word must be a"),
        (["花a"], r"each user word must be a \(word, readings\) pair, not '花a'"),
        ([b"ab"], r"each user word must be a \(word, readings\) pair, not b'ab'"),
        ({b"x": "a"}, "a user word must be str, not bytes"),
        ({"银行": None}, "the readings of 银行 must be str or a list of str, not NoneType"),
        ({"银行": ["yín", 2]}, "the readings of 银行 must be str or a list of str, not list"),
    ])
    def test_what_is_no_word_list_is_a_type_error(self, words, message):
        with pytest.raises(TypeError, match=message):
            hanscribe.UserWords(words)
        with pytest.raises(TypeError, match="text must be str, not bytes"):
            hanscribe.UserWords.from_text(b"x")


def test_ruby_escapes_the_rest_and_breaks_lines():
    assert hanscribe.ruby("") == ""
    assert hanscribe.ruby("<a href='x'>&\"</a>") == "&lt;a href=&#39;x&#39;&gt;&amp;&quot;&lt;/a&gt;"
    assert hanscribe.ruby("中\n国\r\nok\r") == (
        "<ruby>中<rp>(</rp><rt>zhōng</rt><rp>)</rp></ruby><br>\n"
        "<ruby>国<rp>(</rp><rt>guó</rt><rp>)</rp></ruby><br>\nok<br>\n")
    assert hanscribe.ruby("一个", tones="none", tone_sandhi=True) == (
        "<ruby>一<rp>(</rp><rt>yi</rt><rp>)</rp></ruby><ruby>个<rp>(</rp><rt>ge</rt><rp>)</rp></ruby>")


@pytest.mark.parametrize("text, options, expected", [
    ("他在银行工作。", {}, [("他", ["tā"], [False]), ("在", ["zài"], [False]), ("银行", ["yín", "háng"], [False, False]),
                           ("工作", ["gōng", "zuò"], [False, False]), ("。", [], [])]),
    ("去北京", {}, [("去", ["qù"], [False]), ("北京", ["běi", "jīng"], [True, False])]),
    ("去银行", {"words": hanscribe.UserWords({"银行": "yín xíng"})}, [("去", ["qù"], [False]), ("银行", ["yín", "xíng"], [False, False])]),
    ("不会", {"tone_sandhi": True}, [("不会", ["bú", "huì"], [False, False])]),
    ("\U00020000a中", {}, [("\U00020000", ["hē"], [False]), ("a", [], []), ("中", ["zhōng"], [False])]),
    ("", {}, []),
])
def test_segment_gives_the_words_and_the_text_back(text, options, expected):
    words = hanscribe.segment(text, **options)
    assert words == [hanscribe.Word(*word) for word in expected]
    assert "".join(word.text for word in words) == text


@pytest.mark.parametrize("pinyin, tones, expected", [
    ("zhong1guo2", "marks", "zhōngguó"),
    ("Běijīng", "digits", "Bei3jing1"),
    ("Běijīng", "none", "Beijing"),
    ("lv4 nü3", "marks", "lǜ nǚ"),
    ("hua1r", "marks", "huār"),
    ("mp3 and Wi-Fi", "marks", "mp3 and Wi-Fi"),
])
def test_convert_tones(pinyin, tones, expected):
    assert hanscribe.convert_tones(pinyin, tones) == expected


def test_convert_tones_to_marks_by_default():
    assert hanscribe.convert_tones("Bei3jing1") == "Běijīng"


def test_the_namespace_holds_only_the_package_s_names():
    public = {name for name in dir(hanscribe) if not name.startswith("_")}
    assert public == set(hanscribe.__all__)


class TestMatch:
    @pytest.mark.parametrize("text, query, initials, continuous, expected", [
        ("我们在北京见面", "bj", True, False, [3, 4]),
        ("我们在北京见面", "beijing", False, False, [3, 4]),
        ("我们在北京见面", "bj", False, False, []),
        ("北方的京剧", "bj", True, False, [0, 3]),
        ("北方的京剧", "bj", True, True, []),
        ("重庆", "cq", True, False, [0, 1]),
        ("重庆", "zq", True, False, [0, 1]),
        ("𠀀 北京", "bj", True, True, [2, 3]),  # str indexes: a character outside the BMP counts one
        ("北京", "", True, False, []),
        ("Beijing", "bj", True, False, []),
        ("打着灯笼找不着！", "zhzh", True, False, [1, 4]),  # ends where any cut of the query lets it
    ])
    def test_the_positions_of_the_characters_matched(self, text, query, initials, continuous, expected):
        assert hanscribe.match(text, query, initials, continuous) == expected
        assert all(type(position) is int for position in hanscribe.match(text, query, initials, continuous))

    @pytest.mark.parametrize("text, query, continuous, expected", [
        ("北京和北方的京城", "bj", False, [[0, 1], [3, 6]]),
        ("北京和北方的京城", "bj", True, [[0, 1]]),
        ("𠀀北京北京", "bj", True, [[1, 2], [3, 4]]),
        ("北京", "sh", False, []),
        ("北京", "", False, []),
    ])
    def test_every_match_without_overlaps(self, text, query, continuous, expected):
        found = hanscribe.match_all(text, query, continuous=continuous)
        assert found == expected
        assert (found[0] if found else []) == hanscribe.match(text, query, continuous=continuous)

    def test_an_index_finds_the_entries_in_order(self):
        entries = ["北京", "上海", "南京", "北海", "背景"]
        index = hanscribe.MatchIndex(iter(entries))
        assert len(index) == 5
        assert repr(index) == "<hanscribe.MatchIndex: 5 entries>"
        assert index.find("bj") == [0, 4]
        assert index.find("jing") == [0, 2, 4]
        assert index.find("jing", initials=False, continuous=True) == [0, 2, 4]
        assert index.find("bei3jing1") == [0]
        assert index.find("xyz") == []
        assert [index.find(query) for query in ["bh", "nj", "shanghai"]] == [
            [i for i, entry in enumerate(entries) if hanscribe.match(entry, query)] for query in ["bh", "nj", "shanghai"]]
        assert len(hanscribe.MatchIndex([])) == 0


def test_zhuyin():
    assert hanscribe.pinyin("中文的", Style.ZHUYIN, context=True) == [["ㄓㄨㄥ"], ["ㄨㄣˊ"], ["˙ㄉㄜ"]]
    assert hanscribe.ruby("中", tones="zhuyin") == "<ruby>中<rp>(</rp><rt>ㄓㄨㄥ</rt><rp>)</rp></ruby>"
    assert hanscribe.convert_tones("zhong1wen2", "zhuyin") == "ㄓㄨㄥ ㄨㄣˊ"


def test_common_readings_follow_the_reading_in_context():
    assert hanscribe.pinyin("银行分", heteronym=True, context=True, common_readings=True) == [
        ["yín"], ["háng", "xíng", "héng", "xing"], ["fēn", "fèn", "fen"]]
    assert hanscribe.pinyin("分", context=True, common_readings=True) == [["fēn"]]


def test_sort_key_orders_as_a_pinyin_index():
    items = ["张三", "长城", "涨价", "常州", "重庆", "成都", "Zoe", "2号"]
    assert sorted(items, key=hanscribe.sort_key) == ["2号", "长城", "常州", "成都", "重庆", "涨价", "张三", "Zoe"]
    assert type(hanscribe.sort_key("中")) is bytes
    assert sorted(["增加", "曾先生"], key=lambda name: hanscribe.sort_key(name, names=True)) == ["增加", "曾先生"]
    words = hanscribe.UserWords({"长安": "zhǎng ān"})
    assert hanscribe.sort_key("长安", words=words) > hanscribe.sort_key("常州", words=words)
# Text in traditional characters reads and writes as the same text in simplified ones, its own
# characters kept.
@pytest.mark.parametrize("traditional, simplified", [
    ("我們是中國人。", "我们是中国人。"),
    ("這條河很長", "这条河很长"),
    ("她的頭髮長了，乾隆年間的事。", "她的头发长了，乾隆年间的事。"),
])
def test_traditional_text_as_its_simplified_twin(traditional, simplified):
    assert hanscribe.pinyin(traditional, context=True) == hanscribe.pinyin(simplified, context=True)
    assert hanscribe.romanize(traditional) == hanscribe.romanize(simplified)
    annotated = hanscribe.ruby(traditional)
    without_characters = lambda markup: re.sub(r"<ruby>[^<]*", "<ruby>", markup)
    assert without_characters(annotated) == without_characters(hanscribe.ruby(simplified))
    assert "".join(re.findall(r"<ruby>([^<]*)", annotated)) == re.sub(r"[^\u3400-\u9fff]", "", traditional)
