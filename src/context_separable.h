// Verbs of a verb and its object that the text writes apart (请一天假, 睡个懒觉, 照张相).
#ifndef HANSCRIBE_SRC_CONTEXT_SEPARABLE_H
#define HANSCRIBE_SRC_CONTEXT_SEPARABLE_H

#include <span>

#include "context_segment.h"

namespace hanscribe {

// Where a character cut alone follows, with at most three characters of a numeral, a classifier,
// 了, an adjective or a pronoun between, another verb cut alone with which it makes a verb of the
// phrase table (请 假: 请假), it takes the reading that word gives it, unless that is in the neutral
// tone (a complement: 带她去): 请一天假 jià, 睡个懒觉 jiào, 照张相 xiàng, 称他为 wéi. The labelled
// sentences hold too few of each for the polyphone model.
void readSeparatedVerbs(std::span<Unit> units);

}  // namespace hanscribe

#endif  // HANSCRIBE_SRC_CONTEXT_SEPARABLE_H
