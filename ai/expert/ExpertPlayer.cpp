#include "ai/expert/ExpertPlayer.h"

#include <optional>
#include <vector>

#include "ai/hard/Choice.h"
#include "ai/hard/Dealer.h"
#include "ai/hard/Game.h"
#include "ai/hard/HardPlayer.h"
#include "ai/hard/Rng.h"
#include "ai/hard/Trials.h"
#include "ai/solver/Solver.h"

namespace expert {

namespace {

using hard::Game;
using hard::Outcome;

// The solver's table for one decision: 2^16 entries of 16 bytes (1 MiB). A fresh table per
// decision keeps the decision independent of what was solved before.
constexpr int kTableBits = 16;

// Playouts for one seat's side: the normal player until the solver can take over.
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
    const std::vector<PokeList> candidates = hard::candidatesFor(view);
    if (candidates.empty()) return {};
    if (const PokeList* obvious = hard::obviousPlay(view, candidates)) return *obvious;
    const int deals =
        hard::dealsPer(static_cast<int>(candidates.size()), budget.playouts, budget.minDeals, budget.maxDeals);
    Playouts playouts(view.seat(), budget);
    const std::vector<hard::Tally> tally =
        hard::tryCandidates(hard::Dealer(view, budget.readPasses), candidates, deals, seed,
                            [&playouts](Game& g) { return playouts.playOut(g); });
    return candidates[hard::choose(view, candidates, tally)];
}

double landlordEstimate(const PokeList& hand, uint64_t seed, const Budget& budget) {
    if (hand.size() != 17 || budget.bidDeals <= 0) return 0;  // an estimate is of the 17 dealt cards
    hard::BidDealer dealer(hand);
    hard::SeededBombDraw bombs(seed);
    Playouts playouts(0, budget);
    long total = 0;
    for (int d = 0; d < budget.bidDeals; ++d) {
        hard::Rng rng(hard::mix(seed, static_cast<uint64_t>(d)));
        bombs.reseed(rng.next());
        Game g = dealer.deal(rng);
        total += playouts.playOut(g).points;
    }
    return static_cast<double>(total) / budget.bidDeals / 2.0;
}

int decideBid(const hard::BidView& view, uint64_t seed, const Budget& budget) {
    return hard::bidFor(landlordEstimate(view.hand, seed, budget), view.highestBid);
}

}  // namespace expert
