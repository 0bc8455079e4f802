#!/usr/bin/env python3
"""Measures the Python package against the C++ library and prints the rows of the README's table,
and the rows of sorting names by sort_key.

    python3 python/bench_python.py           10 MB of text, the best of 7 runs; exits 1 if a goal is missed
    python3 python/bench_python.py --quick   1 MB and 1 run, to prove the script works; never fails on a goal

Run it with the Python that has hanscribe installed. It builds the C++ side in Release into its own
folder (build-python-bench): the benchmark text generator (bench/mixed_text: the same bytes on every
run) and a timing program (python/bench_timing.cpp) that times Pinyin and Romanize on the same text.
Single conversions are timed in CPU time of the converting thread (which other work on the machine
disturbs less than wall-clock time), the calls alone, the best of the runs, the C++ and the Python
runs taken in turn; each Python run converts a str made afresh, so that the UTF-8 cached in a str by
an earlier run does not help it. Threads are timed in wall-clock time. The MatchIndex of 100,000
names is built once in a fresh interpreter (cold, as bench/run builds the C++ one), the median of a
few.

A full run writes its table, with the date, into its section of doc/figures.md (bench/figures.py).
"""

import argparse
import gc
import os
import subprocess
import sys
import threading
import time
from pathlib import Path

# This script's folder holds the package's sources, without the extension module: the package
# measured is the one installed.
HERE = Path(__file__).resolve().parent
sys.path = [entry for entry in sys.path if Path(entry or ".").resolve() != HERE]

import hanscribe  # noqa: E402

ROOT = HERE.parent
sys.path.insert(0, str(ROOT / "bench"))
import figures  # noqa: E402

THREADS = 4
NAMES = 1_000_000
# Names of two to four characters for the MatchIndex row, as bench/feature_benchmarks.cpp draws them.
SURNAMES = ("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟"
            "谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤")
GIVEN = ("伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超霞平刚桂兰玉萍红玲华飞鹏建国峰辉宇浩然子涵梓轩欣怡佳琪雨晨思源博文嘉豪俊杰晓东海燕"
         "春梅志强永福德胜天宝金龙凤云")
# Run in a fresh interpreter: the names, then one build of the index, timed.
COLD_BUILD = """
import sys, time, hanscribe
surnames, given, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
state, names = 0x9E3779B97F4A7C15, []
def draw(n):
    global state
    state = (state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
    return (state >> 33) % n
for _ in range(count):
    name = surnames[draw(len(surnames))]
    for _ in range(1 + draw(3)):
        name += given[draw(len(given))]
    names.append(name)
start = time.perf_counter()
hanscribe.MatchIndex(names)
print(time.perf_counter() - start)
"""


def run_checked(argv, **kwargs):
    result = subprocess.run([str(a) for a in argv], **kwargs)
    if result.returncode != 0:
        sys.exit(f"bench_python.py: {' '.join(map(str, argv))} failed with status {result.returncode}")
    return result


def build(build_dir):
    configure = ["cmake", "-S", ROOT, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release", "-DHANSCRIBE_BUILD_BENCHMARKS=ON",
                 "-DHANSCRIBE_BUILD_PYTHON=ON", f"-DPython_EXECUTABLE={sys.executable}"]
    try:
        import pybind11
        configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
    except ImportError:
        pass
    run_checked(configure, stdout=subprocess.DEVNULL)
    run_checked(["cmake", "--build", build_dir, "--parallel", os.cpu_count() or 2, "--target", "mixed_text",
                 "hanscribe_python_timing"], stdout=subprocess.DEVNULL)


