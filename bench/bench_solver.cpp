// Cost of the exact solver on positions of real games: deals played out by the normal players,
// regenerated from fixed seeds.
//
// - Three seats: every position of those games with 20 cards or fewer in all hands. Target:
//   20 ms median and 200 ms at worst per position on one core. The same with 30 cards or
//   fewer shows how far the solver reaches (no target).
// - Two seats: the landlord against one farmer, at the first turn of each game where their
//   two hands hold 30 cards or fewer, with the other farmer taken off the table (its play, if
//   it stands, is dropped and the mover leads). Target: 1 s at worst and 256 MB.
//
// Each position is solved from an empty table (the clearing is not timed). The median,
// 90th percentile and maximum times, the nodes, and the process's peak resident memory are
// reported as counters; the slowest positions are printed to standard error.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "ai/hard/Game.h"
#include "ai/solver/Solver.h"
#include "rules/AIUtil.h"

namespace {

constexpr int kDeals = 150;

// Plays `deal` out with the normal players, calling `visit` at every turn.
template <typename Visit>
void playDeal(uint64_t deal, Visit&& visit) {
    hard::Rng rng(hard::mix(2027, deal));
    int deck[54];
    std::iota(deck, deck + 54, 0);
    for (int i = 53; i > 0; --i) std::swap(deck[i], deck[rng.below(i + 1)]);
    hard::Game g = hard::dealGame(deck, static_cast<int>(deal % 3));
    hard::SeededBombDraw draws(deal);
    for (int turn = 0; !g.over() && turn < 300; ++turn) {
        if (!visit(g)) return;
        g.apply(hard::normalPlay(g));
    }
}

int total(const hard::Game& g) { return g.hands[0].size() + g.hands[1].size() + g.hands[2].size(); }

// Every position of the games with at most `most` cards in all hands.
std::vector<solver::Position> threeSeatPositions(int most) {
    std::vector<solver::Position> out;
    for (uint64_t deal = 0; deal < kDeals; ++deal) {
        playDeal(deal, [&](const hard::Game& g) {
            if (total(g) > most) return true;
            solver::Position p;
            p.seats = 3;
            for (int s = 0; s < 3; ++s) p.hands[s] = g.hands[s];
            p.landlord = g.landlord;
            p.turn = g.toMove;
            if (const Card* c = g.toBeat()) {
                p.last = c->pokes;
                AIUtil::sort(p.last.begin(), p.last.end());
                p.lastOwner = c->personID;
            }
            out.push_back(p);
            return true;
        });
    }
    return out;
}

std::vector<solver::Position> twoSeatPositions() {
    std::vector<solver::Position> out;
    for (uint64_t deal = 0; deal < kDeals; ++deal) {
        bool taken[3] = {};
        playDeal(deal, [&](const hard::Game& g) {
            const int lord = g.landlord;
            for (int f = 0; f < 3; ++f) {
                if (f == lord || taken[f]) continue;
                const int cards = g.hands[lord].size() + g.hands[f].size();
                if (cards > 30 || (g.toMove != lord && g.toMove != f)) continue;
                taken[f] = true;
                solver::Position p;
                p.seats = 2;
                p.hands[0] = g.hands[lord];
                p.hands[1] = g.hands[f];
                p.turn = g.toMove == lord ? 0 : 1;
                if (const Card* c = g.toBeat(); c && (c->personID == lord || c->personID == f)) {
                    p.last = c->pokes;
                    AIUtil::sort(p.last.begin(), p.last.end());
                    p.lastOwner = c->personID == lord ? 0 : 1;
                }
                out.push_back(p);
            }
            return !(taken[(lord + 1) % 3] && taken[(lord + 2) % 3]);
        });
    }
    return out;
}

std::string describe(const solver::Position& p) {
    std::string s;
    for (int i = 0; i < p.seats; ++i) {
        s += i ? " | " : "";
        for (int c : p.hands[i]) s += std::to_string(c) + " ";
    }
    s += "turn " + std::to_string(p.turn);
    if (p.seats == 3) s += " landlord " + std::to_string(p.landlord);
    if (!p.last.empty()) {
        s += " last";
        for (int c : p.last) {
            s += ' ';
            s += std::to_string(c);
        }
        s += " of " + std::to_string(p.lastOwner);
    }
    return s;
}

double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void solveAll(benchmark::State& state, const std::vector<solver::Position>& all, int tableBits, bool points = false) {
    solver::Options o;
    o.tableBits = tableBits;
    solver::Solver s(o);
    std::vector<std::pair<double, std::size_t>> ms;
    double nodes = 0;
    double cards = 0;
    int wins = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            state.PauseTiming();
            s.clear();
            state.ResumeTiming();
            const auto t0 = std::chrono::steady_clock::now();
            solver::Result r;
            if (points) {
                const solver::PointsResult q = s.solvePoints(all[i]);
                r.win = q.win;
                r.nodes = q.nodes;
            } else {
                r = s.solve(all[i]);
            }
            const double t = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            ms.push_back({t, i});
            nodes += static_cast<double>(r.nodes);
            wins += r.win;
            for (int k = 0; k < all[i].seats; ++k) cards += all[i].hands[k].size();
        }
    }
    std::vector<std::pair<double, std::size_t>> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    state.counters["positions"] = static_cast<double>(all.size());
    state.counters["wins"] = wins;
    state.counters["median_ms"] = sorted[sorted.size() / 2].first;
    state.counters["p90_ms"] = sorted[sorted.size() * 9 / 10].first;
    state.counters["max_ms"] = sorted.back().first;
    state.counters["mean_nodes"] = nodes / static_cast<double>(ms.size());
    state.counters["mean_cards"] = cards / static_cast<double>(ms.size());
    state.counters["table_MB"] = static_cast<double>(s.tableBytes()) / (1024.0 * 1024.0);
    state.counters["peak_rss_MB"] = peakMegabytes();
    for (std::size_t k = sorted.size(); k-- > sorted.size() - std::min<std::size_t>(3, sorted.size());)
        std::fprintf(stderr, "  %.1f ms: %s\n", sorted[k].first, describe(all[sorted[k].second]).c_str());
}

void BM_SolveThreeSeatsTwentyCards(benchmark::State& state) {
    static const auto all = threeSeatPositions(20);
    solveAll(state, all, 20);
}
BENCHMARK(BM_SolveThreeSeatsTwentyCards)->Unit(benchmark::kMillisecond)->Iterations(1);

// No target: the outcome with its doublings, several searches of the kind above.
void BM_SolvePointsThreeSeatsTwentyCards(benchmark::State& state) {
    static const auto all = threeSeatPositions(20);
    solveAll(state, all, 20, true);
}
BENCHMARK(BM_SolvePointsThreeSeatsTwentyCards)->Unit(benchmark::kMillisecond)->Iterations(1);

// No target: how far the solver reaches for a computer player that solves sampled deals.
void BM_SolveThreeSeatsThirtyCards(benchmark::State& state) {
    static const auto all = threeSeatPositions(30);
    solveAll(state, all, 22);
}
BENCHMARK(BM_SolveThreeSeatsThirtyCards)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SolveTwoSeatsThirtyCards(benchmark::State& state) {
    static const auto all = twoSeatPositions();
    solveAll(state, all, 23);
}
BENCHMARK(BM_SolveTwoSeatsThirtyCards)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
