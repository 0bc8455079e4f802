#!/usr/bin/env python3
"""Writes cmd/hanscribe/generated/printable_table.cpp, the code points that %q keeps as they are.

A code point is printable when its general category is a letter (L), a mark (M), a number (N), a
punctuation (P) or a symbol (S), or when it is the ASCII space; every other one, unassigned code
points included, is escaped. Categories come from UnicodeData.txt, where a pair of lines whose names
end in "First>" and "Last>" gives the category of the whole range between them. The table holds the
printable code points as sorted, disjoint, non-adjacent ranges [first, last].
"""

import generated

PRINTABLE_CATEGORIES = ("L", "M", "N", "P", "S")
SPACE = 0x20


def printable_code_points():
    """Yields (first, last, category) for every line or First>/Last> pair of UnicodeData.txt."""
    first = None
    for line in generated.data_lines("UnicodeData.txt"):
        fields = line.split(";")
        cp, name, category = int(fields[0], 16), fields[1], fields[2]
        if name.endswith(", First>"):
            assert first is None, line
            first = (cp, name[:-len(", First>")], category)
            continue
        if name.endswith(", Last>"):
            assert first is not None and first[1] == name[:-len(", Last>")] and first[2] == category, line
            yield first[0], cp, category
            first = None
            continue
        assert first is None, line
        yield cp, cp, category
    assert first is None


def printable_ranges():
    ranges = [[SPACE, SPACE]]
    for first, last, category in printable_code_points():
        if category[0] in PRINTABLE_CATEGORIES:
            ranges.append([first, last])
    ranges.sort()
    merged = []
    for first, last in ranges:
        if merged and first <= merged[-1][1] + 1:
            merged[-1][1] = max(merged[-1][1], last)
        else:
            merged.append([first, last])
    return merged


def render(ranges):
    values = [f"{{0x{first:X}, 0x{last:X}}}" for first, last in ranges]
    return generated.header("gen_printable.py", "the Unicode Character Database (UnicodeData.txt, Debian's unicode-data package)") + f"""#include "quote.h"

namespace hanscribe::cli {{

// Unicode 15.0: general category L, M, N, P or S, and the ASCII space.
const PrintableRange printableRanges[] = {{
{generated.c_array(values, 6)}}};

const std::size_t printableRangeCount = {len(ranges)};

}}  // namespace hanscribe::cli
"""


if __name__ == "__main__":
    generated.write_or_check("cmd/hanscribe/generated/printable_table.cpp", render(printable_ranges()))