def names(count):
    """Names of two to four characters, the same on every run."""
    state, out = 0x9E3779B97F4A7C15, []

    def pick(choices):
        nonlocal state
        state = (state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        return choices[(state >> 33) % len(choices)]

    for _ in range(count):
        name = pick(SURNAMES)
        for _ in range(1 + (pick(range(3)))):
            name += pick(GIVEN)
        out.append(name)
    return out


def cpp_seconds(timing, text_path, runs, names_path):
    """The best times of the library's Pinyin, Romanize and sort keys, by the timing program."""
    output = run_checked([timing, text_path, runs, names_path], stdout=subprocess.PIPE, text=True).stdout
    return {name: float(seconds) for name, seconds in (line.split() for line in output.splitlines())}


def fresh(text):
    """An equal str that is another object, without the UTF-8 an earlier conversion cached in it."""
    return (text + ".")[:-1]


def best_seconds(convert, text, runs):
    """The best CPU time of convert(text), on this thread (which converts, the GIL released or not)."""
    best = float("inf")
    for _ in range(runs):
        argument = fresh(text)
        start = time.thread_time()
        result = convert(argument)
        best = min(best, time.thread_time() - start)
        del result
        gc.collect()
    return best


def threads_seconds(convert, parts, threads, runs):
    """The best time to convert the parts, on `threads` threads at once."""
    best = float("inf")
    for _ in range(runs):
        pending = [fresh(part) for part in parts]
        results = [None] * len(pending)
        lock = threading.Lock()

        def work():
            while True:
                with lock:
                    if not pending:
                        return
                    index = len(pending) - 1
                    part = pending.pop()
                results[index] = convert(part)

        workers = [threading.Thread(target=work) for _ in range(threads)]
        start = time.perf_counter()
        for worker in workers:
            worker.start()
        for worker in workers:
            worker.join()
        best = min(best, time.perf_counter() - start)
        del results
        gc.collect()
    return best


def cold_build_ms(count, runs):
    """Milliseconds of a MatchIndex build over count names in a fresh interpreter: the median of runs."""
    times = []
    for _ in range(runs):
        output = run_checked([sys.executable, "-c", COLD_BUILD, SURNAMES, GIVEN, count], stdout=subprocess.PIPE,
                             text=True).stdout
        times.append(float(output) * 1e3)
    return sorted(times)[len(times) // 2]


def split_lines(text, count):
    """text cut at line ends into count parts of about the same size."""
    lines = text.splitlines(keepends=True)
    size = -(-len(lines) // count)
    return ["".join(lines[i:i + size]) for i in range(0, len(lines), size)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--quick", action="store_true", help="1 MB and 1 run; never fails on a goal")
    parser.add_argument("--build-dir", type=Path, default=ROOT / "build-python-bench")
    options = parser.parse_args()
    text_bytes, runs = (1_000_000, 1) if options.quick else (10_000_000, 7)

    build_dir = options.build_dir.resolve()
    build(build_dir)
    text_path = build_dir / "mixed-text-python.txt"
    with open(text_path, "wb") as out:
        run_checked([build_dir / "bench" / "mixed_text", text_bytes], stdout=out)
    text = text_path.read_text(encoding="utf-8")
    megabytes = text_path.stat().st_size / 1e6

    name_list = names(NAMES // 10 if options.quick else NAMES)
    names_path = build_dir / "names-python.txt"
    names_path.write_text("".join(name + "\n" for name in name_list), encoding="utf-8")
    keys = lambda _: [hanscribe.sort_key(name, names=True) for name in name_list]

    # The two sides in turn, so that a change in the machine's load meets both; each C++ run converts
    # twice in its process and keeps the better, the second, as the Python runs after the first
    # convert in a process that has converted before.
    timing = build_dir / "python" / "hanscribe_python_timing"
    cpp = {"romanize": float("inf"), "pinyin": float("inf"), "sort_key": float("inf")}
    python = dict(cpp)
    for _ in range(runs):
        for name, seconds in cpp_seconds(timing, text_path, 2, names_path).items():
            cpp[name] = min(cpp[name], seconds)
        python["romanize"] = min(python["romanize"], best_seconds(hanscribe.romanize, text, 1))
        python["pinyin"] = min(python["pinyin"], best_seconds(hanscribe.pinyin, text, 1))
        python["sort_key"] = min(python["sort_key"], best_seconds(keys, "", 1))
    sort_seconds = best_seconds(lambda _: sorted(name_list, key=lambda name: hanscribe.sort_key(name, names=True)), "", runs)
    goals = {"romanize": 0.9, "pinyin": 0.3}
    rows, missed = [], 0
    for name in ("romanize", "pinyin"):
        ratio = cpp[name] / python[name]
        met = ratio >= goals[name]
        missed += not met
        rows.append((f"`{name}`, {megabytes:.0f} MB text, vs C++ `{name.capitalize()}`",
                     f"{megabytes / python[name]:.1f} vs {megabytes / cpp[name]:.1f} MB/s", f"{ratio:.2f}",
                     f">= {goals[name]}", "met" if met else "missed"))

    count = len(name_list)
    rows.append((f"`sort_key`, {count:,} names, vs C++ `SortKey`",
                 f"{count / python['sort_key'] / 1e6:.2f} vs {count / cpp['sort_key'] / 1e6:.2f} M names/s",
                 f"{cpp['sort_key'] / python['sort_key']:.2f}", "-", "-"))
    rows.append((f"`sorted(names, key=sort_key)`, {count:,} names", f"{sort_seconds:.2f} s",
                 f"{count / sort_seconds / 1e6:.2f} M names/s", "-", "-"))

    parts = split_lines(text, THREADS * 4)
    for name, convert, goal in (("romanize", hanscribe.romanize, 2.0), ("pinyin", hanscribe.pinyin, None)):
        one = threads_seconds(convert, parts, 1, runs)
        several = threads_seconds(convert, parts, THREADS, runs)
        speedup = one / several
        met = goal is None or speedup >= goal
        missed += not met
        rows.append((f"`{name}`, {THREADS} threads vs 1, {megabytes:.0f} MB text",
                     f"{several:.3f} vs {one:.3f} s", f"{speedup:.2f}",
                     f">= {goal}" if goal else "-", ("met" if met else "missed") if goal else "-"))

    build_runs = 3 if options.quick else 9
    build_ms = cold_build_ms(100_000, build_runs)
    met = build_ms <= 50
    missed += not met
    rows.append((f"`MatchIndex` of 100,000 names, built cold, median of {build_runs} interpreters",
                 f"{build_ms:.1f} ms", "-", "<= 50 ms", "met" if met else "missed"))

    heading = [f"Python {sys.version.split()[0]}, hanscribe {hanscribe.__version__}, {os.cpu_count()} cores; "
               f"{'quick' if options.quick else 'full'} run, best of {runs}"]
    table = figures.markdown_table(("Measure", "Python vs C++ / threads", "Ratio", "Goal", "Result"), rows)
    print("\n".join(heading))
    print()
    print(table)
    if not options.quick:
        figures.write_section("python/bench_python.py", heading, table)
    if missed and not options.quick:
        print(f"\n{missed} goal(s) missed", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
