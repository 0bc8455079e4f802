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


def test_user_words_and_indexes_pickle_as_their_source(words_file, texts):
    from_file = hanscribe.UserWords.from_file(words_file)
    from_pairs = hanscribe.UserWords({"银行": ["yín", "xíng"], "重庆": "Zhòng qìng"})
    index = hanscribe.MatchIndex(texts)
    for words in [from_file, from_pairs]:
        copy = pickle.loads(pickle.dumps(words))
        assert type(copy) is hanscribe.UserWords and len(copy) == len(words)
        assert [hanscribe.romanize(text, words=copy) for text in texts] == [
            hanscribe.romanize(text, words=words) for text in texts]
    copy = pickle.loads(pickle.dumps(index))
    assert len(copy) == len(index)
    assert [copy.find(query) for query in ["bj", "zq", "y"]] == [index.find(query) for query in ["bj", "zq", "y"]]


def test_threads_convert_as_one_thread_does(texts):
    # Long texts, so that each conversion runs with the GIL released.
    inputs = [" ".join(texts[i:] + texts[:i]) * 40 for i in range(len(texts))]
    jobs = [functools.partial(hanscribe.pinyin, text, style, heteronym=True)
            for text in inputs for style in hanscribe.Style]
    jobs += [functools.partial(hanscribe.romanize, text, tones) for text in inputs for tones in ["marks", "digits"]]
    jobs += [functools.partial(hanscribe.pinyin, text, fallback=lambda code_point: [chr(code_point)])
             for text in inputs]
    # One UserWords and one MatchIndex, shared by all the threads.
    words = hanscribe.UserWords({"银行": "yín xíng", "重庆": "Zhòng qìng", "一起": "yi1 qi3"})
    jobs += [functools.partial(hanscribe.pinyin, text, context=True, words=words) for text in inputs]
    jobs += [functools.partial(hanscribe.ruby, text, words=words) for text in inputs]
    jobs += [functools.partial(hanscribe.match, text, query) for text in inputs for query in ["bjdcs", "zqhg"]]
    index = hanscribe.MatchIndex(inputs * 500)
    jobs += [functools.partial(index.find, query) for query in ["bjdcs", "zqhg", "y", "hh"]]
    expected = [job() for job in jobs]
    with ThreadPoolExecutor(max_workers=4) as pool:
        assert list(pool.map(lambda job: job(), jobs)) == expected


def test_worker_processes(texts, words_file):
    convert = functools.partial(hanscribe.romanize, tones="digits", words=hanscribe.UserWords.from_file(words_file))
    with ProcessPoolExecutor(max_workers=2, mp_context=multiprocessing.get_context("spawn")) as pool:
        assert list(pool.map(convert, texts)) == [convert(text) for text in texts]
