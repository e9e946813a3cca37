/*
 * Lists what a seat may play, picks out the play that needs no trial, and shares a playout budget
 * among the rest.
 */
#include "ai/hard/Trials.h"

#include <algorithm>

#include "ai/hard/Moves.h"

namespace hard {

std::vector<PokeList> candidatesFor(const SeatView& view) {
    const Card* toBeat = view.toBeat();
    std::vector<PokeList> candidates = legalPlays(view.hand(), toBeat);
    if (toBeat) candidates.push_back({});  // a pass
    return candidates;
}

// The pointer leads into candidates, so it holds only while that vector lives unchanged.
const PokeList* obviousPlay(const SeatView& view, const std::vector<PokeList>& candidates) {
    if (candidates.size() == 1) return &candidates[0];
    for (const PokeList& c : candidates)
        if (!c.empty() && c.size() == view.hand().size()) return &c;  // goes out at once
    return nullptr;
}

// With 600 playouts, 7 candidates and limits 20 and 100, each gets 85 deals; minDeals wins if the
// limits cross.
int dealsPer(int candidates, int playouts, int minDeals, int maxDeals) {
    const int deals = candidates > 0 ? playouts / candidates : maxDeals;
    return std::max(minDeals, std::min(deals, maxDeals));
}

}  // namespace hard
