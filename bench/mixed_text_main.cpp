// Writes the benchmark text to standard output: mixed-text BYTES. It is made piece by piece, so a
// stream of any length costs little memory.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mixed_text.h"

namespace {

bool writeAll(const std::string& data) {
  for (std::size_t done = 0; done < data.size();) {
    const ssize_t n = write(1, data.data() + done, data.size() - done);
    if (n < 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  char* end = nullptr;
  const unsigned long long bytes = argc == 2 ? std::strtoull(argv[1], &end, 10) : 0;
  if (argc != 2 || end == argv[1] || *end != '\0') {
    std::fputs("usage: mixed-text BYTES\n", stderr);
    return 2;
  }
  constexpr std::size_t kPiece = 1 << 20;
  hanscribe::bench::MixedText text;
  std::string piece;
  for (unsigned long long written = 0; written < bytes; written += piece.size()) {
    piece.clear();
    text.append(piece, static_cast<std::size_t>(std::min<unsigned long long>(kPiece, bytes - written)));
    if (!writeAll(piece)) return 1;
  }
  return 0;
}
