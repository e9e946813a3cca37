// The game command run as a player's script runs it: headless, on the virtual clock, with the
// generated resources of the build tree.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <unistd.h>

#include "tests/e2e/tools/Run.h"

extern char** environ;

namespace {

const std::string kDdz = DDZ_PATH;
const std::string kSelfplay = DDZ_SELFPLAY_PATH;
const std::string kProfile = DDZ_PROFILE_PATH;

// A command line run by the shell in the background; the shell execs the last command, so the
// process id is the command's own.
class Background {
public:
    explicit Background(const std::string& command) {
        const std::string line = "exec " + command;
        const char* argv[] = {"/bin/sh", "-c", line.c_str(), nullptr};
        if (posix_spawn(&m_pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) m_pid = -1;
    }
    ~Background() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    bool started() const { return m_pid > 0; }
    void signal(int sig) const { ::kill(m_pid, sig); }
    // Stops the command (SIGSTOP) and returns once it has stopped, outside any system call;
    // false if it ended instead.
    bool stop() {
        ::kill(m_pid, SIGSTOP);
        int status = 0;
        while (::waitpid(m_pid, &status, WUNTRACED) < 0)
            if (errno != EINTR) return false;
        if (WIFSTOPPED(status)) return true;
        m_pid = -1;
        return false;
    }
    // The wait status once the command has ended, or nothing if it still runs after `seconds`.
    std::optional<int> wait(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return status;
            }
            if (std::chrono::steady_clock::now() > end) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

private:
    pid_t m_pid = -1;
};

// Polls until `done` holds; false after `seconds`. The limits are far beyond what the runs take
// on a quiet machine, so that a loaded one passes too.
bool eventually(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::string lastLine(const std::string& text) {
    if (text.empty()) return {};
    const size_t start = text.rfind('\n', text.size() - 2);
    return text.substr(start == std::string::npos ? 0 : start + 1);
}

constexpr const char* kEndEvent = "{\"event\":\"end\"";
constexpr const char* kGameEvent = "{\"event\":\"game\"";
// Games one after another for days of game time: only a signal ends the run.
constexpr const char* kEndlessScript = "tap 1\nwait 1\nautoplay on\nwait 10000000\n";

// Headless runs need no display and no sound card.
const std::string kEnv = "SDL_AUDIODRIVER=dummy ";

// The stream is a temporary, so the file is flushed and closed before the path is returned and the
// game can read it. Every call for one directory replaces the same script.txt, so a script must
// have been run before the next is written.
std::string writeScript(const e2e::TempDir& dir, const std::string& text) {
    std::string path = dir + "/script.txt";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Without a line end, find gives npos and the whole text is returned.
std::string firstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

// The games need the generated pictures and sounds of the build tree.
bool resourcesBuilt() {
    return std::filesystem::exists(DDZ_BINARY_DIR "/res/Resources/game_scene_btn/game_scene_btn0.plist") &&
           std::filesystem::exists(DDZ_BINARY_DIR "/res/cardList.plist");
}
// A macro because GTEST_SKIP returns from the function it stands in; inside a helper function it
// would leave only the helper and the test would carry on.
#define NEEDS_RESOURCES() \
    if (!resourcesBuilt()) GTEST_SKIP() << "the generated resource set is not in the build tree"

TEST(DdzCli, UsageErrorsAreOneLineAndStatusTwo) {
    for (const char* args : {"--size 0x750", "--size 1125", "--size 1125x750x3", "--size ''", "--headless",
                             "--start -3", "--no-such-option"}) {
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
    // Only the fourth line is wrong, as click has one coordinate. The three before it are valid,
    // so a game that ran lines as it read them would have created the log and profile checked
    // below.
    std::string script = writeScript(dir, "wait 1\nautoplay on\nuntil end 600\nclick 10\n");
    e2e::Result r = e2e::run(kEnv + kDdz + " --headless --script " + script + " --profile " + dir +
                             "/p --log " + dir + "/log.jsonl");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 4: click 10: expected click X Y"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir + "/log.jsonl"));  // nothing ran
    EXPECT_FALSE(std::filesystem::exists(dir + "/p"));
}

TEST(DdzCli, AScriptThatCannotBeReadIsRefused) {
    e2e::TempDir dir("ddz-scriptdir");
    std::filesystem::create_directories(dir + "/folder");
    struct Case {
        std::string script, says;
    } cases[] = {
        {dir + "/folder", "cannot read the script " + dir + "/folder: Is a directory"},
        {dir + "/missing", "cannot read the script " + dir + "/missing: No such file or directory"},
    };
    for (const Case& c : cases) {
        e2e::Result r = e2e::run(kEnv + kDdz + " --headless --script " + c.script + " --profile " + dir + "/p");
        EXPECT_EQ(r.status, 1) << c.script;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir + "/p")) << "nothing ran";
    }
}

// There is no resource guard here, because this run must fail to find its resources whether or not
// they were built.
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
    // The temporary directory comes first in the search path and holds just the damaged atlas, so
    // that file hides the good one while everything else is still found in the build and source
    // trees.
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
    // One wait per game, each allowing up to 600 seconds on the virtual clock.
    for (int i = 0; i < games; ++i) text += "until end 600\n";
    text += "screenshot " + dir + "/end.png\n";
    std::string script = writeScript(dir, text);
    for (long start : {1700000000L, 1712345678L}) {
        // Each start time gets its own log and profile, so the second run cannot inherit anything
        // stored by the first.
        std::string log = dir + "/ddz-" + std::to_string(start) + ".jsonl";
        std::string expected = dir + "/selfplay-" + std::to_string(start) + ".jsonl";
        e2e::Result r = e2e::run(kEnv + kDdz + " --headless --script " + script + " --start " +
                                 std::to_string(start) + " --profile " + dir + "/p" + std::to_string(start) +
                                 " --log " + log);
        ASSERT_EQ(r.status, 0) << r.err;
        // The script taps at the start time and waits one second before autoplay, so a game
        // started at 1700000000 is matched with self-play started at 1700000001.
        e2e::Result s = e2e::run(kSelfplay + " --games " + std::to_string(games) + " --start " +
                                 std::to_string(start + 1) + " --log " + expected);
        ASSERT_EQ(s.status, 0) << s.err;
        std::string ours = e2e::readFile(log), theirs = e2e::readFile(expected);
        // Two empty logs would also be equal, so an empty one has to fail separately.
        EXPECT_FALSE(ours.empty());
        EXPECT_EQ(ours, theirs) << "first line: " << firstLine(ours);
    }
    // Both runs write the same picture, so this looks at the one left by the second start time.
    // The size limit rules out an empty or barely started file.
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
    EXPECT_EQ(said, 1) << r.err;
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
        const int said = count(r.err, "ddz: no sound device could be opened");
        if (std::string(driver) == "no-such-driver") {
            EXPECT_EQ(said, 1) << r.err;
        }
        EXPECT_LE(said, 1) << r.err;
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
    EXPECT_EQ(count(r.err, "ddz: a sound could not be loaded and is skipped: sound/card/card_deal.mp3"), 1) << r.err;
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
        {"table t.json\n", "line 1: table t.json: there is no table"},  // the home screen only
        {"tap 1\ntable /no/such/folder/t.json\n", "line 2: table /no/such/folder/t.json: cannot write"},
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
    // env -u removes the display variables even if the machine running the tests has them set, and
    // env then applies the assignment in kEnv. --headless is not passed, so the game has to choose
    // that mode itself.
    e2e::Result r = e2e::run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + kEnv + kDdz + " --script " +
                             script + " --profile " + dir + "/p");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir + "/home.png"));
    // Without a script there is nothing to play headless: one line says so.
    e2e::Result bare = e2e::run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + kEnv + kDdz + " --profile " +
                                dir + "/p");
    // Status 1 rather than 2, because the arguments are valid and it is the surroundings that
    // prevent the run.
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
    for (const std::string& log : {db, db + "-journal"}) {
        e2e::Result r = e2e::run(kEnv + kDdz + " --headless --script " + script + " --profile " + dir + "/p --log " + log);
        EXPECT_EQ(r.status, 1) << log;
        EXPECT_NE(r.err.find("would overwrite the profile's store"), std::string::npos) << r.err;
        EXPECT_EQ(e2e::readFile(db), before) << log;
        EXPECT_FALSE(std::filesystem::exists(db + "-journal")) << log << ": an empty file is left behind";
    }
}

