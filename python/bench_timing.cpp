// The C++ side of python/bench_python.py: the best CPU time of the library's Pinyin and Romanize on
// a text file, the yardstick for the same calls through Python, and of the sort keys of the names of
// a file of names, one a line, read as names.
//   hanscribe_python_timing FILE RUNS [NAMES]   prints "pinyin SECONDS" and "romanize SECONDS", and
//                                               "sort_key SECONDS"
#include <time.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <hanscribe/hanscribe.h>

namespace {

// The CPU time of this thread, as Python's time.thread_time gives it.
double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The best time of convert(), not counting the destruction of its result, as the Python side does
// not count the freeing of its own.
template <class Convert>
double bestSeconds(int runs, Convert convert) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const double start = threadSeconds();
    const auto result = convert();
    const double took = threadSeconds() - start;
    if (took < best) best = took;
    if (result.empty()) std::cerr << "hanscribe_python_timing: an empty result\n";
  }
  return best;
}

// The sort keys of the names, as one result for bestSeconds.
std::vector<std::string> sortKeys(const std::vector<std::string>& names) {
  std::vector<std::string> keys;
  keys.reserve(names.size());
  for (const std::string& name : names) keys.push_back(hanscribe::SortKey(name, hanscribe::SortOptions{true, nullptr}));
  return keys;
}

std::vector<std::string> linesOf(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: hanscribe_python_timing FILE RUNS [NAMES]\n";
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
  hanscribe::Args a = hanscribe::NewArgs();
  a.Style = hanscribe::Tone;  // the default of the Python package
  const double pinyin = bestSeconds(runs, [&] { return hanscribe::Pinyin(text, a); });
  const double romanize = bestSeconds(runs, [&] { return hanscribe::Romanize(text); });
  std::cout << "pinyin " << pinyin << "\nromanize " << romanize << '\n';
  if (argc == 4) {
    const std::vector<std::string> names = linesOf(argv[3]);
    std::cout << "sort_key " << bestSeconds(runs, [&] { return sortKeys(names); }) << '\n';
  }
  return 0;
}
