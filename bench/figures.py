"""The measured figures of the benchmark scripts, kept in one page: doc/figures.md.

Each script (bench/run, python/bench_python.py) owns one section of the page, between two marker
lines that name it, and rewrites that section alone after a full run, with the date and its
heading; the other sections stay as they were. The README and the other pages link here rather
than copy the figures.
"""

import datetime
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PAGE = ROOT / "doc" / "figures.md"
README = ROOT / "README.md"
TITLE = """# Measured figures

Written by the benchmark scripts after each full run, one section each; do not edit by hand. How
each row is measured is in [Performance](performance.md).
"""


def markdown_table(header, rows):
    """The rows (tuples of str, as many as header) as a Markdown table with aligned columns."""
    widths = [max(len(row[i]) for row in [header, *rows]) for i in range(len(header))]
    line = lambda cells: "| " + " | ".join(c.ljust(w) for c, w in zip(cells, widths)) + " |"
    return "\n".join([line(header), "|" + "|".join("-" * (w + 2) for w in widths) + "|", *map(line, rows)])


def _markers(name):
    return f"<!-- {name}: begin -->", f"<!-- {name}: end -->"


def now():
    return datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")


def write_block(path, name, lines, empty=""):
    """Puts the lines between the markers of `name` in the page at path, in place of what was there,
    or at its end if it has no such markers (a page that does not exist starts as `empty`)."""
    begin, end = _markers(name)
    block = "\n".join([begin, *lines, end])
    page = path.read_text(encoding="utf-8") if path.exists() else empty
    if begin in page and end in page:
        before, rest = page.split(begin, 1)
        page = before + block + rest.split(end, 1)[1]
    else:
        page = page.rstrip("\n") + "\n\n" + block + "\n"
    path.write_text(page, encoding="utf-8")


def write_section(name, heading, table):
    """Puts the section of the script `name` (heading: lines of text above the table) into
    doc/figures.md, in place of the one before, or after the others if there was none."""
    write_block(PAGE, name, [f"## {name}", "", f"Measured {now()}.", "", *heading, "", table], TITLE)
