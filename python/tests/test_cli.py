"""The two text commands, python3 -m hanscribe and hanscribe-text, run as a user runs them: one
table of options and inputs, and the behaviours they share, run against both."""

import os
import subprocess
import sys
from pathlib import Path

import pytest

import hanscribe
from conftest import ROOT, joined

# The native command, built beside the tool (tests/run names the one it built).
TEXT_COMMAND = Path(os.environ.get("HANSCRIBE_TEXT", ROOT / "build" / "hanscribe-text"))
COMMANDS = {"python": [sys.executable, "-m", "hanscribe"], "hanscribe-text": [str(TEXT_COMMAND)]}
PROGRAMS = {"python": "python3 -m hanscribe", "hanscribe-text": "hanscribe-text"}


@pytest.fixture(params=COMMANDS)
def command(request):
    if request.param == "hanscribe-text" and not TEXT_COMMAND.is_file():
        pytest.fail(f"no hanscribe-text at {TEXT_COMMAND}: build it (tests/run does) or set HANSCRIBE_TEXT",
                    pytrace=False)
    return request.param


def run(command, *arguments, input=b""):
    return subprocess.run([*COMMANDS[command], *arguments], input=input, capture_output=True)


def output(command, *arguments, input=b""):
    result = run(command, *arguments, input=input)
    assert result.returncode == 0, result.stderr
    assert result.stderr == b""
    return result.stdout


def output_lines(command, *arguments, input=""):
    return output(command, *arguments, input=input.encode("utf-8")).decode("utf-8").split("\n")


def romanized(text):
    return hanscribe.romanize(text).encode("utf-8")


# The options and inputs of both commands, and what they write. Readings name -c or --no-context, as
# the commands read in context by default (hanscribe-text) or not (python3 -m hanscribe).
WORDS = str(Path(__file__).resolve().parent / "words.txt")
RUBY_YIN_HANG = ("<ruby>银<rp>(</rp><rt>yín</rt><rp>)</rp></ruby><ruby>行<rp>(</rp><rt>háng</rt><rp>)</rp></ruby>")
CASES = [
    ("in context", ["-c"], "他在银行工作\n", "tā zài yín háng gōng zuò\n"),
    ("each character alone", ["--no-context"], "他在银行工作\n", "tā zài yín xíng gōng zuò\n"),
    ("a style, CRLF and a last line without its end", ["-c", "-s", "zhao4"], "中国\r\n银行",
     "zhong1 guo2\r\nyin2 hang2"),
    ("initials, empty ones kept", ["-c", "-s", "zh"], "银行安\n", " h \n"),
    ("all readings", ["--no-context", "-e"], "中国\n", "zhōng,zhòng guó\n"),
    ("empty lines and lines without readings", ["-c"], "中\n\nabc\n国", "zhōng\n\n\nguó"),
    ("tone sandhi", ["-c", "--tone-sandhi"], "一个人不是\n", "yí gè rén bú shì\n"),
    ("user words in context", ["-c", "--words", WORDS], "去银行\n", "qù yín xíng\n"),
    ("orthography", ["-r"], "一个人不是我们去北京。\r\n\nabc",
     "Yī gè rén bù shì wǒmen qù Běijīng.\r\n\nabc"),
    ("orthography in digits", ["-r", "--tones", "digits"], "我们去北京。\n", "Wo3men qu4 Bei3jing1.\n"),
    ("orthography with user words", ["-r", "--words", WORDS], "去银行。\n", "Qù yínxíng.\n"),
    ("ruby: <br> before each line end, kept as it came", ["--ruby"], "银行\r\n银行\n银行",
     f"{RUBY_YIN_HANG}<br>\r\n{RUBY_YIN_HANG}<br>\n{RUBY_YIN_HANG}"),
    ("words with their readings", ["--segment"], "他在银行工作。\n", "他[tā] 在[zài] 银行[yín háng] 工作[gōng zuò] 。\n"),
    ("words without tones", ["--segment", "--tones", "none"], "我们去北京\n", "我们[wo men] 去[qu] 北京[bei jing]\n"),
    ("user words as words", ["--segment", "--words", WORDS], "去银行\n", "去[qù] 银行[yín xíng]\n"),
    ("invalid UTF-8: each byte U+FFFD", ["-r"], b"\xff\xe4\xb8\xad\xe4\xb8 x\n", romanized("\ufffd中\ufffd\ufffd x") + b"\n"),
    ("invalid UTF-8 in a run without readings", ["--segment"], b"a\xffb\xe4\xb8\xad\n", "a\ufffdb 中[zhōng]\n"),
    ("the texts given form one line", ["-c", "中", "国"], "", "zhōng guó\n"),
    ("ruby of the texts given: no <br>", ["--ruby", "银行"], "", f"{RUBY_YIN_HANG}\n"),
    ("a file and standard input", ["-c", "-i", WORDS, "-i", "-"], "银行",
     "".join(" ".join(r[0] for r in hanscribe.pinyin(line, context=True)) + "\n"
             for line in Path(WORDS).read_text(encoding="utf-8").split("\n")[:-1]) + "yín háng"),
]


