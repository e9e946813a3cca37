// The dialogs through the game command, as a player's script drives it: taps by tag path into
// the open dialog, the back key, and what the profile keeps afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/tools/Run.h"

namespace {

const std::string kDdz = DDZ_PATH;
const std::string kProfileTool = DDZ_PROFILE_PATH;

// The value of one key in ddz-profile's JSON ("key": value,).
std::string valueOf(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\": ");
    if (at == std::string::npos) return "<missing>";
    const size_t from = at + key.size() + 4;
    return json.substr(from, json.find_first_of(",\n}", from) - from);
}

TEST(DialogsCli, AScriptUsesAPropAndSwitchesTheVoicesThroughTheDialogs) {
    if (!std::filesystem::exists(DDZ_BINARY_DIR "/res/dialog/panel_prop.png"))
        GTEST_SKIP() << "the generated resource set is not in the build tree";
    const e2e::TempDir dir("dialogs-cli");
    ASSERT_FALSE(dir.empty());
    const std::string script = dir + "/script.txt";
    std::ofstream(script) << "wait 1\n"
                             "tap 1\n"
                             "wait 1\n"
                             "tap 10026\n"        // the props dialog
                             "wait 0.5\n"
                             "tap 90001/10005\n"  // use the double score
                             "tap 10026\n"        // the props button again, under the dim: closes the dialog
                             "wait 0.5\n"
                             "tap 10030/10033\n"  // the settings dialog
                             "wait 0.5\n"
                             "tap 90001/10008\n"  // the female voices
                             "key back\n"
                             "wait 0.5\n"
                             "tap 10026\n"        // the table answers again
                             "wait 0.5\n"
                             "key back\n"
                             "quit\n";
    const std::string profile = dir + "/profile";
    const e2e::Result run = e2e::run("cd " + dir + " && SDL_AUDIODRIVER=dummy " + kDdz + " --headless --start 1700000000 --profile " +
                                     profile + " --script " + script);
    ASSERT_EQ(run.status, 0) << run.err;
    const e2e::Result shown = e2e::run(kProfileTool + " show --profile " + profile);
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(valueOf(shown.out, "key_card6"), "0") << shown.out;
    // Used 2 s into the run: 48 hours from then.
    EXPECT_EQ(valueOf(shown.out, "key_double_score"), std::to_string(1700000002 + 172800)) << shown.out;
    EXPECT_EQ(valueOf(shown.out, "key_card5"), "1") << "one use, one prop";
    EXPECT_EQ(valueOf(shown.out, "key_voice_set_ddz"), "1");
    EXPECT_EQ(valueOf(shown.out, "key_bgmv_ddz"), "0.5") << "stored when the settings closed";
}

// A result dialog whose layout is damaged: the game that just ended is settled and stored, the
// file is named and the run ends with status 1 (not a crash at the settlement).
TEST(DialogsCli, AResultDialogThatCannotBeBuiltEndsTheRunWithTheGameStored) {
    if (!std::filesystem::exists(DDZ_BINARY_DIR "/res/dialog/panel_prop.png"))
        GTEST_SKIP() << "the generated resource set is not in the build tree";
    const char* source = std::getenv("DDZ_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "run through ctest";
    const e2e::TempDir dir("dialogs-cli-result");
    ASSERT_FALSE(dir.empty());
    std::filesystem::create_directories(dir + "/broken/res");
    std::ofstream(dir + "/broken/res/GameAccount.csb") << "{\"version\": 1\n";
    const std::string script = dir + "/script.txt";
    std::ofstream(script) << "tap 1\nwait 1\nautoplay on\nuntil end 600\nwait 5\nquit\n";
    const struct {
        long start;
        bool won;  // the first game of that start, as the table deals it
    } cases[] = {{1700000000, false}, {1700000002, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        const std::string profile = dir + "/profile" + std::to_string(c.start);
        const e2e::Result run = e2e::run("SDL_AUDIODRIVER=dummy DDZ_RESOURCE_PATH=" + dir + "/broken:" + DDZ_BINARY_DIR +
                                         ":" + source + " " + kDdz + " --headless --start " + std::to_string(c.start) +
                                         " --profile " + profile + " --script " + script);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("GameAccount.csb"), std::string::npos) << run.err;
        const e2e::Result shown = e2e::run(kProfileTool + " show --profile " + profile);
        ASSERT_EQ(shown.status, 0) << shown.err;
        EXPECT_EQ(valueOf(shown.out, "key_win"), c.won ? "1" : "0") << shown.out;
        EXPECT_EQ(valueOf(shown.out, "key_lose"), c.won ? "0" : "1") << shown.out;
        const std::string score = valueOf(shown.out, "key_score");
        EXPECT_NE(score, "0") << shown.out;
        // A won game's gold is credited as the dialog would have: its score change, undoubled.
        EXPECT_EQ(valueOf(shown.out, "key_coin"), c.won ? score : "0") << shown.out;
    }
}

}  // namespace