// A screenshot is never written over the profile, by any name of its files, and one that cannot
// be written whole ends the run with status 1; the profile is left a whole store.
TEST(DdzCli, AScreenshotNeverWritesOverTheProfileAndOneNotWrittenWholeIsAnError) {
    NEEDS_RESOURCES();
    e2e::TempDir dir("ddz-shotstore");
    const std::string profile = " --profile " + dir + "/p";
    ASSERT_EQ(e2e::run(kEnv + kDdz + " --headless --script " + writeScript(dir, "wait 1\nquit\n") + profile).status, 0);
    const std::string db = dir + "/p/ddz.db";
    ASSERT_EQ(::symlink(db.c_str(), (dir + "/link.png").c_str()), 0);
    const struct {
        std::string file;
        const char* says;
    } cases[] = {
        {db, "it would overwrite the profile's store"},
        {dir + "/p/ddz.db-wal", "it would overwrite the profile's store"},
        {dir + "/p/ddz.db-journal", "it would overwrite the profile's store"},
        {dir + "/link.png", "it would overwrite the profile's store"},
        {"/dev/full", "not written in full: No space left on device"},
    };
    for (const auto& c : cases) {
        const std::string line = "screenshot " + c.file;
        e2e::Result r = e2e::run(kEnv + kDdz + " --headless --script " + writeScript(dir, "wait 1\n" + line + "\n") +
                                 profile);
        EXPECT_EQ(r.status, 1) << c.file << ": " << r.err;
        EXPECT_NE(r.err.find("line 2: " + line + ": cannot write the screenshot: " + c.says), std::string::npos)
            << r.err;
        EXPECT_EQ(e2e::readFile(db).rfind("SQLite format 3", 0), 0u) << c.file;
        EXPECT_FALSE(std::filesystem::exists(dir + "/p/ddz.db-journal")) << c.file;
    }
    e2e::Result after = e2e::run(kEnv + kDdz + " --headless --script " + writeScript(dir, "wait 1\nquit\n") + profile);
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(after.err.find("set aside"), std::string::npos) << after.err;
}

