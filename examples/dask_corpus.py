#!/usr/bin/env python3
"""Converts a corpus of text files on a Dask cluster: every line of every file, as pinyin readings or
romanized, into a file of the same name in the output folder, line for line.

    python3 examples/dask_corpus.py -o OUT -r corpus/*.txt              a local cluster of worker processes
    python3 examples/dask_corpus.py -o OUT -c --scheduler tcp://HOST:8786 corpus/*.txt

The conversion options are those of the text commands (python3 -m hanscribe, hanscribe-text), with
the same names and meanings: readings of each character by default, -c in context, -r in pinyin
orthography, --words FILE with words of your own, and so on. When it is done it prints the number of
files and characters converted and the time taken.

Each file is one task: the worker that runs it reads the file a line at a time, converts it and
writes the result itself, and sends back only the number of characters, so no text travels between the
workers and the speed grows with their number. On a cluster of several machines the output folder
must be reachable from every worker under the same path (a shared file system); the inputs may also
be URLs that fsspec opens, such as s3://... with s3fs installed.
"""

import argparse
import functools
import os
import sys
import time

import dask
import fsspec
from dask.distributed import Client, LocalCluster

import hanscribe


# The style names of the text commands (python3 -m hanscribe, hanscribe-text): each shows how the
# style writes zhào.
STYLE_NAMES = {"zhao": "NORMAL", "zh4ao": "TONE", "zha4o": "TONE2", "zhao4": "TONE3", "zh": "INITIALS",
               "z": "FIRST_LETTER", "ao": "FINALS", "4ao": "FINALS_TONE", "a4o": "FINALS_TONE2",
               "ao4": "FINALS_TONE3"}


def romanized_line(line, tones, tone_sandhi, words):
    return hanscribe.romanize(line, tones=tones, tone_sandhi=tone_sandhi, words=words)


def pinyin_line(line, style, heteronym, context, tone_sandhi, words):
    lists = hanscribe.pinyin(line, style, heteronym, context, tone_sandhi, words=words)
    return " ".join(",".join(readings) if heteronym else readings[0] for readings in lists)


def line_converter(options, words):
    """The conversion of a line the options ask for: as the text commands convert a line."""
    if options.romanize:
        return functools.partial(romanized_line, tones=options.tones or "marks", tone_sandhi=options.tone_sandhi,
                                 words=words)
    return functools.partial(pinyin_line, style=hanscribe.Style[STYLE_NAMES[options.style or "zh4ao"]],
                             heteronym=options.heteronym, context=options.context,
                             tone_sandhi=options.tone_sandhi, words=words)


def convert_file(source, destination, convert):
    """Converts the file source line by line into destination; returns the number of characters
    read. A line ends at "\n" only: a "\r" before it stays in the line."""
    with fsspec.open(source, "rb") as lines, open(destination, "w", encoding="utf-8", newline="\n") as out:
        characters = 0
        for line in lines:
            text = line.decode("utf-8", "replace").rstrip("\n")
            out.write(convert(text) + "\n")
            characters += len(text)
    return characters


def convert_corpus(inputs, output_folder, convert):
    """Converts the files inputs, line by line, into output_folder/<name of the input>; returns the
    number of characters of each."""
    outputs = [os.path.join(output_folder, os.path.basename(path)) for path in inputs]
    if len(set(outputs)) != len(outputs):
        fail("two input files have the same name; give files of different names")
    os.makedirs(output_folder, exist_ok=True)
    tasks = [dask.delayed(convert_file, pure=False)(source, destination, convert)
             for source, destination in zip(inputs, outputs)]
    return list(dask.compute(*tasks))


def fail(message):
    raise SystemExit(f"dask_corpus.py: error: {message}")


def check_inputs(inputs):
    """Stops, in one line, at the first input that is not there, before any worker starts."""
    for source in inputs:
        file_system, path = fsspec.core.url_to_fs(source)
        if not file_system.isfile(path):
            fail(f"{source}: no such file")


def read_words(path):
    try:
        return hanscribe.UserWords.from_file(path)
    except OSError as error:
        fail(f"--words {path}: {error.strerror}")
    except UnicodeDecodeError:
        fail(f"--words {path}: not UTF-8 text")
    except ValueError as error:
        fail(f"--words {path}: {error}")


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("inputs", nargs="+", metavar="FILE", help="text files in UTF-8")
    parser.add_argument("-o", "--output", required=True, metavar="FOLDER", help="where the results go")
    parser.add_argument("--scheduler", metavar="ADDRESS",
                        help="the scheduler of a running cluster (default: a local cluster of its own)")
    parser.add_argument("--workers", type=int, default=os.cpu_count() or 2,
                        help="worker processes of the local cluster (default: one for each core)")
    # The conversion options of the text commands, with the same names and meanings.
    parser.add_argument("-s", "--style", choices=STYLE_NAMES, metavar="NAME",
                        help="how readings are written, shown for zhào: " + ", ".join(STYLE_NAMES) +
                             " (default: zh4ao, tone marks)")
    parser.add_argument("-e", "--heteronym", action="store_true", help="all readings of each character, joined by ','")
    parser.add_argument("-c", "--context", action="store_true",
                        help="each character with the reading of the word it stands in")
    parser.add_argument("-r", "--romanize", action="store_true",
                        help="the text in pinyin orthography, everything but the Chinese kept")
    parser.add_argument("--tones", choices=("marks", "digits", "none"),
                        help="with --romanize: how tones are written (default: marks)")
    parser.add_argument("--tone-sandhi", action="store_true",
                        help="with --context or --romanize: 一 and 不 with the tone they are spoken with")
    parser.add_argument("--words", metavar="FILE",
                        help="with --context or --romanize: words of your own, lines 'word<TAB>readings'")
    options = parser.parse_args(argv)
    if options.romanize and (options.style or options.heteronym or options.context):
        parser.error("--style, --heteronym and --context do not go with --romanize")
    if options.tones and not options.romanize:
        parser.error("--tones goes with --romanize")
    in_context = options.context or options.romanize
    if options.tone_sandhi and not in_context:
        parser.error("--tone-sandhi goes with --context or --romanize")
    if options.words and not in_context:
        parser.error("--words goes with --context or --romanize")
    return options


def main(argv=None):
    options = parse_arguments(argv)
    check_inputs(options.inputs)
    words = read_words(options.words) if options.words else None
    convert = line_converter(options, words)
    started = time.perf_counter()
    if options.scheduler:
        with Client(options.scheduler):
            characters = convert_corpus(options.inputs, options.output, convert)
    else:
        # One thread for each worker process: the conversions release the GIL, but the results are
        # Python objects, built with it held.
        with LocalCluster(n_workers=options.workers, threads_per_worker=1, processes=True, host="127.0.0.1",
                          dashboard_address=None) as cluster, Client(cluster):
            characters = convert_corpus(options.inputs, options.output, convert)
    seconds = time.perf_counter() - started
    print(f"dask_corpus.py: {len(characters)} files, {sum(characters):,} characters converted into "
          f"{options.output} in {seconds:.2f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
