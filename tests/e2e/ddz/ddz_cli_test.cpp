// The game command run as a player's script runs it: headless, on the virtual clock, with the
// generated resources of the build tree.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/tools/Run.h"

namespace {

const std::string kDdz = DDZ_PATH;
const std::string kSelfplay = DDZ_SELFPLAY_PATH;

// Headless runs need no display and no sound card.
const std::string kEnv = "SDL_AUDIODRIVER=dummy ";

std::string writeScript(const e2e::TempDir& dir, const std::string& text) {
    std::string path = dir + "/script.txt";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string firstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

// The games need the generated pictures and sounds of the build tree.
bool resourcesBuilt() {
    return std::filesystem::exists(DDZ_BINARY_DIR "/res/Resources/game_scene_btn/game_scene_btn0.plist") &&
           std::filesystem::exists(DDZ_BINARY_DIR "/res/cardList.plist");
}
#define NEEDS_RESOURCES() \
    if (!resourcesBuilt()) GTEST_SKIP() << "the generated resource set is not in the build tree"

TEST(DdzCli, UsageErrorsAreOneLineAndStatusTwo) {
    for (const char* args : {"--size 0x750", "--size 1125", "--size 1125x750x3", "--headless", "--start -3",
                             "--no-such-option"}) {
        e2e::Result r = e2e::run(kEnv + kDdz + " " + args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << args << ": " << r.err;
        EXPECT_EQ(r.err.rfind("ddz: ", 0), 0u) << r.err;
    }
    e2e::Result help = e2e::run(kDdz + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--script"), std::string::npos);
    EXPECT_EQ(e2e::run(kDdz + " --version").status, 0);
}

TEST(DdzCli, ABadScriptLineStopsEverythingBeforeItRuns) {
    e2e::TempDir dir("ddz-badline");
    std::string script = writeScript(dir, "wait 1\nautoplay on\nuntil end 600\nclick 10\n");
    e2e::Result r = e2e::run(kEnv + kDdz + " --headless --script " + script + " --profile " + dir +
                             "/p --log " + dir + "/log.jsonl");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 4: click 10: expected click X Y"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir + "/log.jsonl"));  // nothing ran
    EXPECT_FALSE(std::filesystem::exists(dir + "/p"));
}

TEST(DdzCli, AResourceThatCannotLoadIsNamedAndEndsTheRun) {
    e2e::TempDir dir("ddz-nores");
    std::string script = writeScript(dir, "wait 1\nquit\n");
    // An empty folder in place of the resources: the first screen's atlases are missing.
    e2e::Result r = e2e::run(kEnv + "DDZ_RESOURCE_PATH=" + dir + " " + kDdz + " --headless --script " + script +
                             " --profile " + dir + "/p");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("could not be loaded"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("game_scene_btn0.plist"), std::string::npos) << r.err;
}

// A damaged atlas (not a property list) in a copy of the resources: named, status 1.
TEST(DdzCli, ADamagedAtlasIsNamedAndEndsTheRun) {
    NEEDS_RESOURCES();
    e2e::TempDir dir("ddz-badatlas");
    const std::string atlas = "/res/Resources/game_scene_btn/game_scene_btn0.plist";
    std::filesystem::create_directories(std::filesystem::path(dir + atlas).parent_path());
    std::ofstream(dir + atlas) << "<plist><dict><key>frames</key>";  // cut short
    std::string script = writeScript(dir, "wait 1\nquit\n");
    e2e::Result r = e2e::run(kEnv + "DDZ_RESOURCE_PATH=" + dir + ":" + DDZ_BINARY_DIR + ":" + DDZ_SOURCE_DIR + " " +
                             kDdz + " --headless --script " + script + " --profile " + dir + "/p");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("game_scene_btn0.plist"), std::string::npos) << r.err;
}

// ddz-selfplay's games, played through the home screen: the start button at the start time,
// then autoplay from one second later, which is when ddz-selfplay starts its first game.
TEST(DdzCli, AutoplayWritesTheSelfPlayLogByteForByte) {
    NEEDS_RESOURCES();
    e2e::TempDir dir("ddz-autoplay");
    const int games = 3;
    std::string text = "tap 1\nwait 1\nautoplay on\n";
    for (int i = 0; i < games; ++i) text += "until end 600\n";
    text += "screenshot " + dir + "/end.png\n";
    std::string script = writeScript(dir, text);
    for (long start : {1700000000L, 1712345678L}) {
        std::string log = dir + "/ddz-" + std::to_string(start) + ".jsonl";
        std::string expected = dir + "/selfplay-" + std::to_string(start) + ".jsonl";
        e2e::Result r = e2e::run(kEnv + kDdz + " --headless --script " + script + " --start " +
                                 std::to_string(start) + " --profile " + dir + "/p" + std::to_string(start) +
                                 " --log " + log);
        ASSERT_EQ(r.status, 0) << r.err;
        e2e::Result s = e2e::run(kSelfplay + " --games " + std::to_string(games) + " --start " +
                                 std::to_string(start + 1) + " --log " + expected);
        ASSERT_EQ(s.status, 0) << s.err;
        std::string ours = e2e::readFile(log), theirs = e2e::readFile(expected);
        EXPECT_FALSE(ours.empty());
        EXPECT_EQ(ours, theirs) << "first line: " << firstLine(ours);
    }
    EXPECT_GT(std::filesystem::file_size(dir + "/end.png"), 1000u);
}

TEST(DdzCli, TheGameRunsWithNoAudioDevice) {
    NEEDS_RESOURCES();
    e2e::TempDir dir("ddz-noaudio");
    std::string script = writeScript(dir, "tap 1\nwait 1\nautoplay on\nuntil end 600\n");
    e2e::Result r = e2e::run("SDL_AUDIODRIVER=no-such-driver " + kDdz + " --headless --verbose --script " + script +
                             " --profile " + dir + "/p --start 1700000000");
    EXPECT_EQ(r.status, 0) << r.err;
    size_t said = 0;
    for (size_t at = r.err.find("no audio device"); at != std::string::npos; at = r.err.find("no audio device", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << r.err;
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A headless game asks for no sound device (none is probed, so nothing of a driver's is
// printed) unless SDL_AUDIODRIVER names one: a whole game leaves standard error empty.
TEST(DdzCli, AHeadlessGameOpensNoSoundDeviceUnlessAsked) {
    NEEDS_RESOURCES();
    e2e::TempDir dir("ddz-nosound");
    std::string script = writeScript(dir, "tap 1\nwait 1\nautoplay on\nuntil end 600\n");
    e2e::Result r = e2e::run("env -u SDL_AUDIODRIVER " + kDdz + " --headless --script " + script + " --profile " + dir +
                             "/p --start 1700000000");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

// A window with no sound device says so once, in the game's words; ALSA's own lines stay off
// the terminal (where the machine has an ALSA device, the game just has sound).
TEST(DdzCli, AWindowWithNoSoundDeviceSaysSoOnce) {
    NEEDS_RESOURCES();
    e2e::TempDir dir("ddz-window-nosound");
    std::string script = writeScript(dir, "wait 0.2\nquit\n");
    for (const char* driver : {"no-such-driver", "alsa"}) {
        e2e::Result r = e2e::run(std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=") + driver + " " + kDdz +
                                 " --script " + script + " --profile " + dir + "/p");
        EXPECT_EQ(r.status, 0) << driver << ": " << r.err;
        const size_t said = count(r.err, "ddz: no sound device could be opened");
        if (std::string(driver) == "no-such-driver") {
            EXPECT_EQ(said, 1u) << r.err;
        }
        EXPECT_LE(said, 1u) << r.err;
        EXPECT_EQ(r.err.find("ALSA lib"), std::string::npos) << r.err;
        EXPECT_EQ(count(r.err, "\n"), said) << driver << ": nothing else on standard error: " << r.err;
    }
}

// A sound that cannot be decoded is skipped and named once, however often it plays (the deal
// sound plays for every card); the game plays on.
TEST(DdzCli, ASoundThatCannotBeLoadedIsNamedOnce) {
    NEEDS_RESOURCES();
    e2e::TempDir dir("ddz-badsound");
    const std::string sound = "/res/sound/card/card_deal.mp3";
    std::filesystem::create_directories(std::filesystem::path(dir + sound).parent_path());
    std::ofstream(dir + sound) << "not an mp3";
    std::string script = writeScript(dir, "tap 1\nwait 1\nautoplay on\nuntil end 600\n");
    e2e::Result r = e2e::run(kEnv + "DDZ_RESOURCE_PATH=" + dir + ":" + DDZ_BINARY_DIR + ":" + DDZ_SOURCE_DIR + " " +
                             kDdz + " --headless --script " + script + " --profile " + dir + "/p");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count(r.err, "ddz: a sound could not be loaded and is skipped: sound/card/card_deal.mp3"), 1u) << r.err;
}

TEST(DdzCli, ActionsThatCannotBeCarriedOutEndWithStatusOne) {
    NEEDS_RESOURCES();
    e2e::TempDir dir("ddz-actions");
    struct Case {
        const char* script;
        const char* says;
    } cases[] = {
        {"wait 0.5\ntap 4242\n", "line 2: tap 4242: no shown screen"},
        {"tap 2\n", "line 1: tap 2: the node is hidden"},  // the home screen's more-games button
        {"until bidStart 5\n", "line 1: until bidStart 5: no bidStart event within 5 s"},
        {"screenshot /no/such/folder/a.png\n", "line 1: screenshot /no/such/folder/a.png: cannot write"},
    };
    for (const Case& c : cases) {
        std::string script = writeScript(dir, c.script);
        e2e::Result r = e2e::run(kEnv + kDdz + " --headless --script " + script + " --profile " + dir + "/p");
        EXPECT_EQ(r.status, 1) << c.script << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.script << " -> " << r.err;
    }
}

TEST(DdzCli, AScriptWithNoDisplayRunsHeadless) {
    NEEDS_RESOURCES();
    e2e::TempDir dir("ddz-nodisplay");
    std::string script = writeScript(dir, "wait 1\nscreenshot " + dir + "/home.png\n");
    e2e::Result r = e2e::run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + kEnv + kDdz + " --script " +
                             script + " --profile " + dir + "/p");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir + "/home.png"));
    // Without a script there is nothing to play headless: one line says so.
    e2e::Result bare = e2e::run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + kEnv + kDdz + " --profile " +
                                dir + "/p");
    EXPECT_EQ(bare.status, 1);
    EXPECT_NE(bare.err.find("--headless --script"), std::string::npos) << bare.err;
}

TEST(DdzCli, TheLogIsNeverWrittenOverTheProfile) {
    NEEDS_RESOURCES();
    e2e::TempDir dir("ddz-logstore");
    std::string script = writeScript(dir, "wait 1\nquit\n");
    ASSERT_EQ(e2e::run(kEnv + kDdz + " --headless --script " + script + " --profile " + dir + "/p").status, 0);
    const std::string db = dir + "/p/ddz.db";
    ASSERT_TRUE(std::filesystem::exists(db));
    const std::string before = e2e::readFile(db);
    e2e::Result r = e2e::run(kEnv + kDdz + " --headless --script " + script + " --profile " + dir + "/p --log " + db);
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.err.empty());
    EXPECT_EQ(e2e::readFile(db), before);
}

TEST(DdzCli, QuitEndsTheRunAtOnce) {
    NEEDS_RESOURCES();
    e2e::TempDir dir("ddz-quit");
    std::string script = writeScript(dir, "wait 1\nquit\ntap 4242\n");
    e2e::Result r = e2e::run(kEnv + kDdz + " --headless --script " + script + " --profile " + dir + "/p");
    EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
