#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "tests/unit/engine_store/TempDir.h"

using engine::Store;

namespace {

// The same behaviour is expected of the file store and the in-memory store.
class StoreBothKinds : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam()) {
            engine::StoreOpenResult r = Store::openFolder(dir.path());
            ASSERT_TRUE(r) << r.error;
            store = std::move(r.store);
        } else {
            store = Store::inMemory();
        }
    }
    TempDir dir;
    std::unique_ptr<Store> store;
};

TEST_P(StoreBothKinds, MissingKeysReadAsTheDefault) {
    EXPECT_TRUE(store->getBool("nothing", true));
    EXPECT_FALSE(store->getBool("nothing", false));
    EXPECT_EQ(store->getInt("nothing", -7), -7);
    EXPECT_FLOAT_EQ(store->getFloat("nothing", 0.5f), 0.5f);
    EXPECT_FALSE(store->contains("nothing"));
}

TEST_P(StoreBothKinds, ValuesRoundTripAndConvertBetweenTypes) {
    ASSERT_TRUE(store->setInt("big", INT64_C(5000000000)));
    ASSERT_TRUE(store->setInt("neg", -42));
    ASSERT_TRUE(store->setBool("flag", false));
    ASSERT_TRUE(store->setFloat("vol", 0.25f));
    EXPECT_EQ(store->getInt("big", 0), INT64_C(5000000000));
    EXPECT_EQ(store->getInt("neg", 0), -42);
    EXPECT_FALSE(store->getBool("flag", true));
    EXPECT_FLOAT_EQ(store->getFloat("vol", 1), 0.25f);
    // Reads of another type convert rather than fall back to the default.
    EXPECT_TRUE(store->getBool("neg", false));
    EXPECT_FLOAT_EQ(store->getFloat("neg", 0), -42.0f);
    EXPECT_EQ(store->getInt("vol", 9), 0);
    ASSERT_TRUE(store->setFloat("huge", 1e30f));
    EXPECT_EQ(store->getInt("huge", 0), INT64_MAX);
    // A non-finite float is refused and the old value stays.
    EXPECT_FALSE(store->setFloat("vol", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FLOAT_EQ(store->getFloat("vol", 1), 0.25f);
    ASSERT_TRUE(store->remove("vol"));
    EXPECT_FLOAT_EQ(store->getFloat("vol", 1), 1.0f);
}

TEST_P(StoreBothKinds, GroupCommitsOrRollsBackAsAWhole) {
    ASSERT_TRUE(store->setInt("gold", 100));
    ASSERT_TRUE(store->setBool("first", true));
    bool committed = store->transaction([&] {
        store->setInt("gold", 300);
        store->setBool("first", false);
        EXPECT_EQ(store->getInt("gold", 0), 300);  // visible inside the group
    });
    EXPECT_TRUE(committed);
    EXPECT_EQ(store->getInt("gold", 0), 300);

    bool rolled = store->transaction([&] {
        store->setInt("gold", 999);
        store->setInt("new", 1);
        // An inner group joins the outer one; its failure rolls back everything.
        EXPECT_FALSE(store->transaction([&] {
            store->setBool("first", true);
            return false;
        }));
        return true;
    });
    EXPECT_FALSE(rolled);
    EXPECT_EQ(store->getInt("gold", 0), 300);
    EXPECT_FALSE(store->getBool("first", true));
    EXPECT_FALSE(store->contains("new"));

    // The store is usable after a rollback.
    EXPECT_TRUE(store->transaction([&] { store->setInt("gold", 1); }));
    EXPECT_EQ(store->getInt("gold", 0), 1);
    EXPECT_TRUE(store->flush());
}

INSTANTIATE_TEST_SUITE_P(Store, StoreBothKinds, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? "File" : "Memory"; });

TEST(StoreFile, ValuesAndRollbacksSurviveReopening) {
    TempDir dir;
    {
        auto r = Store::openFolder(dir.path() + "/nested/profile/");
        ASSERT_TRUE(r) << r.error;
        r.store->setInt("key_score", -15);
        r.store->setFloat("key_bgmv_ddz", 0.75f);
        (void)r.store->transaction([&] {
            r.store->setInt("key_score", 1000);
            return false;
        });
    }
    auto r = Store::openFolder(dir.path() + "/nested/profile");
    ASSERT_TRUE(r) << r.error;
    EXPECT_TRUE(r.setAside.empty());
    EXPECT_EQ(r.store->getInt("key_score", 0), -15);
    EXPECT_FLOAT_EQ(r.store->getFloat("key_bgmv_ddz", 0), 0.75f);
    EXPECT_EQ(r.store->path(), dir.path() + "/nested/profile/ddz.db");
}

TEST(StoreFile, DefaultFolderFollowsXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
    ::setenv("XDG_DATA_HOME", "/data/x", 1);
    ::setenv("HOME", "/home/p", 1);
    EXPECT_EQ(Store::defaultFolder(), "/data/x/ddz");
    ::setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
    EXPECT_EQ(Store::defaultFolder(), "/home/p/.local/share/ddz");
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    EXPECT_EQ(Store::defaultFolder(), "");
    EXPECT_FALSE(Store::openDefault());
    if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
}

TEST(StoreFile, UnusableFolderIsAnError) {
    TempDir dir;
    writeFile(dir.file("plain"), "x");
    engine::LogCapture log;
    auto r = Store::openFolder(dir.file("plain"));
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("not a folder"), std::string::npos) << r.error;
    EXPECT_EQ(readWholeFile(dir.file("plain")), "x");
}

