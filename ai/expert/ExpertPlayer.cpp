#include "ai/expert/ExpertPlayer.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "ai/hard/Choice.h"
#include "ai/hard/Dealer.h"
#include "ai/hard/Game.h"
#include "ai/hard/HardPlayer.h"
#include "ai/hard/Moves.h"
#include "ai/hard/Rng.h"
#include "ai/solver/Solver.h"
#include "rules/AIUtil.h"

namespace expert {

namespace {

using hard::Game;

// The solver's table for one decision: 2^16 entries of 16 bytes (1 MiB). A fresh table per
// decision keeps the decision independent of what was solved before.
constexpr int kTableBits = 16;

// One playout's end: whether the side of the deciding seat won, and its points.
struct Outcome {
    bool win = false;
    int points = 0;
};

class Playouts {
public:
    Playouts(int seat, const Budget& budget) : m_seat(seat), m_budget(budget), m_solver(options(budget)) {}

    // Plays `g` to its end (the normal player, then the solver) and scores it for the seat.
    Outcome playOut(Game& g) {
        if (!g.over() && hard::playOutNormalUntil(g, m_budget.solveCards) && !g.over()) {
            if (const std::optional<Outcome> solved = solve(g)) return *solved;
            hard::playOutNormal(g);
        }
        return scored(g);
    }

private:
    static solver::Options options(const Budget& b) {
        solver::Options o;
        o.tableBits = kTableBits;
        o.maxNodes = b.solveNodes;
        return o;
    }

    bool sameSide(const Game& g, int a, int b) const { return (a == g.landlord) == (b == g.landlord); }

    Outcome scored(const Game& g) const {
        if (!g.over()) return {};
        const int p = g.landlordPoints(true);
        const int points = m_seat == g.landlord ? p : -p;
        return {points > 0, points};
    }

    // The exact outcome of `g` under best play, or nothing when the budget of positions is
    // spent (the caller plays on with the normal player). The points are the stake as it
    // stands.
    std::optional<Outcome> solve(const Game& g) {
        if (m_nodes >= m_budget.decisionNodes) return std::nullopt;
        solver::Position p;
        p.seats = 3;
        for (int s = 0; s < 3; ++s) p.hands[s] = g.hands[s];
        p.landlord = g.landlord;
        p.turn = g.toMove;
        if (const Card* beat = g.toBeat()) {
            p.last = beat->pokes;
            p.lastOwner = beat->personID;
        }
        const solver::Result r = m_solver.solve(p);
        m_nodes += r.nodes;
        if (!r.solved) return std::nullopt;
        const bool win = sameSide(g, g.toMove, m_seat) == r.win;
        const int stake = 2 * g.multiple();
        return Outcome{win, win ? stake : -stake};
    }

    int m_seat;
    const Budget& m_budget;
    solver::Solver m_solver;
    uint64_t m_nodes = 0;
};

}  // namespace

PokeList decidePlay(const hard::SeatView& view, uint64_t seed, const Budget& budget) {
    const Card* toBeat = view.toBeat();
    std::vector<PokeList> candidates = hard::legalPlays(view.hand(), toBeat);
    if (toBeat) candidates.push_back({});  // a pass
    if (candidates.empty()) return {};
    if (candidates.size() == 1) return candidates[0];
    for (const PokeList& c : candidates)
        if (!c.empty() && c.size() == view.hand().size()) return c;  // goes out at once

    const int n = static_cast<int>(candidates.size());
    const hard::Dealer dealer(view, budget.readPasses);
    hard::SeededBombDraw bombs(seed);
    Playouts playouts(view.seat(), budget);
    std::vector<hard::Tally> tally(candidates.size());
    const int deals = std::clamp(budget.playouts / n, budget.minDeals, budget.maxDeals);
    for (int d = 0; d < deals; ++d) {
        hard::Rng rng(hard::mix(seed, static_cast<uint64_t>(d)));
        const Game dealt = dealer.deal(rng);
        const uint64_t playoutSeed = rng.next();
        for (int c = 0; c < n; ++c) {
            // Every candidate meets the same deal and the same bomb draws: the comparison is
            // between plays, not between lucky deals.
            bombs.reseed(playoutSeed);
            Game g = dealt;
            g.apply(candidates[c]);
            const Outcome o = playouts.playOut(g);
            tally[c].wins += o.win;
            tally[c].points += o.points;
        }
    }
    return candidates[hard::choose(view, candidates, tally)];
}

double landlordEstimate(const PokeList& hand, uint64_t seed, const Budget& budget) {
    if (hand.size() != 17 || budget.bidDeals <= 0) return 0;  // an estimate is of the 17 dealt cards
    bool mine[54] = {};
    for (int c : hand)
        if (c >= 0 && c < 54) mine[c] = true;
    int rest[54];
    int restSize = 0;
    for (int c = 0; c < 54; ++c)
        if (!mine[c]) rest[restSize++] = c;
    if (restSize != 37) return 0;  // a card given twice
    hard::SeededBombDraw bombs(seed);
    Playouts playouts(0, budget);
    long total = 0;
    for (int d = 0; d < budget.bidDeals; ++d) {
        hard::Rng rng(hard::mix(seed, static_cast<uint64_t>(d)));
        bombs.reseed(rng.next());
        for (int i = restSize - 1; i > 0; --i) {
            const int j = rng.below(i + 1);
            const int x = rest[i];
            rest[i] = rest[j];
            rest[j] = x;
        }
        Game g;
        g.hands[0] = hand;
        for (int i = 0; i < restSize; ++i) g.hands[i < 3 ? 0 : 1 + (i - 3) % 2].push_back(rest[i]);
        for (PokeList& h : g.hands) AIUtil::sort(h.begin(), h.end());
        total += playouts.playOut(g).points;
    }
    return static_cast<double>(total) / budget.bidDeals / 2.0;
}

int decideBid(const hard::BidView& view, uint64_t seed, const Budget& budget) {
    return hard::bidFor(landlordEstimate(view.hand, seed, budget), view.highestBid);
}

}  // namespace expert
