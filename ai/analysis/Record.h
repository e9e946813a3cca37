#pragma once
// A game as its log records it: the deck in dealing order, the landlord, and every play and
// pass from the landlord's first lead. After the game every hand is known, so the record
// replays to the open-hand position at every turn.

#include <cstddef>
#include <string>
#include <vector>

#include "ai/solver/Solver.h"
#include "rules/PokeList.h"

namespace analysis {

struct Record {
    // The 54 codes in dealing order: card i goes to seat i % 3 for i < 51, and the last three
    // are the bottom cards, which the landlord takes.
    int deck[54] = {};
    int landlord = 0;
    // Every play and pass in turn order, the landlord's first; a pass is an empty list. Each
    // play's cards in any order. A game cut short (a killed game) simply ends early.
    std::vector<PokeList> plays;
};

// Empty when a game could have given the record; else one line saying what is wrong: a deck
// that does not hold each card once, a landlord seat out of 0..2, a play of cards the seat
// does not hold, cards the rules do not accept, a play that does not beat the one standing,
// a pass on a lead, or a play after the game has ended.
[[nodiscard]] std::string check(const Record& r);

// The three bottom cards, deck[51..53].
[[nodiscard]] PokeList bottomOf(const Record& r);

// The open-hand position before each play of a checked record, and after the last one:
// `plays.size() + 1` positions of three seats. The last may be finished (a hand empty).
[[nodiscard]] std::vector<solver::Position> replay(const Record& r);

}  // namespace analysis
