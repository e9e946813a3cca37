#pragma once
// How the hard and the expert players pick among their candidate plays once each has been
// tried over the same deals: the most games won first; among plays that win as often, the
// one that keeps control (no bomb or rocket laid for nothing, above all not over the
// partner's play; the longer of two leads, so that a low single does not go where a pair or
// a run could); then the most points; then the first listed.

#include <vector>

#include "ai/hard/SeatView.h"
#include "rules/PokeList.h"

namespace hard {

// One candidate's record over the deals it was tried on.
struct Tally {
    long wins = 0;    // games its side won
    long points = 0;  // its side's points, summed
};

// True for a bomb or the rocket.
[[nodiscard]] bool isBombOrRocket(const PokeList& play);

// The indices of `candidates` (a pass is an empty list) from the best play for the seat of
// `view` to the worst, by that order. `tallies` holds one record per candidate.
[[nodiscard]] std::vector<int> ranked(const SeatView& view, const std::vector<PokeList>& candidates,
                                      const std::vector<Tally>& tallies);

// The index of the best play: ranked(...)[0].
[[nodiscard]] int choose(const SeatView& view, const std::vector<PokeList>& candidates,
                         const std::vector<Tally>& tallies);

}  // namespace hard
