// The package defaults, and NewArgs, which copies them.
#include <hanscribe/hanscribe.h>

#include "conversion.h"

namespace hanscribe {

namespace {

std::vector<std::string> noReadings(std::int32_t, Args) { return {}; }

using FallbackPointer = std::vector<std::string> (*)(std::int32_t, Args);

}  // namespace

// Recognised by its address.
bool isNoReadings(const FallbackFunc& fallback) {
  const auto* target = fallback.target<FallbackPointer>();
  return target != nullptr && *target == &noReadings;
}

std::int64_t Style = Normal;
bool Heteronym = false;
std::string Separator = "-";
FallbackFunc Fallback = &noReadings;

Args NewArgs() { return Args{Style, Heteronym, Separator, Fallback}; }

}  // namespace hanscribe
