#pragma once
// The expert computer player: like the hard player it decides from what its seat may know (a
// hard::SeatView), never from another seat's cards, by dealing the unseen cards many times
// and trying every candidate play on each deal. It differs in how a deal is played out: the
// game's own computer player plays every seat only until the hands together hold few enough
// cards for the exact solver, which then gives the outcome under best play by both sides;
// once the cards left at the decision itself are that few, every deal is solved outright.
// The deals are not all alike: of many proposed deals it keeps those that best explain what
// the other seats have done, by replaying the game so far with the game's own computer player
// holding each deal's hands, and it trusts that model of the seats as far as it fits them.
// It counts games won first; among plays that win as often it keeps control (see
// hard::choose), then takes the most points.
//
// Every number of deals, playouts and solver positions is fixed, not timed, and all
// randomness comes from the seed: the same view and seed give the same decision on every
// machine.

#include <cstdint>

#include "ai/hard/Game.h"
#include "ai/hard/SeatView.h"
#include "rules/PokeList.h"

namespace expert {

struct Budget {
    int playouts = 12000;   // playouts per play decision, shared among the candidates
    int minDeals = 48;      // ... but at least this many deals per candidate
    int maxDeals = 600;     // ... and at most this many
    int solveCards = 20;    // solve exactly once the hands together hold this many cards or fewer
    uint64_t solveNodes = 5000;        // positions one exact solve may search before it gives up
    uint64_t decisionNodes = 1000000;  // positions all the solves of one decision may search
    int bidDeals = 400;     // deals for the estimate of a hand as landlord
    // Deal no opponent a card above a single it passed on, as the hard player does. Off: that
    // reading holds for the normal player's passes, not for a stronger player's, which may
    // keep a high card back (against the hard player it cost about 0.015 of the games won,
    // against the normal player it gained less than that).
    bool readPasses = false;
    // Inference from the plays so far: deal this many proposals per deal played and keep the
    // deals in proportion to a weight per play the model of a seat (the game's own computer
    // player) would not have made with those hands: sharpWeight when the model explains
    // nearly every play of the seats it reads (in the proposal that fits best), rising
    // to looseWeight as the share it cannot explain grows to looseMissShare. 1: off.
    int inferProposals = 8;
    double sharpWeight = 0.1;
    double looseWeight = 0.5;
    double looseMissShare = 0.25;
    bool inferPartner = false;  // model the partner's plays too, not only the opponents'
};

// The plays in the history of `view` by the modelled seats (the deciding seat's opponents,
// and its partner too when `partnerToo`) that the game's own computer player would not have
// made had the seats held the hands of `deal` (a deal of the unseen cards as they stand now,
// every seat's laid cards given back). The fewer, the better the deal explains what was seen.
[[nodiscard]] int surprises(const hard::SeatView& view, const hard::Game& deal, bool partnerToo);

// The play for the seat of `view`, which must be the seat to move (view.check() empty):
// a legal lead, or an answer that beats view.toBeat(), or an empty list for a pass.
[[nodiscard]] PokeList decidePlay(const hard::SeatView& view, uint64_t seed, const Budget& budget = {});

// The mean points of `hand` (17 cards) as landlord, per unit of base score, over
// budget.bidDeals deals of the unseen cards (bottom and the two other hands), each played out
// as a play decision's deals are.
[[nodiscard]] double landlordEstimate(const PokeList& hand, uint64_t seed, const Budget& budget = {});

// The bid for the seat of `view`: 0 (no bid) or a bid above view.highestBid, from that
// estimate, by the hard player's rule (hard::bidFor).
[[nodiscard]] int decideBid(const hard::BidView& view, uint64_t seed, const Budget& budget = {});

}  // namespace expert
