#pragma once
// Hands as value counts, and every play a hand can make, for the solver.
//
// A hand is packed four bits per value: ranks 0..12 are three..two (four cards each), 13 the
// small joker and 14 the big joker. Cards of one value are interchangeable for the outcome, so
// a play is a count per value as well. Which sets of counts are plays, their type and their
// ranking value are the card rules' (AIUtil::getPokeType, AIUtil::getPokeTypeValue): the
// enumeration below only proposes the shapes a play can take, and the rules decide.

#include <cstdint>
#include <vector>

#include "rules/PokeList.h"

namespace solver {

inline constexpr int kRanks = 15;

// Ranks 0..12 are three..two, 13 the small joker, 14 the big joker.
[[nodiscard]] inline int rankOf(int code) { return code == 52 ? 13 : code == 53 ? 14 : code / 4; }

using Counts = uint64_t;

[[nodiscard]] inline int countOf(Counts h, int rank) { return static_cast<int>((h >> (4 * rank)) & 0xF); }
[[nodiscard]] inline Counts unitOf(int rank) { return Counts{1} << (4 * rank); }

// Bit 3 of every rank's nibble: a subtraction of counts of at most 4 from counts of at most 4
// with these bits set borrows from no neighbour and clears the bit exactly where it goes
// below zero.
inline constexpr Counts kGuard = 0x0888888888888888ULL;

// True when the cards `play` are all in `hand`.
[[nodiscard]] inline bool fits(Counts hand, Counts play) { return (((hand | kGuard) - play) & kGuard) == kGuard; }

[[nodiscard]] Counts countsOf(const PokeList& cards);
[[nodiscard]] int cardCount(Counts h);

// The codes of a set of counts, in hand order, taking the highest codes of each value.
[[nodiscard]] PokeList codesOf(Counts play);

// The codes of `play` taken from `hand` (the first of each value in the hand's order), in
// hand order. `play` must fit in countsOf(hand).
[[nodiscard]] PokeList takeFrom(const PokeList& hand, Counts play);

struct Play {
    Counts counts = 0;
    uint8_t type = 0;   // HandType
    uint8_t size = 0;   // cards
    uint8_t value = 0;  // AIUtil::getPokeTypeValue
};

// True when `a` may be laid on `b` (AIUtil::compare over the types, sizes and values).
[[nodiscard]] bool beats(const Play& a, const Play& b);

// Every play that can be made from `hand`, each set of counts once, classified by the rules.
// In no particular order.
[[nodiscard]] std::vector<Play> allPlays(Counts hand);

// The play `cards` classified by the rules; type 0 when the rules do not accept it.
[[nodiscard]] Play classify(const PokeList& cards);

}  // namespace solver
