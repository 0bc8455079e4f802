"""The command line of the Python package: python3 -m hanscribe [options] [TEXT ...]

One output line for each input line, with the line end it came with: the texts given as arguments form
one line; without them, the files of -i or standard input are read and converted line by line as they
arrive, a long line in parts (LineParts), so that memory stays bounded on any input. A read or a write
that fails is told in one line, with exit status 1. The command hanscribe-text has the same options."""

import argparse
import os
import sys

import hanscribe
from hanscribe import Style, _hanscribe

# The style names of the command-line tool hanscribe, each showing how the style writes zhào, and
# zhuyin.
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
    "zhuyin": Style.ZHUYIN,
}

PROG = "python3 -m hanscribe"

# Input is read in pieces of this size, each converted and written as soon as it is read.
READ_SIZE = 1 << 16

# How the library names the conversions of a line where it says where a long line may be cut
# (LinePartEnd): a line that has come far without its end is converted in parts, cut where the parts
# give what the whole line gives, so that memory stays bounded and time linear whatever the input.
PINYIN, PINYIN_IN_CONTEXT, ROMANIZE, RUBY, SEGMENT = range(5)


class ReadError(Exception):
    """An input could not be read; the message says which and why."""


def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        prog="python3 -m hanscribe",
        description="Chinese text to Hanyu Pinyin: one output line for each input line. The texts "
                    "given form one line; without them, the files of -i are read, or standard input.")
    parser.add_argument("texts", nargs="*", metavar="TEXT", help="text to convert")
    parser.add_argument("-i", dest="inputs", action="append", metavar="FILE",
                        help="read FILE (- for standard input); may be given more than once")
    parser.add_argument("-s", "--style", choices=STYLE_NAMES, metavar="NAME",
                        help="how readings are written, shown for zhào: " + ", ".join(STYLE_NAMES) +
                             " (default: zh4ao, tone marks)")
    parser.add_argument("-e", "--heteronym", action="store_true",
                        help="all readings of each character, joined by ','")
    parser.add_argument("-c", "--context", action="store_true",
                        help="each character with the reading of the word it stands in")
    parser.add_argument("--no-context", action="store_true",
                        help="each character with its own first reading, as the tool hanscribe gives it "
                             "(the default here; hanscribe-text reads in context by default)")
    parser.add_argument("-r", "--romanize", action="store_true",
                        help="the text in pinyin orthography, everything but the Chinese kept")
    parser.add_argument("--ruby", action="store_true",
                        help="the text as HTML, each Chinese character in a ruby element with its reading "
                             "in context")
    parser.add_argument("--segment", action="store_true",
                        help="the words of the text, each with its readings: 银行[yín háng]")
    parser.add_argument("--tones", choices=("marks", "digits", "none", "zhuyin"),
                        help="with --romanize, --ruby or --segment: how tones are written (default: marks)")
    parser.add_argument("--common", action="store_true",
                        help="with --context and --heteronym: after the reading in context only the readings "
                             "people use, most used first")
    parser.add_argument("--tone-sandhi", action="store_true",
                        help="with --context, --romanize, --ruby or --segment: 一 and 不 with the tone they "
                             "are spoken with")
    parser.add_argument("--words", metavar="FILE",
                        help="with --context, --romanize, --ruby or --segment: words of your own, lines "
                             "'word<TAB>readings' (重庆<TAB>chóng qìng), before the built-in ones")
    parser.add_argument("--version", action="version", version=f"hanscribe {hanscribe.__version__}")
    options = parser.parse_args(argv)
    if options.romanize + options.ruby + options.segment > 1:
        parser.error("--romanize, --ruby and --segment do not go together")
    whole_text = options.romanize or options.ruby or options.segment
    if whole_text and (options.style or options.heteronym or options.context or options.no_context):
        mode = "--romanize" if options.romanize else "--ruby" if options.ruby else "--segment"
        parser.error(f"--style, --heteronym, --context and --no-context do not go with {mode}")
    if options.context and options.no_context:
        parser.error("--context and --no-context do not go together")
    if options.tones and not whole_text:
        parser.error("--tones goes with --romanize, --ruby or --segment")
    in_context = options.context or whole_text
    if options.common and not options.context:
        parser.error("--common goes with --context")
    if options.tone_sandhi and not in_context:
        parser.error("--tone-sandhi goes with --context, --romanize, --ruby or --segment")
    if options.texts and options.inputs:
        parser.error("texts and -i do not go together")
    if options.words is not None:
        if not in_context:
            parser.error("--words goes with --context, --romanize, --ruby or --segment")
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


class Mode:
    """How a line converts: the function from its text (without its line end) to its output, the
    library's name of the conversion, which says where a long line may be cut, and what the output
    of a line that has a line end writes before it."""

    def __init__(self, convert, conversion, before_line_end=""):
        self.convert, self.conversion, self.before_line_end = convert, conversion, before_line_end


