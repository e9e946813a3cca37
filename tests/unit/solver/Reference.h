#pragma once
// What the solver is checked against: the plays of a hand found by trying every set of its
// cards on the card rules, and a plain minimax over them with no table, no ordering and no
// shortcut. Slow on purpose, and sharing no code with the solver but the rules.

#include <string>
#include <vector>

#include "ai/solver/Solver.h"
#include "rules/AIUtil.h"
#include "rules/HandType.h"
#include "testkit/CardText.h"

namespace reference {

// Every play of `hand` the rules accept, once per choice of values (the first cards of each
// value in hand order), each in hand order. When `toBeat` is given, only those that beat it.
inline std::vector<PokeList> plays(const PokeList& hand, const PokeList* toBeat) {
    const PokeList h = testkit::inHandOrder(hand);
    // Runs of one value in hand order: [start, length].
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < h.size(); ++i) {
        if (i > 0 && AIUtil::getPokeValue(h[i]) == AIUtil::getPokeValue(h[i - 1]))
            ++runs.back().second;
        else
            runs.push_back({i, 1});
    }
    std::vector<PokeList> out;
    std::vector<int> take(runs.size(), 0);
    Card beaten;
    if (toBeat) beaten.setPokes(testkit::inHandOrder(*toBeat));
    while (true) {
        PokeList p;
        for (std::size_t r = 0; r < runs.size(); ++r)
            for (int k = 0; k < take[r]; ++k) p.push_back(h[runs[r].first + k]);
        if (!p.empty() && AIUtil::getPokeType(p.begin(), p.end()) != HandType::Invalid) {
            Card c;
            c.setPokes(p);
            if (!toBeat || AIUtil::compare(&c, &beaten)) out.push_back(p);
        }
        std::size_t r = 0;
        while (r < runs.size() && take[r] == runs[r].second) take[r++] = 0;
        if (r == runs.size()) break;
        ++take[r];
    }
    return out;
}

inline bool isBombPlay(const PokeList& p) {
    const int t = AIUtil::getPokeType(p.begin(), p.end());
    return t == HandType::Bomb || t == HandType::Rocket;
}

struct Step {
    solver::Position next;
    bool out = false;  // the mover emptied its hand
};

inline Step play(const solver::Position& p, const PokeList& cards) {
    Step s{p};
    solver::Position& n = s.next;
    const int mover = p.turn;
    if (!cards.empty()) {
        PokeList rest;
        for (int c : p.hands[mover]) {
            bool laid = false;
            for (int x : cards) laid = laid || x == c;
            if (!laid) rest.push_back(c);
        }
        n.hands[mover] = rest;
        n.last = cards;
        n.lastOwner = mover;
        s.out = rest.empty();
    }
    n.turn = (mover + 1) % p.seats;
    if (!n.last.empty() && n.lastOwner == n.turn) {
        n.last.clear();
        n.lastOwner = -1;
    }
    return s;
}

inline bool partners(const solver::Position& p, int a, int b) {
    if (p.seats == 2) return a == b;
    return (a == p.landlord) == (b == p.landlord);
}

inline std::vector<PokeList> moves(const solver::Position& p) {
    std::vector<PokeList> out = plays(p.hands[p.turn], p.last.empty() ? nullptr : &p.last);
    if (!p.last.empty()) out.push_back(PokeList{});
    return out;
}

// Whether the side to move wins.
inline bool wins(const solver::Position& p) {
    for (const PokeList& m : moves(p)) {
        const Step s = play(p, m);
        if (s.out) return true;
        const bool child = wins(s.next);
        if (partners(p, p.turn, s.next.turn) ? child : !child) return true;
    }
    return false;
}

// An outcome for the side to move: win or loss, and the bombs and rockets laid to the end.
struct Outcome {
    bool win = false;
    int doublings = 0;
    // Better for the side it belongs to: a win beats a loss, more doublings a better win,
    // fewer a better loss.
    bool betterThan(const Outcome& o) const {
        if (win != o.win) return win;
        return win ? doublings > o.doublings : doublings < o.doublings;
    }
};

inline Outcome best(const solver::Position& p) {
    Outcome top;
    bool any = false;
    for (const PokeList& m : moves(p)) {
        const Step s = play(p, m);
        const int d = isBombPlay(m) ? 1 : 0;
        Outcome o;
        if (s.out) {
            o = {true, d};
        } else {
            const Outcome c = best(s.next);
            o = {partners(p, p.turn, s.next.turn) ? c.win : !c.win, c.doublings + d};
        }
        if (!any || o.betterThan(top)) top = o;
        any = true;
    }
    return top;
}

}  // namespace reference
