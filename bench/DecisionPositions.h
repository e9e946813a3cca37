#pragma once
// What the hard and expert players' decision benchmarks share: views of the seat to move at
// every third turn of 12 seeded games among normal players (leads and answers at every stage
// of the game), and a timing loop that reports the median and worst decision.

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "ai/hard/Game.h"

namespace bench_decisions {

inline std::vector<hard::SeatView> positions() {
    std::vector<hard::SeatView> out;
    for (uint64_t deal = 0; deal < 12; ++deal) {
        hard::Rng rng(hard::mix(77, deal));
        int deck[54];
        std::iota(deck, deck + 54, 0);
        for (int i = 53; i > 0; --i) std::swap(deck[i], deck[rng.below(i + 1)]);
        PokeList bottom;
        hard::Game g = hard::dealGame(deck, static_cast<int>(deal % 3), &bottom);
        g.record = true;
        hard::SeededBombDraw draws(deal);
        for (int turn = 0; !g.over() && turn < 200; ++turn) {
            if (turn % 3 == 0) out.push_back(g.viewFor(g.toMove, bottom));
            g.apply(hard::normalPlay(g));
        }
    }
    return out;
}

inline const std::vector<hard::SeatView>& table() {
    static const auto all = positions();
    return all;
}

// The time this thread has run, in milliseconds: a decision's cost on one core, whatever else
// the machine runs meanwhile.
inline double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// One iteration decides every position once with decide(view, seed), timing each decision
// by hand (the thread's own time) so that the per-decision median and worst case come out as
// counters.
template <typename Decide>
void timeDecisions(benchmark::State& state, Decide decide) {
    const auto& all = table();
    std::vector<double> ms;
    for (auto _ : state) {
        for (size_t i = 0; i < all.size(); ++i) {
            const double t0 = threadMs();
            benchmark::DoNotOptimize(decide(all[i], static_cast<uint64_t>(i)));
            ms.push_back(threadMs() - t0);
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["positions"] = static_cast<double>(all.size());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
    state.counters["max_ms"] = ms.back();
}

// A bid for each position's hand cut to 17 cards, one per iteration.
template <typename Bid>
void timeBids(benchmark::State& state, Bid bid) {
    const auto& all = table();
    size_t i = 0;
    for (auto _ : state) {
        hard::BidView v;
        v.hand = all[i % all.size()].hand();
        while (v.hand.size() > 17) v.hand.pop_back();
        benchmark::DoNotOptimize(bid(v, i++));
    }
}

}  // namespace bench_decisions