def line_mode(options):
    tones, tone_sandhi, words = options.tones or "marks", options.tone_sandhi, options.words
    if options.romanize:
        return Mode(lambda line: hanscribe.romanize(line, tones=tones, tone_sandhi=tone_sandhi, words=words), ROMANIZE)
    if options.ruby:
        # Each line break is written <br>, the line end as it came.
        return Mode(lambda line: hanscribe.ruby(line, tones=tones, tone_sandhi=tone_sandhi, words=words), RUBY, "<br>")
    if options.segment:
        def words_of(line):
            return " ".join(word.text if not word.readings else
                            f"{word.text}[{hanscribe.convert_tones(' '.join(word.readings), tones)}]"
                            for word in hanscribe.segment(line, tone_sandhi=tone_sandhi, words=words))
        return Mode(words_of, SEGMENT)
    style = STYLE_NAMES[options.style or "zh4ao"]
    heteronym, context = options.heteronym, options.context

    def readings(line):
        lists = hanscribe.pinyin(line, style, heteronym, context, tone_sandhi, words=words,
                                 common_readings=options.common)
        if heteronym:
            return " ".join(",".join(readings) for readings in lists)
        return " ".join(readings[0] for readings in lists)

    return Mode(readings, PINYIN_IN_CONTEXT if context else PINYIN)


def decode(data):
    """Text of the input's bytes: each byte of invalid UTF-8 reads as U+FFFD, as in the library."""
    return data.decode("utf-8", "surrogateescape")


class LineParts:
    """The line being read: what has come of it and is not converted yet, and how the parts of it
    written so far join the next."""

    def __init__(self, mode):
        self.mode = mode
        self.pending = bytearray()
        self.searched = 0  # the cut points of pending[:searched] have been looked for, in vain
        self.started = False
        self.wrote = False
        self.gap = ""      # between the last part written and the next

    def add(self, piece, written):
        """Takes bytes of the line; when it has grown long, converts parts of it into written."""
        self.started = self.started or bool(piece)
        self.pending += piece
        while cut := _hanscribe.line_part_end(self.pending, self.mode.conversion, self.searched):
            self.write(self.pending[:cut], written)
            del self.pending[:cut]
            self.searched = 0
        self.searched = len(self.pending)

    def end(self, rest, line_end, written):
        """The line ends with rest and line_end (b"\n", or b"" at the end of the input): converts what
        is left of it, and writes its line end as it came."""
        text = self.pending + rest if self.pending else rest
        if line_end and text.endswith(b"\r"):
            text, line_end = text[:-1], b"\r\n"
        self.write(text, written, last=True)
        if line_end:
            written.append(self.mode.before_line_end + line_end.decode())
        self.pending.clear()
        self.searched = 0
        self.started = self.wrote = False
        self.gap = ""

    def write(self, part, written, last=False):
        converted = self.mode.convert(decode(part))
        if not converted:
            return
        if self.wrote:
            written.append(self.gap)
        written.append(converted)
        self.wrote = True
        if not last:
            self.gap = _hanscribe.line_part_gap(part, self.mode.conversion)


def read_pieces(source):
    while True:
        try:
            piece = source.read1(READ_SIZE)
        except OSError as error:
            raise ReadError(f"reading {label(source.name)} failed: {error.strerror}") from None
        if not piece:
            return
        yield piece


def convert_line(mode, line):
    """The output of a whole line that came with its line end (without the \n)."""
    if line.endswith(b"\r"):
        return mode.convert(decode(line[:-1])) + mode.before_line_end + "\r\n"
    return mode.convert(decode(line)) + mode.before_line_end + "\n"


def convert_stream(mode, source, out):
    """Converts source (a binary file) line by line into out, writing what each read completes."""
    line = LineParts(mode)
    for piece in read_pieces(source):
        written = []
        end = piece.find(b"\n")
        if end < 0:
            line.add(piece, written)
        else:
            line.end(piece[:end], b"\n", written)
            last = piece.rfind(b"\n")
            if last > end:
                written.extend(convert_line(mode, text) for text in piece[end + 1:last].split(b"\n"))
            line.add(piece[last + 1:], written)
        if written:
            out.write("".join(written))
            out.flush()
    if line.started:
        line.end(b"", b"", written := [])
        out.write("".join(written))


def report(message):
    print(f"{PROG}: error: {message}", file=sys.stderr)
    return 1


def label(name):
    return "standard input" if name in ("-", 0) else name


def open_inputs(names):
    """The files of -i, or standard input, opened before anything is written."""
    inputs = []
    for name in names or ["-"]:
        try:
            inputs.append(open(0, "rb", closefd=False) if name == "-" else open(name, "rb"))
        except OSError as error:
            raise ReadError(f"reading {label(name)} failed: {error.strerror}") from None
    return inputs


def main(argv=None):
    options = parse_arguments(argv)
    mode = line_mode(options)
    try:
        out = open(1, "w", encoding="utf-8", newline="\n", closefd=False)
        if options.texts:
            out.write(mode.convert(" ".join(options.texts)) + "\n")
        else:
            for source in open_inputs(options.inputs):
                convert_stream(mode, source, out)
        out.flush()
    except BrokenPipeError:
        # The reader has gone: nothing more can be written, and there is nothing to report.
        discard_standard_output()
        return 0
    except ReadError as error:
        try:
            out.flush()
        except OSError:
            discard_standard_output()
        return report(str(error))
    except OSError as error:
        discard_standard_output()
        return report(f"writing to standard output failed: {error.strerror}")
    except KeyboardInterrupt:
        return 130
    return 0


def discard_standard_output():
    """What is still buffered for standard output goes nowhere when the file is closed at exit."""
    os.dup2(os.open(os.devnull, os.O_WRONLY), 1)


if __name__ == "__main__":
    sys.exit(main())
