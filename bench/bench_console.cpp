// Console throughput: requests per second through the console's request handling (parse,
// checks, the rules or the computer player, the response line), for classify and for follow;
// and the input loop's cost per byte for one line as long as N, read in pieces.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "apps/ddz-engine/Console.h"
#include "rules/AIUtil.h"
#include "rules/AnalyzePoke.h"

namespace {

// Writes the cards as a JSON array without spaces: 3, 17 and 40 become [3,17,40], and an empty
// list becomes [].
std::string list(const PokeList& cards) {
    std::string s = "[";
    for (int i = 0; i < cards.size(); ++i) {
        if (i) s += ',';
        s += std::to_string(cards[i]);
    }
    s += ']';
    return s;
}

struct Deal {
    PokeList hands[3];
};

std::vector<Deal> deals(int count) {
    // A fixed seed makes the deals repeat from run to run. The deck is not put back in order
    // between deals; each shuffle starts from the previous one.
    std::mt19937 rng(7);
    int deck[54];
    for (int i = 0; i < 54; ++i) deck[i] = i;
    std::vector<Deal> out(static_cast<std::size_t>(count));
    for (Deal& d : out) {
        std::shuffle(deck, deck + 54, rng);
        for (int s = 0; s < 3; ++s) {
            // Seat s takes slots 17s to 17s + 16, so seat 2 has 34 to 50, and slots 51 to 53 go to
            // nobody.
            d.hands[s] = PokeList(deck + 17 * s, deck + 17 * s + 17);
            AIUtil::sort(d.hands[s].begin(), d.hands[s].end());
        }
    }
    return out;
}

// Every combination the analysis cuts from a hand: the plays games lay.
std::vector<PokeList> combos(PokeList hand) {
    AnalyzePoke a;
    a.setPokes(&hand);
    std::vector<PokeList> out;
    for (const ComboList* l : {&a.zhadan(), &a.sanshun(), &a.shuangshun(), &a.sanzhang(),
                               &a.danshun(), &a.duipai(), &a.danpai()})
        for (const PokeList& c : *l) out.push_back(c);
    return out;
}

std::vector<std::string> classifyLines() {
    std::vector<std::string> lines;
    for (const Deal& d : deals(500))
        for (const PokeList& c : combos(d.hands[0]))
            lines.push_back(R"({"op":"classify","cards":)" + list(c) + "}");
    return lines;
}

std::vector<std::string> followLines() {
    std::mt19937 rng(11);
    std::vector<std::string> lines;
    for (const Deal& d : deals(500)) {
        const int owner = static_cast<int>(rng() % 3);
        // Adds 1 or 2 to the owner, so the answering seat is never the one that laid the cards:
        // owner 2 with an offset of 2 gives seat 1.
        const int seat = (owner + 1 + static_cast<int>(rng() % 2)) % 3;
        const std::vector<PokeList> plays = combos(d.hands[owner]);
        // The remainder needs at least one combination, which holds as long as the analysis cuts
        // something from a 17-card hand.
        const PokeList& last = plays[rng() % plays.size()];
        lines.push_back(R"({"op":"follow","seat":)" + std::to_string(seat) + R"(,"hands":[)" +
                        list(d.hands[0]) + "," + list(d.hands[1]) + "," + list(d.hands[2]) +
                        R"(],"boss":)" + std::to_string(rng() % 3) + R"(,"last":{"seat":)" +
                        std::to_string(owner) + R"(,"cards":)" + list(last) +
                        R"(},"time":1700000000})");
    }
    return lines;
}

// One console serves the whole loop, and the output string is cleared rather than recreated, so
// its buffer can be reused. The lines are taken in turn and must not be empty, since lines[0] is
// read before any check.
void run(benchmark::State& state, const std::vector<std::string>& lines) {
    console::Console console;
    std::string out;
    std::size_t i = 0;
    for (auto _ : state) {
        out.clear();
        console.handle(lines[i], out);
        benchmark::DoNotOptimize(out.data());
        if (++i == lines.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["requests/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ConsoleClassify(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the
    // iteration count; the requests are built once, outside the timed loop.
    static const std::vector<std::string> lines = classifyLines();
    run(state, lines);
}
BENCHMARK(BM_ConsoleClassify);

void BM_ConsoleFollow(benchmark::State& state) {
    static const std::vector<std::string> lines = followLines();
    run(state, lines);
}
BENCHMARK(BM_ConsoleFollow);

// One hostile line of N distinct keys (the duplicate-name check) or of an id nested N deep:
// the time per byte must stay flat as N grows.
// The same line again and again, its cost per byte against N.
void handleRepeatedly(benchmark::State& state, const std::string& line) {
    console::Console console;
    std::string out;
    for (auto _ : state) {
        out.clear();
        console.handle(line, out);
        benchmark::DoNotOptimize(out.data());
    }
    // Bytes are counted from the request line only. The complexity value is N, the number of keys
    // or the depth, not the length of the line.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
    state.SetComplexityN(state.range(0));
}

void BM_ConsoleManyKeys(benchmark::State& state) {
    // For N = 2 the line is {"op":"value","code":1,"key0":0,"key1":0}: a valid request whose extra
    // names all differ, so a duplicate check has to go through all of them.
    std::string line = R"({"op":"value","code":1)";
    for (int64_t i = 0; i < state.range(0); ++i) line += ",\"key" + std::to_string(i) + "\":0";
    line += '}';
    handleRepeatedly(state, line);
}
BENCHMARK(BM_ConsoleManyKeys)->RangeMultiplier(8)->Range(1000, 512000)->Complexity();

void BM_ConsoleDeepId(benchmark::State& state) {
    const auto depth = static_cast<std::size_t>(state.range(0));
    const std::string line =
        R"({"op":"value","code":1,"id":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
    handleRepeatedly(state, line);
}
BENCHMARK(BM_ConsoleDeepId)->RangeMultiplier(8)->Range(1000, 512000)->Complexity();

// One request of N bytes (a long string member) through the whole input loop, read from a
// file in the pieces a pipe would give: the time per byte must stay flat as N grows.
void BM_ServeLongLine(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    std::string line = R"({"op":"value","code":1,"pad":")";
    line.append(size - line.size() - 3, 'x');
    line += "\"}\n";
    std::FILE* file = std::tmpfile();
    const int null = ::open("/dev/null", O_WRONLY);
    if (!file || null < 0 || std::fwrite(line.data(), 1, line.size(), file) != line.size() || std::fflush(file) != 0) {
        state.SkipWithError("cannot write the request to a temporary file");
        return;
    }
    const int in = ::fileno(file);
    for (auto _ : state) {
        if (::lseek(in, 0, SEEK_SET) != 0 || console::serve(in, null) != 0) {
            state.SkipWithError("the console failed");
            break;
        }
    }
    ::close(null);
    std::fclose(file);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ServeLongLine)->RangeMultiplier(8)->Range(1 << 20, 64 << 20)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
