// ddz-selfplay at the real table, as a user runs it: the same games as --bare, run from a folder
// that is not the source tree.

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/tools/Run.h"

namespace {

const std::string kSelfplay = DDZ_SELFPLAY_PATH;

TEST(SelfplayTableCli, TheRealTableWritesTheBareLogByteForByte) {
    const e2e::TempDir dir("selfplay-table");
    ASSERT_FALSE(dir.empty());
    for (const char* start : {"1700000000", "1234567890"}) {
        const std::string common = " --games 40 --start " + std::string(start) + " --log ";
        const e2e::Result real = e2e::run("cd " + dir + " && " + kSelfplay + common + dir + "/real.jsonl");
        const e2e::Result bare = e2e::run("cd " + dir + " && " + kSelfplay + common + dir + "/bare.jsonl --bare");
        ASSERT_EQ(real.status, 0) << real.err;
        ASSERT_EQ(bare.status, 0) << bare.err;
        const std::string realLog = e2e::readFile(dir + "/real.jsonl");
        EXPECT_FALSE(realLog.empty());
        EXPECT_EQ(realLog, e2e::readFile(dir + "/bare.jsonl")) << "start " << start;
        // The summary lines agree but for the speed.
        EXPECT_EQ(real.out.substr(0, real.out.rfind(',')), bare.out.substr(0, bare.out.rfind(',')));
    }
}

}  // namespace
