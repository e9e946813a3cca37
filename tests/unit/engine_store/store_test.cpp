#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sched.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "tests/unit/engine_store/TempDir.h"
#include "testkit/GameName.h"

using engine::Store;

namespace {

// The same behaviour is expected of the file store and the in-memory store.
class StoreBothKinds : public ::testing::TestWithParam<bool> {
protected:
    // A failed ASSERT here keeps gtest from running the test body, so the tests use `store`
    // without checking it for null.
    void SetUp() override {
        if (GetParam()) {
            engine::StoreOpenResult r = Store::openFolder(dir.path());
            ASSERT_TRUE(r) << r.error;
            store = std::move(r.store);
        } else {
            store = Store::inMemory();
        }
    }
    // Declared before `store` so that it is destroyed after it: the store closes while the folder
    // object still exists.
    TempDir dir;
    std::unique_ptr<Store> store;
};

TEST_P(StoreBothKinds, MissingKeysReadAsTheDefault) {
    // Asked with both defaults, since a read that gave a fixed answer would pass one of the two.
    EXPECT_TRUE(store->getBool("nothing", true));
    EXPECT_FALSE(store->getBool("nothing", false));
    EXPECT_EQ(store->getInt("nothing", -7), -7);
    EXPECT_FLOAT_EQ(store->getFloat("nothing", 0.5f), 0.5f);
    EXPECT_FALSE(store->contains("nothing"));
}

TEST_P(StoreBothKinds, ValuesRoundTripAndConvertBetweenTypes) {
    // Five thousand million does not fit in 32 bits, so a value narrowed on its way in or out
    // would come back different.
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
    // 0.25 is cut to 0. The default is 9, so a result of 0 can only come from the conversion.
    EXPECT_EQ(store->getInt("vol", 9), 0);
    ASSERT_TRUE(store->setFloat("huge", 1e30f));
    // 1e30 lies far above the largest int64_t, about 9.2e18, so the read must clamp. A bare cast
    // from such a float is undefined in C++.
    EXPECT_EQ(store->getInt("huge", 0), INT64_MAX);
    // A non-finite float is refused and the old value stays.
    EXPECT_FALSE(store->setFloat("vol", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FLOAT_EQ(store->getFloat("vol", 1), 0.25f);
    ASSERT_TRUE(store->remove("vol"));
    // The default 1 differs from the removed 0.25, which shows that the key is gone and not merely
    // unchanged.
    EXPECT_FLOAT_EQ(store->getFloat("vol", 1), 1.0f);
}

TEST_P(StoreBothKinds, GroupCommitsOrRollsBackAsAWhole) {
    ASSERT_TRUE(store->setInt("gold", 100));
    ASSERT_TRUE(store->setBool("first", true));
    // This group's lambda returns nothing, which counts as success; a lambda that returns bool
    // decides for itself, and false rolls the group back.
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
        // The outer group asks for a commit and still fails, because the inner failure has already
        // doomed the whole. A caller has to look at what transaction() returns, not at what its
        // own lambda returned.
        return true;
    });
    EXPECT_FALSE(rolled);
    EXPECT_EQ(store->getInt("gold", 0), 300);
    // Still false from the first group. With a default of true, a lost key would fail here as well
    // as a surviving inner write.
    EXPECT_FALSE(store->getBool("first", true));
    EXPECT_FALSE(store->contains("new"));

    // The store is usable after a rollback.
    EXPECT_TRUE(store->transaction([&] { store->setInt("gold", 1); }));
    EXPECT_EQ(store->getInt("gold", 0), 1);
    EXPECT_TRUE(store->flush());
}

// The suffix makes the failing kind readable in the test's name, such as
// Store/StoreBothKinds.MissingKeysReadAsTheDefault/File.
INSTANTIATE_TEST_SUITE_P(Store, StoreBothKinds, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? "File" : "Memory"; });

