"""Conversions on several threads and in other processes: the functions pickle, and threads that
convert at once get what one thread gets."""

import functools
import multiprocessing
import pickle
from concurrent.futures import ProcessPoolExecutor, ThreadPoolExecutor

import pytest

import hanscribe


@pytest.mark.parametrize("value", [
    hanscribe.pinyin, hanscribe.name_pinyin, hanscribe.romanize, hanscribe.dictionary, hanscribe.Style.TONE3,
], ids=["pinyin", "name_pinyin", "romanize", "dictionary", "Style"])
def test_pickles_as_itself(value):
    assert pickle.loads(pickle.dumps(value)) is value


def test_threads_convert_as_one_thread_does(texts):
    # Long texts, so that each conversion runs with the GIL released.
    inputs = [" ".join(texts[i:] + texts[:i]) * 40 for i in range(len(texts))]
    jobs = [functools.partial(hanscribe.pinyin, text, style, heteronym=True)
            for text in inputs for style in hanscribe.Style]
    jobs += [functools.partial(hanscribe.romanize, text, tones) for text in inputs for tones in ["marks", "digits"]]
    jobs += [functools.partial(hanscribe.pinyin, text, fallback=lambda code_point: [chr(code_point)])
             for text in inputs]
    expected = [job() for job in jobs]
    with ThreadPoolExecutor(max_workers=4) as pool:
        assert list(pool.map(lambda job: job(), jobs)) == expected


def test_worker_processes(texts):
    convert = functools.partial(hanscribe.romanize, tones="digits")
    with ProcessPoolExecutor(max_workers=2, mp_context=multiprocessing.get_context("spawn")) as pool:
        assert list(pool.map(convert, texts)) == [convert(text) for text in texts]
