// How the hard and expert players pick among plays tried over the same deals: games won
// first, then control, then points. Each case is a tie (or a near one) that the first listed
// play or the most points would have decided wrongly.

#include <gtest/gtest.h>

#include <vector>

#include "ai/hard/Choice.h"

namespace {

using hard::SeatView;
using hard::Tally;

// Seat 1 (a farmer) leads: its own play stood through two passes.
SeatView farmerLeads() {
    SeatView v(1, 0, PokeList{53, 52, 48, 20, 21, 0, 1});
    v.addPlay(0, {4});
    v.addPlay(1, {8});
    v.addPass(2);
    v.addPass(0);
    return v;
}

// Seat 2 (a farmer) answers its partner's single, seat 1's.
SeatView overPartner() {
    SeatView v(2, 0, PokeList{53, 52, 40, 41, 42, 43, 44, 8});
    v.addPlay(0, {4});
    v.addPlay(1, {24});
    return v;
}

// Seat 1 (a farmer) answers the landlord's single.
SeatView overLandlord() {
    SeatView v(1, 0, PokeList{53, 52, 40, 41, 42, 43, 44, 8});
    v.addPlay(0, {24});
    return v;
}

TEST(Choice, WinsFirstThenControlThenPoints) {
    const PokeList rocket{53, 52}, bombK{43, 42, 41, 40}, ace{44}, pass{};
    struct Case {
        const char* what;
        SeatView view;
        std::vector<PokeList> candidates;
        std::vector<Tally> tallies;
        PokeList expected;
    };
    const Case cases[] = {
        // The low single is listed first; the pair wins as often (the old choice went to the
        // single, which a landlord with one card left may take to go out).
        {"a farmer's lead: the pair, not the low single", farmerLeads(),
         {{0}, {20}, {1, 0}, {21, 20}}, {{30, 60}, {30, 60}, {30, 60}, {30, 60}}, {1, 0}},
        {"a farmer's lead: the longer of two leads", farmerLeads(),
         {{1, 0}, {21, 20, 1, 0}}, {{12, 40}, {12, 40}}, {21, 20, 1, 0}},
        {"a farmer's lead: no rocket for nothing, though it doubles the points", farmerLeads(),
         {{0}, rocket}, {{30, 60}, {30, 120}}, {0}},
        {"over the partner: a pass, not the rocket that doubles", overPartner(),
         {{44}, bombK, rocket, pass}, {{20, 40}, {20, 80}, {20, 80}, {20, 40}}, pass},
        {"over the partner: the rocket when it wins more", overPartner(),
         {{44}, bombK, rocket, pass}, {{20, 40}, {20, 80}, {21, 60}, {20, 40}}, rocket},
        {"over the landlord: the plain answer before the pass and the bomb", overLandlord(),
         {ace, bombK, rocket, pass}, {{15, 10}, {15, 30}, {15, 30}, {15, 5}}, ace},
        {"wins before points", overLandlord(),
         {ace, bombK, pass}, {{10, 10}, {9, 40}, {8, 0}}, ace},
        {"wins before points, the other way", overLandlord(),
         {ace, bombK, pass}, {{9, 40}, {10, 10}, {8, 0}}, bombK},
        {"among equals in everything, the first listed", overLandlord(),
         {ace, {53}}, {{15, 10}, {15, 10}}, ace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int i = hard::choose(c.view, c.candidates, c.tallies);
        ASSERT_GE(i, 0);
        EXPECT_EQ(c.candidates[i], c.expected);
    }
}

TEST(Choice, RanksEveryCandidateOnce) {
    const std::vector<PokeList> candidates{{44}, {43, 42, 41, 40}, {53, 52}, {}};
    const std::vector<int> order = hard::ranked(overPartner(), candidates, {{3, 0}, {5, 0}, {5, 2}, {4, 0}});
    // Wins 5, 5, 4, 3; between the bomb and the rocket, which keep control alike, the points.
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3, 0}));
}

}  // namespace
