// ddz-selfplay as a user runs it: the log file, the summary line, the profile, bad arguments.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

#include "engine/core/Store.h"

#include "tests/e2e/tools/Run.h"
#include "testkit/GameName.h"

namespace {

const std::string kSelfplay = DDZ_SELFPLAY_PATH;
const std::string kProfile = DDZ_PROFILE_PATH;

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
    struct Case {
        const char* args;
        const char* says;  // part of the one line on standard error
    };
    const Case cases[] = {
        {"", "--games is required"},
        {"--games", "--games"},
        {"--games x", "'x' is not a whole number"},
        {"--games 0", "must be from 1 to 1000000000, not 0"},
        {"--games 0x10", "'0x10' is not a whole number"},
        {"--games ' 5'", "' 5' is not a whole number"},
        {"--games '5 '", "'5 ' is not a whole number"},
        {"--games +3", "'+3' is not a whole number"},
        {"--games 1e2", "'1e2' is not a whole number"},
        {"--games 99999999999999999999", "is not a whole number"},
        {"--games 3 --start -5", "--start: must be from 0 to 9000000000000, not -5"},
        // Beyond what the microsecond clock holds.
        {"--games 3 --start 9223372036854775807", "--start: must be from 0 to 9000000000000"},
        {"--games 3 --start 9000000000001", "--start: must be from 0 to 9000000000000"},
        {"--games 3 --profile ''", "--profile: needs a name, not an empty string"},
        {"--games 3 --log ''", "--log: needs a name, not an empty string"},
        {"--games=3 --log=", "--log"},
        {"--version=3", "--version takes no value"},
        {"--games 3 --bare=1", "--bare takes no value"},
        {"--games 3 --frobnicate", "frobnicate"},
        {"--games 3 extra", "extra"},
        {"--games 3 --level master", "master"},
    };
    for (const Case& c : cases) {
        const e2e::Result r = e2e::run(kSelfplay + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(countLines(r.err, "\n"), 1) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.args;
    }
    const e2e::Result leadingZero = e2e::run(kSelfplay + " --games 010 --bare --start 1700000000");
    EXPECT_EQ(leadingZero.status, 0) << leadingZero.err;
    EXPECT_EQ(leadingZero.out.find("10 games, "), 0u) << leadingZero.out;  // decimal, not octal
    const e2e::Result help = e2e::run(kSelfplay + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--games"), std::string::npos);
}

TEST(SelfplayCli, NoOutputIsTheStore) {
    // Through the same name, a link, another name of the folder, or a companion file of the
    // store, there or not yet: refused, the profile is left as it was and nothing is created.
    const e2e::TempDir dir("selfplay-store-log");
    ASSERT_EQ(e2e::run(kSelfplay + " --games 3 --bare --start 1700000000 --profile " + dir).status, 0);
    const std::string store = dir + "/ddz.db";
    ASSERT_EQ(::symlink(store.c_str(), (dir + "/link").c_str()), 0);
    ASSERT_EQ(::symlink((dir + "/ddz.db-journal").c_str(), (dir + "/later").c_str()), 0);
    const std::string before = e2e::readFile(store);
    ASSERT_FALSE(before.empty());
    for (const std::string& log : {store, dir + "/link", dir + "/./ddz.db", dir + "/ddz.db-wal",
                                    dir + "/ddz.db.lock", dir + "/ddz.db-journal", dir + "/later"}) {
        const e2e::Result r = e2e::run(kSelfplay + " --games 3 --bare --profile " + dir + " --log " + log);
        EXPECT_EQ(r.status, 1) << log;
        EXPECT_NE(r.err.find("would overwrite the profile's store"), std::string::npos) << log << ": " << r.err;
        EXPECT_EQ(e2e::readFile(store), before) << log;
        EXPECT_FALSE(std::filesystem::exists(dir + "/ddz.db-journal")) << log << ": an empty file is left behind";
    }
    // A second name for the file (a hard link) is refused before anything is opened.
    ASSERT_EQ(::link(store.c_str(), (dir + "/hard").c_str()), 0);
    const e2e::Result linked = e2e::run(kSelfplay + " --games 3 --bare --profile " + dir + " --log " + dir + "/hard");
    EXPECT_EQ(linked.status, 1);
    EXPECT_NE(linked.err.find("has 2 names (hard links"), std::string::npos) << linked.err;
    EXPECT_EQ(e2e::readFile(store), before);
    ASSERT_EQ(::unlink((dir + "/hard").c_str()), 0);
    // Standard output appended to the store: the summary is not written into it.
    const e2e::Result r = e2e::run(kSelfplay + " --games 3 --bare --profile " + dir + " >> " + store);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("standard output is the profile's store"), std::string::npos) << r.err;
    EXPECT_EQ(e2e::readFile(store), before);
    // Another file in the same folder is fine.
    EXPECT_EQ(e2e::run(kSelfplay + " --games 3 --bare --profile " + dir + " --log " + dir + "/games.jsonl").status, 0);
}

TEST(SelfplayCli, OutputThatIsLostIsAnError) {
    struct Case {
        const char* redirect;
        const char* says;
    };
    const Case cases[] = {
        {"> /dev/full", "cannot write to standard output: No space left on device"},
        {">&-", "cannot write to standard output"},
        {"--log - >&-", "the log on standard output could not be written in full"},
        {"--log /dev/full", "the log /dev/full could not be written in full"},
    };
    for (const Case& c : cases) {
        const e2e::Result r = e2e::run(kSelfplay + " --games 3 --bare --start 1700000000 " + c.redirect);
        EXPECT_EQ(r.status, 1) << c.redirect;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.redirect << ": " << r.err;
    }
    const e2e::Result help = e2e::run(kSelfplay + " --help > /dev/full");
    EXPECT_EQ(help.status, 1);
    // With standard output closed, a log file opened later does not take its place.
    const e2e::TempDir dir("selfplay-closed-out");
    const e2e::Result r = e2e::run(kSelfplay + " --games 2 --bare --start 1700000000 --log " + dir + "/g.jsonl >&-");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(e2e::readFile(dir + "/g.jsonl").find("games, "), std::string::npos);
    EXPECT_EQ(e2e::readFile(dir + "/g.jsonl").find("{\"event\":\"game\""), 0u);
}

TEST(SelfplayCli, AnUnwritableLogIsAnError) {
    const e2e::Result r = e2e::run(kSelfplay + " --games 1 --log /nonexistent-dir/x.jsonl");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write the log"), std::string::npos) << r.err;
}

// --- the profile's file refusing writes ----------------------------------------------------

TEST(SelfplayCli, ASecondProgramOnTheSameProfileIsRefusedAtOnce) {
    const e2e::TempDir dir("selfplay-owner");
    engine::StoreOpenResult first = engine::Store::openFolder(dir);  // as the game would
    ASSERT_TRUE(first) << first.error;
    ASSERT_TRUE(first.store->setInt("key_win", 4));
    for (const char* mode : {" --bare", ""}) {
        const e2e::Result r = e2e::run(kSelfplay + " --games 3 --start 1700000000 --profile " + dir + mode);
        EXPECT_EQ(r.status, 1) << mode;
        EXPECT_NE(r.err.find("in use by another program"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    EXPECT_EQ(first.store->getInt("key_win", 0), 4);
    first.store.reset();
    EXPECT_EQ(e2e::run(kSelfplay + " --games 3 --start 1700000000 --bare --profile " + dir).status, 0);
}

// Another connection holds the file's lock for the whole run: every game is played, the
// figures are right, and the end says that the profile could not be written.
TEST(SelfplayCli, AProfileThatRefusesWritesStallsNothingAndIsReported) {
    for (const char* mode : {" --bare", ""}) {
        // A profile of its own for each: the game in progress a run leaves (its draft is still
        // written) would be resumed by the next.
        const e2e::TempDir dir("selfplay-busy");
        { ASSERT_TRUE(engine::Store::openFolder(dir)); }
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open((dir + "/ddz.db").c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        const e2e::Result r = e2e::run(kSelfplay + " --games 3 --start 1700000000 --log - --profile " + dir + mode);
        EXPECT_EQ(r.status, 1) << mode << r.err;
        EXPECT_EQ(countLines(r.out, "{\"event\":\"end\""), 3) << mode;
        EXPECT_NE(r.out.find("\"win\":3"), std::string::npos) << r.out;  // the counts go on in memory
        EXPECT_NE(r.err.find("3 games, "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("could not be written (another program is using the profile file)"), std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find("stall"), std::string::npos) << r.err;
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
}

// Runs `script` (no single quotes in it) with a mount table of its own, so that it may mount a
// small or read-only file system for itself alone; false when this machine gives no right to
// (the script exits 99 when its mount fails), and the test is then skipped.
bool inPrivateMounts(const std::string& script, e2e::Result& r) {
    if (e2e::run("unshare -m true").status != 0) return false;
    r = e2e::run("unshare -m sh -c 'mount --make-rprivate / || exit 99; " + script + "'");
    return r.status != 99;
}

// A disk left with less and less room: at every level the run either keeps all its games or
// says that it could not, and at some level the disk fills in the middle of the run.
TEST(SelfplayCli, ADiskThatFillsIsReportedAndNeverTakenForSuccess) {
    const e2e::TempDir dir("selfplay-full"), out("selfplay-full-out");
    const std::string play = kSelfplay + " --bare --start 1700000000 --profile " + dir;
    // One line per level: "level STATUS PROFILE-JSON MESSAGE".
    const std::string script =
        "mount -t tmpfs -o size=2m tmpfs " + dir + " || exit 99; for c in $(seq 312 8 440); do rm -f " + dir + "/*; " +
        play + " --games 1 >/dev/null; dd if=/dev/zero of=" + dir + "/fill bs=4k count=$c 2>/dev/null; " + play +
        " --games 150 >/dev/null 2>" + out + "/err; s=$?; rm " + dir + "/fill; echo level $s $(" + kProfile +
        " show --profile " + dir + " | tr -d \"\\n \") $(tr \"\\n\" \" \" < " + out + "/err); done";
    e2e::Result r;
    if (!inPrivateMounts(script, r)) GTEST_SKIP() << "no right to mount a small file system here";
    std::istringstream lines(r.out);
    std::string line;
    int levels = 0, midRun = 0;
    auto count = [](const std::string& json, const std::string& key) {
        const size_t at = json.find("\"" + key + "\":");
        return at == std::string::npos ? -1 : std::stoi(json.substr(at + key.size() + 3));
    };
    while (std::getline(lines, line)) {
        if (line.rfind("level ", 0) != 0) continue;
        ++levels;
        SCOPED_TRACE(line);
        const int status = std::stoi(line.substr(6));
        if (status == 0) {
            EXPECT_EQ(count(line, "key_win") + count(line, "key_lose"), 151);
        } else {
            EXPECT_EQ(status, 1);
            const bool during = line.find("could not be written (the disk is full)") != std::string::npos;
            midRun += during;
            EXPECT_TRUE(during || line.find("the disk that holds it is full") != std::string::npos);
        }
    }
    EXPECT_EQ(levels, 17) << r.out << r.err;
    EXPECT_GT(midRun, 0) << r.out;
}

TEST(SelfplayCli, AReadOnlyProfileIsRefusedWithWhatToDo) {
    const e2e::TempDir dir("selfplay-ro");
    { ASSERT_TRUE(engine::Store::openFolder(dir)); }
    const std::string script = "mount --bind " + dir + " " + dir + " && mount -o remount,ro,bind " + dir +
                               " || exit 99; " + kSelfplay + " --games 3 --bare --profile " + dir;
    e2e::Result r;
    if (!inPrivateMounts(script, r)) GTEST_SKIP() << "no right to mount read-only here";
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("cannot be written"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("use another profile folder"), std::string::npos) << r.err;
}

}  // namespace
