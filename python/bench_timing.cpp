// The C++ side of python/bench_python.py: the best time of the library's Pinyin and Romanize on a
// text file, the yardstick for the same calls through Python.
//   hanscribe_python_timing FILE RUNS   prints "pinyin SECONDS" and "romanize SECONDS"
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <hanscribe/hanscribe.h>

namespace {

template <class Run>
double bestSeconds(int runs, Run run) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (took.count() < best) best = took.count();
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: hanscribe_python_timing FILE RUNS\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "hanscribe_python_timing: cannot read " << argv[1] << '\n';
    return 1;
  }
  std::ostringstream contents;
  contents << in.rdbuf();
  const std::string text = contents.str();
  const int runs = std::atoi(argv[2]);
  std::size_t sink = 0;
  hanscribe::Args a = hanscribe::NewArgs();
  a.Style = hanscribe::Tone;  // the default of the Python package
  const double pinyin = bestSeconds(runs, [&] { sink += hanscribe::Pinyin(text, a).size(); });
  const double romanize = bestSeconds(runs, [&] { sink += hanscribe::Romanize(text).size(); });
  std::cout << "pinyin " << pinyin << "\nromanize " << romanize << '\n';
  return sink == 0 ? 1 : 0;
}
