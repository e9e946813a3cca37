// What the host's callbacks do to the game: the purchase credit and its durability, the rating
// reward, the device information and the exit frame, with and without the layers registered;
// and the queue that carries them from the host's threads to the engine's.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "host/HostGame.h"
#include "host/HostQueue.h"
#include "host/RecordingHost.h"
#include "host/toolsAN.h"
#include "profile/PlayerInfo.h"
#include "profile/Recovery.h"
#include "testkit/GameName.h"

namespace {

// Records what a registered table is told, so a test can tell a delivered callback from one
// handled without a table. It credits no gold itself, so any change in the profile's gold comes
// from the code under test.
struct FakeTable : host::TableCallbacks {
    int goldRefreshes = 0;
    int rateRewards = 0;
    std::vector<std::pair<host::DeviceField, std::string>> changes;
    void updataGold() override { ++goldRefreshes; }
    void receiveRateGold() override { ++rateRewards; }
    void deviceInfoChanged(host::DeviceField f, const std::string& v) override { changes.emplace_back(f, v); }
};

// Keeps every value in order of arrival rather than just the last one, so that a second, unwanted
// delivery would show up as an extra entry.
struct FakeHome : host::HomeCallbacks {
    std::vector<bool> enables;
    void setBtnEnable(bool e) override { enables.push_back(e); }
};

// Runs each test on an in-memory store and a recording host. The member initialisers finish before
// the constructor body, so the store and the bridge are in place when the host state is reset. The
// current store and the host state are reached through free functions and outlive a test, hence
// the reset at both ends.
class HostGameTest : public ::testing::Test {
protected:
    HostGameTest() : m_store(engine::Store::inMemory()) {
        engine::Store::setCurrent(m_store.get());
        host::resetHostGame();
        // Work left in the queue by an earlier test would otherwise run inside this one.
        host::drain();
    }
    ~HostGameTest() override {
        host::resetHostGame();
        // The destructor body runs before the members are destroyed, so the current-store pointer
        // is cleared while the store still exists.
        engine::Store::setCurrent(nullptr);
    }

