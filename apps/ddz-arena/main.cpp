// ddz-arena --deals N [--seed S] [--threads T] [--playouts N] [--playouts-a N] [--playouts-b N] A B
//
// Plays N duplicate deals between the players A and B (each normal, hard, expert or random) and
// prints A's win share (WP) and mean points (ADP) as landlord, as farmers and overall, with
// 95 % intervals. Progress goes to the standard error.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "apps/common/Cli.h"
#include "apps/ddz-arena/Arena.h"

namespace {

struct Args {
    int64_t deals = 0;
    int64_t seed = 1;
    int64_t threads = 1;
    // A field still at 0 after parsing means the option was not given, since the options accept
    // nothing below 1.
    int64_t playouts = 0, playoutsA = 0, playoutsB = 0;  // 0: each player's default
    std::vector<std::string> players;
};

// Plays every deal on a pool of threads, prints A's report and returns the exit status. The
// players and the counters are shared by reference, so all threads must have ended before it
// returns.
int play(const cli::Command& cmd, const Args& args) {
    arena::Kind ka = arena::Kind::Normal, kb = arena::Kind::Normal;
    // The option's check has already refused any other name.
    arena::parseKind(args.players[0], &ka);
    arena::parseKind(args.players[1], &kb);
    // A player's own option wins over the common one: --playouts 500 --playouts-b 2000 gives A 500
    // and B 2000. The cast cannot overflow, because the options stop at 10000000.
    const arena::Player a(ka, static_cast<int>(args.playoutsA ? args.playoutsA : args.playouts));
    const arena::Player b(kb, static_cast<int>(args.playoutsB ? args.playoutsB : args.playouts));
    const uint64_t deals = static_cast<uint64_t>(args.deals);
    const uint64_t seed = static_cast<uint64_t>(args.seed);

    // Sized before any thread starts, so each deal writes its own slot without a lock, and the
    // report sees the deals in number order whichever thread finishes first.
    std::vector<arena::DealOutcome> results(deals);
    std::atomic<uint64_t> next{0}, done{0};
    auto work = [&] {
        // The atomic increment hands each deal number to exactly one thread. Each worker stops at
        // the first number past the end, so `next` finishes above `deals`.
        for (uint64_t i = next++; i < deals; i = next++) {
            results[i] = arena::playDeal(a, b, seed, i);
            const uint64_t d = ++done;
            // The test for 20 deals comes first because below 10 the divisor would be 0. With 25
            // deals the step is 2, which gives 12 progress lines.
            if (deals >= 20 && d % (deals / 10) == 0)
                std::fprintf(stderr, "ddz-arena: %llu of %llu deals\n", static_cast<unsigned long long>(d),
                             static_cast<unsigned long long>(deals));
        }
    };
    std::vector<std::thread> pool;
    // Counting starts at 1 because the calling thread works too. With 8 threads and 3 deals, two
    // are started and the caller is the third.
    for (int64_t t = 1; t < args.threads && static_cast<uint64_t>(t) < deals; ++t) pool.emplace_back(work);
    work();
    // The results may be read only after this, and destroying a thread that was not joined would
    // end the program.
    for (std::thread& t : pool) t.join();

    uint64_t bad = 0;
    for (const arena::DealOutcome& r : results)
        if (!r.ok) ++bad;
    // The report is printed even when some deals went bad; those only change the exit status.
    for (const std::string& l : arena::report(ka, kb, results)) std::printf("%s\n", l.c_str());
    int status = cli::kOk;
    if (bad)
        status = cmd.fail(std::to_string(bad) + " deals had an illegal play or a game without end");
    return cmd.finish(status);
}

}  // namespace

int main(int argc, char** argv) {
    cli::Command cmd("ddz-arena", "Plays duplicate deals between two computer players (normal, hard, expert or "
                                  "random) "
                                  "and prints the first one's win share and mean points.");
    return cmd.run([&] {
        CLI::App& app = cmd.app();
        Args args;
        const unsigned cores = std::thread::hardware_concurrency();
        // The library returns 0 when it cannot tell the number of cores.
        args.threads = cores == 0 ? 1 : cores;
        cmd.integer(app, "--deals", args.deals, 1, 100000000, "number of deals, each played both ways")->required();
        cmd.integer(app, "--seed", args.seed, 0, std::numeric_limits<int64_t>::max(),
                    "seed the deals follow from (default 1)");
        cmd.integer(app, "--threads", args.threads, 1, 256, "threads playing the deals (default: every core)");
        cmd.integer(app, "--playouts", args.playouts, 1, 10000000,
                    "playouts per decision of the hard and expert players (default: each one's own)");
        cmd.integer(app, "--playouts-a", args.playoutsA, 1, 10000000, "the same for player A alone");
        cmd.integer(app, "--playouts-b", args.playoutsB, 1, 10000000, "the same for player B alone");
        app.add_option("players", args.players, "the two players A and B: normal, hard, expert or random")
            ->required()
            ->expected(2)
            ->type_name("A B")
            ->check(CLI::IsMember({"normal", "hard", "expert", "random"}));
        if (const auto status = cmd.parse(argc, argv)) return *status;
        return play(cmd, args);
    });
}
