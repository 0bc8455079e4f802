// Pinyin search over one text.
#include <hanscribe/search.h>

namespace hanscribe {

std::vector<std::size_t> Match(std::string_view, std::string_view, MatchOptions) { return {}; }

}  // namespace hanscribe
