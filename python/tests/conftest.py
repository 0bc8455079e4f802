"""Fixtures of the Python package's tests: the texts, and the library's own results for them from
the C++ reference program (tests/reference_main.cpp), which the package's results must equal."""

import os
import subprocess
from pathlib import Path

import pytest

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent


def read_lines(name):
    """The lines of a fixture file, without its notes (lines opening with #)."""
    lines = (HERE / name).read_text(encoding="utf-8").split("\n")[:-1]
    return [line for line in lines if not line.startswith("#")]


@pytest.fixture(scope="session")
def texts():
    return read_lines("texts.txt")


@pytest.fixture(scope="session")
def names():
    return read_lines("names.txt")


@pytest.fixture(scope="session")
def words_file():
    """The caller's own words of the tests, as a file of lines "word<TAB>readings"."""
    return HERE / "words.txt"


@pytest.fixture(scope="session")
def reference():
    """reference(mode_arguments, lines) -> the reference program's output lines."""
    program = Path(os.environ.get("HANSCRIBE_REFERENCE", ROOT / "build" / "tests" / "hanscribe_reference"))
    if not program.is_file():
        pytest.fail(f"no reference program at {program}: build the tests (tests/run does) or set "
                    "HANSCRIBE_REFERENCE", pytrace=False)

    def run(arguments, lines):
        result = subprocess.run([str(program), *map(str, arguments)], input="".join(l + "\n" for l in lines),
                                capture_output=True, encoding="utf-8", check=True)
        return result.stdout.split("\n")[:-1]

    return run


def joined(lists):
    """Reading lists as the reference program writes them: no space before a list while the line is
    still empty (as it is after leading empty readings, such as INITIALS gives)."""
    line = ""
    for readings in lists:
        if line:
            line += " "
        line += ",".join(readings)
    return line
