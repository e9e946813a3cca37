// Reading records, skipping the ones that cannot be read, the statistics they give, and the
// purchase journal.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "profile/GameRecords.h"
#include "profile/PlayerInfo.h"
#include "profile/Purchases.h"
#include "profile/Recovery.h"
#include "testkit/GameName.h"

namespace {

// Gives the first line of a record, newline included, since the reader works line by line. The
// parameters let a test change the format number and leave the rest valid.
std::string header(int format = 1, int level = 0) {
    return "{\"event\":\"record\",\"format\":" + std::to_string(format) + ",\"date\":1700000000,\"level\":" +
           std::to_string(level) + ",\"replay\":false,\"props\":[6]}\n";
}

std::string deck() {
    std::string s = "{\"event\":\"deck\",\"cards\":[";
    // Lists cards 0 to 53 in order, with a comma before each but the first. The "card twice" case
    // searches for the opening "[0,1,2,", so the order matters.
    for (int i = 0; i < 54; ++i) s += (i ? "," : "") + std::to_string(i);
    return s + "]}\n";
}

// A finished game: `boss` the landlord, who wins or not; bombs, spring, seat 0's points.
std::string game(int boss, bool landlordWon, int bombs = 0, bool spring = false, int points = 0) {
    std::string s = header() + "{\"event\":\"game\",\"index\":0,\"time\":1700000000}\n" + deck() +
                    "{\"event\":\"bidStart\",\"seat\":" + std::to_string(boss) + ",\"time\":1700000003}\n" +
                    "{\"event\":\"bid\",\"seat\":" + std::to_string(boss) + ",\"bid\":3,\"effective\":3,\"time\":1700000003}\n" +
                    "{\"event\":\"boss\",\"seat\":" + std::to_string(boss) + ",\"baseScore\":3,\"bottom\":[51,52,53]}\n" +
                    "{\"event\":\"play\",\"seat\":" + std::to_string(boss) +
                    ",\"cards\":[0],\"type\":1,\"value\":3,\"left\":19,\"time\":1700000005}\n" +
                    "{\"event\":\"pass\",\"seat\":1,\"time\":1700000007}\n";
    // The first literal is wrapped in std::string because two character pointers cannot be added.
    // The points go third in "record", which is read back as result[2].
    s += std::string("{\"event\":\"end\",\"winner\":\"") + (landlordWon ? "landlord" : "farmers") + "\",\"spring\":" +
         (spring ? "true" : "false") + ",\"multiple\":2,\"bombs\":" + std::to_string(bombs) + ",\"record\":[3,2," +
         std::to_string(points) + ",0,0,0,0],\"profile\":{\"score\":0,\"gold\":0,\"win\":0,\"lose\":0}}\n";
    return s;
}

struct Records : ::testing::Test {
    std::unique_ptr<engine::Store> store = engine::Store::inMemory();
    // The store member is built before this body runs, and the destructor body runs before the
    // member is destroyed, so the current pointer is set and cleared while the store lives.
    Records() { engine::Store::setCurrent(store.get()); }
    ~Records() override { engine::Store::setCurrent(nullptr); }
};

TEST_F(Records, AGameReadsWithEveryField) {
    record::Game g;
    ASSERT_TRUE(record::read(game(0, true, 2, true, 12), g));
    EXPECT_EQ(g.header.format, 1);
    EXPECT_EQ(g.header.date, 1700000000);
    EXPECT_EQ(g.header.props, std::vector<int>{6});
    // Fatal because back() below is undefined on an empty list. The header is kept apart and is
    // not one of the eight.
    ASSERT_EQ(g.events.size(), 8u);
    EXPECT_EQ(g.landlord(), 0);
    EXPECT_TRUE(g.ended());
    const record::Event& end = g.events.back();
    EXPECT_TRUE(end.landlordWon);
    EXPECT_TRUE(end.spring);
    EXPECT_EQ(end.bombs, 2);
    EXPECT_EQ(end.result[2], 12);
    EXPECT_EQ(g.find(record::Kind::Deck)->cards.size(), 54u);
    EXPECT_EQ(g.find(record::Kind::Play)->left, 19);
}

TEST_F(Records, WhatIsNotAGameOfThisFormatIsNamedWithItsLine) {
    const std::string good = game(1, false);
    // Changes the first match only. The searched text must occur in game() exactly as spelled,
    // since a miss makes std::string::replace throw. With boss 1, the first "seat":1, is on the
    // bidStart line.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // Each case damages one thing in a record that otherwise reads, so the reason can be pinned
    // down. The format 7 case keeps a good body, so only the number makes it OtherFormat. The last
    // field is a fragment to look for in the message, not the whole of it.
    const struct {
        const char* name;
        std::string text;
        record::ReadProblem problem;
        const char* why;
    } cases[] = {
        {"empty", "", record::ReadProblem::Damaged, "nothing stored"},
        {"cut short", good.substr(0, good.size() - 5), record::ReadProblem::Damaged, "does not end a line"},
        {"garbage", header() + "\x01\x02 not json\n", record::ReadProblem::Damaged, "line 2: not a JSON object"},
        {"no header", good.substr(good.find('\n') + 1), record::ReadProblem::Damaged, "line 1: not a record's first line"},
        {"another format", header(7) + good.substr(good.find('\n') + 1), record::ReadProblem::OtherFormat, "format 7"},
        {"unknown event", replace("\"pass\"", "\"shrug\""), record::ReadProblem::Damaged, "no known kind"},
        {"seat out of range", replace("\"seat\":1,", "\"seat\":3,"), record::ReadProblem::Damaged, "\"seat\" is 3"},
        {"a card twice", replace("[0,1,2,", "[0,0,2,"), record::ReadProblem::Damaged, "card twice"},
        {"missing field", replace(",\"left\":19", ""), record::ReadProblem::Damaged, "line 7: no whole number \"left\""},
        {"play before the landlord", header() + "{\"event\":\"game\",\"index\":0,\"time\":1}\n" + deck() +
                                         "{\"event\":\"pass\",\"seat\":1,\"time\":1}\n",
         record::ReadProblem::Damaged, "before the landlord"},
        {"line after the end", good + "{\"event\":\"pass\",\"seat\":1,\"time\":9}\n", record::ReadProblem::Damaged,
         "follows the end"},
        {"winner", replace("\"farmers\"", "\"nobody\""), record::ReadProblem::Damaged, "neither side"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        record::Game g;
        const record::ReadResult r = record::read(c.text, g);
        EXPECT_EQ(r.problem, c.problem);
        EXPECT_NE(r.why.find(c.why), std::string::npos) << r.why;
    }
}

TEST_F(Records, ARecordThatCannotBeReadIsSkippedAndNamedAndTheOthersStay) {
    store->addRow(game(0, true));
    store->addRow("garbage\n");
    // This row's event also lacks its fields, yet it must be reported for its format, so the
    // format is judged before the lines that follow.
    store->addRow(header(2) + "{\"event\":\"game\"}\n");
    // Cutting just before the end event keeps the newline of the pass line. The row is thus well
    // formed line by line and fails only because the game has no end.
    store->addRow(game(1, true).substr(0, game(1, true).find("{\"event\":\"end\"")));  // no end
    store->addRow(game(2, false));
    // Must exist before load() runs to catch what it logs.
    engine::LogCapture log;
    const record::Records r = record::load();
    ASSERT_EQ(r.games.size(), 2u);
    EXPECT_EQ(r.games[0].number, 1);
    // Skipped rows keep their place in the numbering: the second readable game is the fifth row
    // added.
    EXPECT_EQ(r.games[1].number, 5);
    ASSERT_EQ(r.skipped.size(), 3u);
    EXPECT_EQ(r.skipped[0], "record 2: line 1: not a JSON object");
    EXPECT_NE(r.skipped[1].find("record 3: written in format 2"), std::string::npos) << r.skipped[1];
    EXPECT_EQ(r.skipped[2], "record 4: it has no end");
    EXPECT_TRUE(log.contains("record 3"));
    EXPECT_EQ(record::load(1).games.size(), 1u) << "the last one";
    // A limit does not renumber: the single game returned is still number 5.
    EXPECT_EQ(record::load(1).games[0].number, 5);
}

TEST_F(Records, StatisticsCountRolesStreaksBombsSpringsAndTheBestGame) {
    std::vector<record::Game> games;
    auto add = [&](const std::string& text, int64_t number) {
        record::Game g;
        // Inside a lambda a fatal assertion leaves only the lambda, so an unreadable text is
        // reported, its game is left out and the test goes on.
        ASSERT_TRUE(record::read(text, g));
        // Set by hand because the record's text does not carry its number.
        g.number = number;
        games.push_back(g);
    };
    // The player is seat 0, so with boss 0 a landlord win is a win, and with boss 1 or 2 a
    // landlord loss is. The six games run won, lost, won, won, lost, won.
    add(game(0, true, 1, false, 12), 1);   // landlord, won
    add(game(0, false, 0, false, -6), 2);  // landlord, lost
    add(game(1, false, 2, true, 24), 3);   // farmer, won (anti-spring), the best
    add(game(2, false, 0, false, 6), 4);   // farmer, won
    add(game(1, true, 1, false, -3), 5);   // farmer, lost
    add(game(2, false, 0, false, 3), 6);   // farmer, won
    const record::Statistics s = record::statistics(games);
    EXPECT_EQ(s.games, 6);
    EXPECT_EQ(s.wins, 4);
    EXPECT_EQ(s.landlordGames, 2);
    EXPECT_EQ(s.landlordWins, 1);
    EXPECT_EQ(s.farmerGames, 4);
    EXPECT_EQ(s.farmerWins, 3);
    EXPECT_DOUBLE_EQ(s.landlordWinRate(), 0.5);
    EXPECT_DOUBLE_EQ(s.farmerWinRate(), 0.75);
    EXPECT_EQ(s.bombs, 4);
    EXPECT_EQ(s.springs, 1);
    // Games 3 and 4 make the longest streak. The current one counts back from the newest game and
    // stops at the loss in game 5, which leaves 1.
    EXPECT_EQ(s.longestStreak, 2);
    EXPECT_EQ(s.currentStreak, 1);
    EXPECT_EQ(s.bestGame, 3);
    EXPECT_EQ(s.bestPoints, 24);
    EXPECT_EQ(s.bestDate, 1700000000);
    const record::Statistics none = record::statistics({});
    EXPECT_EQ(none.games, 0);
    // Zero can stand for no best game because record numbers start at 1.
    EXPECT_EQ(none.bestGame, 0);
    // With no games the rate must be 0, not the NaN that 0.0 / 0.0 would give.
    EXPECT_DOUBLE_EQ(none.landlordWinRate(), 0.0);
}

// --- purchases ---------------------------------------------------------------------------------

struct TempFolder {
    std::string path;
    TempFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ddz-purchases-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so it needs the string's own writable
        // buffer. If it fails, path stays empty.
        if (::mkdtemp(tmpl.data())) path = tmpl;
    }
    ~TempFolder() {
        // The error_code overload reports file errors here instead of throwing from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Another connection holding the file's write lock, as another program would.
struct LockHolder {
    sqlite3* db = nullptr;
    explicit LockHolder(const std::string& file) {
        sqlite3_open(file.c_str(), &db);
        // IMMEDIATE takes the write lock at once, while a plain BEGIN would wait for the first
        // write. Create this after the store is open and the setup is written, or those writes are
        // blocked too.
        EXPECT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~LockHolder() {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

// The profile's files as a process killed now leaves them, in another folder.
void copyAsKilled(const std::string& from, const std::string& to) {
    // Commits may still be only in the write-ahead log, so the database file alone could lack
    // them. Files that do not exist are passed over.
    for (const char* name : {"ddz.db", "ddz.db-wal", "ddz.db-purchases"})
        if (std::filesystem::exists(from + "/" + name))
            std::filesystem::copy_file(from + "/" + name, to + "/" + name, std::filesystem::copy_options::overwrite_existing);
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as empty, so comparing with "" accepts a missing journal
    // as well as an emptied one.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Opened {
    std::unique_ptr<engine::Store> store;
    explicit Opened(const std::string& folder) {
        auto r = engine::Store::openFolder(folder);
        // Not fatal, because gtest's fatal assertions cannot be used in a constructor.
        EXPECT_TRUE(r) << r.error;
        store = std::move(r.store);
        engine::Store::setCurrent(store.get());
    }
    // Clears the pointer before the store member is destroyed. It does not restore an earlier
    // store, so two of these must not overlap if the outer one is still needed.
    ~Opened() { engine::Store::setCurrent(nullptr); }
};

TEST(Purchases, ACreditTheFileTakesLeavesNoJournal) {
    TempFolder dir;
    Opened p(dir.path);
    // The values are the pack, the gold, and whether to mark the pack as bought: true clears its
    // never-bought flag below.
    ASSERT_TRUE(purchases::credit({1, 1400, true}));
    EXPECT_EQ(PlayerInfo::getGold(), 1400);
    EXPECT_FALSE(PlayerInfo::isGoldPackNeverBought(1));
    EXPECT_EQ(PlayerInfo::getPurchaseSerial(), 1);
    EXPECT_EQ(readAll(purchases::journalPath()), "") << "emptied once the profile holds it";
    // Returns how many credits it added, so 0 with unchanged gold shows that nothing was counted
    // twice.
    EXPECT_EQ(purchases::applyJournal(), 0);
    EXPECT_EQ(PlayerInfo::getGold(), 1400);
}

TEST(Purchases, ACreditTheFileRefusesIsJournaledAndAppliedOnceAtTheNextOpen) {
    TempFolder dir, killed;
    {
        Opened p(dir.path);
        PlayerInfo::setGold(50);
        // Taken after the gold is set, so the file holds 50 but none of the credits. Being
        // declared later than the store, it also releases the lock before the store closes.
        LockHolder other(dir.path + "/ddz.db");
        // Succeeds although the database is locked, because the journal is a separate file that
        // can still take the credit.
        ASSERT_TRUE(purchases::credit({0, 200, true}));
        ASSERT_TRUE(purchases::credit({2, 4000, false}));
        // 50 + 200 + 4000, read from the store in memory while its writes wait.
        EXPECT_EQ(PlayerInfo::getGold(), 4250) << "the game reads it at once";
        EXPECT_GT(p.store->unsaved(), 0u);
        copyAsKilled(dir.path, killed.path);  // killed before the retry lands
    }
    engine::LogCapture log;
    {
        Opened p(killed.path);
        EXPECT_EQ(PlayerInfo::getGold(), 50) << "the file never took them";
        EXPECT_EQ(profile::finishInterruptedWork().purchases, 2);
        EXPECT_EQ(PlayerInfo::getGold(), 4250);
        EXPECT_FALSE(PlayerInfo::isGoldPackNeverBought(0));
        // The credit of pack 2 carried false, so replaying it adds the gold and leaves the flag
        // alone.
        EXPECT_TRUE(PlayerInfo::isGoldPackNeverBought(2));
        EXPECT_TRUE(log.contains("2 purchase(s)"));
    }
    Opened again(killed.path);
    EXPECT_EQ(purchases::applyJournal(), 0) << "applied once";
    EXPECT_EQ(PlayerInfo::getGold(), 4250);
}

TEST(Purchases, AJournalHalfWrittenOrOfCreditsStoredAlreadyAddsNothingWrong) {
    TempFolder dir;
    {
        Opened p(dir.path);
        ASSERT_TRUE(purchases::credit({0, 200, true}));  // stored: serial 1
    }
    // A journal left with a stored credit (its emptying never happened), one the file lacks, and
    // a last line cut short by a kill while it was written (never confirmed to the host).
    std::string lines;
    {
        TempFolder scratch;
        Opened p(scratch.path);
        // Serials start from 0 here as in the other profile, so the three credits are numbered 1
        // to 3. The first repeats the serial already stored in dir and must be recognised as
        // applied.
        PlayerInfo::setPurchaseSerial(0);
        LockHolder other(scratch.path + "/ddz.db");
        ASSERT_TRUE(purchases::credit({0, 200, true}));
        ASSERT_TRUE(purchases::credit({1, 700, false}));
        ASSERT_TRUE(purchases::credit({2, 8000, true}));
        lines = readAll(purchases::journalPath());
    }
    // The text ends in a newline, so searching from size() - 2 skips it and finds the one that
    // closes the second line; adding 1 gives the start of the third.
    const size_t lastLine = lines.rfind('\n', lines.size() - 2) + 1;
    // Keeps two whole lines and 12 bytes of the third. The temporary stream closes at the end of
    // the statement, so the journal is on disk before the store opens.
    std::ofstream(dir.path + "/ddz.db-purchases", std::ios::binary) << lines.substr(0, lastLine + 12);
    engine::LogCapture log;
    Opened p(dir.path);
    EXPECT_EQ(purchases::applyJournal(), 1);
    // 200 was stored before and 700 comes from the journal; the 8000 of the cut line is left out.
    EXPECT_EQ(PlayerInfo::getGold(), 900) << "the first once, the second, not the cut one";
    EXPECT_TRUE(PlayerInfo::isGoldPackNeverBought(2));
    EXPECT_TRUE(log.contains("written in part"));
    // The cut line is dropped with the rest, so a later run does not meet it again.
    EXPECT_EQ(readAll(dir.path + "/ddz.db-purchases"), "");
}

}  // namespace
