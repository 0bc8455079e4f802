// hanscribe: Chinese text to Hanyu Pinyin, from the command line.
// The whole run is hanscribe::cli::Run; this wraps it over descriptors 0, 1 and 2.
#include <string_view>
#include <vector>

#include "cli.h"
#include "fd_io.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> arguments(argv, argv + argc);
  hanscribe::cli::FdInput in(0);
  hanscribe::cli::FdOutput out(1);
  hanscribe::cli::FdOutput err(2);
  return hanscribe::cli::Run(arguments, in, out, err);
}