TEST(StoreCurrent, DefaultsToMemoryAndCanBeReplaced) {
    Store& fallback = Store::current();
    EXPECT_FALSE(fallback.isPersistent());
    auto mine = Store::inMemory();
    Store::setCurrent(mine.get());
    EXPECT_EQ(&Store::current(), mine.get());
    Store::setCurrent(nullptr);
    EXPECT_EQ(&Store::current(), &fallback);
    {
        auto temporary = Store::inMemory();
        Store::setCurrent(temporary.get());
    }  // a store that dies while installed uninstalls itself
    EXPECT_EQ(&Store::current(), &fallback);
}

// --- damaged files -------------------------------------------------------------------------

std::string foreignDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE photos(id INTEGER PRIMARY KEY, name TEXT); INSERT INTO photos VALUES(1,'cat');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return readWholeFile(path);
}

std::string damagedStore(const std::string& folder) {
    {
        auto r = Store::openFolder(folder);
        (void)r.store->transaction([&] {
            for (int i = 0; i < 2000; ++i) r.store->setInt("key_" + std::to_string(i), i);
        });
    }  // closing folds the log into the main file
    std::string bytes = readWholeFile(folder + "/ddz.db");
    for (size_t i = 4096 + 100; i < 4096 * 3 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
    return bytes;
}

struct DamageCase {
    const char* name;
    std::string (*make)(const std::string& folder);  // writes nothing; returns the file's bytes
};

const DamageCase kDamage[] = {
    {"RandomBytes", [](const std::string&) { return std::string(5000, '\x37') + "garbage"; }},
    {"TextFile", [](const std::string&) { return std::string("key_score=100\nkey_coin=5\n"); }},
    {"TruncatedHeader", [](const std::string&) { return std::string("SQLite format 3\0\x10", 18); }},
    {"OtherProgramsDatabase", [](const std::string& f) { return foreignDatabase(f + "/other.db"); }},
    {"DamagedPages", [](const std::string& f) { return damagedStore(f + "/src"); }},
};

class StoreDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(StoreDamage, FileIsKeptAsideAndTheStoreStartsEmpty) {
    TempDir dir;
    std::string original = GetParam().make(dir.path());
    writeFile(dir.file("ddz.db"), original);

    engine::LogCapture log;
    auto r = Store::openFolder(dir.path());
    ASSERT_TRUE(r) << r.error;
    ASSERT_FALSE(r.setAside.empty());
    EXPECT_EQ(r.setAside.rfind(dir.file("ddz.db.corrupt-"), 0), 0u) << r.setAside;
    EXPECT_EQ(readWholeFile(r.setAside), original);  // kept byte for byte
    EXPECT_TRUE(log.contains(r.setAside));
    EXPECT_FALSE(r.store->contains("key_score"));
    EXPECT_EQ(r.store->getInt("key_1", -1), -1);
    ASSERT_TRUE(r.store->setInt("key_score", 7));

    // The fresh store is a good one: reopening keeps it and sets nothing more aside.
    r.store.reset();
    auto again = Store::openFolder(dir.path());
    ASSERT_TRUE(again) << again.error;
    EXPECT_TRUE(again.setAside.empty());
    EXPECT_EQ(again.store->getInt("key_score", 0), 7);
}

INSTANTIATE_TEST_SUITE_P(Store, StoreDamage, ::testing::ValuesIn(kDamage),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(StoreDamage, SecondDamagedFileGetsItsOwnName) {
    TempDir dir;
    engine::VirtualClock clock(engine::TimePoint::fromSeconds(1700000000));
    engine::ScopedGameClock scoped(clock);
    std::string names[2];
    for (std::string& name : names) {
        writeFile(dir.file("ddz.db"), "not a database at all, not at all");
        auto r = Store::openFolder(dir.path());
        ASSERT_TRUE(r) << r.error;
        name = r.setAside;
    }
    EXPECT_EQ(names[0], dir.file("ddz.db.corrupt-20231114-221320"));
    EXPECT_EQ(names[1], dir.file("ddz.db.corrupt-20231114-221320-2"));
    EXPECT_TRUE(std::filesystem::exists(names[0]));
}

TEST(StoreDamage, EmptyFileIsANewStoreNotDamage) {
    TempDir dir;
    writeFile(dir.file("ddz.db"), "");
    auto r = Store::openFolder(dir.path());
    ASSERT_TRUE(r) << r.error;
    EXPECT_TRUE(r.setAside.empty());
    EXPECT_TRUE(r.store->setBool("key_music_ddz", false));
}

}  // namespace