TEST(StoreFile, ValuesAndRollbacksSurviveReopening) {
    TempDir dir;
    {
        // Neither folder level exists yet, so opening has to create both. The path ends in a slash
        // here and not at the reopening below, and both must lead to the same file. The block
        // closes the store first, as a second open would be refused.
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
    // One slash before the file name and none doubled, whichever way the folder was spelled.
    EXPECT_EQ(r.store->path(), dir.path() + "/nested/profile/ddz.db");
}

TEST(StoreFile, DefaultFolderFollowsXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied because setenv may invalidate what getenv returned. The old pointers are used
    // afterwards only to tell an unset variable from an empty one.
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
    // Both variables are unset at this point, so one that was unset before the test needs no step
    // to restore it.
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
    // The refused open must leave the file that stands in the folder's place as it was.
    EXPECT_EQ(readWholeFile(dir.file("plain")), "x");
}

TEST(StoreCurrent, DefaultsToMemoryAndCanBeReplaced) {
    Store& fallback = Store::current();
    EXPECT_FALSE(fallback.isPersistent());
    // setCurrent takes a raw pointer, so the test keeps ownership through `mine`; passing null
    // brings back the same fallback object, not a new one.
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
    // A sound SQLite file, only with another program's table in it: being readable is not enough
    // to be taken for a store.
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
            // Enough keys to spread over several pages, so that there is something behind the
            // first page to damage.
            for (int i = 0; i < 2000; ++i) r.store->setInt("key_" + std::to_string(i), i);
        });
    }  // closing folds the log into the main file
    std::string bytes = readWholeFile(folder + "/ddz.db");
    // Overwrites bytes 4196 to 12287 and leaves the first 4096 alone. The SQLite header stays
    // intact, so the file still looks like a database until its later pages are read. The size
    // check keeps a shorter file within bounds.
    for (size_t i = 4096 + 100; i < 4096 * 3 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
    return bytes;
}

// Our id and version over a table of values with an extra NOT NULL column: every write would
// be refused.
std::string misshapenStore(const std::string& folder) {
    // Built under another name because the test itself writes the returned bytes to ddz.db in this
    // same folder.
    const std::string path = folder + "/shape.db";
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL, "
                 "owner TEXT NOT NULL) WITHOUT ROWID;"
                 "INSERT INTO kv VALUES('key_card0', 'i', 1, 'x');"
                 "PRAGMA application_id=1145330225; PRAGMA user_version=1;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return readWholeFile(path);
}

struct DamageCase {
    // Becomes the end of the test's name, so gtest needs it unique and made of letters, digits or
    // underscores.
    const char* name;
    std::string (*make)(const std::string& folder);  // writes nothing; returns the file's bytes
};

// The lambdas capture nothing, which lets them convert to plain function pointers. TruncatedHeader
// gives its length because the text holds a NUL: 15 characters, the NUL, \x10 and the literal's
// own closing NUL make 18, where a string built without a length would stop at 15.
const DamageCase kDamage[] = {
    {"RandomBytes", [](const std::string&) { return std::string(5000, '\x37') + "garbage"; }},
    {"TextFile", [](const std::string&) { return std::string("key_score=100\nkey_coin=5\n"); }},
    {"TruncatedHeader", [](const std::string&) { return std::string("SQLite format 3\0\x10", 18); }},
    {"OtherProgramsDatabase", [](const std::string& f) { return foreignDatabase(f + "/other.db"); }},
    {"DamagedPages", [](const std::string& f) { return damagedStore(f + "/src"); }},
    {"TableOfAnotherShape", misshapenStore},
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
    // rfind with position 0 matches only at the start, which makes this a prefix test; the rest of
    // the name depends on the time of the run.
    EXPECT_EQ(r.setAside.rfind(dir.file("ddz.db.corrupt-"), 0), 0u) << r.setAside;
    EXPECT_EQ(readWholeFile(r.setAside), original);  // kept byte for byte
    EXPECT_TRUE(log.contains(r.setAside));
    EXPECT_FALSE(r.store->contains("key_score"));
    // DamagedPages had stored 1 under key_1, so a value salvaged from the old file would show up
    // against the default of -1.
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
    // The name of a file set aside comes from the game clock. Fixed at 1700000000, it gives
    // 20231114-221320 both times and forces the two names to collide.
    engine::VirtualClock clock(engine::TimePoint::fromSeconds(1700000000));
    engine::ScopedGameClock scoped(clock);
    std::string names[2];
    for (std::string& name : names) {
        writeFile(dir.file("ddz.db"), "not a database at all, not at all");
        // Each pass ends by destroying `r`, which closes the fresh store so that the next pass can
        // overwrite ddz.db and open the folder again.
        auto r = Store::openFolder(dir.path());
        ASSERT_TRUE(r) << r.error;
        name = r.setAside;
    }
    EXPECT_EQ(names[0], dir.file("ddz.db.corrupt-20231114-221320"));
    EXPECT_EQ(names[1], dir.file("ddz.db.corrupt-20231114-221320-2"));
    // The second file must take the next free name and not replace the first.
    EXPECT_TRUE(std::filesystem::exists(names[0]));
}

