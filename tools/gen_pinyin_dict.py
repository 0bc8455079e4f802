#!/usr/bin/env python3
"""Writes src/generated/pinyin_dict_tables.cpp, the reading dictionary, from the Unicode Han database.

Keys are the code points of the covered ranges below. The readings of a code point are, in this
order and each kept once at its first place: its kMandarin values, the readings of kHanyuPinyin,
the readings of kXHC1983. The Private Use code points U+E815..U+E864 stand for the GB 18030
characters FE50..FEA0 (skipping FE7F); they take the readings of that character, or of its
equivalent unified ideograph where it is a radical. A few values that the database lacks are
supplied by SUPPLIED. A code point without readings has no entry.
"""

import subprocess

import generated

COVERED = [
    (0x3007, 0x3007),
    (0x3400, 0x4DB5),
    (0x4E00, 0x9FED),
    (0xE815, 0xE864),
    (0x20000, 0x2A6D2),
    (0x2A79D, 0x2B6F8),
    (0x2B7A9, 0x2B81C),
    (0x2B851, 0x2CE93),
]
SUPPLIED = {0x3007: "líng,yuán,xīng", 0xE815: "yè", 0xE816: "zuǒ,yǒu"}
PRIVATE_USE_FIRST = 0xE815

CODE_POINT_LIMIT = 0x2CF00  # must match dict::kCodePointLimit in src/pinyin_dict_tables.h
MAX_READING_BYTES = 14
READING_CAPACITY = 2048
MAX_READINGS_PER_ENTRY = 16
READING_BASE_BITS = 4  # must match dict::kReadingBaseBits


def unihan_readings():
    fields = {}
    for line in generated.data_lines("Unihan_Readings.txt"):
        code, field, value = line.split("\t")
        if field in ("kMandarin", "kHanyuPinyin", "kXHC1983"):
            fields.setdefault(int(code[2:], 16), {})[field] = value
    readings = {}
    for cp, f in fields.items():
        found = f.get("kMandarin", "").split()
        for location in f.get("kHanyuPinyin", "").split():
            found += location.split(":", 1)[1].split(",")
        for item in f.get("kXHC1983", "").split():
            found.append(item.split(":", 1)[1])
        readings[cp] = list(dict.fromkeys(found))
    return readings


def gb18030_private_use_characters():
    """Code point U+E815+k -> the character GB 18030 encodes as the k-th code of FE50..FEA0."""
    codes = [0xFE00 | low for low in range(0x50, 0xA1) if low != 0x7F]
    raw = b"".join(code.to_bytes(2, "big") for code in codes)
    text = subprocess.run(["iconv", "-f", "GB18030", "-t", "UTF-8"], input=raw,
                          capture_output=True, check=True).stdout.decode("utf-8")
    assert len(text) == len(codes)
    return {PRIVATE_USE_FIRST + k: ord(ch) for k, ch in enumerate(text)}


def equivalent_ideographs():
    equivalent = {}
    for line in generated.data_lines("EquivalentUnifiedIdeograph.txt"):
        codes, ideograph = (part.strip() for part in line.split(";"))
        first, _, last = codes.partition("..")
        for cp in range(int(first, 16), int(last or first, 16) + 1):
            equivalent[cp] = int(ideograph, 16)
    return equivalent


def dictionary():
    readings = unihan_readings()
    equivalent = equivalent_ideographs()
    for pua, ch in gb18030_private_use_characters().items():
        found = readings.get(ch) or readings.get(equivalent.get(ch))
        if found:
            readings[pua] = found
    entries = {}
    for first, last in COVERED:
        for cp in range(first, last + 1):
            if cp in SUPPLIED:
                entries[cp] = SUPPLIED[cp].split(",")
            elif readings.get(cp):
                entries[cp] = readings[cp]
    return dict(sorted(entries.items()))


def render(entries):
    values, value_bytes, entry_value_begin = [], 0, []
    reading_index, reading_begin, reading_length = {}, [], []
    entry_reading_begin, reading_of_entry = [], []
    for cp, readings in entries.items():
        entry_value_begin.append(value_bytes)
        entry_reading_begin.append(len(reading_of_entry))
        for reading in readings:
            if reading not in reading_index:
                reading_index[reading] = len(reading_begin)
                reading_begin.append(value_bytes)
                reading_length.append(len(reading.encode()))
            reading_of_entry.append(reading_index[reading])
            value_bytes += len(reading.encode()) + 1
        value_bytes -= 1
        values.append(",".join(readings))
    value_text = "".join(values)
    assert len(value_text.encode()) == value_bytes
    entry_value_begin.append(value_bytes)
    entry_reading_begin.append(len(reading_of_entry))
    assert max(reading_length) <= MAX_READING_BYTES and len(reading_begin) <= READING_CAPACITY
    assert len(entries) < 0xFFFF
    assert max(len(r) for r in entries.values()) <= MAX_READINGS_PER_ENTRY
    # Where the readings of every 16th entry begin, and for each entry how far beyond that its own do.
    entry_reading_base = entry_reading_begin[:: 1 << READING_BASE_BITS]
    entry_reading_rest = [b - entry_reading_base[e >> READING_BASE_BITS] for e, b in enumerate(entry_reading_begin)]
    assert max(entry_reading_rest) <= 0xFF

    keys = list(entries)
    # Bit c & 63 of word c >> 6 marks code point c; the rank of a word counts the entries below it.
    entry_bits = [0] * (CODE_POINT_LIMIT >> 6)
    for cp in keys:
        entry_bits[cp >> 6] |= 1 << (cp & 63)
    entry_rank, total = [], 0
    for word in entry_bits:
        entry_rank.append(total)
        total += bin(word).count("1")

    version = generated.unicode_version("Unihan_Readings.txt")
    source = f"the Unicode Han database (Unihan {version}, Debian's unicode-data package)"
    return generated.header("gen_pinyin_dict.py", source) + f"""#include "pinyin_dict_tables.h"

namespace hanscribe::dict {{

const char unihanVersion[] = "{version}";

const std::size_t entryCount = {len(keys)};
const std::size_t readingCount = {len(reading_begin)};

const std::uint64_t entryBits[kCodePointLimit >> 6] = {{
{generated.c_array([f"0x{w:x}u" for w in entry_bits], 4)}}};

const std::uint16_t entryRank[kCodePointLimit >> 6] = {{
{generated.c_array(entry_rank)}}};

const std::int32_t entryKey[] = {{
{generated.c_array(keys, 8)}}};

const std::uint32_t entryValueBegin[] = {{
{generated.c_array(entry_value_begin, 10)}}};

const char valueText[] =
{generated.c_string_literal(value_text)};

const std::uint32_t entryReadingBase[] = {{
{generated.c_array(entry_reading_base, 10)}}};

const std::uint8_t entryReadingRest[] = {{
{generated.c_array(entry_reading_rest)}}};

const std::uint16_t readingOfEntry[] = {{
{generated.c_array(reading_of_entry)}}};

const std::uint32_t readingBegin[] = {{
{generated.c_array(reading_begin, 10)}}};

const std::uint8_t readingLength[] = {{
{generated.c_array(reading_length)}}};

static_assert(sizeof(readingLength) <= kReadingCapacity);

}}  // namespace hanscribe::dict
"""


if __name__ == "__main__":
    generated.write_or_check("src/generated/pinyin_dict_tables.cpp", render(dictionary()))
