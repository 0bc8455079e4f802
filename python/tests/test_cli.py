"""The command line, python3 -m hanscribe, run as a user runs it."""

import os
import subprocess
import sys

import pytest

import hanscribe
from conftest import joined


def run(*arguments, input=b""):
    return subprocess.run([sys.executable, "-m", "hanscribe", *arguments], input=input, capture_output=True)


def output_lines(*arguments, input=""):
    result = run(*arguments, input=input.encode("utf-8"))
    assert result.returncode == 0, result.stderr
    assert result.stderr == b""
    return result.stdout.decode("utf-8").split("\n")


def test_a_line_from_standard_input():
    assert output_lines("-s", "zhao4", input="中国\n") == ["zhong1 guo2", ""]


def test_the_texts_given_form_one_line():
    assert output_lines("中", "国") == ["zhōng guó", ""]
    assert output_lines("-e", "中国") == ["zhōng,zhòng guó", ""]


@pytest.mark.parametrize("name, style", [
    ("zhao", "NORMAL"), ("zh4ao", "TONE"), ("zha4o", "TONE2"), ("zhao4", "TONE3"), ("zh", "INITIALS"),
    ("z", "FIRST_LETTER"), ("ao", "FINALS"), ("4ao", "FINALS_TONE"), ("a4o", "FINALS_TONE2"), ("ao4", "FINALS_TONE3"),
    ("zhuyin", "ZHUYIN"),
])
def test_style_names(texts, name, style):
    lines = output_lines("-e", "-s", name, input="".join(text + "\n" for text in texts))
    expected = [" ".join(",".join(r) for r in hanscribe.pinyin(text, hanscribe.Style[style], heteronym=True))
                for text in texts]
    assert lines == expected + [""]


def test_context_and_romanize(reference, texts):
    lines = "".join(text + "\n" for text in texts)
    assert output_lines("-c", "--tone-sandhi", input=lines)[:-1] == [
        " ".join(r[0] for r in hanscribe.pinyin(text, context=True, tone_sandhi=True)) for text in texts]
    assert output_lines("-r", "--tones", "digits", input=lines)[:-1] == reference(["romanize", "digits", 1, 0], texts)


def test_words_ruby_and_tones(reference, texts, words_file):
    lines = "".join(text + "\n" for text in texts)
    words = hanscribe.UserWords.from_file(words_file)
    assert output_lines("-c", "--words", str(words_file), input=lines)[:-1] == [
        " ".join(r[0] for r in hanscribe.pinyin(text, context=True, words=words)) for text in texts]
    assert output_lines("-r", "--words", str(words_file), input=lines)[:-1] == reference(
        ["romanize", "marks", 1, 0, words_file], texts)
    assert output_lines("--ruby", "--tones", "digits", "--tone-sandhi", "--words", str(words_file), input=lines)[:-1] == (
        reference(["ruby", "digits", 1, words_file], texts))
    assert output_lines("--ruby", "银行") == [hanscribe.ruby("银行"), ""]


def test_common_readings():
    assert output_lines("-c", "-e", "--common", "分受") == ["fēn,fèn,fen shòu,shou", ""]
    assert output_lines("-c", "-e", "分") == [",".join(hanscribe.pinyin("分", heteronym=True, context=True)[0]), ""]


def test_a_bad_words_file(tmp_path):
    path = tmp_path / "words.txt"
    path.write_text("银行\tyín xíng\n重庆\tchong\n", encoding="utf-8")
    result = run("-c", "--words", str(path), "中")
    assert result.returncode == 2
    assert result.stdout == b""
    assert f'--words {path}: line 2: user word "重庆": 2 characters, 1 reading\n' in result.stderr.decode("utf-8")


def test_every_line_gives_one_line():
    # Empty lines stay, a last line without its line end gets one, and a line end of \r\n keeps its \r
    # in the romanized text.
    assert output_lines(input="中\n\nabc\n国") == ["zhōng", "", "", "guó", ""]
    assert output_lines("-r", input="中\r\nx") == [hanscribe.romanize("中\r"), hanscribe.romanize("x"), ""]


def test_invalid_utf8_reads_as_replacement_characters():
    result = run("-r", input=b"\xff\xe4\xb8\xad\xe4\n")
    assert result.stdout.decode("utf-8") == hanscribe.romanize("\ufffd中\ufffd") + "\n"


def test_version():
    assert output_lines("--version") == [f"hanscribe {hanscribe.__version__}", ""]


