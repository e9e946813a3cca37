// ddz-arena as a user runs it: the report, the same figures with any number of threads, and
// usage errors.

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/tools/Run.h"

namespace {

// Each test builds a command line around this compiled-in path, runs it with e2e::run and judges
// the program by its exit status and its two output streams. The quoted arguments and the
// redirections below depend on that command going through a shell.
const std::string kArena = DDZ_ARENA_PATH;

TEST(ArenaCli, ReportsPerRoleAndOverallTheSameWithAnyThreads) {
    const e2e::Result one = e2e::run(kArena + " --deals 6 --seed 3 --threads 1 hard normal");
    ASSERT_EQ(one.status, 0) << one.err;
    const e2e::Result three = e2e::run(kArena + " --deals 6 --seed 3 --threads 3 hard normal");
    ASSERT_EQ(three.status, 0) << three.err;
    // Whole reports are compared, so a figure that depended on the order in which threads finish
    // would show here.
    EXPECT_EQ(one.out, three.out);
    EXPECT_EQ(one.out.find("hard as landlord: WP "), 0u) << one.out;
    EXPECT_NE(one.out.find("\nhard as farmers: WP "), std::string::npos) << one.out;
    const size_t last = one.out.rfind("\nhard vs normal: WP ");
    ASSERT_NE(last, std::string::npos) << one.out;
    // The expected ending is 14 characters long. The assertion above has already found a longer
    // text in the output, so the subtraction cannot wrap.
    EXPECT_EQ(one.out.substr(one.out.size() - 14), " over 6 deals\n") << one.out;
    // Another seed must change the report, otherwise the equality above could hold with the seed
    // ignored.
    EXPECT_NE(e2e::run(kArena + " --deals 6 --seed 4 --threads 1 hard normal").out, one.out);
}

// The expert plays too, and the playouts of a side change its games (and only its own: with
// the budget given to the normal player, which has none, nothing changes).
TEST(ArenaCli, ExpertAndPlayouts) {
    const e2e::Result expert = e2e::run(kArena + " --deals 2 --seed 3 --threads 2 --playouts 200 expert hard");
    ASSERT_EQ(expert.status, 0) << expert.err;
    EXPECT_NE(expert.out.find("\nexpert vs hard: WP "), std::string::npos) << expert.out;
    const std::string base = kArena + " --deals 4 --seed 3 --threads 2 hard normal";
    const std::string plain = e2e::run(base).out;
    EXPECT_EQ(e2e::run(base + " --playouts-b 50").out, plain);
    EXPECT_NE(e2e::run(base + " --playouts-a 50").out, plain);
    EXPECT_EQ(e2e::run(base + " --playouts 50").out, e2e::run(base + " --playouts-a 50").out);
}

TEST(ArenaCli, BadArgumentsAreUsageErrors) {
    // Each refused with exit status 2, one line on standard error and nothing played. Numbers
    // are read strictly: no sign, no space, nothing that wraps round into a huge count.
    for (const char* args : {"", "hard normal", "--deals 0 hard normal", "--deals x hard normal",
                             "--deals 5 hard", "--deals 5 hard master", "--deals 5 hard normal random",
                             "--deals", "--deals 5 --fast hard normal", "--deals -1 hard normal",
                             "--deals +5 hard normal", "'--deals= 5' hard normal", "--deals 5x hard normal",
                             "--deals 100000001 hard normal", "--deals 5 --seed -1 hard normal",
                             "--deals 5 '--seed= -1' hard normal", "--deals 5 --seed 0x10 hard normal",
                             "--deals 5 --seed 18446744073709551616 hard normal",
                             "--deals 5 --threads 0 hard normal", "--deals 5 --threads 257 hard normal",
                             "--deals 5 --threads '' hard normal", "--deals 5 --help=1 hard normal",
                             "--deals 5 --playouts 0 hard normal", "--deals 5 --playouts-a 10000001 hard normal",
                             "--deals 5 --playouts-b x hard normal", "--deals 5 --playouts -3 expert normal"}) {
        const e2e::Result r = e2e::run(kArena + " " + args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.err.find("ddz-arena: "), 0u) << args << ": " << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << args << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << args;
    }
    const e2e::Result help = e2e::run(kArena + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--deals N"), std::string::npos);
}

TEST(ArenaCli, LostOutputIsAnError) {
    // Writes to /dev/full fail as on a full disk, while >&- starts the program with standard
    // output closed.
    for (const char* redirect : {"> /dev/full", ">&-"}) {
        const e2e::Result r = e2e::run(kArena + " --deals 2 --threads 1 normal random " + redirect);
        EXPECT_EQ(r.status, 1) << redirect;
        EXPECT_NE(r.err.find("ddz-arena: cannot write to standard output"), std::string::npos) << redirect << r.err;
    }
}

}  // namespace
