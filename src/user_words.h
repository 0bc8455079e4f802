// The caller's own words as the conversions in context look them up.
#ifndef HANSCRIBE_SRC_USER_WORDS_H
#define HANSCRIBE_SRC_USER_WORDS_H

#include <hanscribe/user_words.h>

namespace hanscribe {

struct UserWords::Data {};

}  // namespace hanscribe

#endif  // HANSCRIBE_SRC_USER_WORDS_H