def as_bytes(text):
    return text if isinstance(text, bytes) else text.encode("utf-8")


@pytest.mark.parametrize("arguments, input, expected", [case[1:] for case in CASES], ids=[case[0] for case in CASES])
def test_options_and_inputs(command, arguments, input, expected):
    assert output(command, *arguments, input=as_bytes(input)) == as_bytes(expected)


def test_a_line_from_standard_input():
    assert output_lines("python", "-s", "zhao4", input="中国\n") == ["zhong1 guo2", ""]


def test_the_texts_given_form_one_line():
    assert output_lines("python", "中", "国") == ["zhōng guó", ""]
    assert output_lines("python", "-e", "中国") == ["zhōng,zhòng guó", ""]


@pytest.mark.parametrize("name, style", [
    ("zhao", "NORMAL"), ("zh4ao", "TONE"), ("zha4o", "TONE2"), ("zhao4", "TONE3"), ("zh", "INITIALS"),
    ("z", "FIRST_LETTER"), ("ao", "FINALS"), ("4ao", "FINALS_TONE"), ("a4o", "FINALS_TONE2"), ("ao4", "FINALS_TONE3"),
    ("zhuyin", "ZHUYIN"),
])
def test_style_names(command, texts, name, style):
    lines = output_lines(command, "--no-context", "-e", "-s", name, input="".join(text + "\n" for text in texts))
    expected = [" ".join(",".join(r) for r in hanscribe.pinyin(text, hanscribe.Style[style], heteronym=True))
                for text in texts]
    assert lines == expected + [""]


def test_context_and_romanize(command, reference, texts):
    lines = "".join(text + "\n" for text in texts)
    assert output_lines(command, "-c", "--tone-sandhi", input=lines)[:-1] == [
        " ".join(r[0] for r in hanscribe.pinyin(text, context=True, tone_sandhi=True)) for text in texts]
    assert output_lines(command, "-r", "--tones", "digits", input=lines)[:-1] == reference(
        ["romanize", "digits", 1, 0], texts)


def test_words_ruby_and_tones(command, reference, texts, words_file):
    lines = "".join(text + "\n" for text in texts)
    words = hanscribe.UserWords.from_file(words_file)
    assert output_lines(command, "-c", "--words", str(words_file), input=lines)[:-1] == [
        " ".join(r[0] for r in hanscribe.pinyin(text, context=True, words=words)) for text in texts]
    assert output_lines(command, "-r", "--words", str(words_file), input=lines)[:-1] == reference(
        ["romanize", "marks", 1, 0, words_file], texts)
    assert output_lines(command, "--ruby", "--tones", "digits", "--tone-sandhi", "--words", str(words_file),
                        input=lines)[:-1] == [line + "<br>" for line in reference(["ruby", "digits", 1, words_file], texts)]
    assert output_lines(command, "--segment", "--words", str(words_file), input=lines)[:-1] == [
        " ".join(w.text + (f"[{' '.join(w.readings)}]" if w.readings else "") for w in hanscribe.segment(text, words=words))
        for text in texts]


def test_common_readings(command):
    assert output_lines(command, "-c", "-e", "--common", "分受") == ["fēn,fèn,fen shòu,shou", ""]
    assert output_lines(command, "-c", "-e", "分") == [",".join(hanscribe.pinyin("分", heteronym=True, context=True)[0]), ""]


def test_a_bad_words_file(command, tmp_path):
    path = tmp_path / "words.txt"
    path.write_text("银行\tyín xíng\n重庆\tchong\n", encoding="utf-8")
    result = run(command, "-c", "--words", str(path), "中")
    assert result.returncode == 2
    assert result.stdout == b""
    assert f'--words {path}: line 2: user word "重庆": 2 characters, 1 reading\n' in result.stderr.decode("utf-8")


def test_version(command):
    assert output_lines(command, "--version") == [f"hanscribe {hanscribe.__version__}", ""]


