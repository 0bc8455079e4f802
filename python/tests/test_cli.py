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
