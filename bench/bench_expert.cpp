// Cost of one decision of the expert player, on the positions of the hard player's benchmark
// (leads and answers at every stage of games the normal players play, the end games the
// solver finishes among them), and of its bid. Target: 100 ms median and 300 ms at worst per
// decision on one core; the median and maximum over the positions are reported as the
// benchmark's counters.

#include "ai/expert/ExpertPlayer.h"
#include "bench/DecisionPositions.h"

namespace {

void BM_ExpertDecision(benchmark::State& state) {
    bench_decisions::timeDecisions(state,
                                   [](const hard::SeatView& v, uint64_t seed) { return expert::decidePlay(v, seed); });
}
BENCHMARK(BM_ExpertDecision)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExpertBid(benchmark::State& state) {
    bench_decisions::timeBids(state, [](const hard::BidView& v, uint64_t seed) { return expert::decideBid(v, seed); });
}
BENCHMARK(BM_ExpertBid)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