TEST(StoreDamage, EmptyFileIsANewStoreNotDamage) {
    TempDir dir;
    // SQLite treats a file of zero bytes as a new, empty database, so nothing in it is worth
    // keeping aside.
    writeFile(dir.file("ddz.db"), "");
    auto r = Store::openFolder(dir.path());
    ASSERT_TRUE(r) << r.error;
    EXPECT_TRUE(r.setAside.empty());
    EXPECT_TRUE(r.store->setBool("key_music_ddz", false));
}

// --- a file that refuses writes -------------------------------------------------------------

// Another connection holding the file's write lock, as another program would.
struct LockHolder {
    sqlite3* db = nullptr;
    explicit LockHolder(const std::string& file) {
        sqlite3_open(file.c_str(), &db);
        // IMMEDIATE takes the write lock at once, while a plain BEGIN would wait for the first
        // write. EXPECT is used because ASSERT returns from the function, which gtest does not
        // allow in a constructor.
        EXPECT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // May run twice, by hand and then from the destructor: `db` is null the second time, and
    // sqlite3_close accepts null.
    void release() {
        if (db) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        db = nullptr;
    }
    ~LockHolder() { release(); }
};

int64_t fileValue(const std::string& file, const char* key) {
    // Reads through a connection of its own, past the Store, so values the Store holds only in
    // memory are not seen. A missing key gives -1, and so does a query that fails, which means
    // tests must not store -1 themselves.
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
    int64_t v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    // The statement has to go before the connection, because sqlite3_close refuses to close while
    // one is left.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
}

TEST(StoreUnsaved, WritesTheFileRefusesAreKeptAndWrittenWholeLater) {
    TempDir dir;
    auto r = Store::openFolder(dir.path());
    ASSERT_TRUE(r) << r.error;
    Store& s = *r.store;
    const std::string file = dir.file("ddz.db");
    ASSERT_TRUE(s.setInt("before", 1));
    LockHolder other(file);
    engine::LogCapture log;
    EXPECT_TRUE(s.setInt("a", 5));
    EXPECT_TRUE(s.transaction([&] {
        s.setInt("b", 6);
        s.setInt("c", 7);
    }));
    EXPECT_FALSE(s.transaction([&] {
        s.setInt("a", 100);
        return false;  // rolled back: never written
    }));
    EXPECT_TRUE(s.remove("before"));
    // The game reads what it wrote; nothing of it is in the file yet.
    EXPECT_EQ(s.getInt("a", 0), 5);
    EXPECT_EQ(s.getInt("c", 0), 7);
    EXPECT_FALSE(s.contains("before"));
    EXPECT_EQ(s.unsaved(), 4u);
    EXPECT_FALSE(s.flush());
    EXPECT_NE(s.writeError().find("another program"), std::string::npos) << s.writeError();
    EXPECT_EQ(s.writeProblem(), engine::StoreProblem::InUse);
    int said = 0;
    for (const std::string& line : log.lines()) said += line.find("cannot write") != std::string::npos;
    EXPECT_EQ(said, 1) << "one log line for the whole spell of failures";

    other.release();
    EXPECT_TRUE(s.finish());
    EXPECT_EQ(s.unsaved(), 0u);
    EXPECT_EQ(s.writeProblem(), engine::StoreProblem::None);
    EXPECT_TRUE(log.contains("written now"));
    EXPECT_EQ(fileValue(file, "a"), 5);
    EXPECT_EQ(fileValue(file, "b"), 6);
    EXPECT_EQ(fileValue(file, "c"), 7);
    EXPECT_EQ(fileValue(file, "before"), -1);
    // Written once: later writes go straight to the file again.
    EXPECT_TRUE(s.setInt("a", 8));
    EXPECT_EQ(s.unsaved(), 0u);
    EXPECT_EQ(fileValue(file, "a"), 8);
}

// A group kept unsaved lands together with the groups after it or not at all: a kill before the
// retry finds the file as it was before the first refused group.
TEST(StoreUnsaved, AStoreClosedWithWritesStillRefusedSaysSoAndKeepsTheFileWhole) {
    TempDir dir;
    const std::string file = dir.file("ddz.db");
    // Outlives the block below, because the line it looks for is logged while the store closes.
    engine::LogCapture log;
    {
        auto r = Store::openFolder(dir.path());
        ASSERT_TRUE(r) << r.error;
        ASSERT_TRUE(r.store->transaction([&] {
            r.store->setInt("x", 1);
            r.store->setInt("y", 3);
        }));
        LockHolder other(file);
        ASSERT_TRUE(r.store->transaction([&] {
            r.store->setInt("x", 2);
            r.store->setInt("y", 6);
        }));
        // Closed by hand while the lock is still held. Left to the end of the block, `other` would
        // be destroyed first, as it was declared later, and the store would find the file free.
        r.store.reset();
    }
    EXPECT_TRUE(log.contains("could not be written and are lost"));
    auto again = Store::openFolder(dir.path());
    ASSERT_TRUE(again) << again.error;
    // Each group keeps y at three times x, so a group written by halves would show as 2 with 3 or
    // 1 with 6.
    EXPECT_EQ(again.store->getInt("x", 0), 1);
    EXPECT_EQ(again.store->getInt("y", 0), 3);
}

// --- one program per profile ---------------------------------------------------------------

TEST(StoreOwner, ASecondOpenOfTheSameProfileIsRefusedUntilTheFirstCloses) {
    TempDir dir;
    auto first = Store::openFolder(dir.path());
    ASSERT_TRUE(first) << first.error;
    ASSERT_TRUE(first.store->setInt("key_coin", 10));

    // The added slash checks that a folder is recognised as the same one under another spelling.
    auto second = Store::openFolder(dir.path() + "/");
    EXPECT_FALSE(second);
    EXPECT_EQ(second.problem, engine::StoreProblem::InUse);
    // Both opens come from this process, so the owner named in the message is the test's own
    // process id.
    EXPECT_NE(second.error.find("in use by another program (process " + std::to_string(::getpid()) + ")"),
              std::string::npos)
        << second.error;

    // Another process is refused too, at once.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child reports by exit status: 0 for InUse, 1 if the open succeeded, 2 for another
    // problem. _exit runs no destructors, so the copies of `first` and `dir` inherited from the
    // parent are left alone.
    if (pid == 0) {
        auto r = Store::openFolder(dir.path());
        ::_exit(r ? 1 : r.problem == engine::StoreProblem::InUse ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    EXPECT_EQ(first.store->getInt("key_coin", 0), 10);  // the first is unharmed
    ASSERT_TRUE(first.store->setInt("key_coin", 11));
    first.store.reset();
    auto third = Store::openFolder(dir.path());
    ASSERT_TRUE(third) << third.error;
    EXPECT_EQ(third.store->getInt("key_coin", 0), 11);
}

// Every name that leads to one profile's file takes the same lock: two programs never write it
// at once through a link to the file, a link to its folder or another spelling of the folder.
struct OtherName {
    const char* name;
    // Makes the other name for the profile in `real` and returns the folder to open.
    std::string (*make)(const TempDir& dir, const std::string& real);
};

const OtherName kOtherNames[] = {
    {"LinkToTheFile",
     [](const TempDir& d, const std::string& real) {
         std::filesystem::create_directory(d.file("other"));
         std::filesystem::create_symlink(real + "/ddz.db", d.file("other/ddz.db"));
         return d.file("other");
     }},
    {"RelativeLinkToTheFile",
     [](const TempDir& d, const std::string&) {
         std::filesystem::create_directory(d.file("other"));
         std::filesystem::create_symlink("../real/ddz.db", d.file("other/ddz.db"));
         return d.file("other");
     }},
    {"LinkToTheFolder",
     [](const TempDir& d, const std::string& real) {
         std::filesystem::create_directory_symlink(real, d.file("alias"));
         return d.file("alias");
     }},
    {"AnotherSpellingOfTheFolder", [](const TempDir&, const std::string& real) { return real + "/../real/."; }},
};

class StoreOtherNames : public ::testing::TestWithParam<OtherName> {};

TEST_P(StoreOtherNames, AreRefusedWhileTheProfileIsOpenAndReachTheSameFileAfterwards) {
    TempDir dir;
    const std::string real = dir.file("real");
    auto first = Store::openFolder(real);
    ASSERT_TRUE(first) << first.error;
    ASSERT_TRUE(first.store->setInt("key_coin", 10));
    const std::string other = GetParam().make(dir, real);

    auto second = Store::openFolder(other);
    EXPECT_FALSE(second);
    EXPECT_EQ(second.problem, engine::StoreProblem::InUse) << second.error;
    EXPECT_NE(second.error.find("in use by another program"), std::string::npos) << second.error;

    // Once the first has closed, the other name opens the same values and writes into the
    // same file: the next open of the real folder reads what it wrote.
    first.store.reset();
    {
        auto through = Store::openFolder(other);
        ASSERT_TRUE(through) << through.error;
        EXPECT_EQ(through.store->getInt("key_coin", 0), 10);
        ASSERT_TRUE(through.store->setInt("key_coin", 11));
    }
    auto again = Store::openFolder(real);
    ASSERT_TRUE(again) << again.error;
    EXPECT_EQ(again.store->getInt("key_coin", 0), 11);
}

INSTANTIATE_TEST_SUITE_P(Store, StoreOtherNames, ::testing::ValuesIn(kOtherNames),
                         [](const auto& p) { return std::string(p.param.name); });

// A second name for the file itself (a hard link) would give each name a journal of its own:
// refused through either name, with the reason, and the file is left as it was.
TEST(StoreOwner, AFileWithTwoNamesIsRefusedThroughEitherAndSaysWhy) {
    TempDir dir;
    {
        auto r = Store::openFolder(dir.file("a"));
        ASSERT_TRUE(r) << r.error;
        ASSERT_TRUE(r.store->setInt("key_coin", 7));
    }
    std::filesystem::create_directory(dir.file("b"));
    std::filesystem::create_hard_link(dir.file("a/ddz.db"), dir.file("b/ddz.db"));
    const std::string before = readWholeFile(dir.file("a/ddz.db"));
    for (const char* folder : {"a", "b"}) {
        auto r = Store::openFolder(dir.file(folder));
        EXPECT_FALSE(r) << folder;
        EXPECT_EQ(r.problem, engine::StoreProblem::ManyNames) << folder;
        EXPECT_NE(r.error.find("has 2 names (hard links"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find("its own journal"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find("use another profile folder"), std::string::npos) << r.error;
    }
    EXPECT_EQ(readWholeFile(dir.file("a/ddz.db")), before);
    EXPECT_FALSE(std::filesystem::exists(dir.file("a/ddz.db-wal")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("b/ddz.db-wal")));
    // With one name again it opens as before.
    std::filesystem::remove(dir.file("b/ddz.db"));
    auto r = Store::openFolder(dir.file("a"));
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.store->getInt("key_coin", 0), 7);
}

// --- files left by a run as another user ---------------------------------------------------

// Leaves the profile in `folder` as a run that ended without closing it does: the file, its
// journal and journal index (holding key_coin = 5, not yet folded into the file) and the lock.
void leaveJournals(const std::string& folder) {
    pid_t pid = ::fork();
    if (pid == 0) {
        auto r = Store::openFolder(folder);
        ::_exit(r && r.store->setInt("key_coin", 5) ? 0 : 1);  // no destructor: the journal stays
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// Runs `body` as a user who does not own `file` and may not write it, while every other file of
// the profile in `folder` stays writable. The superuser may write any file, so as root the body
// runs in a child that has given up root for the user "nobody", with the files root's own;
// otherwise the file is made read-only. Returns the body's exit status; 77: no way to do so here.
int withoutWriteAccess(const TempDir& dir, const std::string& folder, const std::string& file,
                       bool (*body)(const std::string& folder)) {
    if (::geteuid() != 0) {
        ::chmod(file.c_str(), 0444);
        pid_t pid = ::fork();
        if (pid == 0) ::_exit(body(folder) ? 0 : 1);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(folder.c_str(), 0777);
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        ::chmod(entry.path().c_str(), entry.path() == file ? 0644 : 0666);
    pid_t pid = ::fork();
    if (pid == 0) {
        const uid_t nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
            ::setresuid(nobody, nobody, nobody) != 0)
            ::_exit(77);
        ::_exit(body(folder) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

struct LeftFile {
    const char* name;
    const char* suffix;
    bool (*refused)(const std::string& folder);
};

// The open is refused as read-only, names the file and says what to do; the open itself
// writes nothing.
bool refusedNaming(const std::string& folder, const std::string& file, const char* says) {
    auto r = Store::openFolder(folder);
    std::fprintf(stderr, "%s\n", r ? "opened" : r.error.c_str());
    return !r && r.problem == engine::StoreProblem::ReadOnly && r.error.find(file) != std::string::npos &&
           r.error.find(says) != std::string::npos && r.error.find("use another profile folder") != std::string::npos;
}

const LeftFile kLeftFiles[] = {
    {"Journal", "-wal",
     [](const std::string& f) { return refusedNaming(f, "its journal " + f + "/ddz.db-wal", "latest games"); }},
    {"JournalIndex", "-shm",
     [](const std::string& f) { return refusedNaming(f, "its journal's index " + f + "/ddz.db-shm", "the journal needs it"); }},
    // The lock file, not the folder, is what cannot be written.
    {"LockFile", ".lock",
     [](const std::string& f) {
         return refusedNaming(f, "the lock file " + f + "/ddz.db.lock", "remove it") &&
                Store::openFolder(f).error.find("folder " + f + " cannot be written") == std::string::npos;
     }},
};

class StoreLeftFiles : public ::testing::TestWithParam<LeftFile> {};

TEST_P(StoreLeftFiles, ThatThisUserCannotWriteAreRefusedAtTheStartAndKept) {
    TempDir dir;
    const std::string folder = dir.file("p");
    leaveJournals(folder);
    const std::string file = folder + "/ddz.db" + GetParam().suffix;
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    const std::string journal = readWholeFile(folder + "/ddz.db-wal");
    ASSERT_FALSE(journal.empty());

    const int rc = withoutWriteAccess(dir, folder, file, GetParam().refused);
    if (rc == 77) GTEST_SKIP() << "cannot run as another user here";
    EXPECT_EQ(rc, 0);
    // The journal and the games it holds are still there for the user who may write them.
    EXPECT_EQ(readWholeFile(folder + "/ddz.db-wal"), journal);
    ::chmod(file.c_str(), 0644);
    auto r = Store::openFolder(folder);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.store->getInt("key_coin", 0), 5);
}

INSTANTIATE_TEST_SUITE_P(Store, StoreLeftFiles, ::testing::ValuesIn(kLeftFiles),
                         [](const auto& p) { return std::string(p.param.name); });

// --- what the player is told ---------------------------------------------------------------

struct ProblemCase {
    const char* name;
    // Sets up the folder itself, unlike DamageCase::make, which hands back bytes for the test to
    // write.
    void (*make)(const TempDir& dir);
    engine::StoreProblem problem;
    const char* says;
};

// The two links fail for different reasons: /dev/null exists but is a device, while "gone" is
// never created.
const ProblemCase kProblems[] = {
    {"StoreIsAFolder", [](const TempDir& d) { std::filesystem::create_directory(d.file("ddz.db")); },
     engine::StoreProblem::NotAFile, "is a folder, not a profile file"},
    {"LinkToDevNull", [](const TempDir& d) { std::filesystem::create_symlink("/dev/null", d.file("ddz.db")); },
     engine::StoreProblem::NotAFile, "is not a regular file"},
    {"LinkToNothing", [](const TempDir& d) { std::filesystem::create_symlink(d.file("gone"), d.file("ddz.db")); },
     engine::StoreProblem::NotAFile, "link to a file that does not exist"},
};

class StoreProblems : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(StoreProblems, AreNamedWithWhatToDoAndTouchNothing) {
    TempDir dir;
    GetParam().make(dir);
    auto r = Store::openFolder(dir.path());
    EXPECT_FALSE(r);
    EXPECT_EQ(r.problem, GetParam().problem);
    EXPECT_NE(r.error.find(GetParam().says), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("use another profile folder"), std::string::npos) << r.error;
    EXPECT_TRUE(r.setAside.empty());
    // symlink_status looks at the link and does not follow it. A plain exists() would call the
    // dangling link of LinkToNothing missing even though it is still there.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(dir.file("ddz.db"))));
}

INSTANTIATE_TEST_SUITE_P(Store, StoreProblems, ::testing::ValuesIn(kProblems),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(StoreProblems, AFullDiskAtOpenIsNamed) {
    TempDir dir;
    int rc = inPrivateMount(dir.path(), "size=64k", [](const std::string& d) {
        {
            std::ofstream fill(d + "/fill", std::ios::binary);
            std::string block(4096, 'x');
            // Offers 64 blocks of 4096 bytes, 256 KiB, to a file system of 64 KiB, and stops at
            // the first write that fails. The enclosing block closes the stream before the store
            // is opened.
            for (int i = 0; i < 64 && fill; ++i) fill << block;
        }
        auto r = Store::openFolder(d);
        // The parent sees only the exit status, so the message is printed to show what the store
        // really said when the check fails.
        std::fprintf(stderr, "%s\n", r.error.c_str());
        return !r && r.problem == engine::StoreProblem::NoSpace && r.error.find("full") != std::string::npos &&
               r.error.find("free some space") != std::string::npos;
    });
    if (rc == 77) GTEST_SKIP() << "no right to mount a small file system here";
    EXPECT_EQ(rc, 0);
}

TEST(StoreProblems, AReadOnlyProfileIsNamed) {
    TempDir dir;
    {
        // The profile must exist before the folder turns read-only, and the block must close it,
        // or the child would be told InUse instead of ReadOnly.
        auto r = Store::openFolder(dir.path());
        ASSERT_TRUE(r) << r.error;
        ASSERT_TRUE(r.store->setInt("key_coin", 3));
    }
    int rc = inPrivateMount(dir.path(), "ro", [](const std::string& d) {
        auto r = Store::openFolder(d);
        std::fprintf(stderr, "%s\n", r.error.c_str());
        return !r && r.problem == engine::StoreProblem::ReadOnly && r.error.find("cannot be written") != std::string::npos;
    });
    if (rc == 77) GTEST_SKIP() << "no right to mount read-only here";
    EXPECT_EQ(rc, 0);
}

}  // namespace
