#pragma once
// The hard computer player: decides from what its seat may know (a SeatView), never from
// another seat's cards.
//
// For each decision it deals the unseen cards to the other seats many times, consistently
// with the view (their card counts, the bottom cards the landlord still holds, and the singles
// an opponent could not beat when it passed), plays every candidate play out on each such deal
// with the game's own computer player in all seats, and takes the play that wins the most of
// those games for its side; among plays that win as often, the one that keeps control, then
// the one with the most points (see Choice.h). The number of deals and playouts is fixed, not
// timed, and all randomness comes from the seed: the same view and seed give the same
// decision on every machine.

#include <cstdint>

#include "ai/hard/SeatView.h"
#include "rules/PokeList.h"

namespace hard {

struct Budget {
    int playouts = 1600;   // playouts per play decision, shared among the candidates
    int minDeals = 24;     // ... but at least this many deals per candidate
    int maxDeals = 400;    // ... and at most this many
    int bidDeals = 200;    // deals for the estimate of a hand as landlord
};

// The play for the seat of `view`, which must be the seat to move (view.check() empty):
// a legal lead, or an answer that beats view.toBeat(), or an empty list for a pass.
PokeList decidePlay(const SeatView& view, uint64_t seed, const Budget& budget = {});

// The mean points of `hand` (17 cards) as landlord, per unit of base score, over the deals
// of the unseen cards (bottom and the two other hands).
double landlordEstimate(const PokeList& hand, uint64_t seed, int deals);

// The bid for a landlord estimate (as landlordEstimate gives) when the highest bid so far is
// `highestBid`: 0 (no bid) or a bid above it.
int bidFor(double estimate, int highestBid);

// The bid for the seat of `view`: 0 (no bid) or a bid above view.highestBid, from the
// landlord estimate of the hand.
int decideBid(const BidView& view, uint64_t seed, const Budget& budget = {});

}  // namespace hard
