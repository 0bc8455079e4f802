// Prints the readings of 中国 with tone marks, each followed by a space, as the tool does.
#include <hanscribe/hanscribe.h>

#include <iostream>

int main() {
  hanscribe::Args args = hanscribe::NewArgs();
  args.Style = hanscribe::Tone;
  for (const auto& readings : hanscribe::Pinyin("中国", args)) std::cout << readings.front() << ' ';
  std::cout << '\n';
}
