#pragma once
// Random small positions for the solver's tests, from a fixed seed: cards drawn from a few
// values (and sometimes the jokers), so that pairs, triples, runs, bombs and the rocket
// come up often, and a play to beat drawn from cards already laid.

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "ai/hard/Rng.h"
#include "ai/solver/Solver.h"
#include "tests/unit/solver/Reference.h"
#include "testkit/CardText.h"
#include "testkit/Hands.h"

namespace deals {

using Rng = hard::Rng;  // header only: the tests link the solver alone

// Hands written seat by seat, "K 5 | 3 3 | A": each rank token takes the next free card of
// that rank over all the hands, so no card is dealt twice.
inline std::vector<PokeList> hands(const std::string& text) {
    std::vector<PokeList> out(1);
    int used[13] = {};
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        if (token == "|") {
            out.emplace_back();
        } else if (token == "sj" || token == "bj") {
            out.back().push_back(token == "sj" ? 52 : 53);
        } else {
            const int r = testkit::rankIndexOf(token);
            out.back().push_back(4 * r + used[r]++);
        }
    }
    return out;
}

// `seats` hands of sizes up to the given limits from a deck of a few values, the seat to
// move, and half the time a play to beat laid by another seat. With `bomb`, one seat holds
// a four of a kind (or the rocket) besides its cards.
inline solver::Position randomPosition(Rng& rng, int seats, int maxCards, bool bomb = false) {
    std::vector<int> deck;
    // Enough values that every hand and the laid cards are dealt in full.
    const int values = std::max(3 + rng.below(4), (seats * maxCards + 5 + 4 + 3) / 4);
    std::vector<int> ranks;
    while (static_cast<int>(ranks.size()) < values) {
        const int r = rng.below(13);
        if (std::find(ranks.begin(), ranks.end(), r) == ranks.end()) ranks.push_back(r);
    }
    // Runs come up only when the values lie close: half the time take neighbours.
    if (rng.below(2) && values < 13) {
        const int lo = rng.below(13 - values);
        for (int i = 0; i < values; ++i) ranks[i] = lo + i;
    }
    for (int r : ranks)
        for (int k = 0; k < 4; ++k) deck.push_back(4 * r + k);
    if (rng.below(3) == 0) deck.push_back(52);
    if (rng.below(3) == 0) deck.push_back(53);
    for (int i = static_cast<int>(deck.size()) - 1; i > 0; --i) std::swap(deck[i], deck[rng.below(i + 1)]);

    solver::Position p;
    p.seats = seats;
    p.landlord = rng.below(3);
    std::size_t at = 0;
    const int bomber = bomb ? rng.below(seats) : -1;
    if (bomb) {
        // The bomb's cards go to the front of the deck, dealt first to the bomber.
        std::vector<int> four;
        if (rng.below(4) == 0 && std::count_if(deck.begin(), deck.end(), [](int c) { return c >= 52; }) == 2) {
            four = {52, 53};
        } else {
            const int r = ranks[rng.below(values)];
            four = {4 * r, 4 * r + 1, 4 * r + 2, 4 * r + 3};
        }
        std::stable_partition(deck.begin(), deck.end(),
                              [&](int c) { return std::find(four.begin(), four.end(), c) != four.end(); });
        for (int c : four) p.hands[bomber].push_back(c);
        at = four.size();
    }
    for (int s = 0; s < seats; ++s) {
        const int n = (s == bomber ? 0 : 1) + rng.below(maxCards);
        for (int k = 0; k < n; ++k) p.hands[s].push_back(deck[at++]);
    }
    p.turn = rng.below(seats);
    if (rng.below(2)) {
        PokeList laid;
        for (int k = 0; k < 5; ++k) laid.push_back(deck[at++]);
        const std::vector<PokeList> options = reference::plays(laid, nullptr);
        if (!options.empty()) {
            p.last = options[rng.below(static_cast<int>(options.size()))];
            p.lastOwner = (p.turn + 1 + rng.below(seats - 1)) % seats;
        }
    }
    return p;
}

inline std::string describe(const solver::Position& p) {
    std::string s = std::to_string(p.seats) + " seats, landlord " + std::to_string(p.landlord) + ", turn " +
                    std::to_string(p.turn) + ": ";
    for (int i = 0; i < p.seats; ++i) s += (i ? " | " : "") + testkit::ranks(testkit::inHandOrder(p.hands[i]));
    if (!p.last.empty()) s += "; to beat " + testkit::ranks(p.last) + " of seat " + std::to_string(p.lastOwner);
    return s;
}

}  // namespace deals
