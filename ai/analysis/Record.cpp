/*
 * Turns a record into open-hand positions, one `solver::after` step per play. `check` walks the
 * plays on a single position and stops at the first fault; `replay` repeats the walk without the
 * tests and keeps each position, so it relies on a record that `check` accepted.
 */
#include "ai/analysis/Record.h"

#include "ai/puzzle/Oracle.h"
#include "rules/AIUtil.h"

namespace analysis {

namespace {

solver::Position dealt(const Record& r) {
    solver::Position p;
    p.seats = 3;
    for (int i = 0; i < 51; ++i) p.hands[i % 3].push_back(r.deck[i]);
    p.hands[r.landlord].append(r.deck + 51, r.deck + 54);
    // Sorting waits until the landlord has all 20 cards, 17 dealt plus the bottom three.
    for (PokeList& h : p.hands) AIUtil::sort(h.begin(), h.end());
    p.landlord = r.landlord;
    p.turn = r.landlord;
    return p;
}

}  // namespace

std::string check(const Record& r) {
    bool seen[54] = {};
    for (int c : r.deck) {
        if (c < 0 || c > 53) return "the deck holds " + std::to_string(c) + ", not a card code 0..53";
        // 54 codes within 0..53 and no repeat mean that each card is there exactly once.
        if (seen[c]) return "the deck holds card " + std::to_string(c) + " twice";
        seen[c] = true;
    }
    if (r.landlord < 0 || r.landlord > 2) return "the landlord's seat must be 0, 1 or 2";
    // The landlord's range is tested before this because `dealt` indexes the hands with it.
    solver::Position p = dealt(r);
    for (std::size_t k = 0; k < r.plays.size(); ++k) {
        const std::string at = "play " + std::to_string(k) + " (seat " + std::to_string(p.turn) + ")";
        if (puzzle::finishedBy(p) >= 0) return at + " comes after the game has ended";
        if (r.plays[k].size() > 20) return at + " holds more than 20 cards";
        if (std::string e = puzzle::illegal(p, r.plays[k]); !e.empty()) return at + ": " + e;
        p = solver::after(p, r.plays[k]);
    }
    return {};
}

PokeList bottomOf(const Record& r) { return PokeList(r.deck + 51, r.deck + 54); }

std::vector<solver::Position> replay(const Record& r) {
    std::vector<solver::Position> out;
    out.reserve(r.plays.size() + 1);
    out.push_back(dealt(r));
    for (const PokeList& play : r.plays) out.push_back(solver::after(out.back(), play));
    return out;
}

}  // namespace analysis
