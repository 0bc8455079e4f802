# Types of the package hanscribe.
import os
from collections.abc import Callable, Iterable, Iterator, Mapping, Sequence
from enum import IntEnum
from typing import Literal, NamedTuple, TypeAlias

__version__: str

class Style(IntEnum):
    NORMAL = 0
    TONE = 1
    TONE2 = 2
    INITIALS = 3
    FIRST_LETTER = 4
    FINALS = 5
    FINALS_TONE = 6
    FINALS_TONE2 = 7
    TONE3 = 8
    FINALS_TONE3 = 9
    ZHUYIN = 10

ToneForm: TypeAlias = Literal["marks", "digits", "none", "zhuyin"]
Readings: TypeAlias = str | Sequence[str]

class UserWords:
    def __init__(self, words: Mapping[str, Readings] | Iterable[tuple[str, Readings]] = ...) -> None: ...
    @classmethod
    def from_text(cls, text: str) -> UserWords: ...
    @classmethod
    def from_file(cls, path: str | os.PathLike[str], encoding: str = ...) -> UserWords: ...
    def __len__(self) -> int: ...

def pinyin(
    text: str,
    style: Style | int = ...,
    heteronym: bool = ...,
    context: bool = ...,
    tone_sandhi: bool = ...,
    fallback: Callable[[int], list[str] | tuple[str, ...]] | None = ...,
    words: UserWords | None = ...,
    common_readings: bool = ...,
) -> list[list[str]]: ...
def name_pinyin(name: str, style: Style | int = ..., heteronym: bool = ...) -> list[list[str]]: ...
def romanize(
    text: str,
    tones: ToneForm = ...,
    capitalize: bool = ...,
    tone_sandhi: bool = ...,
    words: UserWords | None = ...,
) -> str: ...
def ruby(text: str, tones: ToneForm = ..., tone_sandhi: bool = ..., words: UserWords | None = ...) -> str: ...
class Word(NamedTuple):
    text: str
    readings: list[str]
    capitals: list[bool]

def segment(text: str, tone_sandhi: bool = ..., words: UserWords | None = ...) -> list[Word]: ...
def convert_tones(pinyin: str, tones: ToneForm = ...) -> str: ...
def sort_key(text: str, names: bool = ..., words: UserWords | None = ...) -> bytes: ...
def match(text: str, query: str, initials: bool = ..., continuous: bool = ...) -> list[int]: ...
def match_all(text: str, query: str, initials: bool = ..., continuous: bool = ...) -> list[list[int]]: ...

class MatchIndex:
    def __init__(self, entries: Iterable[str]) -> None: ...
    def find(self, query: str, initials: bool = ..., continuous: bool = ...) -> list[int]: ...
    def __len__(self) -> int: ...

class _Dictionary(Mapping[int, str]):
    def __getitem__(self, key: int | str) -> str: ...
    def __contains__(self, key: object) -> bool: ...
    def __iter__(self) -> Iterator[int]: ...
    def __len__(self) -> int: ...

dictionary: _Dictionary