TEST(DdzCli, QuitEndsTheRunAtOnce) {
    NEEDS_RESOURCES();
    e2e::TempDir dir("ddz-quit");
    // The last line is valid to read but would end the run with status 1 if carried out, as no
    // node has that tag. Status 0 therefore shows that nothing after quit was executed.
    std::string script = writeScript(dir, "wait 1\nquit\ntap 4242\n");
    e2e::Result r = e2e::run(kEnv + kDdz + " --headless --script " + script + " --profile " + dir + "/p");
    EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace

namespace {

// SIGINT and SIGTERM stop a headless run as a quit does: the log holds every game up to the
// stop, the profile counts each game the log ends, and the program ends by the signal.
TEST(DdzCli, AStopSignalEndsAHeadlessRunAsAQuitDoes) {
    NEEDS_RESOURCES();
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        e2e::TempDir dir("ddz-stop");
        const std::string script = writeScript(dir, kEndlessScript);
        const std::string log = dir + "/log.jsonl";
        Background ddz("env " + kEnv + kDdz + " --headless --script " + script + " --profile " + dir + "/p --log " +
                       log + " 2>" + dir + "/err");
        ASSERT_TRUE(ddz.started());
        ASSERT_TRUE(eventually([&] { return count(e2e::readFile(log), kEndEvent) >= 2; }, 120));
        ddz.signal(sig);
        const std::optional<int> status = ddz.wait(30);
        ASSERT_TRUE(status) << "still running 30 s after the signal";
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == sig) << "wait status " << *status;
        EXPECT_NE(e2e::readFile(dir + "/err").find("ddz: stopped by SIG"), std::string::npos);
        const std::string text = e2e::readFile(log);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        const e2e::Result shown = e2e::run(kProfile + " show --profile " + dir + "/p");
        ASSERT_EQ(shown.status, 0) << shown.err;
        const auto value = [&](const std::string& key) {
            return std::stoi(shown.out.substr(shown.out.find("\"" + key + "\": ") + key.size() + 4));
        };
        EXPECT_EQ(value("key_win") + value("key_lose"), count(text, kEndEvent));
    }
}

// In the window too (a driver that draws into memory stands in for the display).
TEST(DdzCli, AStopSignalClosesTheWindow) {
    NEEDS_RESOURCES();
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        e2e::TempDir dir("ddz-stopwindow");
        const std::string err = dir + "/err";
        Background ddz("env SDL_VIDEODRIVER=offscreen " + kEnv + kDdz + " --verbose --profile " + dir + "/p 2>" + err);
        ASSERT_TRUE(ddz.started());
        ASSERT_TRUE(eventually([&] { return e2e::readFile(err).find("first frame shown") != std::string::npos; }, 120));
        ddz.signal(sig);
        const std::optional<int> status = ddz.wait(30);
        ASSERT_TRUE(status) << "still running 30 s after the signal";
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == sig) << "wait status " << *status;
        EXPECT_TRUE(std::filesystem::exists(dir + "/p/ddz.db"));
    }
}

