// Ruby annotation: the text as HTML with each character's reading in context above it.
#include <hanscribe/hanscribe.h>

namespace hanscribe {

std::string Ruby(std::string_view, RubyOptions) { return {}; }

}  // namespace hanscribe
