// The conversions in context as visits, without the nested vectors of PinyinInContext and
// PinyinOfName: for callers that keep no strings of their own, such as the npm package's binding.
#ifndef HANSCRIBE_SRC_CONTEXT_H
#define HANSCRIBE_SRC_CONTEXT_H

#include <string_view>

#include <hanscribe/hanscribe.h>

namespace hanscribe {

// The readings PinyinInContext gives, one visit per code point with readings, in text order.
void ForEachPinyinInContext(std::string_view s, const Args& a, ContextOptions o, const ReadingsVisitor& visit);

// The readings PinyinOfName gives, one visit per code point with readings, in text order.
void ForEachPinyinOfName(std::string_view name, const Args& a, const ReadingsVisitor& visit);

}  // namespace hanscribe

#endif  // HANSCRIBE_SRC_CONTEXT_H
