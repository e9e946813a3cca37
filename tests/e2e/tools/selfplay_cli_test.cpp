// ddz-selfplay as a user runs it: the log file, the summary line, the profile, bad arguments.

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/tools/Run.h"

namespace {

const std::string kSelfplay = DDZ_SELFPLAY_PATH;

int countLines(const std::string& text, const std::string& containing) {
    int n = 0;
    for (size_t at = 0; (at = text.find(containing, at)) != std::string::npos; ++at) ++n;
    return n;
}

TEST(SelfplayCli, TheSameStartWritesTheSameLogTwice) {
    const e2e::TempDir dir("selfplay");
    ASSERT_FALSE(dir.empty());
    for (const char* name : {"a", "b"}) {
        const e2e::Result r = e2e::run(kSelfplay + " --games 20 --start 1700000000 --bare --log " + dir + "/" + name + ".jsonl");
        ASSERT_EQ(r.status, 0) << r.err;
        // One summary line, ending with the games per second.
        EXPECT_EQ(r.out.find("20 games, "), 0u) << r.out;
        EXPECT_EQ(r.out.rfind(" games/s\n"), r.out.size() - 9) << r.out;
    }
    const std::string a = e2e::readFile(dir + "/a.jsonl");
    EXPECT_EQ(a, e2e::readFile(dir + "/b.jsonl"));
    EXPECT_EQ(countLines(a, "{\"event\":\"game\""), 20);
    EXPECT_EQ(countLines(a, "{\"event\":\"end\""), 20);
}

TEST(SelfplayCli, TheLogOnStandardOutputLeavesTheSummaryToStandardError) {
    const e2e::Result r = e2e::run(kSelfplay + " --games 2 --start 1700000000 --log -");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("{\"event\":\"game\",\"index\":0,\"time\":1700000000}\n"), 0u);
    EXPECT_EQ(countLines(r.out, "{\"event\":\"end\""), 2);
    EXPECT_NE(r.err.find("2 games, "), std::string::npos) << r.err;
}

TEST(SelfplayCli, TheProfileCarriesOverFromRunToRun) {
    const e2e::TempDir dir("selfplay-profile");
    ASSERT_EQ(e2e::run(kSelfplay + " --games 3 --start 1700000000 --bare --profile " + dir).status, 0);
    const e2e::Result second = e2e::run(kSelfplay + " --games 2 --start 1700100000 --bare --profile " + dir + " --log -");
    ASSERT_EQ(second.status, 0) << second.err;
    // The last end event reports the counts of all five games.
    const size_t last = second.out.rfind("\"profile\":");
    ASSERT_NE(last, std::string::npos);
    const std::string tail = second.out.substr(last);
    const int win = std::stoi(tail.substr(tail.find("\"win\":") + 6));
    const int lose = std::stoi(tail.substr(tail.find("\"lose\":") + 7));
    EXPECT_EQ(win + lose, 5) << tail;
}

TEST(SelfplayCli, BadArgumentsAreUsageErrors) {
    for (const char* args : {"", "--games", "--games x", "--games 0", "--games 3 --start -5", "--games 3 --frobnicate",
                             "--games 3 extra", "--games 3 --level expert"}) {
        const e2e::Result r = e2e::run(kSelfplay + " " + args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(countLines(r.err, "\n"), 1) << args << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << args;
    }
    const e2e::Result help = e2e::run(kSelfplay + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--games"), std::string::npos);
}

TEST(SelfplayCli, AnUnwritableLogIsAnError) {
    const e2e::Result r = e2e::run(kSelfplay + " --games 1 --log /nonexistent-dir/x.jsonl");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write the log"), std::string::npos) << r.err;
}

}  // namespace
