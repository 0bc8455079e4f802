// The text that the text cases of hanscribe_benchmarks convert, shared by its source files: FILE of
// --text=FILE, or else a 4 MiB text of the kind bench/run generates.
#ifndef HANSCRIBE_BENCH_BENCH_TEXT_H
#define HANSCRIBE_BENCH_BENCH_TEXT_H

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

namespace hanscribe::bench {

extern std::string textFile;  // from --text=FILE
const std::string& text();
std::size_t textCodePoints();
// Items: the code points of the text; bytes: its bytes.
void setTextCounters(benchmark::State& state);

}  // namespace hanscribe::bench

#endif  // HANSCRIBE_BENCH_BENCH_TEXT_H
