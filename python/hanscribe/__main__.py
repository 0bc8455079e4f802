"""The command line of the Python package: python3 -m hanscribe [options] [TEXT ...]

One output line for each input line: the texts given as arguments form one line; without them,
standard input is read and converted line by line as it arrives."""

import argparse
import os
import sys

import hanscribe
from hanscribe import Style

# The style names of the command-line tool hanscribe: each shows how the style writes zhào.
STYLE_NAMES = {
    "zhao": Style.NORMAL,
    "zh4ao": Style.TONE,
    "zha4o": Style.TONE2,
    "zhao4": Style.TONE3,
    "zh": Style.INITIALS,
    "z": Style.FIRST_LETTER,
    "ao": Style.FINALS,
    "4ao": Style.FINALS_TONE,
    "a4o": Style.FINALS_TONE2,
    "ao4": Style.FINALS_TONE3,
}

# Standard input is read in pieces of this size, each converted and written as soon as it is read.
READ_SIZE = 1 << 16


def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        prog="python3 -m hanscribe",
        description="Chinese text to Hanyu Pinyin: one output line for each input line. The texts "
                    "given form one line; without them, standard input is read line by line.")
    parser.add_argument("texts", nargs="*", metavar="TEXT", help="text to convert")
    parser.add_argument("-s", "--style", choices=STYLE_NAMES, metavar="NAME",
                        help="how readings are written, shown for zhào: " + ", ".join(STYLE_NAMES) +
                             " (default: zh4ao, tone marks)")
    parser.add_argument("-e", "--heteronym", action="store_true",
                        help="all readings of each character, joined by ','")
    parser.add_argument("-c", "--context", action="store_true",
                        help="each character with the reading of the word it stands in")
    parser.add_argument("-r", "--romanize", action="store_true",
                        help="the text in pinyin orthography, everything but the Chinese kept")
    parser.add_argument("--ruby", action="store_true",
                        help="the text as HTML, each Chinese character in a ruby element with its reading "
                             "in context")
    parser.add_argument("--tones", choices=("marks", "digits", "none"),
                        help="with --romanize or --ruby: how tones are written (default: marks)")
    parser.add_argument("--tone-sandhi", action="store_true",
                        help="with --context, --romanize or --ruby: 一 and 不 with the tone they are spoken with")
    parser.add_argument("--words", metavar="FILE",
                        help="with --context, --romanize or --ruby: words of your own, lines "
                             "'word<TAB>readings' (重庆<TAB>chóng qìng), before the built-in ones")
    parser.add_argument("--version", action="version", version=f"hanscribe {hanscribe.__version__}")
    options = parser.parse_args(argv)
    if options.romanize and options.ruby:
        parser.error("--romanize and --ruby do not go together")
    whole_text = options.romanize or options.ruby
    if whole_text and (options.style or options.heteronym or options.context):
        parser.error(f"--style, --heteronym and --context do not go with {'--romanize' if options.romanize else '--ruby'}")
    if options.tones and not whole_text:
        parser.error("--tones goes with --romanize or --ruby")
    in_context = options.context or whole_text
    if options.tone_sandhi and not in_context:
        parser.error("--tone-sandhi goes with --context, --romanize or --ruby")
    if options.words is not None:
        if not in_context:
            parser.error("--words goes with --context, --romanize or --ruby")
        options.words = read_words(parser, options.words)
    return options


def read_words(parser, path):
    try:
        return hanscribe.UserWords.from_file(path)
    except OSError as error:
        parser.error(f"--words {path}: {error.strerror}")
    except UnicodeDecodeError:
        parser.error(f"--words {path}: not UTF-8 text")
    except ValueError as error:
        parser.error(f"--words {path}: {error}")


def line_converter(options):
    """The function from an input line to its output line."""
    tones, tone_sandhi, words = options.tones or "marks", options.tone_sandhi, options.words
    if options.romanize:
        return lambda line: hanscribe.romanize(line, tones=tones, tone_sandhi=tone_sandhi, words=words)
    if options.ruby:
        return lambda line: hanscribe.ruby(line, tones=tones, tone_sandhi=tone_sandhi, words=words)
    style = STYLE_NAMES[options.style or "zh4ao"]
    heteronym, context = options.heteronym, options.context

    def readings(line):
        lists = hanscribe.pinyin(line, style, heteronym, context, tone_sandhi, words=words)
        if heteronym:
            return " ".join(",".join(readings) for readings in lists)
        return " ".join(readings[0] for readings in lists)

    return readings


def convert_stream(convert, source, out):
    """Converts source (a binary file) line by line into out, writing what each read completes."""
    pending = b""
    while True:
        piece = source.read1(READ_SIZE)
        if not piece:
            break
        lines = (pending + piece).split(b"\n")
        pending = lines.pop()
        if lines:
            out.write("".join(convert(line.decode("utf-8", "replace")) + "\n" for line in lines))
            out.flush()
    if pending:
        out.write(convert(pending.decode("utf-8", "replace")) + "\n")


def main(argv=None):
    options = parse_arguments(argv)
    convert = line_converter(options)
    out = open(sys.stdout.fileno(), "w", encoding="utf-8", newline="\n", closefd=False)
    try:
        if options.texts:
            out.write(convert(" ".join(options.texts)) + "\n")
        else:
            convert_stream(convert, sys.stdin.buffer, out)
        out.flush()
    except BrokenPipeError:
        # The reader has gone: nothing more can be written, and there is nothing to report.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        return 0
    except KeyboardInterrupt:
        return 130
    return 0


if __name__ == "__main__":
    sys.exit(main())