@pytest.mark.parametrize("arguments, message", [
    (["-s", "tone"], "argument -s/--style: invalid choice: 'tone'"),
    (["--tones", "digits"], "--tones goes with --romanize or --ruby"),
    (["-r", "-s", "zhao"], "--style, --heteronym and --context do not go with --romanize"),
    (["--ruby", "-c"], "--style, --heteronym and --context do not go with --ruby"),
    (["--ruby", "-r"], "--romanize and --ruby do not go together"),
    (["--tone-sandhi"], "--tone-sandhi goes with --context, --romanize or --ruby"),
    (["-e", "--common"], "--common goes with --context"),
    (["--words", "words.txt"], "--words goes with --context, --romanize or --ruby"),
    (["-c", "--words", "no-such-file.txt"], "--words no-such-file.txt: No such file or directory"),
    (["--no-such-option"], "unrecognized arguments: --no-such-option"),
])
def test_usage_errors(arguments, message):
    result = run(*arguments)
    assert result.returncode == 2
    assert result.stdout == b""
    assert message in result.stderr.decode("utf-8")


def test_a_reader_that_goes_away():
    reader, writer = os.pipe()
    with subprocess.Popen([sys.executable, "-m", "hanscribe"], stdin=subprocess.PIPE, stdout=writer,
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
    ([], "", lambda text: " ".join(r[0] for r in hanscribe.pinyin(text))),
    (["-c", "--tone-sandhi"], "", lambda text: " ".join(r[0] for r in hanscribe.pinyin(text, context=True,
                                                                                         tone_sandhi=True))),
    (["-r"], "", hanscribe.romanize),
    (["-r", "--tones", "digits"], "\r", lambda text: hanscribe.romanize(text, tones="digits")),
])
def test_a_long_line_converts_in_parts_as_a_whole(texts, arguments, line_end, convert):
    line = long_line(texts, line_end)
    assert output_lines(*arguments, input=line) == [convert(line), ""]


def peak_memory_mb(arguments, stdin):
    """The peak resident memory of the command, in megabytes."""
    process = subprocess.Popen([sys.executable, "-m", "hanscribe", *arguments], stdin=stdin,
                               stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    assert process.returncode == 0
    return usage.ru_maxrss / 1024


@pytest.mark.parametrize("arguments, unit", [
    ([], "中华人民共和国成立于一九四九年。"),
    (["-c"], "中华人民共和国成立于一九四九年。"),
    (["-c"], "中华人民共和国"),  # no cut point: cut between two characters all the same
    (["-r"], "他说：“我们明天去北京。”\r"),
])
def test_a_line_without_end_converts_in_bounded_memory(tmp_path, arguments, unit):
    # 16 MB in one line: converted whole, the line alone takes hundreds of megabytes.
    path = tmp_path / "line.txt"
    with open(path, "wb") as file:
        for _ in range(16):
            file.write(unit.encode("utf-8") * (2**20 // len(unit.encode("utf-8"))))
    with open(path, "rb") as line, open(os.devnull, "rb") as nothing:
        growth = peak_memory_mb(arguments, line) - peak_memory_mb(arguments, nothing)
    assert growth < 64


def run_in_shell(redirections, *arguments):
    """The command with the shell's redirections, such as >&- to close standard output."""
    return subprocess.run(["sh", "-c", f'"$0" -m hanscribe "$@" {redirections}', sys.executable, *arguments],
                          input="中国\n".encode("utf-8"), capture_output=True)


@pytest.mark.parametrize("redirections, arguments, message", [
    (">/dev/full", ["中"], "writing to standard output failed: No space left on device"),
    (">/dev/full", [], "writing to standard output failed: No space left on device"),
    (">&-", ["中"], "writing to standard output failed: Bad file descriptor"),
    ("<&-", [], "reading standard input failed: Bad file descriptor"),
])
def test_a_failed_read_or_write_is_one_line(redirections, arguments, message):
    result = run_in_shell(redirections, *arguments)
    assert result.returncode == 1
    assert result.stderr.decode("utf-8") == f"python3 -m hanscribe: error: {message}\n"


@pytest.mark.parametrize("arguments, line_end, convert", [
    (["--ruby", "--tone-sandhi"], "\r", lambda text, words: hanscribe.ruby(text, tone_sandhi=True, words=words)),
    (["-c"], "", lambda text, words: " ".join(r[0] for r in hanscribe.pinyin(text, context=True, words=words))),
    (["-r"], "", lambda text, words: hanscribe.romanize(text, words=words)),
], ids=["ruby", "context", "romanize"])
def test_a_long_line_with_words_converts_in_parts_as_a_whole(texts, words_file, arguments, line_end, convert):
    line = long_line(texts, line_end)
    words = hanscribe.UserWords.from_file(words_file)
    # Ruby writes each line break within the line as <br> and a line end.
    assert "\n".join(output_lines(*arguments, "--words", str(words_file), input=line)) == convert(line, words) + "\n"
