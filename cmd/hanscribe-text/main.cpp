// hanscribe-text: Chinese text to Hanyu Pinyin in context, one output line for each input line.
#include <string_view>
#include <vector>

#include "text_run.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv, argv + argc);
  return hanscribe::text::Run(arguments);
}
