// ddz-profile show: every key with its value, and clear errors for a missing or damaged store
// that leave the player's files as they were.

#include <gtest/gtest.h>

#include <simdjson.h>

#include <fstream>
#include <string>

#include "engine/core/Store.h"
#include "profile/PlayerInfo.h"
#include "tests/e2e/tools/Run.h"
#include "testkit/GameName.h"

namespace {

// Runs the ddz-profile program through the shell and judges it by exit status, standard output and
// standard error. Where a test needs a store, it prepares one in a temporary folder, through
// engine::Store or by writing ddz.db itself, and then lets the command read that folder. Status 0
// comes with the profile as one JSON object, 1 with a store, environment or output that fails, and
// 2 with wrong arguments.
const std::string kProfile = DDZ_PROFILE_PATH;

TEST(ProfileCli, ShowsEveryKeyWithItsStoredValueOrDefault) {
    const e2e::TempDir dir("profile");
    {
        // The inner block destroys the store before the command starts, so the values checked
        // below come from the file and not from this process.
        engine::StoreOpenResult opened = engine::Store::openFolder(dir);
        ASSERT_TRUE(opened) << opened.error;
        // The PlayerInfo setters name no store; they write to the current one, so it has to be set
        // before the first of them.
        engine::Store::setCurrent(opened.store.get());
        PlayerInfo::setScore(-42);
        PlayerInfo::setGold(25000);
        // 4102444800 is above 2147483647, the largest signed 32-bit number, so a narrowing on the
        // way to the JSON would change it.
        PlayerInfo::setDoubleTime(int64_t{4102444800});  // past 2038
        PlayerInfo::setEffectVolume(0.25f);
        PlayerInfo::setRateShown(true);
        // setCurrent was given a raw pointer; clearing it here keeps it from outliving the store
        // that the end of the block destroys.
        engine::Store::setCurrent(nullptr);
    }
    const e2e::Result r = e2e::run(kProfile + " show --profile " + dir);
    ASSERT_EQ(r.status, 0) << r.err;
    simdjson::dom::parser parser;
    simdjson::dom::object doc;
    // doc points into memory that parser owns, so parser must live as long as doc is read.
    ASSERT_EQ(parser.parse(r.out).get(doc), simdjson::SUCCESS) << r.out;
    for (const PlayerInfo::Key& key : PlayerInfo::keys()) EXPECT_TRUE(doc[key.name].error() == simdjson::SUCCESS) << key.name;
    // Every expected key was found above, so an equal count rules out extra keys.
    EXPECT_EQ(doc.size(), PlayerInfo::keys().size());
    // The literals pin the names in the file, which differ from those of the setters: setGold
    // arrives under key_coin, setDoubleTime under key_double_score.
    EXPECT_EQ(int64_t(doc["key_score"]), -42);
    EXPECT_EQ(int64_t(doc["key_coin"]), 25000);
    EXPECT_EQ(int64_t(doc["key_double_score"]), 4102444800);
    EXPECT_EQ(int64_t(doc["key_card6"]), 1);  // never written: the default
    EXPECT_DOUBLE_EQ(double(doc["key_semv_ddz"]), 0.25);
    EXPECT_TRUE(bool(doc["vl_ddz_rate"]));
    // Not set above either, so this true is a default.
    EXPECT_TRUE(bool(doc["key_vibrator_ddz"]));
}

TEST(ProfileCli, AMissingStoreIsReportedAndNotCreated) {
    const e2e::TempDir dir("profile-missing");
    const e2e::Result r = e2e::run(kProfile + " show --profile " + dir + "/nothing");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no profile at"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
    // An ifstream does not create the file it opens, so the probe itself cannot leave one behind.
    std::ifstream probe(dir + "/nothing/ddz.db");
    EXPECT_FALSE(probe.good());
}

TEST(ProfileCli, AStoreThatIsNoFileIsNamedForWhatItIs) {
    const e2e::TempDir dir("profile-kind");
    struct Case {
        const char* setup;
        const char* says;
    };
    for (const Case& c : {Case{"mkdir D/ddz.db", "is a folder, not a profile file"},
                          Case{"ln -s /dev/null D/ddz.db", "is not a profile file"}}) {
        // Without this the folder of the first case would remain, and ln -s would put its link
        // inside that folder instead of at ddz.db.
        e2e::run("rm -rf " + dir + "/ddz.db");
        std::string setup = c.setup;
        // Replaces the first capital D only, so a setup must not have another one before its
        // placeholder.
        setup.replace(setup.find('D'), 1, dir.path);
        ASSERT_EQ(e2e::run(setup).status, 0);
        const e2e::Result r = e2e::run(kProfile + " show --profile " + dir);
        EXPECT_EQ(r.status, 1) << c.setup;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

// The game holds the profile; looking at it is still allowed.
TEST(ProfileCli, ReadsAProfileAnotherProgramHolds) {
    const e2e::TempDir dir("profile-held");
    // opened lives until the end of the test, so the store is still held while the command runs.
    engine::StoreOpenResult opened = engine::Store::openFolder(dir);
    ASSERT_TRUE(opened) << opened.error;
    ASSERT_TRUE(opened.store->setInt("key_coin", 77));
    const e2e::Result r = e2e::run(kProfile + " show --profile " + dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"key_coin\": 77"), std::string::npos) << r.out;
}

TEST(ProfileCli, ADamagedStoreIsReportedAndLeftInPlace) {
    const e2e::TempDir dir("profile-damaged");
    const std::string garbage(3000, 'x');
    {
        // Leaving the block closes the stream, which puts all 3000 bytes in the file before the
        // command reads it.
        std::ofstream out(dir + "/ddz.db", std::ios::binary);
        out << garbage;
    }
    const e2e::Result r = e2e::run(kProfile + " show --profile " + dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("is damaged"), std::string::npos) << r.err;
    EXPECT_EQ(e2e::readFile(dir + "/ddz.db"), garbage);  // not renamed, not rewritten
}

TEST(ProfileCli, NoEnvironmentOrOutputMakesItAbortOrLieAboutSuccess) {
    const e2e::TempDir dir("profile-env");
    {
        engine::StoreOpenResult opened = engine::Store::openFolder(dir);
        ASSERT_TRUE(opened) << opened.error;
    }
    struct Case {
        // The prefix sets a variable for the one command and the suffix redirects its output; the
        // shell interprets both.
        std::string prefix, suffix, says;
    };
    const Case cases[] = {
        {"TMPDIR=/nonexistent-ddz ", "", "set TMPDIR to a folder"},
        {"TMPDIR=/etc/passwd ", "", "set TMPDIR to a folder"},
        {"", " > /dev/full", "cannot write to standard output: No space left on device"},
        {"", " >&-", "cannot write to standard output"},
    };
    for (const Case& c : cases) {
        const e2e::Result r = e2e::run(c.prefix + kProfile + " show --profile " + dir + c.suffix);
        EXPECT_EQ(r.status, 1) << c.prefix << c.suffix;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.prefix << c.suffix << ": " << r.err;
    }
    // The same store with a usable TMPDIR succeeds, so the failures above come from the
    // environment and the redirections, not from the profile.
    EXPECT_EQ(e2e::run("TMPDIR=" + dir + " " + kProfile + " show --profile " + dir).status, 0);
}

TEST(ProfileCli, UsageErrors) {
    // The shell turns '' into an empty argument, a different case from --profile with nothing
    // after it.
    for (const char* args : {"", "list", "show --profile", "show --bogus", "show --profile ''", "--version=2",
                             "show --help=1"}) {
        const e2e::Result r = e2e::run(kProfile + " " + args);
        EXPECT_EQ(r.status, 2) << args << ": " << r.err;
    }
}

}  // namespace
