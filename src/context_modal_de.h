// 得 as the verb dé and the modal děi, which the polyphone model reads too seldom.
#ifndef HANSCRIBE_SRC_CONTEXT_MODAL_DE_H
#define HANSCRIBE_SRC_CONTEXT_MODAL_DE_H

#include <span>

#include "context_segment.h"

namespace hanscribe {

// After a personal pronoun (or 总, 就, 也, 都, 还, 又), 得 cut alone is the modal děi before a verb,
// an adverb or a preposition (你得去, 我们得赶快, 你得好好想想, 你得把门关上), and the verb dé before
// 了 (他得了第一名). The labelled sentences hold ten of the modal, too few for the model to learn it;
// after a verb or an adjective 得 stays the particle de (跑得快), which the model reads.
void readModalDe(std::span<Unit> units);

}  // namespace hanscribe

#endif  // HANSCRIBE_SRC_CONTEXT_MODAL_DE_H
