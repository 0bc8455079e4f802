"""The command line of the Python package: python3 -m hanscribe [options] [TEXT ...]

One output line for each input line: the texts given as arguments form one line; without them,
standard input is read and converted line by line as it arrives, a long line in parts (LineParts), so
that memory stays bounded on any input. A read or a write that fails is told in one line, with exit
status 1."""

import argparse
import os
import re
import sys

import hanscribe
from hanscribe import Style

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

# Standard input is read in pieces of this size, each converted and written as soon as it is read.
READ_SIZE = 1 << 16

# A line is converted in parts once this much of it has come without its line end, so that memory
# stays bounded and time linear whatever the input. A part ends at the last cut point that has come,
# where the two sides converted apart give what they give together (see LineParts); a line without
# any is cut between two characters once CUT_ANYWHERE_AT bytes have come.
CUT_AT = 1 << 16
CUT_ANYWHERE_AT = 1 << 20

# Cut points: each pattern matches up to the last cut point from where it starts. In context, words
# end at a character without readings: ASCII, general punctuation, CJK symbols and punctuation
# (not 〇) and the full-width forms.
CONTEXT_CUTS = re.compile(
    rb".*(?:[\x00-\x7f]|\xe2\x80[\x80-\xbf]|\xe2\x81[\x80-\xaf]|\xe3\x80[\x80-\x86\x88-\xbf]"
    rb"|\xef\xbc[\x80-\xbf]|\xef\xbd[\x80-\xa5])", re.S)
# In romanized text the cut must not change the spaces and capitals around it: after a carriage
# return (a line break of its own), between two ASCII letters or digits, and after 。, ！ or ？ before
# a Han character, which starts a sentence either way; the parts then join with a space.
ROMANIZE_CUTS = re.compile(rb".*(?:\r|[0-9A-Za-z](?=[0-9A-Za-z])|(?:\xe3\x80\x82|\xef\xbc[\x81\x9f])(?=[\xe4-\xe9]))",
                           re.S)
SENTENCE_ENDS = (b"\xe3\x80\x82", b"\xef\xbc\x81", b"\xef\xbc\x9f")


class ReadError(Exception):
    """Standard input could not be read; the message says why."""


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
    parser.add_argument("--tones", choices=("marks", "digits", "none", "zhuyin"),
                        help="with --romanize or --ruby: how tones are written (default: marks)")
    parser.add_argument("--common", action="store_true",
                        help="with --context and --heteronym: after the reading in context only the readings "
                             "people use, most used first")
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
    if options.common and not options.context:
        parser.error("--common goes with --context")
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


class Mode:
    """How a line converts: the function from its text to its output, where it may be cut into parts
    (None: anywhere between two characters), and what joins two parts' outputs."""

    def __init__(self, convert, cuts, gap):
        self.convert, self.cuts, self.gap = convert, cuts, gap


def line_mode(options):
    tones, tone_sandhi, words = options.tones or "marks", options.tone_sandhi, options.words
    if options.romanize:
        return Mode(lambda line: hanscribe.romanize(line, tones=tones, tone_sandhi=tone_sandhi, words=words),
                    ROMANIZE_CUTS, lambda part: " " if part.endswith(SENTENCE_ENDS) else "")
    if options.ruby:
        # Each character's element stands on its own, so parts cut where the readings in context are
        # cut join with nothing between them.
        return Mode(lambda line: hanscribe.ruby(line, tones=tones, tone_sandhi=tone_sandhi, words=words),
                    CONTEXT_CUTS, lambda part: "")
    style = STYLE_NAMES[options.style or "zh4ao"]
    heteronym, context = options.heteronym, options.context

    def readings(line):
        lists = hanscribe.pinyin(line, style, heteronym, context, tone_sandhi, words=words,
                                 common_readings=options.common)
        if heteronym:
            return " ".join(",".join(readings) for readings in lists)
        return " ".join(readings[0] for readings in lists)

    return Mode(readings, CONTEXT_CUTS if context else None, lambda part: " ")


def character_start(data):
    """Where the last character of data that the next bytes may go on starts: a cut there splits no
    UTF-8 sequence."""
    for back in range(1, min(4, len(data)) + 1):
        if not 0x80 <= data[-back] < 0xC0:
            return len(data) - back
    return len(data)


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
        """Takes bytes of the line; when it has grown long, converts a part of it into written."""
        self.started = self.started or bool(piece)
        self.pending += piece
        if len(self.pending) < CUT_AT:
            return
        cut = self.find_cut()
        if cut:
            self.write(self.pending[:cut], written)
            del self.pending[:cut]
            self.searched = 0

    def find_cut(self):
        if self.mode.cuts is not None:
            # A cut point's pattern looks at most four bytes on, so the search goes on from eight
            # bytes before where the last one ended.
            found = self.mode.cuts.match(self.pending, max(0, self.searched - 8))
            self.searched = len(self.pending)
            if found:
                return found.end()
            if len(self.pending) < CUT_ANYWHERE_AT:
                return 0
        return character_start(self.pending)

    def end(self, rest, written):
        """The line ends with rest: converts what is left of it, and writes its line end."""
        self.write(self.pending + rest if self.pending else rest, written)
        written.append("\n")
        self.pending.clear()
        self.searched = 0
        self.started = self.wrote = False
        self.gap = ""

    def write(self, part, written):
        converted = self.mode.convert(part.decode("utf-8", "replace"))
        if not converted:
            return
        if self.wrote:
            written.append(self.gap)
        written.append(converted)
        self.wrote = True
        self.gap = self.mode.gap(part)


def read_pieces(source):
    while True:
        try:
            piece = source.read1(READ_SIZE)
        except OSError as error:
            raise ReadError(error.strerror) from None
        if not piece:
            return
        yield piece


def convert_stream(mode, source, out):
    """Converts source (a binary file) line by line into out, writing what each read completes."""
    line = LineParts(mode)
    for piece in read_pieces(source):
        written = []
        end = piece.find(b"\n")
        if end < 0:
            line.add(piece, written)
        else:
            line.end(piece[:end], written)
            last = piece.rfind(b"\n")
            if last > end:
                convert = mode.convert
                written.extend(convert(text.decode("utf-8", "replace")) + "\n"
                               for text in piece[end + 1:last].split(b"\n"))
            line.add(piece[last + 1:], written)
        if written:
            out.write("".join(written))
            out.flush()
    if line.started:
        line.end(b"", written := [])
        out.write("".join(written))


def report(message):
    print(f"{PROG}: error: {message}", file=sys.stderr)
    return 1


def open_standard_input():
    try:
        return open(0, "rb", closefd=False)
    except OSError as error:
        raise ReadError(error.strerror) from None


def main(argv=None):
    options = parse_arguments(argv)
    mode = line_mode(options)
    try:
        out = open(1, "w", encoding="utf-8", newline="\n", closefd=False)
        if options.texts:
            out.write(mode.convert(" ".join(options.texts)) + "\n")
        else:
            convert_stream(mode, open_standard_input(), out)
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
        return report(f"reading standard input failed: {error}")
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
