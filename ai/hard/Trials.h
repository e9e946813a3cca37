#pragma once
// Trying candidate plays over deals of the unseen cards: the loop the hard and the expert
// players share. They differ only in how a deal is played out after the candidate.

#include <cstdint>
#include <vector>

#include "ai/hard/Choice.h"
#include "ai/hard/Dealer.h"
#include "ai/hard/Game.h"
#include "ai/hard/Rng.h"
#include "ai/hard/SeatView.h"
#include "rules/PokeList.h"

namespace hard {

// The plays the seat of `view` may make: the listed plays and, when it follows, a pass (an
// empty list, last).
[[nodiscard]] std::vector<PokeList> candidatesFor(const SeatView& view);

// The play to make without trying anything: the only candidate, or one that empties the
// hand at once. Null when the candidates must be tried.
[[nodiscard]] const PokeList* obviousPlay(const SeatView& view, const std::vector<PokeList>& candidates);

// Deals per candidate: `playouts` shared among `candidates` plays, within [minDeals, maxDeals].
[[nodiscard]] int dealsPer(int candidates, int playouts, int minDeals, int maxDeals);

// How a playout ended for the deciding seat's side.
struct Outcome {
    bool win = false;
    int points = 0;
};

// Tries every candidate on the deals 0 .. deals - 1 of `dealer` for `seed`: `playOut(Game&)`
// plays the game after the candidate to its end and returns its Outcome. Every candidate
// meets the same deal and the same bomb draws, so the comparison is between plays, not
// between lucky deals.
template <typename PlayOut>
std::vector<Tally> tryCandidates(const Dealer& dealer, const std::vector<PokeList>& candidates, int deals,
                                 uint64_t seed, PlayOut&& playOut) {
    SeededBombDraw bombs(seed);
    std::vector<Tally> tally(candidates.size());
    for (int d = 0; d < deals; ++d) {
        Rng rng(mix(seed, static_cast<uint64_t>(d)));
        const Game dealt = dealer.deal(rng);
        const uint64_t playoutSeed = rng.next();
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            bombs.reseed(playoutSeed);
            Game g = dealt;
            g.apply(candidates[c]);
            const Outcome o = playOut(g);
            tally[c].wins += o.win;
            tally[c].points += o.points;
        }
    }
    return tally;
}

}  // namespace hard
