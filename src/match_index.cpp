// Pinyin search over many strings.
#include <hanscribe/search.h>

namespace hanscribe {

MatchIndex::MatchIndex(std::span<const std::string> entries) {
  for (const std::string& e : entries) add(e);
}
MatchIndex::MatchIndex(std::span<const std::string_view> entries) {
  for (std::string_view e : entries) add(e);
}

void MatchIndex::add(std::string_view) {
  begin_.push_back(static_cast<std::uint32_t>(chars_.size()));
  masks_.push_back({0, 0});
}

std::vector<std::size_t> MatchIndex::Find(std::string_view, MatchOptions) const { return {}; }

}  // namespace hanscribe