@pytest.mark.parametrize("arguments, message", [
    (["-s", "tone"], "argument -s/--style: invalid choice: 'tone'"),
    (["--tones", "digits"], "--tones goes with --romanize, --ruby or --segment"),
    (["-r", "-s", "zhao"], "--style, --heteronym, --context and --no-context do not go with --romanize"),
    (["--ruby", "-c"], "--style, --heteronym, --context and --no-context do not go with --ruby"),
    (["--ruby", "-r"], "--romanize, --ruby and --segment do not go together"),
    (["-c", "--no-context"], "--context and --no-context do not go together"),
    (["--tone-sandhi"], "--tone-sandhi goes with --context, --romanize, --ruby or --segment"),
    (["--words", "words.txt"], "--words goes with --context, --romanize, --ruby or --segment"),
    (["-e", "--common"], "--common goes with --context"),
    (["-c", "--words", "no-such-file.txt"], "--words no-such-file.txt: No such file or directory"),
    (["-c", "--words", "/"], "--words /: Is a directory"),
    (["-i", "-", "中"], "texts and -i do not go together"),
    (["--no-such-option"], "unrecognized arguments: --no-such-option"),
])
def test_usage_errors(arguments, message):
    result = run("python", *arguments)
    assert result.returncode == 2
    assert result.stdout == b""
    assert message in result.stderr.decode("utf-8")


# hanscribe-text says what is wrong in one line, and nothing else.
@pytest.mark.parametrize("arguments, message", [
    (["-s", "tone"], "--style: invalid choice: 'tone'"),
    (["--tones", "digits"], "--tones goes with --romanize, --ruby or --segment"),
    (["--tones", "pitch", "-r"], "--tones: invalid choice: 'pitch' (choose from marks, digits, none, zhuyin)"),
    (["-r", "-s", "zhao"], "--style, --heteronym, --context and --no-context do not go with --romanize"),
    (["--segment", "-c"], "--style, --heteronym, --context and --no-context do not go with --segment"),
    (["--ruby", "-r"], "--romanize, --ruby and --segment do not go together"),
    (["-c", "--no-context"], "--context and --no-context do not go together"),
    (["--no-context", "--tone-sandhi"], "--tone-sandhi does not go with --no-context"),
    (["--no-context", "--words", "words.txt"], "--words does not go with --no-context"),
    (["--no-context", "-e", "--common"], "--common does not go with --no-context"),
    (["--words", "no-such-file.txt"], "--words no-such-file.txt: No such file or directory"),
    (["--words", "/"], "--words /: Is a directory"),
    (["-i", "-", "中"], "texts and -i do not go together"),
    (["-j", "0"], "--jobs: not a number of threads: '0'"),
    (["--jobs=many"], "--jobs: not a number of threads: 'many'"),
    (["-s"], "option -s needs a value"),
    (["--ruby=yes"], "option --ruby takes no value"),
    (["-ei", "x"], "option -i in -ei needs its own value"),
    (["--no-such-option"], "unrecognized option: --no-such-option"),
])
def test_usage_errors_of_hanscribe_text(arguments, message):
    result = run("hanscribe-text", *arguments)
    assert (result.returncode, result.stdout, result.stderr.decode("utf-8")) == (
        2, b"", f"hanscribe-text: error: {message}\n")


def test_help_goes_to_standard_output():
    result = run("hanscribe-text", "-h")
    assert (result.returncode, result.stderr) == (0, b"")
    assert result.stdout.decode("utf-8").startswith("usage: hanscribe-text [options] [TEXT ...]\n")


def test_a_reader_that_goes_away(command):
    reader, writer = os.pipe()
    with subprocess.Popen([*COMMANDS[command], "-c"], stdin=subprocess.PIPE, stdout=writer,
                          stderr=subprocess.PIPE) as process:
        os.close(writer)
        with open(reader, "rb") as pipe:
            process.stdin.write("中国\n".encode("utf-8"))
            process.stdin.flush()
            assert pipe.readline() == "zhōng guó\n".encode("utf-8")  # streamed: out before the input ends
        try:
            process.stdin.write("中国\n".encode("utf-8") * 100000)
            process.stdin.close()
        except BrokenPipeError:
            pass
        assert process.wait(timeout=60) == 0
        assert process.stderr.read() == b""


