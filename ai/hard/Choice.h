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

// The index of the play to make among `candidates` (a pass is an empty list), for the seat of
// `view`. Plays whose wins fall short of the best by no more than `tolerance` count as
// winning as often.
[[nodiscard]] int choose(const SeatView& view, const std::vector<PokeList>& candidates,
                         const std::vector<Tally>& tallies, long tolerance = 0);

}  // namespace hard
