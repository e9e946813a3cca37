// A process that opens a profile of schema 1 is killed (SIGKILL) at random moments of the open,
// while the schema moves forward: the file is left at schema 1 or at schema 2, never in between,
// and the next open finds every value.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Store.h"
#include "tests/unit/engine_store/TempDir.h"
#include "testkit/GameName.h"

using engine::Store;

namespace {

const std::string kFixture = std::string(DDZ_SOURCE_DIR) + "/tests/unit/engine_store/fixtures/schema1-profile.db";

struct Schema {
    int version = -1;
    int newTables = 0;  // whether the table schema 2 adds is there
};

Schema schemaOf(const std::string& file) {
    Schema s;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return s;
    auto one = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        int v = -1;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return v;
    };
    s.version = one("PRAGMA user_version");
    s.newTables = one("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'rows'");
    sqlite3_close(db);
    return s;
}

// The child opens the store (moving it forward) and says so; it is killed before or after.
[[noreturn]] void opener(const std::string& folder, int readyFd, int doneFd) {
    char c = 1;
    if (::write(readyFd, &c, 1) != 1) ::_exit(5);
    auto r = Store::openFolder(folder);
    if (!r) ::_exit(3);
    if (::write(doneFd, &c, 1) != 1) ::_exit(5);
    ::pause();
    ::_exit(0);
}

// How long an open that moves the schema takes here, in microseconds.
int64_t timeOneOpen() {
    TempDir dir;
    std::filesystem::copy_file(kFixture, dir.file("ddz.db"));
    const auto t0 = std::chrono::steady_clock::now();
    { auto r = Store::openFolder(dir.path()); }
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
}

TEST(StoreSchemaKill, AKillWhileTheSchemaMovesLeavesTheOldOrTheNewAndEveryValue) {
    const int64_t openUs = std::max<int64_t>(timeOneOpen(), 200);
    std::mt19937 rng(20250103);
    std::uniform_int_distribution<int64_t> delay(0, 2 * openUs);
    int old = 0, moved = 0;
    for (int round = 0; round < 200 && (round < 60 || old == 0 || moved == 0); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir;
        std::filesystem::copy_file(kFixture, dir.file("ddz.db"));
        int ready[2], done[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(done), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) opener(dir.path(), ready[1], done[1]);
        ::close(ready[1]);
        ::close(done[1]);
        char c;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::usleep(static_cast<useconds_t>(delay(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the opener ended by itself with status " << WEXITSTATUS(status);
        ::close(ready[0]);
        ::close(done[0]);

        // The file as the kill left it, read past the store (the write-ahead log included).
        const Schema s = schemaOf(dir.file("ddz.db"));
        if (s.version == 1) {
            ++old;
            EXPECT_EQ(s.newTables, 0) << "schema 1 with a table of schema 2";
        } else {
            ++moved;
            EXPECT_EQ(s.version, 2);
            EXPECT_EQ(s.newTables, 1);
        }
        auto r = Store::openFolder(dir.path());
        ASSERT_TRUE(r) << r.error;
        EXPECT_TRUE(r.setAside.empty()) << "a kill left a damaged file";
        EXPECT_EQ(r.store->getInt("key_coin", 0), 98765);
        EXPECT_EQ(r.store->getInt("key_jpq", 0), 4102444800LL);
        EXPECT_FLOAT_EQ(r.store->getFloat("key_semv_ddz", 0), 0.75f);
        EXPECT_EQ(r.store->getBool("vl_bug_gold_ddz_type_1", false), true);
        r.store.reset();
        EXPECT_EQ(schemaOf(dir.file("ddz.db")).version, 2);
        if (::testing::Test::HasFailure()) break;
    }
    // Both sides of the move were reached, or the kills did not test the move at all.
    EXPECT_GT(old, 0);
    EXPECT_GT(moved, 0);
}

}  // namespace
