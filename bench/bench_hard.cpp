// Cost of one decision of the hard player, on positions of games the normal players play
// (leads and answers at every stage of the game), and of its bid. Target: 100 ms median and
// 300 ms at worst per decision on one core; the median and maximum over the positions are
// reported as the benchmark's counters.

#include "ai/hard/HardPlayer.h"
#include "bench/DecisionPositions.h"

namespace {

void BM_HardDecision(benchmark::State& state) {
    bench_decisions::timeDecisions(state, [](const hard::SeatView& v, uint64_t seed) { return hard::decidePlay(v, seed); });
}
BENCHMARK(BM_HardDecision)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HardBid(benchmark::State& state) {
    bench_decisions::timeBids(state, [](const hard::BidView& v, uint64_t seed) { return hard::decideBid(v, seed); });
}
BENCHMARK(BM_HardBid)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
