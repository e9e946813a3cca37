#pragma once
// Games for the hard player's tests: a scripted end game with one obvious winning play, and
// views taken along games the normal players play on seeded deals.

#include <numeric>
#include <vector>

#include "ai/hard/Game.h"
#include "ai/hard/Rng.h"
#include "rules/AIUtil.h"

namespace hardtest {

// Seat 1 (a farmer) leads with the rocket and an ace; its partner (seat 2) holds a three and
// the landlord (seat 0) a two. The rocket first, then the ace, wins at once; the ace first
// lets the landlord out with its two (seat 1 cannot tell which of the two others holds the
// three, but the rocket wins either way). Two bombs have been laid (multiple 4).
inline hard::Game rocketEndGame(PokeList* bottom) {
    hard::Game g;
    g.landlord = 0;
    g.toMove = 0;
    g.record = true;
    const std::vector<PokeList> plays = {
        {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 16, 20, 24, 28},  // L: plane 3-6 with 7 8 9 10
        {}, {},
        {32, 33, 34},                                                 // L: J J J
        {},
        {44, 45, 46},                                                 // S2: A A A
        {}, {},
        {7, 11, 15, 17, 21},                                          // S2: 4-8
        {}, {},
        {25, 26, 27, 29, 30, 31, 18, 19},                             // S2: 9 9 9 10 10 10 7 7
        {},
        {40, 41, 42, 43},                                             // S1: bomb of kings
        {}, {},
        {48, 49, 50, 35},                                             // S1: 2 2 2 J
        {}, {},
        {22, 23},                                                     // S1: 8 8
        {}, {},
        {36, 37, 38, 39},                                             // S1: bomb of queens
        {}, {},
    };
    // Hands: what each seat lays plus what it keeps.
    const int seatOf[] = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1};
    for (size_t i = 0; i < plays.size(); ++i) g.hands[seatOf[i]].append(plays[i].begin(), plays[i].end());
    g.hands[0].push_back(51);
    for (int c : {53, 52, 47}) g.hands[1].push_back(c);
    g.hands[2].push_back(3);
    for (PokeList& h : g.hands) AIUtil::sort(h.begin(), h.end());
    *bottom = PokeList{0, 1, 2};
    for (const PokeList& p : plays) g.apply(p);
    return g;
}

// A seeded deal, the landlord at `landlord`.
inline hard::Game seededGame(uint64_t seed, int landlord, PokeList* bottom) {
    hard::Rng rng(seed);
    int deck[54];
    std::iota(deck, deck + 54, 0);
    for (int i = 53; i > 0; --i) std::swap(deck[i], deck[rng.below(i + 1)]);
    hard::Game g = hard::dealGame(deck, landlord, bottom);
    g.record = true;
    return g;
}

}  // namespace hardtest