# A line longer than the command converts at once is converted in parts, cut where the parts give
# what the whole line gives: lines of every kind of text, joined into one, cut points and all.
def long_line(texts, line_end=""):
    return line_end.join(texts) * (600_000 // len("".join(texts).encode("utf-8")) + 1)


@pytest.mark.parametrize("arguments, line_end, convert", [
    (["--no-context"], "", lambda text: " ".join(r[0] for r in hanscribe.pinyin(text))),
    (["-c", "--tone-sandhi"], "", lambda text: " ".join(r[0] for r in hanscribe.pinyin(text, context=True,
                                                                                         tone_sandhi=True))),
    (["-r"], "", hanscribe.romanize),
    (["-r", "--tones", "digits"], "\r", lambda text: hanscribe.romanize(text, tones="digits")),
])
def test_a_long_line_converts_in_parts_as_a_whole(command, texts, arguments, line_end, convert):
    line = long_line(texts, line_end)
    assert output_lines(command, *arguments, input=line) == [convert(line)]


def peak_memory_mb(command, arguments, stdin):
    """The peak resident memory of the command, in megabytes."""
    process = subprocess.Popen([*COMMANDS[command], *arguments], stdin=stdin, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    assert process.returncode == 0
    return usage.ru_maxrss / 1024


@pytest.mark.parametrize("arguments, unit", [
    (["--no-context"], "中华人民共和国成立于一九四九年。"),
    (["-c"], "中华人民共和国成立于一九四九年。"),
    (["-c"], "中华人民共和国"),  # no cut point: cut between two characters all the same
    (["-r"], "他说：“我们明天去北京。”\r"),
    (["--ruby"], "他说：“我们明天去北京。”"),
    (["-c"], "中华人民共和国成立于一九四九年。\n"),  # many short lines
])
def test_the_input_converts_in_bounded_memory(command, tmp_path, arguments, unit):
    # 16 MB in one line: converted whole, the line alone takes hundreds of megabytes.
    path = tmp_path / "line.txt"
    with open(path, "wb") as file:
        for _ in range(16):
            file.write(unit.encode("utf-8") * (2**20 // len(unit.encode("utf-8"))))
    with open(path, "rb") as line, open(os.devnull, "rb") as nothing:
        growth = peak_memory_mb(command, arguments, line) - peak_memory_mb(command, arguments, nothing)
    assert growth < 64


def run_in_shell(command, redirections, *arguments):
    """The command with the shell's redirections, such as >&- to close standard output."""
    return subprocess.run(["sh", "-c", f'"$0" "$@" {redirections}', *COMMANDS[command], *arguments],
                          input="中国\n".encode("utf-8"), capture_output=True)


@pytest.mark.parametrize("redirections, arguments, message", [
    (">/dev/full", ["中"], "writing to standard output failed: No space left on device"),
    (">/dev/full", [], "writing to standard output failed: No space left on device"),
    (">&-", ["中"], "writing to standard output failed: Bad file descriptor"),
    ("<&-", [], "reading standard input failed: Bad file descriptor"),
    # The files are opened before anything is written.
    ("", ["-i", "-", "-i", "no-such-file.txt"], "reading no-such-file.txt failed: No such file or directory"),
    ("", ["-i", "/"], "reading / failed: Is a directory"),
])
def test_a_failed_read_or_write_is_one_line(command, redirections, arguments, message):
    result = run_in_shell(command, redirections, *arguments)
    assert result.returncode == 1
    assert result.stderr.decode("utf-8") == f"{PROGRAMS[command]}: error: {message}\n"



@pytest.mark.parametrize("arguments, line_end, convert", [
    (["--ruby", "--tone-sandhi"], "\r", lambda text, words: hanscribe.ruby(text, tone_sandhi=True, words=words)),
    (["-c"], "", lambda text, words: " ".join(r[0] for r in hanscribe.pinyin(text, context=True, words=words))),
    (["-r"], "", lambda text, words: hanscribe.romanize(text, words=words)),
], ids=["ruby", "context", "romanize"])
def test_a_long_line_with_words_converts_in_parts_as_a_whole(command, texts, words_file, arguments, line_end, convert):
    line = long_line(texts, line_end)
    words = hanscribe.UserWords.from_file(words_file)
    # Ruby writes each line break within the line as <br> and a line end.
    assert "\n".join(output_lines(command, *arguments, "--words", str(words_file), input=line)) == convert(line, words)


def test_many_lines_on_many_threads_keep_their_order(tmp_path, texts):
    lines = [f"{i} {texts[i % len(texts)]}" for i in range(60_000)]
    path = tmp_path / "lines.txt"
    path.write_text("".join(line + "\n" for line in lines), encoding="utf-8")
    assert output("hanscribe-text", "-r", "-j", "8", "-i", str(path)).decode("utf-8") == (
        "".join(hanscribe.romanize(line) + "\n" for line in lines))
