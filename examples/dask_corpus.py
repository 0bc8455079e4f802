#!/usr/bin/env python3
"""Converts a corpus of text files on a Dask cluster: every line of every file, romanized or as
pinyin readings, into a file of the same name in the output folder, line for line.

    python3 examples/dask_corpus.py -o OUT corpus/*.txt                 a local cluster of worker processes
    python3 examples/dask_corpus.py -o OUT --scheduler tcp://HOST:8786 corpus/*.txt

Each file is one task: the worker that runs it reads the file a line at a time, converts it and
writes the result itself, and sends back only the number of lines, so no text travels between the
workers and the speed grows with their number. On a cluster of several machines the output folder
must be reachable from every worker under the same path (a shared file system); the inputs may also
be URLs that fsspec opens, such as s3://... with s3fs installed.
"""

import argparse
import functools
import os
import sys

import dask
import fsspec
from dask.distributed import Client, LocalCluster

import hanscribe


def romanized_line(line, tones):
    return hanscribe.romanize(line.rstrip("\n"), tones=tones)


def pinyin_line(line, style, heteronym):
    lists = hanscribe.pinyin(line.rstrip("\n"), style, heteronym)
    return " ".join(",".join(readings) for readings in lists)


def line_converter(options):
    if options.pinyin:
        return functools.partial(pinyin_line, style=hanscribe.Style[options.style],
                                 heteronym=options.heteronym)
    return functools.partial(romanized_line, tones=options.tones)


def convert_file(source, destination, convert):
    """Converts the file source line by line into destination; returns the number of lines. A line
    ends at "\n" only: a "\r" before it stays in the line."""
    with fsspec.open(source, "rb") as lines, open(destination, "w", encoding="utf-8", newline="\n") as out:
        count = 0
        for line in lines:
            out.write(convert(line.decode("utf-8", "replace")) + "\n")
            count += 1
    return count


def convert_corpus(inputs, output_folder, convert):
    """Converts the files inputs, line by line, into output_folder/<name of the input>; returns the
    number of lines of each."""
    outputs = [os.path.join(output_folder, os.path.basename(path)) for path in inputs]
    if len(set(outputs)) != len(outputs):
        raise SystemExit("dask_corpus.py: two input files have the same name; give files of different names")
    os.makedirs(output_folder, exist_ok=True)
    tasks = [dask.delayed(convert_file, pure=False)(source, destination, convert)
             for source, destination in zip(inputs, outputs)]
    return list(dask.compute(*tasks))


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("inputs", nargs="+", metavar="FILE", help="text files in UTF-8")
    parser.add_argument("-o", "--output", required=True, metavar="FOLDER", help="where the results go")
    parser.add_argument("--scheduler", metavar="ADDRESS",
                        help="the scheduler of a running cluster (default: a local cluster of its own)")
    parser.add_argument("--workers", type=int, default=os.cpu_count() or 2,
                        help="worker processes of the local cluster (default: one for each core)")
    parser.add_argument("--pinyin", action="store_true", help="pinyin readings instead of romanized text")
    parser.add_argument("--style", choices=[s.name for s in hanscribe.Style], default="TONE",
                        help="with --pinyin: the style (default: TONE)")
    parser.add_argument("--heteronym", action="store_true", help="with --pinyin: all readings, joined by ','")
    parser.add_argument("--tones", choices=["marks", "digits", "none"], default="marks",
                        help="for romanized text: how tones are written (default: marks)")
    return parser.parse_args(argv)


def main(argv=None):
    options = parse_arguments(argv)
    convert = line_converter(options)
    if options.scheduler:
        with Client(options.scheduler):
            convert_corpus(options.inputs, options.output, convert)
        return 0
    # One thread for each worker process: the conversions release the GIL, but the results are
    # Python objects, built with it held.
    with LocalCluster(n_workers=options.workers, threads_per_worker=1, processes=True, host="127.0.0.1",
                      dashboard_address=None) as cluster, Client(cluster):
        convert_corpus(options.inputs, options.output, convert)
    return 0


if __name__ == "__main__":
    sys.exit(main())
