#include "ai/expert/ExpertPlayer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "ai/hard/Choice.h"
#include "ai/hard/Dealer.h"
#include "ai/hard/Game.h"
#include "ai/hard/HardPlayer.h"
#include "ai/hard/Moves.h"
#include "rules/AIUtil.h"
#include "ai/hard/Rng.h"
#include "ai/hard/Trials.h"
#include "ai/solver/Solver.h"

namespace expert {

using hard::Game;

int surprises(const hard::SeatView& view, const Game& now, bool partnerToo) {
    Game g;
    g.landlord = view.landlord();
    g.toMove = view.landlord();
    for (int s = 0; s < 3; ++s) g.hands[s] = now.hands[s];
    const std::vector<hard::Event>& history = view.history();
    for (const hard::Event& e : history) g.hands[e.seat].append(e.cards.begin(), e.cards.end());
    for (PokeList& h : g.hands) AIUtil::sort(h.begin(), h.end());
    const bool meLandlord = view.seat() == view.landlord();
    int missed = 0;
    for (const hard::Event& e : history) {
        if (g.over() || e.seat != g.toMove) break;  // a view that check() refuses
        const bool opponent = meLandlord || e.seat == view.landlord();
        if (e.seat != view.seat() && (opponent || partnerToo)) {
            PokeList model = hard::normalPlay(g);
            PokeList laid = e.cards;
            std::sort(model.begin(), model.end());
            std::sort(laid.begin(), laid.end());
            if (!(model == laid)) ++missed;
        }
        g.apply(e.cards);
    }
    return missed;
}

namespace {

using hard::Outcome;

// The plays and passes in the history of `view` that surprises() compares with the model.
int modelledPlays(const hard::SeatView& view, bool partnerToo) {
    const bool meLandlord = view.seat() == view.landlord();
    int n = 0;
    for (const hard::Event& e : view.history())
        if (e.seat != view.seat() && (meLandlord || e.seat == view.landlord() || partnerToo)) ++n;
    return n;
}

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

// The deals a decision plays its candidates on: `deals` of them, drawn from
// deals * budget.inferProposals proposals of the dealer in proportion to how well each
// proposal explains what the other seats did (a weight below 1 per play the model would not
// have made), by systematic resampling. Each entry is the number of a proposal, as
// Rng(mix(seed, number)) deals it again; a proposal may be drawn more than once.
std::vector<uint64_t> chooseDeals(const hard::SeatView& view, const hard::Dealer& dealer, int deals, uint64_t seed,
                                  const Budget& budget) {
    std::vector<uint64_t> chosen;
    if (budget.inferProposals <= 1 || view.history().empty()) {
        for (int d = 0; d < deals; ++d) chosen.push_back(static_cast<uint64_t>(d));
        return chosen;
    }
    const int proposals = deals * budget.inferProposals;
    std::vector<double> weight(proposals);
    double total = 0;
    {
        hard::SeededBombDraw bombs(hard::mix(seed, 0x1f));
        for (int d = 0; d < proposals; ++d) {
            hard::Rng rng(hard::mix(seed, static_cast<uint64_t>(d)));
            const Game g = dealer.deal(rng);
            bombs.reseed(rng.next());
            weight[d] = surprises(view, g, budget.inferPartner);  // the misses, weighed below
        }
    }
    // How closely the model follows these seats: the share of their plays that even the
    // proposal explaining them best leaves unexplained. Near none, the model is trusted and a
    // play it would not have made counts heavily against a deal; the more it misses, the
    // lighter each miss weighs.
    double fewest = proposals > 0 ? weight[0] : 0;
    for (const double w : weight) fewest = std::min(fewest, w);
    const int modelled = modelledPlays(view, budget.inferPartner);
    const double missShare = modelled > 0 ? fewest / modelled : 0;
    const double t = std::min(1.0, missShare / budget.looseMissShare);
    const double perMiss = budget.sharpWeight + (budget.looseWeight - budget.sharpWeight) * t;
    for (double& w : weight) {
        w = std::pow(perMiss, w);
        total += w;
    }
    hard::Rng rng(hard::mix(seed, 0x2f));
    const double step = total / deals;
    double at = step * (static_cast<double>(rng.next() >> 11) / 9007199254740992.0);
    double sum = 0;
    for (int d = 0; d < proposals && static_cast<int>(chosen.size()) < deals; ++d) {
        sum += weight[d];
        while (at < sum && static_cast<int>(chosen.size()) < deals) {
            chosen.push_back(static_cast<uint64_t>(d));
            at += step;
        }
    }
    while (static_cast<int>(chosen.size()) < deals) chosen.push_back(static_cast<uint64_t>(proposals - 1));
    return chosen;
}

}  // namespace

PokeList decidePlay(const hard::SeatView& view, uint64_t seed, const Budget& budget) {
    const std::vector<PokeList> candidates = hard::candidatesFor(view);
    if (candidates.empty()) return {};
    if (const PokeList* obvious = hard::obviousPlay(view, candidates)) return *obvious;
    const int deals =
        hard::dealsPer(static_cast<int>(candidates.size()), budget.playouts, budget.minDeals, budget.maxDeals);
    Playouts playouts(view.seat(), budget);
    const hard::Dealer dealer(view, budget.readPasses);
    const std::vector<uint64_t> chosen = chooseDeals(view, dealer, deals, seed, budget);
    // Every candidate meets the same deal and the same bomb draws, so the comparison is
    // between plays, not between lucky deals.
    hard::SeededBombDraw bombs(seed);
    std::vector<hard::Tally> tally(candidates.size());
    for (const uint64_t d : chosen) {
        hard::Rng rng(hard::mix(seed, d));
        const Game dealt = dealer.deal(rng);
        const uint64_t playoutSeed = rng.next();
        for (std::size_t c = 0; c < candidates.size(); ++c) {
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
