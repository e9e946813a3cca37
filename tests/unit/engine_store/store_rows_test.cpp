// The store's rows and draft, and the schema's move forward from a profile of schema 1.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "tests/unit/engine_store/TempDir.h"
#include "testkit/GameName.h"

using engine::Store;

namespace {

std::unique_ptr<Store> open(const TempDir& dir) {
    engine::StoreOpenResult r = Store::openFolder(dir.path());
    EXPECT_TRUE(r) << r.error;
    EXPECT_TRUE(r.setAside.empty());
    return std::move(r.store);
}

std::vector<std::string> texts(const Store& s) {
    std::vector<std::string> out;
    for (const Store::Row& row : s.rows()) out.push_back(std::to_string(row.id) + ":" + row.text);
    return out;
}

// Another connection holding the file's write lock, as another program would.
struct LockHolder {
    sqlite3* db = nullptr;
    explicit LockHolder(const std::string& file) {
        sqlite3_open(file.c_str(), &db);
        EXPECT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void release() {
        if (db) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        db = nullptr;
    }
    ~LockHolder() { release(); }
};

// One value of one column of the file itself, read past the store ("" when there is no row).
std::string inFile(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        out = t ? reinterpret_cast<const char*>(t) : "";
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Copies the store's files as a process killed now would leave them.
void copyAsKilled(const TempDir& from, const TempDir& to) {
    for (const char* name : {"ddz.db", "ddz.db-wal", "ddz.db-draft"}) {
        std::error_code ec;
        if (std::filesystem::exists(from.file(name)))
            std::filesystem::copy_file(from.file(name), to.file(name), std::filesystem::copy_options::overwrite_existing, ec);
        ASSERT_FALSE(ec) << name << ": " << ec.message();
    }
}

// --- rows --------------------------------------------------------------------------------------

class RowsBothKinds : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { store = GetParam() ? open(dir) : Store::inMemory(); }
    TempDir dir;
    std::unique_ptr<Store> store;
};

TEST_P(RowsBothKinds, AreNumberedInOrderAndDroppedFromTheOldest) {
    Store& s = *store;
    EXPECT_EQ(s.addRow("a"), 1);
    EXPECT_EQ(s.addRow("b"), 2);
    EXPECT_EQ(s.addRow(std::string("c\0d\n", 4)), 3);  // any bytes
    EXPECT_TRUE(s.dropRowsBefore(3));
    EXPECT_TRUE(s.dropRowsBefore(2));  // nothing left below 2 to drop: no change
    EXPECT_EQ(texts(s), (std::vector<std::string>{std::string("3:c\0d\n", 6)}));
    EXPECT_EQ(s.addRow("e"), 4);
    EXPECT_EQ(s.unsaved(), 0u);
}

TEST_P(RowsBothKinds, GoWithTheirGroupOrNotAtAll) {
    Store& s = *store;
    s.addRow("kept");
    s.addRow("older");
    EXPECT_FALSE(s.transaction([&] {
        s.setInt("score", 5);
        EXPECT_EQ(s.addRow("new"), 3);
        EXPECT_TRUE(s.dropRowsBefore(3));  // drops "kept", "older"
        s.addRow("newer");
        EXPECT_TRUE(s.dropRowsBefore(4));  // and the group's own first row
        return false;
    }));
    EXPECT_EQ(texts(s), (std::vector<std::string>{"1:kept", "2:older"}));
    EXPECT_FALSE(s.contains("score"));
    // A failed group refuses the rows added after its failure, as it refuses values.
    EXPECT_FALSE(s.transaction([&] {
        s.markFailed();
        EXPECT_EQ(s.addRow("x"), 0);
        EXPECT_FALSE(s.dropRowsBefore(5));
    }));
    EXPECT_TRUE(s.transaction([&] {
        s.setInt("score", 6);
        s.addRow("third");
        s.dropRowsBefore(2);
    }));
    EXPECT_EQ(texts(s), (std::vector<std::string>{"2:older", "3:third"}));
    if (!GetParam()) return;
    store.reset();
    auto again = open(dir);
    EXPECT_EQ(texts(*again), (std::vector<std::string>{"2:older", "3:third"}));
    EXPECT_EQ(again->getInt("score", 0), 6);
}

INSTANTIATE_TEST_SUITE_P(Store, RowsBothKinds, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "File" : "Memory"; });

TEST(StoreRows, NumbersAreNeverGivenAgainEvenWhenEveryRowIsDropped) {
    TempDir dir;
    {
        auto s = open(dir);
        s->addRow("a");
        s->addRow("b");
        ASSERT_TRUE(s->dropRowsBefore(100));
        EXPECT_TRUE(s->rows().empty());
    }
    auto s = open(dir);
    EXPECT_TRUE(s->rows().empty());
    EXPECT_EQ(s->addRow("c"), 3);
    EXPECT_TRUE(s->dropRowsBefore(3));  // a drop asked before it does not reach it
    EXPECT_EQ(texts(*s), (std::vector<std::string>{"3:c"}));
}

TEST(StoreRows, TheFileRefusingThemKeepsThemAndWritesThemWithTheirGroupLater) {
    TempDir dir;
    TempDir killed;
    auto s = open(dir);
    const std::string file = dir.file("ddz.db");
    s->addRow("first");
    LockHolder other(file);
    EXPECT_TRUE(s->transaction([&] {
        s->setInt("win", 1);
        s->addRow("second");
        s->dropRowsBefore(2);
    }));
    EXPECT_EQ(texts(*s), (std::vector<std::string>{"2:second"}));
    EXPECT_EQ(s->unsaved(), 3u);  // the value, the row, the drop
    EXPECT_EQ(s->writeProblem(), engine::StoreProblem::InUse);
    // Killed now, the file holds the group's state before: the first row and no count.
    copyAsKilled(dir, killed);
    {
        auto k = open(killed);
        EXPECT_EQ(texts(*k), (std::vector<std::string>{"1:first"}));
        EXPECT_FALSE(k->contains("win"));
    }
    other.release();
    EXPECT_TRUE(s->finish());
    EXPECT_EQ(s->unsaved(), 0u);
    EXPECT_EQ(inFile(file, "SELECT value FROM kv WHERE key = 'win'"), "1");
    copyAsKilled(dir, killed);
    EXPECT_EQ(texts(*open(killed)), (std::vector<std::string>{"2:second"}));
}

// A dropped row's slot goes to the next row: the file holds no more slots than rows kept and
// dropped at once, and every reopen reads the rows kept, in order.
TEST(StoreRows, ANewRowTakesTheSlotOfOneDropped) {
    TempDir dir;
    {
        auto s = open(dir);
        for (int i = 1; i <= 10; ++i) s->addRow("row " + std::to_string(i));
        ASSERT_TRUE(s->dropRowsBefore(6));
        for (int i = 11; i <= 14; ++i) s->addRow("row " + std::to_string(i));
    }
    EXPECT_EQ(inFile(dir.file("ddz.db"), "SELECT count(*) FROM rows"), "10");
    auto s = open(dir);
    EXPECT_EQ(texts(*s), (std::vector<std::string>{"6:row 6", "7:row 7", "8:row 8", "9:row 9", "10:row 10",
                                                    "11:row 11", "12:row 12", "13:row 13", "14:row 14"}));
    EXPECT_EQ(s->addRow("row 15"), 15);
    EXPECT_EQ(s->addRow("row 16"), 16);  // the last free slot gone: a new one
    s.reset();
    EXPECT_EQ(inFile(dir.file("ddz.db"), "SELECT count(*) FROM rows"), "11");
    EXPECT_EQ(open(dir)->rows().size(), 11u);
}

// --- the draft ---------------------------------------------------------------------------------

TEST(StoreDraft, LinesSurviveTheProcessUntilTheGroupThatEndsTheDraftIsWritten) {
    TempDir dir;
    TempDir killed;
    auto s = open(dir);
    EXPECT_TRUE(s->draft().empty());
    s->startDraft();
    EXPECT_TRUE(s->addToDraft("one\n"));
    EXPECT_TRUE(s->addToDraft("two\nthree\n"));
    EXPECT_FALSE(s->addToDraft("four"));  // not a whole line: refused, nothing added
    EXPECT_EQ(s->draft(), "one\ntwo\nthree\n");
    EXPECT_EQ(s->unsaved(), 0u);
    copyAsKilled(dir, killed);
    EXPECT_EQ(open(killed)->draft(), "one\ntwo\nthree\n");

    // A group that rolls back keeps the draft; the one that is written ends it.
    EXPECT_FALSE(s->transaction([&] {
        s->endDraft();
        EXPECT_TRUE(s->draft().empty());
        return false;
    }));
    EXPECT_EQ(s->draft(), "one\ntwo\nthree\n");
    EXPECT_TRUE(s->transaction([&] {
        s->addRow("the game");
        s->endDraft();
    }));
    EXPECT_TRUE(s->draft().empty());
    copyAsKilled(dir, killed);
    {
        auto k = open(killed);
        EXPECT_TRUE(k->draft().empty()) << "a draft whose group was written never comes back";
        EXPECT_EQ(texts(*k), (std::vector<std::string>{"1:the game"}));
        EXPECT_FALSE(k->contains(std::string("\x01") + "draft ended")) << "the store's own marks are not values";
    }

    // A new draft replaces the old one at once, ended or not.
    s->addToDraft("next\n");
    s->startDraft();
    copyAsKilled(dir, killed);
    EXPECT_TRUE(open(killed)->draft().empty());
    s->addToDraft("last\n");
    s.reset();
    EXPECT_EQ(open(dir)->draft(), "last\n");
}

TEST(StoreDraft, AnEndTheFileRefusesLeavesTheDraftForTheNextOpenUntilItIsWritten) {
    TempDir dir;
    TempDir killed;
    auto s = open(dir);
    s->startDraft();
    s->addToDraft("move\n");
    LockHolder other(dir.file("ddz.db"));
    s->addToDraft("while refused\n");  // the draft file itself still takes lines
    EXPECT_TRUE(s->transaction([&] {
        s->addRow("settled");
        s->endDraft();
    }));
    EXPECT_TRUE(s->draft().empty());
    EXPECT_EQ(s->unsaved(), 2u);
    copyAsKilled(dir, killed);
    {
        auto k = open(killed);
        EXPECT_EQ(k->draft(), "move\nwhile refused\n") << "killed before the end was written: the draft is all there";
        EXPECT_TRUE(k->rows().empty());
    }
    other.release();
    EXPECT_TRUE(s->finish());
    copyAsKilled(dir, killed);
    auto k = open(killed);
    EXPECT_TRUE(k->draft().empty());
    EXPECT_EQ(texts(*k), (std::vector<std::string>{"1:settled"}));
}

TEST(StoreDraft, OnlyWholeStepsOfTheDraftAreRead) {
    TempDir dir;
    {
        auto s = open(dir);
        s->startDraft();
        s->addToDraft("a longer first line\n#a line like a mark\n");
        s->addToDraft("second\n");
        s->startDraft();  // a shorter draft over the longer one
        s->addToDraft("whole\n");
        s->addToDraft("#next\n");
    }
    const std::string draftFile = dir.file("ddz.db-draft");
    const std::string bytes = readWholeFile(draftFile);
    engine::LogCapture log;
    EXPECT_EQ(open(dir)->draft(), "whole\n#next\n") << "what is left of the longer draft is never read";

    // A step written in part (a crash of the system, or a kill in the middle of a write that
    // crosses a page) is dropped whole; the steps before it stay.
    writeFile(draftFile, bytes.substr(0, bytes.find("#next\n") + 9));
    {
        auto s = open(dir);
        EXPECT_EQ(s->draft(), "whole\n");
        s->addToDraft("again\n");
    }
    EXPECT_EQ(open(dir)->draft(), "whole\nagain\n");

    // A header that does not check is no draft.
    std::string damaged = readWholeFile(draftFile);
    damaged[15] = damaged[15] == '9' ? '8' : '9';
    writeFile(draftFile, damaged);
    auto s = open(dir);
    EXPECT_TRUE(s->draft().empty());
    EXPECT_TRUE(log.contains("is not a draft"));
    s->addToDraft("fresh\n");
    s.reset();
    EXPECT_EQ(open(dir)->draft(), "fresh\n");
}

// A disk that fills while a draft is written: the draft goes on in the room its file reserved;
// a draft that outgrows it waits in memory, counted as unsaved, and goes to the file whole once
// there is room.
bool draftOnAFullDisk(const std::string& dir) {
    auto r = Store::openFolder(dir);
    if (!r) return false;
    Store& s = *r.store;
    s.startDraft();
    if (!s.addToDraft("first\n")) return false;
    std::string filler(4096, 'x');
    FILE* f = std::fopen((dir + "/filler").c_str(), "w");
    while (f && std::fwrite(filler.data(), 1, filler.size(), f) == filler.size() && std::fflush(f) == 0) {
    }
    if (f) std::fclose(f);
    s.addToDraft("second\n");
    if (s.unsaved() != 0) return false;  // in the reserved room
    const std::string big(100000, 'y');
    s.addToDraft(big + "\n");
    if (s.unsaved() != 1 || s.writeProblem() != engine::StoreProblem::NoSpace) return false;
    if (s.draft() != "first\nsecond\n" + big + "\n") return false;
    std::remove((dir + "/filler").c_str());
    if (!s.retryUnsaved() || s.unsaved() != 0) return false;
    s.addToDraft("last\n");
    r.store.reset();
    auto again = Store::openFolder(dir);
    return again && again.store->draft() == "first\nsecond\n" + big + "\nlast\n";
}

TEST(StoreDraft, LinesADiskThatIsFullRefusesAreKeptAndWrittenLater) {
    TempDir dir;
    const int status = inPrivateMount(dir.path(), "size=512k", draftOnAFullDisk);
    if (status == 77) GTEST_SKIP() << "no right to mount a small file system here";
    EXPECT_EQ(status, 0);
}

// --- the schema --------------------------------------------------------------------------------

const std::string kFixture = std::string(DDZ_SOURCE_DIR) + "/tests/unit/engine_store/fixtures/schema1-profile.db";

// Every key of the schema-1 fixture, as its README lists them.
void expectFixtureValues(const Store& s) {
    const std::pair<const char*, int64_t> ints[] = {
        {"key_score", -1234}, {"key_coin", 98765},      {"key_win", 41},    {"key_lose", 37},
        {"key_jpq", 4102444800LL}, {"key_double_score", 1700172800}, {"key_card0", 3}, {"key_card5", 0},
        {"key_card6", 7},     {"key_card7", 2},         {"key_computer_level_ddz", 1}, {"key_voice_set_ddz", 1},
    };
    for (const auto& [key, value] : ints) EXPECT_EQ(s.getInt(key, -99), value) << key;
    const std::pair<const char*, bool> bools[] = {
        {"key_music_ddz", false},          {"key_vibrator_ddz", false},       {"vl_ddz_rate", true},
        {"vl_bug_gold_ddz_type_0", false}, {"vl_bug_gold_ddz_type_1", true}, {"vl_bug_gold_ddz_type_2", false},
        {"key_reduced_motion_ddz", true},
    };
    for (const auto& [key, value] : bools) EXPECT_EQ(s.getBool(key, !value), value) << key;
    EXPECT_FLOAT_EQ(s.getFloat("key_bgmv_ddz", 0), 0.25f);
    EXPECT_FLOAT_EQ(s.getFloat("key_semv_ddz", 0), 0.75f);
}

TEST(StoreSchema, AProfileOfSchemaOneMovesForwardWithEveryValue) {
    TempDir dir;
    std::filesystem::copy_file(kFixture, dir.file("ddz.db"));
    engine::LogCapture log;
    {
        auto s = open(dir);
        ASSERT_TRUE(s);
        EXPECT_TRUE(log.contains("schema 1 moved forward to 2"));
        expectFixtureValues(*s);
        EXPECT_TRUE(s->rows().empty());
        EXPECT_TRUE(s->draft().empty());
        EXPECT_EQ(s->addRow("first game"), 1);
    }
    EXPECT_EQ(inFile(dir.file("ddz.db"), "PRAGMA user_version"), "2");
    log.clear();
    auto s = open(dir);
    EXPECT_FALSE(log.contains("moved forward")) << "moved once";
    expectFixtureValues(*s);
    EXPECT_EQ(texts(*s), (std::vector<std::string>{"1:first game"}));
}

TEST(StoreSchema, ALaterSchemaOrTablesOfAnotherShapeAreNeverTakenOver) {
    struct Case {
        const char* name;
        const char* sql;
        engine::StoreProblem problem;  // None: set aside as not a store
    } cases[] = {
        {"a later schema", "PRAGMA user_version=3;", engine::StoreProblem::OtherVersion},
        {"rows of another shape", "DROP TABLE rows; CREATE TABLE rows (id INTEGER PRIMARY KEY, body BLOB);",
         engine::StoreProblem::None},
        {"rows without slots", "DROP TABLE rows; CREATE TABLE rows (id INTEGER PRIMARY KEY, text TEXT NOT NULL);",
         engine::StoreProblem::None},
        {"no rows", "DROP TABLE rows;", engine::StoreProblem::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        open(dir).reset();
        sqlite3* db = nullptr;
        sqlite3_open(dir.file("ddz.db").c_str(), &db);
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        const std::string before = readWholeFile(dir.file("ddz.db"));
        engine::LogCapture log;
        engine::StoreOpenResult r = Store::openFolder(dir.path());
        if (c.problem == engine::StoreProblem::OtherVersion) {
            EXPECT_FALSE(r);
            EXPECT_EQ(r.problem, c.problem);
            EXPECT_NE(r.error.find("another version"), std::string::npos) << r.error;
            EXPECT_EQ(readWholeFile(dir.file("ddz.db")), before) << "left as it is";
        } else {
            ASSERT_TRUE(r) << r.error;
            EXPECT_FALSE(r.setAside.empty());
            EXPECT_EQ(readWholeFile(r.setAside), before);
        }
    }
}

TEST(StoreSchema, TheMoveWaitsForAFileAnotherProgramHolds) {
    TempDir dir;
    std::filesystem::copy_file(kFixture, dir.file("ddz.db"));
    {
        LockHolder other(dir.file("ddz.db"));
        engine::StoreOpenResult r = Store::openFolder(dir.path());
        EXPECT_FALSE(r);
        EXPECT_EQ(r.problem, engine::StoreProblem::InUse) << r.error;
    }
    EXPECT_EQ(inFile(dir.file("ddz.db"), "PRAGMA user_version"), "1");
    auto s = open(dir);
    expectFixtureValues(*s);
}

}  // namespace
