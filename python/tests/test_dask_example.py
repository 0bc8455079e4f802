"""examples/dask_corpus.py on a local cluster of two worker processes gives, file for file, what a
single process gives."""

import subprocess
import sys
from pathlib import Path

import pytest

import hanscribe

pytest.importorskip("dask.distributed")

EXAMPLE = Path(__file__).resolve().parents[2] / "examples" / "dask_corpus.py"


def single_process(data, convert):
    lines = data.decode("utf-8", "replace").split("\n")
    if lines[-1] == "":
        lines.pop()
    return "".join(convert(line) + "\n" for line in lines)


WORDS = {"中国": "zhōng guò"}


@pytest.mark.parametrize("arguments, convert", [
    (["-r"], hanscribe.romanize),
    (["--heteronym", "--style", "zhao4"],
     lambda line: " ".join(",".join(r) for r in hanscribe.pinyin(line, hanscribe.Style.TONE3, heteronym=True))),
    (["-c", "--words", "WORDS"],
     lambda line: " ".join(r[0] for r in hanscribe.pinyin(line, context=True, words=hanscribe.UserWords(WORDS)))),
], ids=["romanize", "pinyin", "context-with-words"])
def test_cluster_of_two_workers(tmp_path, texts, arguments, convert):
    corpus = tmp_path / "corpus"
    corpus.mkdir()
    files = {
        "prose.txt": "".join(text + "\n" for text in texts * 20).encode("utf-8"),
        "no-last-line-end.txt": "中国\n人".encode("utf-8"),
        "crlf.txt": "第一行\r\n第二行\r\n".encode("utf-8"),
        "invalid.txt": b"\xff\xe4\xb8\xad\n",
        "empty.txt": b"",
    }
    for name, data in files.items():
        (corpus / name).write_bytes(data)
    words = tmp_path / "words.txt"
    words.write_text("".join(f"{word}\t{readings}\n" for word, readings in WORDS.items()), encoding="utf-8")
    arguments = [str(words) if argument == "WORDS" else argument for argument in arguments]
    output = tmp_path / "output"
    run = subprocess.run([sys.executable, str(EXAMPLE), "-o", str(output), "--workers", "2", *arguments,
                          *sorted(map(str, corpus.iterdir()))], check=True, timeout=120, capture_output=True, text=True)
    characters = sum(len(data.decode("utf-8", "replace").replace("\n", "")) for data in files.values())
    assert f"{len(files)} files, {characters:,} characters converted into {output}" in run.stdout
    assert sorted(p.name for p in output.iterdir()) == sorted(files)
    for name, data in files.items():
        assert (output / name).read_bytes().decode("utf-8") == single_process(data, convert), name


def test_a_missing_input_is_one_line_before_any_worker_starts(tmp_path):
    run = subprocess.run([sys.executable, str(EXAMPLE), "-o", str(tmp_path / "out"), str(tmp_path / "none.txt")],
                         capture_output=True, text=True, timeout=60)
    assert run.returncode == 1
    assert run.stderr == f"dask_corpus.py: error: {tmp_path / 'none.txt'}: no such file\n"
    assert not (tmp_path / "out").exists()
