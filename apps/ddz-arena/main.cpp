// ddz-arena --deals N [--seed S] [--threads T] A B
//
// Plays N duplicate deals between the players A and B (each normal, hard or random) and
// prints A's win share (WP) and mean points (ADP) as landlord, as farmers and overall, with
// 95 % intervals. Progress goes to the standard error.

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "apps/ddz-arena/Arena.h"

namespace {

const char* const kUsage =
    "usage: ddz-arena --deals N [--seed S] [--threads T] A B   (A, B: normal, hard or random)\n";

int usage(const std::string& why) {
    std::fprintf(stderr, "ddz-arena: %s\n%s", why.c_str(), kUsage);
    return 2;
}

// A whole decimal number in [lo, hi], nothing else.
bool parseNumber(const char* text, uint64_t lo, uint64_t hi, uint64_t* out) {
    if (!text || !*text || *text == '-' || *text == '+') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text, &end, 10);
    if (errno || *end || v < lo || v > hi) return false;
    *out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t deals = 0, seed = 1, threads = std::thread::hardware_concurrency();
    if (threads == 0) threads = 1;
    bool haveDeals = false;
    std::vector<std::string> players;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("%s", kUsage);
            return 0;
        }
        if (arg == "--deals" || arg == "--seed" || arg == "--threads") {
            if (i + 1 >= argc) return usage(arg + " needs a value");
            const char* value = argv[++i];
            bool ok = false;
            if (arg == "--deals") ok = haveDeals = parseNumber(value, 1, 100000000, &deals);
            if (arg == "--seed") ok = parseNumber(value, 0, UINT64_MAX, &seed);
            if (arg == "--threads") ok = parseNumber(value, 1, 256, &threads);
            if (!ok) return usage("bad value for " + arg + ": '" + value + "'");
        } else if (!arg.empty() && arg[0] == '-') {
            return usage("unknown option '" + arg + "'");
        } else {
            players.push_back(arg);
        }
    }
    if (!haveDeals) return usage("--deals N is required");
    if (players.size() != 2) return usage("give exactly two players");
    arena::Kind a, b;
    if (!arena::parseKind(players[0], &a)) return usage("unknown player '" + players[0] + "'");
    if (!arena::parseKind(players[1], &b)) return usage("unknown player '" + players[1] + "'");

    std::vector<arena::DealOutcome> results(deals);
    std::atomic<uint64_t> next{0}, done{0};
    auto work = [&] {
        for (uint64_t i = next++; i < deals; i = next++) {
            results[i] = arena::playDeal(a, b, seed, i);
            const uint64_t d = ++done;
            if (deals >= 20 && d % (deals / 10) == 0)
                std::fprintf(stderr, "ddz-arena: %llu of %llu deals\n", static_cast<unsigned long long>(d),
                             static_cast<unsigned long long>(deals));
        }
    };
    std::vector<std::thread> pool;
    for (uint64_t t = 1; t < threads && t < deals; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();

    uint64_t bad = 0;
    for (const arena::DealOutcome& r : results)
        if (!r.ok) ++bad;
    for (const std::string& l : arena::report(a, b, results)) std::printf("%s\n", l.c_str());
    if (bad) {
        std::fprintf(stderr, "ddz-arena: %llu deals had an illegal play or a game without end\n",
                     static_cast<unsigned long long>(bad));
        return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
