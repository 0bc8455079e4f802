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


@pytest.mark.parametrize("arguments, convert", [
    ([], hanscribe.romanize),
    (["--pinyin", "--heteronym", "--style", "TONE3"],
     lambda line: " ".join(",".join(r) for r in hanscribe.pinyin(line, hanscribe.Style.TONE3, heteronym=True))),
], ids=["romanize", "pinyin"])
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
    output = tmp_path / "output"
    subprocess.run([sys.executable, str(EXAMPLE), "-o", str(output), "--workers", "2", *arguments,
                    *sorted(map(str, corpus.iterdir()))], check=True, timeout=120)
    assert sorted(p.name for p in output.iterdir()) == sorted(files)
    for name, data in files.items():
        assert (output / name).read_bytes().decode("utf-8") == single_process(data, convert), name
