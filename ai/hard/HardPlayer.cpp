#include "ai/hard/HardPlayer.h"

#include <vector>

#include "ai/hard/Choice.h"
#include "ai/hard/Dealer.h"
#include "ai/hard/Game.h"
#include "ai/hard/Moves.h"
#include "ai/hard/Rng.h"
#include "ai/hard/Trials.h"
#include "rules/AIUtil.h"
#include "rules/HandType.h"

namespace hard {

namespace {

// Points for the side of `seat` at the end of `g`.
int sidePoints(const Game& g, int seat) {
    const int p = g.landlordPoints(true);
    return seat == g.landlord ? p : -p;
}

}  // namespace

PokeList decidePlay(const SeatView& view, uint64_t seed, const Budget& budget) {
    const std::vector<PokeList> candidates = candidatesFor(view);
    if (candidates.empty()) return {};
    if (const PokeList* obvious = obviousPlay(view, candidates)) return *obvious;
    const int deals =
        dealsPer(static_cast<int>(candidates.size()), budget.playouts, budget.minDeals, budget.maxDeals);
    const std::vector<Tally> tally =
        tryCandidates(Dealer(view), candidates, deals, seed, [&view](Game& g) {
            if (!g.over()) playOutNormal(g);
            const int points = sidePoints(g, view.seat());
            return Outcome{points > 0, points};
        });
    return candidates[choose(view, candidates, tally)];
}

double landlordEstimate(const PokeList& hand, uint64_t seed, int deals) {
    if (hand.size() != 17 || deals <= 0) return 0;  // an estimate is of the 17 dealt cards
    BidDealer dealer(hand);
    SeededBombDraw bombs(seed);
    long total = 0;
    int played = 0;
    for (int d = 0; d < deals; ++d) {
        Rng rng(mix(seed, static_cast<uint64_t>(d)));
        bombs.reseed(rng.next());
        Game g = dealer.deal(rng);
        if (!playOutNormal(g)) continue;
        total += g.landlordPoints(true);
        ++played;
    }
    return played ? static_cast<double>(total) / played / 2.0 : 0.0;
}

int bidFor(double estimate, int highestBid) {
    // The playouts play the landlord with the normal player, which the hard player outplays
    // as landlord by about 0.75 points per unit of base score over the normal farmers (the
    // arena's figures); part of that edge is counted, so that the bid stays careful against
    // farmers stronger than the normal player.
    constexpr double kOwnEdge = 0.4;
    const double e = estimate + kOwnEdge;
    // The points as landlord grow with the bid, for better or worse: bid high with a hand
    // that wins on the whole, not at all with one that loses.
    int want = 0;
    if (e > 0.6)
        want = 3;
    else if (e > 0.25)
        want = 2;
    else if (e > 0.0)
        want = 1;
    return want > highestBid ? want : 0;
}

int decideBid(const BidView& view, uint64_t seed, const Budget& budget) {
    return bidFor(landlordEstimate(view.hand, seed, budget.bidDeals), view.highestBid);
}

}  // namespace hard