    std::unique_ptr<engine::Store> m_store;
    host::RecordingHost m_host;
    // Holds on to m_host, so it must be declared after it: members are destroyed in reverse order,
    // and the scope has to end before the host it refers to.
    host::ScopedHostBridge m_scope{m_host};
};

// The steps share one profile and the gold column is a running total, so their order matters. Pack
// "002" is worth 700: the first purchase credits 1400, the second 700, which makes 2100. Codes
// must match whole, so "2" and "002 " credit nothing and leave the total at 14400.
TEST_F(HostGameTest, PurchaseCreditsEachPackDoubledTheFirstTime) {
    struct Step { const char* code; int credited; int gold; };
    const Step steps[] = {
        {"002", 1400, 1400}, {"002", 700, 2100}, {"001", 200, 2300}, {"001", 100, 2400},
        {"003", 8000, 10400}, {"003", 4000, 14400}, {"004", 0, 14400}, {"", 0, 14400},
        {"2", 0, 14400}, {"002 ", 0, 14400}, {"000", 0, 14400},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(toolsAN::OrderSuccess(s.code), s.credited) << s.code;
        EXPECT_EQ(PlayerInfo::getGold(), s.gold) << s.code;
    }
    for (int pack = 0; pack < 3; ++pack) EXPECT_FALSE(PlayerInfo::isGoldPackNeverBought(pack));
}

TEST_F(HostGameTest, FirstPurchaseFlagsOnePackOnly) {
    // Code "002" is pack index 1: the codes count from one, the packs and the suffixes of their
    // store keys from zero.
    ASSERT_EQ(toolsAN::OrderSuccess("002"), 1400);
    EXPECT_TRUE(PlayerInfo::isGoldPackNeverBought(0));
    EXPECT_FALSE(PlayerInfo::isGoldPackNeverBought(1));
    EXPECT_TRUE(PlayerInfo::isGoldPackNeverBought(2));
    // The default passed is true, so this holds only if the flag was really written as false; a
    // missing key would fail it.
    EXPECT_FALSE(m_store->getBool("vl_bug_gold_ddz_type_1", true));
}

TEST_F(HostGameTest, UnknownCodeChangesNothingAndLogsNothing) {
    engine::LogCapture log;
    EXPECT_EQ(toolsAN::OrderSuccess("999"), 0);
    EXPECT_TRUE(log.lines().empty());
    // Asks whether the keys exist rather than for their values, since reading an absent key just
    // gives the default and would hide an unwanted write.
    EXPECT_FALSE(m_store->contains("key_coin"));
    for (int pack = 0; pack < 3; ++pack) EXPECT_FALSE(m_store->contains(PlayerInfo::goldPackKey(pack)));
}

// INT_MAX - 100 plus 8000 does not fit in an int, so the total stops at INT_MAX. The call still
// returns the pack's full 8000, not the 100 that was actually added.
TEST_F(HostGameTest, PurchaseStopsAtTheLargestGold) {
    PlayerInfo::setGold(INT_MAX - 100);
    EXPECT_EQ(toolsAN::OrderSuccess("003"), 8000);
    EXPECT_EQ(PlayerInfo::getGold(), INT_MAX);
}

TEST_F(HostGameTest, PurchaseRefreshesTheTableOnlyWhenThereIsOne) {
    EXPECT_EQ(toolsAN::OrderSuccess("001"), 200);  // no table: credited to the profile
    EXPECT_EQ(PlayerInfo::getGold(), 200);
    FakeTable t;
    {
        host::TableRegistration reg(t);
        toolsAN::OrderSuccess("001");
        // An unknown code credits nothing and so must not refresh the table: of the two calls made
        // while it is registered, only "001" counts.
        toolsAN::OrderSuccess("123");
    }
    EXPECT_EQ(t.goldRefreshes, 1);
    toolsAN::OrderSuccess("001");  // unregistered again
    EXPECT_EQ(t.goldRefreshes, 1);
    EXPECT_EQ(host::table(), nullptr);
}

// Works on a real folder, for tests that close a store and open it again. The process id and the
// test name in the path keep runs side by side apart, and the folder is removed before as well as
// after, in case a killed run left one behind.
class PurchaseStoreTest : public ::testing::Test {
protected:
    PurchaseStoreTest() {
        m_dir = std::filesystem::temp_directory_path() /
                ("ddz_host_store_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
    }
    ~PurchaseStoreTest() override {
        // A failed ASSERT leaves the test body early and destroys its local store, so the pointer
        // is cleared here too.
        engine::Store::setCurrent(nullptr);
        std::filesystem::remove_all(m_dir);
    }
    std::unique_ptr<engine::Store> open() {
        auto r = engine::Store::openFolder(m_dir.string());
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(r) << r.error;
        return std::move(r.store);
    }
    std::filesystem::path m_dir;
};

TEST_F(PurchaseStoreTest, PurchaseIsOnDiskWhenTheCallReturns) {
    {
        auto store = open();
        engine::Store::setCurrent(store.get());
        ASSERT_EQ(toolsAN::OrderSuccess("002"), 1400);
        engine::Store::setCurrent(nullptr);
    }
    // The first store has been destroyed by now, so these values come from the files and not from
    // its memory.
    auto again = open();
    EXPECT_EQ(again->getInt("key_coin", 0), 1400);
    EXPECT_FALSE(again->getBool("vl_bug_gold_ddz_type_1", true));
}

// The host has taken the player's money: a purchase the file cannot take now (another program
// holds its lock) is credited at once and written, gold and flag together, as soon as the file
// takes writes again, exactly once; and a process killed before that finds it in the journal
// at the next open.
TEST_F(PurchaseStoreTest, APurchaseTheFileRefusesIsKeptAndWrittenOnceLater) {
    auto store = open();
    engine::Store::setCurrent(store.get());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((m_dir / engine::Store::fileName()).string().c_str(), &db), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without writing anything, so the store's
    // own writes are refused until the ROLLBACK below.
    ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    engine::LogCapture log;
    EXPECT_EQ(toolsAN::OrderSuccess("003"), 8000);
    EXPECT_EQ(PlayerInfo::getGold(), 8000);
    EXPECT_FALSE(PlayerInfo::isGoldPackNeverBought(2));
    EXPECT_EQ(store->unsaved(), 3u);  // the gold, the flag, the purchase's serial
    EXPECT_TRUE(log.contains("cannot write"));
    EXPECT_FALSE(store->finish(0));  // still held
    {
        // Killed now: the files as they are, in another folder, opened as the next run does.
        const std::filesystem::path killed = m_dir.string() + "-killed";
        std::filesystem::remove_all(killed);
        std::filesystem::create_directories(killed);
        // The files are copied while the first store is still open and the lock still held, which
        // is the state a kill would leave. Not all of them need exist, hence the check.
        for (const char* name : {"ddz.db", "ddz.db-wal", "ddz.db-purchases"})
            if (std::filesystem::exists(m_dir / name)) std::filesystem::copy_file(m_dir / name, killed / name);
        auto r = engine::Store::openFolder(killed.string());
        ASSERT_TRUE(r) << r.error;
        engine::Store::setCurrent(r.store.get());
        // The refused write never reached the database, so the gold is 0 until the journal is
        // replayed. The second replay must find nothing, or the purchase would be credited twice.
        EXPECT_EQ(PlayerInfo::getGold(), 0);
        EXPECT_EQ(profile::finishInterruptedWork().purchases, 1);
        EXPECT_EQ(PlayerInfo::getGold(), 8000);
        EXPECT_FALSE(PlayerInfo::isGoldPackNeverBought(2));
        EXPECT_EQ(profile::finishInterruptedWork().purchases, 0);
        // The original store becomes current again before the copy is destroyed; the purchase
        // further down is credited through it.
        engine::Store::setCurrent(store.get());
        r.store.reset();
        std::filesystem::remove_all(killed);
    }
    ASSERT_EQ(sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_TRUE(store->finish());
    EXPECT_EQ(store->unsaved(), 0u);
    EXPECT_EQ(toolsAN::OrderSuccess("003"), 4000);  // the pack is no longer new
    engine::Store::setCurrent(nullptr);
    store.reset();
    auto again = open();
    // 8000 from the refused purchase, written once, plus 4000 from the second one.
    EXPECT_EQ(again->getInt("key_coin", 0), 12000);
    EXPECT_FALSE(again->getBool("vl_bug_gold_ddz_type_2", true));
}

TEST_F(HostGameTest, RatingGoesToTheTableWhenThereIsOne) {
    FakeTable t;
    host::TableRegistration reg(t);
    host::receiveRate();
    EXPECT_EQ(t.rateRewards, 1);
    EXPECT_EQ(PlayerInfo::getGold(), 0);  // the table credits it, 2 s later
    // With a table present the host is not asked for the reward alert; without one, as the next
    // test shows, the game asks for it itself.
    EXPECT_TRUE(m_host.calls().empty());
}

TEST_F(HostGameTest, RatingWithoutATableIsCreditedToTheProfile) {
    PlayerInfo::setGold(40);
    host::receiveRate();
    EXPECT_EQ(PlayerInfo::getGold(), 40 + host::kRateRewardGold);
    EXPECT_EQ(m_host.names(), std::vector<std::string>{"ShowRewardAlert"});
}

TEST_F(HostGameTest, DeviceInformationOutlivesTheTable) {
    host::receiveDeviceInfo(host::DeviceField::MechineType, "Pixel 3");
    EXPECT_EQ(host::deviceInfo()[host::DeviceField::MechineType], "Pixel 3");
    FakeTable t;
    {
        host::TableRegistration reg(t);
        host::receiveDeviceInfo(host::DeviceField::NetType, "wifi");
        host::receiveDeviceInfo(host::DeviceField::NetType, "");  // replaced, empty as it comes
    }
    host::receiveDeviceInfo(host::DeviceField::IsPad, "0");
    // Only the two changes made during the registration arrive: the earlier one is not replayed to
    // a new table, and the later one is merely stored.
    EXPECT_EQ(t.changes, (std::vector<std::pair<host::DeviceField, std::string>>{
                             {host::DeviceField::NetType, "wifi"}, {host::DeviceField::NetType, ""}}));
    EXPECT_EQ(host::deviceInfo()[host::DeviceField::NetType], "");
    EXPECT_EQ(host::deviceInfo()[host::DeviceField::IsPad], "0");
    EXPECT_EQ(host::deviceInfo()[host::DeviceField::MechineType], "Pixel 3");
}

// Identifying values are logged as a length only, so a 15-digit value gives "(set, 15 chars)",
// while an empty one gives "(empty)". The brand and NopID are logged as they are.
TEST_F(HostGameTest, IdentifiersAreMaskedForTheLog) {
    struct Case { host::DeviceField field; const char* value; const char* logged; };
    const Case cases[] = {
        {host::DeviceField::AndroidIMEI, "356938035643809", "(set, 15 chars)"},
        {host::DeviceField::AndroidMAC, "00:1a:2b:3c:4d:5e", "(set, 17 chars)"},
        {host::DeviceField::NetIP, "192.168.1.23", "(set, 12 chars)"},
        {host::DeviceField::AndroidID, "9774d56d682e549c", "(set, 16 chars)"},
        {host::DeviceField::NetIP, "", "(empty)"},
        {host::DeviceField::MechineBrand, "google", "google"},
        {host::DeviceField::NopID, "46000", "46000"},
    };
    for (const Case& c : cases) {
        host::receiveDeviceInfo(c.field, c.value);
        EXPECT_EQ(host::deviceValueForLog(c.field), c.logged) << host::deviceFieldName(c.field);
    }
    EXPECT_STREQ(host::deviceFieldName(host::DeviceField::NopID), "m_strNopID");
    EXPECT_STREQ(host::deviceFieldName(host::DeviceField::NetIP), "m_strNetIP");
}

// A close that arrives with no home layer is remembered and handed to the next one set. Handing it
// over uses it up, so setting the same layer again adds no second entry.
TEST_F(HostGameTest, ExitFrameClosedReachesTheHomeLayerEvenWhenItComesFirst) {
    FakeHome early;
    host::receiveCloseGameEndFrame();  // before the home layer exists
    host::setHome(&early);
    host::setHome(&early);  // delivered once only
    EXPECT_EQ(early.enables, std::vector<bool>{true});
    host::receiveCloseGameEndFrame();
    EXPECT_EQ(early.enables, (std::vector<bool>{true, true}));
    host::clearHome(&early);
    EXPECT_EQ(host::home(), nullptr);
}

// Clearing takes effect only when the layer passed is the registered one, so a layer that goes
// away late cannot unregister its successor.
TEST_F(HostGameTest, ClearingAnotherLayerKeepsTheRegisteredOne) {
    FakeTable a, b;
    host::setTable(&a);
    host::clearTable(&b);
    EXPECT_EQ(host::table(), &a);
    host::clearTable(&a);
    EXPECT_EQ(host::table(), nullptr);
}

// Order is checked within each thread only, since the interleaving between threads is not fixed.
// The first drain empties the shared queue, without which the exact count of 4 * 500 = 2000 could
// be off.
TEST(HostQueueTest, WorkFromManyThreadsRunsOnDrainInPostingOrder) {
    host::drain();
    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::vector<int>> seen(kThreads);  // touched only by the draining thread
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&seen, t] {
                for (int i = 0; i < kEach; ++i) host::post([&seen, t, i] { seen[t].push_back(i); });
            });
        for (auto& th : threads) th.join();
    }
    EXPECT_EQ(host::pending(), size_t{kThreads * kEach});
    for (const auto& s : seen) EXPECT_TRUE(s.empty());  // nothing runs before the drain
    EXPECT_EQ(host::drain(), size_t{kThreads * kEach});
    for (const auto& s : seen) {
        ASSERT_EQ(s.size(), size_t{kEach});
        for (int i = 0; i < kEach; ++i) EXPECT_EQ(s[i], i);
    }
    EXPECT_EQ(host::pending(), 0u);
}

