# Types of the package hanscribe.
from collections.abc import Callable, Iterator, Mapping
from enum import IntEnum
from typing import Literal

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

def pinyin(
    text: str,
    style: Style | int = ...,
    heteronym: bool = ...,
    context: bool = ...,
    tone_sandhi: bool = ...,
    fallback: Callable[[int], list[str] | tuple[str, ...]] | None = ...
) -> list[list[str]]: ...
def name_pinyin(name: str, style: Style | int = ..., heteronym: bool = ...) -> list[list[str]]: ...
def romanize(
    text: str,
    tones: Literal["marks", "digits", "none"] = ...,
    capitalize: bool = ...,
    tone_sandhi: bool = ...,
) -> str: ...

class _Dictionary(Mapping[int, str]):
    def __getitem__(self, code_point: int) -> str: ...
    def __iter__(self) -> Iterator[int]: ...
    def __len__(self) -> int: ...

dictionary: _Dictionary
