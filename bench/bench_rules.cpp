// Cost of the card rules: one classification of plays as games lay them, one full analysis of a
// dealt hand.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "rules/AIUtil.h"
#include "rules/AnalyzePoke.h"

namespace {

// Deals from one 54-card deck that is reshuffled, not rebuilt, for each hand: a hand is the first
// size cards, so its cards are distinct and size must not exceed 54. The fixed seed makes repeated
// runs of the same build measure the same hands.
std::vector<PokeList> dealtHands(int count, int size) {
    std::mt19937 rng(42);
    std::vector<PokeList> hands;
    int deck[54];
    for (int i = 0; i < 54; ++i) deck[i] = i;
    for (int h = 0; h < count; ++h) {
        std::shuffle(deck, deck + 54, rng);
        PokeList hand(deck, deck + size);
        AIUtil::sort(hand.begin(), hand.end());
        hands.push_back(hand);
    }
    return hands;
}

// Plays as they come up in games: every combination the analysis cuts from dealt hands, plus
// the planes, fours-with-two and kickers the players build from them.
std::vector<PokeList> typicalPlays() {
    std::vector<PokeList> plays;
    // The loop takes each hand by value because setPokes wants a pointer to a list it may change.
    for (PokeList hand : dealtHands(2000, 17)) {
        AnalyzePoke a;
        a.setPokes(&hand);
        const ComboList* lists[] = {&a.zhadan(),  &a.sanshun(), &a.shuangshun(), &a.sanzhang(),
                                    &a.danshun(), &a.duipai(),  &a.danpai()};
        for (const ComboList* list : lists)
            for (const PokeList& c : *list) plays.push_back(c);
        for (const PokeList& triple : a.sanzhang()) {
            if (!a.danpai().empty()) {
                PokeList p = triple;
                // The kicker lands at the end of the list, so the play is sorted again before it
                // is stored. The test above guards the index, as a hand may leave no single cards.
                p.push_back(a.danpai()[0][0]);
                AIUtil::sort(p.begin(), p.end());
                plays.push_back(p);
            }
            if (!a.duipai().empty()) {
                PokeList p = triple;
                p.append(a.duipai()[0].begin(), a.duipai()[0].end());
                AIUtil::sort(p.begin(), p.end());
                plays.push_back(p);
            }
        }
        for (const PokeList& run : a.sanshun()) {
            // A run holds size / 3 triples and takes one single card for each. A run of 6 cards
            // needs two singles and becomes a play of 8; with only one single left, no winged play
            // is made.
            if (a.danpai().size() >= run.size() / 3) {
                PokeList p = run;
                for (int i = 0; i < run.size() / 3; ++i) p.push_back(a.danpai()[i][0]);
                AIUtil::sort(p.begin(), p.end());
                plays.push_back(p);
            }
        }
    }
    // Mixes the plays, which were collected hand by hand and kind by kind, so that neighbouring
    // iterations do not classify similar ones. The seed is fixed to keep the order repeatable.
    std::shuffle(plays.begin(), plays.end(), std::mt19937(1));
    return plays;
}

void BM_ClassifyTypicalPlay(benchmark::State& state) {
    const std::vector<PokeList> plays = typicalPlays();
    size_t i = 0;
    for (auto _ : state) {
        const PokeList& p = plays[i];
        benchmark::DoNotOptimize(AIUtil::getPokeType(p.begin(), p.end()));
        // Wraps by comparison, which spares the timed loop a division. The list must not be empty,
        // since plays[i] is read first.
        if (++i == plays.size()) i = 0;
    }
    state.counters["plays"] = static_cast<double>(plays.size());
}
BENCHMARK(BM_ClassifyTypicalPlay);

// Builds a new Card in every iteration, so the figure covers its construction and setPokes as well
// as getValue.
void BM_ClassifyAndRank(benchmark::State& state) {
    const std::vector<PokeList> plays = typicalPlays();
    size_t i = 0;
    for (auto _ : state) {
        Card c;
        c.setPokes(plays[i]);
        benchmark::DoNotOptimize(c.getValue());
        if (++i == plays.size()) i = 0;
    }
}
BENCHMARK(BM_ClassifyAndRank);

// A full analysis of dealt hands of state.range(0) cards, sort included.
void BM_FullAnalysis(benchmark::State& state) {
    const std::vector<PokeList> hands = dealtHands(4096, static_cast<int>(state.range(0)));
    size_t i = 0;
    PokeList hand;
    for (auto _ : state) {
        // Works on a copy, so the dealt hands stay as they were for the next pass through them.
        // The copy is part of the measured time.
        hand = hands[i];
        AnalyzePoke a;
        a.setPokes(&hand);
        benchmark::DoNotOptimize(a.remainCount());
        if (++i == hands.size()) i = 0;
    }
}
BENCHMARK(BM_FullAnalysis)->Arg(17)->Arg(20);

}  // namespace

BENCHMARK_MAIN();