TEST(HostQueueTest, DrainingWhileAnotherThreadPosts) {
    host::drain();
    std::atomic<bool> done{false};
    // A plain int is enough: the posted work runs only in drain, which only this thread calls.
    int ran = 0;
    std::thread poster([&] {
        for (int i = 0; i < 2000; ++i) host::post([&ran] { ++ran; });
        done = true;
    });
    while (!done) host::drain();
    poster.join();
    // The last items may be posted after the loop's final drain and just before done is set, so
    // one more drain is needed once the poster has ended.
    host::drain();
    EXPECT_EQ(ran, 2000);
}

TEST(HostQueueTest, WorkPostedByWorkWaitsForTheNextDrain) {
    host::drain();
    std::vector<int> order;
    host::post([&] {
        order.push_back(1);
        host::post([&] { order.push_back(3); });
    });
    host::post([&] { order.push_back(2); });
    // A drain runs only what was queued when it began: it returns 2 for the two outer items, and
    // the one posted meanwhile is left for the next call. Work that keeps posting itself therefore
    // cannot hold a drain for ever.
    EXPECT_EQ(host::drain(), 2u);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(host::drain(), 1u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    host::post(nullptr);  // nothing to run is not queued
    EXPECT_EQ(host::pending(), 0u);
}

}  // namespace