// The log is written a game at a time, as each ends, in one write each: whenever the run is
// stopped (here with SIGSTOP, so that it can be looked at; a kill would leave the same) the
// file holds whole games, all but the one in progress.
TEST(DdzCli, TheLogHoldsEveryEndedGameWholeAsTheRunGoesOn) {
    NEEDS_RESOURCES();
    e2e::TempDir dir("ddz-killed");
    const std::string script = writeScript(dir, kEndlessScript);
    const std::string commands[] = {
        "env " + kEnv + kDdz + " --headless --script " + script,
        kSelfplay + " --games 1000000000",
        kSelfplay + " --games 1000000000 --bare",
    };
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        const std::string log = dir + "/log.jsonl", profile = dir + "/p";
        std::filesystem::remove(log);
        std::filesystem::remove_all(profile);
        Background run(command + " --profile " + profile + " --log " + log + " 2>/dev/null");
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(eventually([&] { return count(e2e::readFile(log), kEndEvent) >= 2; }, 120));
        for (int look = 0; look < 3; ++look) {
            ASSERT_TRUE(run.stop());
            const std::string text = e2e::readFile(log);
            EXPECT_EQ(lastLine(text).rfind(kEndEvent, 0), 0u) << lastLine(text);
            EXPECT_EQ(count(text, kGameEvent), count(text, kEndEvent));
            // The profile is settled just before the end goes to the log: at most that one game
            // is missing from the file.
            const e2e::Result shown = e2e::run(kProfile + " show --profile " + profile);
            ASSERT_EQ(shown.status, 0) << shown.err;
            const auto value = [&](const std::string& key) {
                return std::stoi(shown.out.substr(shown.out.find("\"" + key + "\": ") + key.size() + 4));
            };
            EXPECT_GE(count(text, kEndEvent), value("key_win") + value("key_lose") - 1);
            run.signal(SIGCONT);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    }
}

// A reader of --log - that goes away early: a write error with status 1 and a message, not
// death by SIGPIPE.
TEST(DdzCli, TheLogsReaderGoingAwayIsAWriteError) {
    NEEDS_RESOURCES();
    e2e::TempDir dir("ddz-pipe");
    const std::string script = writeScript(dir, kEndlessScript);
    const std::string commands[] = {
        kEnv + kDdz + " --headless --script " + script + " --profile " + dir + "/p",
        kSelfplay + " --games 1000000000",
        kSelfplay + " --games 1000000000 --bare",
    };
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        const std::string statusFile = dir + "/status", errFile = dir + "/err";
        e2e::run("{ " + command + " --log - 2>" + errFile + "; echo $? > " + statusFile + "; } | head -c 100 >/dev/null");
        EXPECT_EQ(e2e::readFile(statusFile), "1\n");
        const std::string err = e2e::readFile(errFile);
        EXPECT_NE(err.find("the log on standard output could not be written in full: Broken pipe"), std::string::npos)
            << err;
    }
}

// Every command finds the player's data folder in the same place; a relative XDG_DATA_HOME is
// ignored, as the XDG rules say.
TEST(DdzCli, EveryCommandFindsTheSameDataFolder) {
    e2e::TempDir dir("ddz-xdg");
    const std::string work = dir + "/work", home = dir + "/home";
    std::filesystem::create_directories(work);
    const std::string script = writeScript(dir, "quit\n");
    struct Case {
        std::string xdg, folder;
    } cases[] = {
        {"data", home + "/.local/share/ddz"},
        {"./data", home + "/.local/share/ddz"},
        {"", home + "/.local/share/ddz"},
        {dir + "/xdg", dir + "/xdg/ddz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg);
        std::filesystem::remove_all(home);
        std::filesystem::remove_all(dir + "/xdg");
        const std::string env = "cd " + work + " && env HOME=" + home + " XDG_DATA_HOME=" + c.xdg + " " + kEnv;
        const e2e::Result game = e2e::run(env + kDdz + " --headless --script " + script);
        ASSERT_EQ(game.status, 0) << game.err;
        EXPECT_TRUE(std::filesystem::exists(c.folder + "/ddz.db"));
        EXPECT_TRUE(std::filesystem::is_empty(work)) << "nothing lands in the working folder";
        const e2e::Result shown = e2e::run(env + kProfile + " show");
        EXPECT_EQ(shown.status, 0) << shown.err;
    }
}

}  // namespace
