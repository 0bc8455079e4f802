// The caller's own words: their entries checked and stored for lookup.
#include "user_words.h"

#include <stdexcept>

namespace hanscribe {

UserWords::UserWords() = default;
UserWords::UserWords(UserWords&&) noexcept = default;
UserWords& UserWords::operator=(UserWords&&) noexcept = default;
UserWords::~UserWords() = default;

void UserWords::Add(std::string_view, std::string_view) { throw std::invalid_argument("user words: not yet built"); }

UserWords UserWords::FromText(std::string_view) { return UserWords(); }

std::size_t UserWords::size() const { return 0; }

}  // namespace hanscribe
