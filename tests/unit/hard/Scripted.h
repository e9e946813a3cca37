#pragma once
// Games for the hard and expert players' tests: a scripted end game, seeded deals, views along
// games the normal players play, and a check that a play is legal.

#include <numeric>
#include <vector>

#include "ai/hard/Game.h"
#include "ai/hard/Moves.h"
#include "ai/hard/Rng.h"
#include "rules/AIUtil.h"
#include "rules/HandType.h"

namespace hardtest {

// Seat 1 (a farmer) holds a pair of aces and the rocket (or, with `keepRocket` false, the
// bomb of queens) and must answer the landlord's two; the landlord (seat 0) and the partner
// (seat 2) hold one ace each. A pass lets the landlord lead its last card, which nobody can
// beat. The bomb, then the pair, wins at once; so does the small joker alone, which keeps the
// lead as surely as the rocket without doubling the stake. Seat 1 cannot tell which of the
// two others holds which ace, but that changes nothing. One bomb or rocket has been laid
// (multiple 2).
inline hard::Game rocketEndGame(PokeList* bottom, bool keepRocket = true) {
    hard::Game g;
    g.landlord = 0;
    g.toMove = 0;
    g.record = true;
    const std::vector<PokeList> plays = {
        {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 16, 20, 24, 28},  // L: plane 3-6 with 7 8 9 10
        {}, {},
        {32, 33},                                                     // L: J J
        {42, 43},                                                     // S1: K K
        {}, {},
        keepRocket ? PokeList{36, 37, 38, 39} : PokeList{53, 52},   // S1: the bomb or the rocket
        {}, {},
        {48, 49, 50, 22, 23},                                         // S1: 2 2 2 8 8
        {}, {},
        {34, 35},                                                     // S1: J J
        {40, 41},                                                     // S2: K K
        {}, {},
        {7, 11, 15, 17, 21},                                          // S2: 4-8
        {}, {},
        {25, 26, 27, 29, 30, 31, 18, 19},                             // S2: 9 9 9 10 10 10 7 7
        {}, {},
        {3},                                                          // S2: 3
        {51},                                                         // L: 2
    };
    // Hands: what each seat lays plus what it keeps.
    int seat = 0;
    for (const PokeList& p : plays) {
        g.hands[seat].append(p.begin(), p.end());
        seat = (seat + 1) % 3;
    }
    g.hands[0].push_back(47);
    for (int c : {45, 44}) g.hands[1].push_back(c);
    for (int c : keepRocket ? PokeList{53, 52} : PokeList{36, 37, 38, 39}) g.hands[1].push_back(c);
    g.hands[2].push_back(46);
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

// Calls fn(game, bottom) at every `every`-th turn (from the second) of `deals` games among
// normal players, on the seeded deals firstSeed, firstSeed + 1, ...
template <typename Fn>
void alongGames(int deals, uint64_t firstSeed, int every, Fn fn) {
    for (int d = 0; d < deals; ++d) {
        PokeList bottom;
        hard::Game g = seededGame(firstSeed + d, d % 3, &bottom);
        hard::SeededBombDraw draws(d);
        for (int turn = 0; !g.over() && turn < 200; ++turn) {
            if (turn % every == 1) fn(g, bottom);
            g.apply(hard::normalPlay(g));
        }
    }
}

// `g` with up to three cards swapped between the two seats other than the one to move (the
// bottom cards the landlord still holds stay with it): the same view, other hidden hands.
// Returns the number of cards swapped.
inline int swapHidden(const hard::Game& g, const PokeList& bottom, hard::Game* other) {
    *other = g;
    const int a = (g.toMove + 1) % 3, b = (g.toMove + 2) % 3;
    auto isBottom = [&](int c) { return c == bottom[0] || c == bottom[1] || c == bottom[2]; };
    int ia = 0, ib = 0, swaps = 0;
    while (ia < other->hands[a].size() && ib < other->hands[b].size() && swaps < 3) {
        if (isBottom(other->hands[a][ia])) { ++ia; continue; }
        if (isBottom(other->hands[b][ib])) { ++ib; continue; }
        std::swap(other->hands[a][ia++], other->hands[b][ib++]);
        ++swaps;
    }
    for (PokeList& h : other->hands) AIUtil::sort(h.begin(), h.end());
    return swaps;
}

// True when `play` is a legal lead or answer (an empty list: a pass) for the seat to move.
inline bool legal(const hard::Game& g, const PokeList& play) {
    const Card* toBeat = g.toBeat();
    if (play.empty()) return toBeat != nullptr;
    PokeList rest = g.hands[g.toMove];
    const int before = rest.size();
    hard::removeCards(rest, play);
    if (rest.size() != before - play.size()) return false;  // a card not in the hand
    if (AIUtil::getPokeType(play.begin(), play.end()) == HandType::Invalid) return false;
    if (!toBeat) return true;
    Card c;
    c.setPokes(play);
    return AIUtil::compare(&c, toBeat);
}

}  // namespace hardtest
