// The baseline bench/run measures the tool against: the least work this job can take in the default
// style. It decodes UTF-8 (valid input assumed), looks each code point up in a dense table of ready
// output, and copies the bytes out. Reads standard input, writes standard output.
#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "baseline_table.h"

namespace {

unsigned char input[1 << 20];
unsigned char output[1 << 23];

void writeAll(const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(1, data, size);
    if (n <= 0) _exit(1);
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace

int main() {
  std::size_t kept = 0, used = 0;
  bool any = false;
  ssize_t n;
  while ((n = read(0, input + kept, sizeof input - kept)) > 0) {
    const std::size_t size = kept + static_cast<std::size_t>(n);
    std::size_t i = 0;
    while (i < size) {
      const unsigned lead = input[i];
      unsigned cp, width;
      if (lead < 0x80) {
        ++i;
        continue;
      }
      if (lead >= 0xF0) {
        width = 4;
        if (i + width > size) break;
        cp = (lead & 7) << 18 | (input[i + 1] & 63) << 12 | (input[i + 2] & 63) << 6 | (input[i + 3] & 63);
      } else if (lead >= 0xE0) {
        width = 3;
        if (i + width > size) break;
        cp = (lead & 15) << 12 | (input[i + 1] & 63) << 6 | (input[i + 2] & 63);
      } else {
        width = 2;
        if (i + width > size) break;
        cp = (lead & 31) << 6 | (input[i + 1] & 63);
      }
      i += width;
      if (cp < kLimit) {
        if (const unsigned e = kOffsets[cp]) {
          std::memcpy(output + used, kBlob + (e >> 5), e & 31);
          used += e & 31;
          any = true;
        }
      }
      if (used > sizeof output - 64) {
        writeAll(output, used);
        used = 0;
      }
    }
    kept = size - i;
    std::memmove(input, input + i, kept);
  }
  if (any) output[used++] = '\n';
  writeAll(output, used);
  return 0;
}
