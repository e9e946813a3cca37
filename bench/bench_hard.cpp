// Cost of one decision of the hard player, on positions of games the normal players play
// (leads and answers at every stage of the game), and of its bid. Target: 100 ms median and
// 300 ms at worst per decision on one core; the median and maximum over the positions are
// reported as the benchmark's aggregates.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "ai/hard/Game.h"
#include "ai/hard/HardPlayer.h"

namespace {

// The time this thread has run, in milliseconds: a decision's cost on one core, whatever else
// the machine runs meanwhile.
double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Views of seat `landlord + k` at every third turn of games among normal players.
std::vector<hard::SeatView> positions() {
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

const std::vector<hard::SeatView>& table() {
    static const auto all = positions();
    return all;
}

// One iteration decides every position once, timing each decision by hand (the thread's
// own time) so that the per-decision median and worst case come out as counters.
void BM_HardDecision(benchmark::State& state) {
    const auto& all = table();
    std::vector<double> ms;
    for (auto _ : state) {
        for (size_t i = 0; i < all.size(); ++i) {
            const double t0 = threadMs();
            benchmark::DoNotOptimize(hard::decidePlay(all[i], i));
            ms.push_back(threadMs() - t0);
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["positions"] = static_cast<double>(all.size());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
    state.counters["max_ms"] = ms.back();
}
BENCHMARK(BM_HardDecision)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HardBid(benchmark::State& state) {
    const auto& all = table();
    size_t i = 0;
    for (auto _ : state) {
        hard::BidView v;
        v.hand = all[i % all.size()].hand();
        while (v.hand.size() > 17) v.hand.pop_back();
        benchmark::DoNotOptimize(hard::decideBid(v, i++));
    }
}
BENCHMARK(BM_HardBid)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
