// The conversions in context without the nested vectors of PinyinInContext and PinyinOfName: for
// callers that keep no strings of their own, such as the npm package's binding.
#ifndef HANSCRIBE_SRC_CONTEXT_H
#define HANSCRIBE_SRC_CONTEXT_H

#include <cstdint>
#include <string_view>
#include <vector>

#include <hanscribe/hanscribe.h>

#include "context_segment.h"

namespace hanscribe {

// The first readings in context alone, as numbers (phrase_dict_tables.h numbering): appends the
// reading of each character of s that has an entry, in text order. With a fallback that gives no
// readings and without Heteronym, these are PinyinInContext's lists, each of one reading, once
// rendered by RenderedReadingInContext. `reading` is the caller's, reset for s, so that a caller
// converting text after text allocates its buffers once. o.Words is not read: the caller's words
// have readings of their own, without a number here (ForEachPinyinInContext reads them).
void ReadingNumbersInContext(ContextReading& reading, std::string_view s, ContextOptions o,
                             std::vector<std::uint32_t>& readings);

// A reading number of ReadingNumbersInContext rendered in style a.Style. The view stays valid for
// the whole run: each reading is rendered once per style into static memory.
std::string_view RenderedReadingInContext(const Args& a, std::uint32_t reading);

}  // namespace hanscribe

#endif  // HANSCRIBE_SRC_CONTEXT_H
