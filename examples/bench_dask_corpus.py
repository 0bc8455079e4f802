#!/usr/bin/env python3
"""Measures examples/dask_corpus.py: the time to convert a corpus on a local cluster of N worker
processes of one thread each, and the speed-up over one worker.

    python3 examples/bench_dask_corpus.py                       200 MB in 16 files, on 1, 2, 4 and 8 workers
    python3 examples/bench_dask_corpus.py --megabytes 50 --workers 1 2 --pinyin

The corpus is made from the sentences of tests/data/context_sentences.txt, drawn at random (with a
fixed seed) into lines of one to six sentences, in files of equal size; it is made once in the
folder given (--corpus) and kept there. Each cluster is started and its workers have imported
hanscribe before the clock starts; the time is the best of --repeat runs. Prints a table.
"""

import argparse
import os
import random
import shutil
import sys
import tempfile
import time
from pathlib import Path

from dask.distributed import Client, LocalCluster

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import dask_corpus  # noqa: E402

SENTENCES = HERE.parent / "tests" / "data" / "context_sentences.txt"


def sentences():
    lines = SENTENCES.read_text(encoding="utf-8").split("\n")
    return [line.split("\t")[0] for line in lines if line and not line.startswith("#")]


def make_corpus(folder, megabytes, files):
    """The corpus in folder: files of megabytes / files each, made unless they are there."""
    folder.mkdir(parents=True, exist_ok=True)
    size = megabytes * 2**20 // files
    paths = [folder / f"part-{i:02}.txt" for i in range(files)]
    if all(p.is_file() and p.stat().st_size >= size for p in paths):
        return paths
    pool = sentences()
    rng = random.Random(1)
    for path in paths:
        with open(path, "w", encoding="utf-8", newline="\n") as out:
            written = 0
            while written < size:
                line = "".join(rng.choices(pool, k=rng.randint(1, 6))) + "\n"
                written += len(line.encode("utf-8"))
                out.write(line)
    return paths


def warm_up():
    import hanscribe
    hanscribe.romanize("中国")
    hanscribe.pinyin("中国")


def time_cluster(workers, inputs, output, convert, repeat):
    with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, host="127.0.0.1",
                      dashboard_address=None) as cluster, Client(cluster) as client:
        client.wait_for_workers(workers)
        client.run(warm_up)
        best = float("inf")
        for _ in range(repeat):
            shutil.rmtree(output, ignore_errors=True)
            start = time.perf_counter()
            dask_corpus.convert_corpus([str(p) for p in inputs], str(output), convert)
            best = min(best, time.perf_counter() - start)
        return best


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--megabytes", type=int, default=200, help="the corpus's size (default: 200)")
    parser.add_argument("--files", type=int, default=16, help="the number of files (default: 16)")
    parser.add_argument("--workers", type=int, nargs="+", default=[1, 2, 4, 8],
                        help="the cluster sizes to measure (default: 1 2 4 8); the first is the base")
    parser.add_argument("--repeat", type=int, default=2, help="runs for each cluster size (default: 2)")
    parser.add_argument("--pinyin", action="store_true", help="pinyin readings instead of romanized text")
    parser.add_argument("--corpus", type=Path, default=Path(tempfile.gettempdir()) / "hanscribe-dask-corpus",
                        help="where the corpus is made and kept (default: in the temporary folder)")
    options = parser.parse_args(argv)
    convert = dask_corpus.line_converter(
        dask_corpus.parse_arguments(["-o", "unused", "x"] + ([] if options.pinyin else ["--romanize"])), None)
    inputs = make_corpus(options.corpus, options.megabytes, options.files)
    megabytes = sum(p.stat().st_size for p in inputs) / 2**20
    print(f"corpus: {len(inputs)} files, {megabytes:.0f} MB, {'pinyin' if options.pinyin else 'romanized'}; "
          f"{os.cpu_count()} cores")
    print(f"{'workers':>7}  {'seconds':>7}  {'MB/s':>6}  {'speed-up':>8}  {'per worker':>10}")
    base = None
    with tempfile.TemporaryDirectory() as scratch:
        for workers in options.workers:
            seconds = time_cluster(workers, inputs, Path(scratch) / "out", convert, options.repeat)
            base = base or seconds * options.workers[0]
            speed_up = base / seconds
            print(f"{workers:>7}  {seconds:>7.2f}  {megabytes / seconds:>6.1f}  {speed_up:>8.2f}  "
                  f"{speed_up / workers:>10.2f}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
