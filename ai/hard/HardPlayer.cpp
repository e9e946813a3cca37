#include "ai/hard/HardPlayer.h"

#include <vector>

#include "ai/hard/Choice.h"
#include "ai/hard/Dealer.h"
#include "ai/hard/Game.h"
#include "ai/hard/Moves.h"
#include "ai/hard/Rng.h"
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
    const Card* toBeat = view.toBeat();
    std::vector<PokeList> candidates = legalPlays(view.hand(), toBeat);
    if (toBeat) candidates.push_back({});  // a pass
    if (candidates.empty()) return {};
    if (candidates.size() == 1) return candidates[0];
    for (const PokeList& c : candidates)
        if (!c.empty() && c.size() == view.hand().size()) return c;  // goes out at once

    const int n = static_cast<int>(candidates.size());
    int deals = budget.playouts / n;
    if (deals < budget.minDeals) deals = budget.minDeals;
    if (deals > budget.maxDeals) deals = budget.maxDeals;

    const Dealer dealer(view);
    SeededBombDraw bombs(seed);
    std::vector<Tally> tally(candidates.size());
    for (int d = 0; d < deals; ++d) {
        Rng rng(mix(seed, static_cast<uint64_t>(d)));
        const Game dealt = dealer.deal(rng);
        const uint64_t playoutSeed = rng.next();
        for (int c = 0; c < n; ++c) {
            // Every candidate meets the same deal and the same bomb draws: the comparison is
            // between plays, not between lucky deals.
            bombs.reseed(playoutSeed);
            Game g = dealt;
            g.apply(candidates[c]);
            if (!g.over()) playOutNormal(g);
            const int points = sidePoints(g, view.seat());
            tally[c].wins += points > 0;
            tally[c].points += points;
        }
    }
    return candidates[choose(view, candidates, tally)];
}

double landlordEstimate(const PokeList& hand, uint64_t seed, int deals) {
    if (hand.size() != 17) return 0;  // an estimate is of the 17 dealt cards
    bool mine[54] = {};
    for (int c : hand)
        if (c >= 0 && c < 54) mine[c] = true;
    if (deals <= 0) return 0;
    SeededBombDraw bombs(seed);
    long total = 0;
    int played = 0;
    int rest[37];
    int restSize = 0;
    for (int c = 0; c < 54; ++c)
        if (!mine[c] && restSize < 37) rest[restSize++] = c;
    for (int d = 0; d < deals; ++d) {
        Rng rng(mix(seed, static_cast<uint64_t>(d)));
        bombs.reseed(rng.next());
        for (int i = restSize - 1; i > 0; --i) {
            const int j = rng.below(i + 1);
            const int x = rest[i];
            rest[i] = rest[j];
            rest[j] = x;
        }
        Game g;
        g.landlord = 0;
        g.toMove = 0;
        g.hands[0] = hand;
        for (int i = 0; i < restSize; ++i) {
            if (i < 3)
                g.hands[0].push_back(rest[i]);
            else
                g.hands[1 + (i - 3) % 2].push_back(rest[i]);
        }
        for (PokeList& h : g.hands) AIUtil::sort(h.begin(), h.end());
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
