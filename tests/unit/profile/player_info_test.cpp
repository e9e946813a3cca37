/*
 * Drives the static PlayerInfo accessors against a store set as the current one, then reads the
 * same store by raw key, so a wrong key name fails as surely as a wrong value. The fixture
 * installs a fresh store before each of its tests and removes it afterwards. The settlement test
 * replaces it with a store on disk, because it has to close and reopen the file to see what was
 * kept. The last test needs no store: it checks the clamping arithmetic at the limits of int and
 * int64_t.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/Store.h"
#include "profile/PlayerInfo.h"
#include "profile/Saturating.h"
#include "tests/unit/engine_store/TempDir.h"

namespace {

// Each test gets its own empty in-memory store as the current one.
class Profile : public ::testing::Test {
protected:
    // The accessors take no store argument and find it through the current pointer. The member
    // below is built with the fixture object, so it exists before SetUp runs.
    void SetUp() override { engine::Store::setCurrent(store.get()); }
    // Runs before the fixture's members are destroyed, so the current pointer is cleared while the
    // store still lives.
    void TearDown() override { engine::Store::setCurrent(nullptr); }
    std::unique_ptr<engine::Store> store = engine::Store::inMemory();
};

TEST_F(Profile, EmptyStoreGivesTheNewPlayerDefaults) {
    EXPECT_EQ(PlayerInfo::getScore(), 0);
    EXPECT_EQ(PlayerInfo::getGold(), 0);
    EXPECT_EQ(PlayerInfo::getWinCount(), 0);
    EXPECT_EQ(PlayerInfo::getLoseCount(), 0);
    EXPECT_EQ(PlayerInfo::getJPQTime(), 0);
    EXPECT_EQ(PlayerInfo::getDoubleTime(), 0);
    // The props start at one, unlike the counters above, so a missing key must not simply read as
    // zero.
    EXPECT_EQ(PlayerInfo::getRedealProp(), 1);
    EXPECT_EQ(PlayerInfo::getJPQProp(), 1);
    EXPECT_EQ(PlayerInfo::getDoubleProp(), 1);
    EXPECT_EQ(PlayerInfo::getLuckyProp(), 1);
    EXPECT_TRUE(PlayerInfo::getMusicOn());
    EXPECT_FLOAT_EQ(PlayerInfo::getMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(PlayerInfo::getEffectVolume(), 0.5f);
    EXPECT_TRUE(PlayerInfo::getVibratorOn());
    EXPECT_FALSE(PlayerInfo::getRateShown());
    // A missing key means the pack was not bought yet, so the flag is stored in the negative and
    // defaults to true.
    for (int pack = 0; pack < PlayerInfo::kGoldPacks; ++pack) EXPECT_TRUE(PlayerInfo::isGoldPackNeverBought(pack));
}

TEST_F(Profile, KeyListForToolsMatchesTheAccessors) {
    // Each listed key, written through its accessor, lands under that name; its listed default
    // is what the accessor reads from an empty store.
    struct Accessor {
        const char* key;
        // Reading as double lets int, int64_t, bool and float accessors share one table; the small
        // values used here convert exactly.
        double (*read)();
        // Null when the entry has no setter to try; captureless lambdas convert to these plain
        // function pointers.
        void (*write)();
    };
    // The order must be that of PlayerInfo::keys(), because the loop pairs the two lists by index.
    // Each written value must differ from the default, such as 7 against 0 or 1, 0.7 against 0.5,
    // and false against true.
    const Accessor accessors[] = {
        {"key_score", [] { return double(PlayerInfo::getScore()); }, [] { PlayerInfo::setScore(7); }},
        {"key_coin", [] { return double(PlayerInfo::getGold()); }, [] { PlayerInfo::setGold(7); }},
        {"key_win", [] { return double(PlayerInfo::getWinCount()); }, [] { PlayerInfo::setWinCount(7); }},
        {"key_lose", [] { return double(PlayerInfo::getLoseCount()); }, [] { PlayerInfo::setLoseCount(7); }},
        {"key_jpq", [] { return double(PlayerInfo::getJPQTime()); }, [] { PlayerInfo::setJPQTime(7); }},
        {"key_double_score", [] { return double(PlayerInfo::getDoubleTime()); }, [] { PlayerInfo::setDoubleTime(7); }},
        {"key_card0", [] { return double(PlayerInfo::getRedealProp()); }, [] { PlayerInfo::setRedealProp(7); }},
        {"key_card5", [] { return double(PlayerInfo::getJPQProp()); }, [] { PlayerInfo::setJPQProp(7); }},
        {"key_card6", [] { return double(PlayerInfo::getDoubleProp()); }, [] { PlayerInfo::setDoubleProp(7); }},
        {"key_card7", [] { return double(PlayerInfo::getLuckyProp()); }, [] { PlayerInfo::setLuckyProp(7); }},
        {"key_music_ddz", [] { return double(PlayerInfo::getMusicOn()); }, [] { PlayerInfo::setMusicOn(false); }},
        {"key_bgmv_ddz", [] { return double(PlayerInfo::getMusicVolume()); }, [] { PlayerInfo::setMusicVolume(0.7f); }},
        {"key_semv_ddz", [] { return double(PlayerInfo::getEffectVolume()); }, [] { PlayerInfo::setEffectVolume(0.7f); }},
        {"key_vibrator_ddz", [] { return double(PlayerInfo::getVibratorOn()); }, nullptr},
        {"vl_ddz_rate", [] { return double(PlayerInfo::getRateShown()); }, [] { PlayerInfo::setRateShown(true); }},
        {"vl_bug_gold_ddz_type_0", [] { return double(PlayerInfo::isGoldPackNeverBought(0)); },
         [] { PlayerInfo::setGoldPackNeverBought(0, false); }},
        {"vl_bug_gold_ddz_type_1", [] { return double(PlayerInfo::isGoldPackNeverBought(1)); },
         [] { PlayerInfo::setGoldPackNeverBought(1, false); }},
        {"vl_bug_gold_ddz_type_2", [] { return double(PlayerInfo::isGoldPackNeverBought(2)); },
         [] { PlayerInfo::setGoldPackNeverBought(2, false); }},
        {"key_computer_level_ddz", [] { return double(PlayerInfo::getComputerLevel()); },
         [] { PlayerInfo::setComputerLevel(1); }},
        {"key_voice_set_ddz", [] { return double(PlayerInfo::getVoiceSet()); }, [] { PlayerInfo::setVoiceSet(1); }},
        {"key_reduced_motion_ddz", [] { return double(PlayerInfo::getReducedMotion()); },
         [] { PlayerInfo::setReducedMotion(true); }},
        {"key_gold_due", [] { return double(PlayerInfo::getGoldDue()); }, [] { PlayerInfo::setGoldDue(7); }},
        {"key_purchase_serial", [] { return double(PlayerInfo::getPurchaseSerial()); },
         [] { PlayerInfo::setPurchaseSerial(7); }},
    };
    // Fatal on purpose: the loop indexes keys() up to the size of this table, so a shorter list
    // would be read past its end.
    ASSERT_EQ(PlayerInfo::keys().size(), std::size(accessors));
    for (size_t i = 0; i < std::size(accessors); ++i) {
        const PlayerInfo::Key& k = PlayerInfo::keys()[i];
        const Accessor& a = accessors[i];
        SCOPED_TRACE(a.key);
        EXPECT_STREQ(k.name, a.key);
        // Must come before the write, while the key is still absent. The entries share one store,
        // so an earlier setter that wrote to this key would show here as a wrong default.
        EXPECT_DOUBLE_EQ(k.defaultValue, a.read());
        if (!a.write) continue;
        a.write();
        EXPECT_TRUE(store->contains(a.key));
        EXPECT_NE(a.read(), k.defaultValue);
    }
}

TEST_F(Profile, EachAccessorWritesItsOwnKey) {
    struct Case {
        const char* key;
        void (*set)(int);
        int (*get)();
    };
    const Case cases[] = {
        {"key_score", PlayerInfo::setScore, PlayerInfo::getScore},
        {"key_coin", PlayerInfo::setGold, PlayerInfo::getGold},
        {"key_win", PlayerInfo::setWinCount, PlayerInfo::getWinCount},
        {"key_lose", PlayerInfo::setLoseCount, PlayerInfo::getLoseCount},
        {"key_card6", PlayerInfo::setDoubleProp, PlayerInfo::getDoubleProp},
        {"key_card5", PlayerInfo::setJPQProp, PlayerInfo::getJPQProp},
        {"key_card7", PlayerInfo::setLuckyProp, PlayerInfo::getLuckyProp},
        {"key_card0", PlayerInfo::setRedealProp, PlayerInfo::getRedealProp},
    };
    // Incremented before each use, so the eight cases store 101 to 108. With no value repeated, a
    // getter that reads a neighbour's key cannot pass by chance.
    int value = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        c.set(++value);
        // The fallback of -1 is not among the written values, so a missing key fails.
        EXPECT_EQ(store->getInt(c.key, -1), value);
        EXPECT_EQ(c.get(), value);
    }
    // The score may go below zero and must not be clamped there.
    PlayerInfo::setScore(-250);
    EXPECT_EQ(PlayerInfo::getScore(), -250);

    // Expiry times past 2038 survive.
    const int64_t after2038 = INT64_C(4102444800);  // 2100-01-01
    // 4102444800 is above INT_MAX (2147483647), so any step through a 32-bit int would change it.
    // The second time is one larger to tell the two keys apart.
    PlayerInfo::setJPQTime(after2038);
    PlayerInfo::setDoubleTime(after2038 + 1);
    EXPECT_EQ(store->getInt("key_jpq", 0), after2038);
    EXPECT_EQ(PlayerInfo::getDoubleTime(), after2038 + 1);

    PlayerInfo::setMusicOn(false);
    PlayerInfo::setMusicVolume(0.8f);
    PlayerInfo::setEffectVolume(0.1f);
    PlayerInfo::setRateShown(true);
    PlayerInfo::setGoldPackNeverBought(2, false);
    PlayerInfo::setGoldPackNeverBought(3, false);  // no such pack: refused
    // Each fallback differs from the value just written, so a key that was not stored cannot pass.
    EXPECT_FALSE(store->getBool("key_music_ddz", true));
    EXPECT_FLOAT_EQ(store->getFloat("key_bgmv_ddz", 0), 0.8f);
    EXPECT_FLOAT_EQ(store->getFloat("key_semv_ddz", 0), 0.1f);
    EXPECT_TRUE(store->getBool("vl_ddz_rate", false));
    EXPECT_FALSE(store->getBool("vl_bug_gold_ddz_type_2", true));
    EXPECT_TRUE(PlayerInfo::isGoldPackNeverBought(1));
    // Asks for the key itself, since getBool would return its fallback whether or not the write
    // was refused.
    EXPECT_FALSE(store->contains("vl_bug_gold_ddz_type_3"));
}

TEST_F(Profile, ValuesBeyondIntReadSaturated) {
    // Written straight to the store because the setters take an int. The low 32 bits of 1 << 40
    // are zero, so plain truncation would give 0 instead of INT_MAX.
    store->setInt("key_coin", INT64_C(1) << 40);
    store->setInt("key_score", -(INT64_C(1) << 40));
    EXPECT_EQ(PlayerInfo::getGold(), INT_MAX);
    EXPECT_EQ(PlayerInfo::getScore(), INT_MIN);
}

// A level the game does not know (a newer version's, a hand-edited file) plays normal.
TEST_F(Profile, UnknownComputerLevelReadsNormal) {
    // The last value is the sharpest: cut to 32 bits, (1 << 32) + 1 becomes 1, a valid level. The
    // range check therefore has to look at the 64-bit value before narrowing it.
    for (int64_t stored : {INT64_C(3), INT64_C(-1), INT64_C(1) << 40, (INT64_C(1) << 32) + 1}) {
        store->setInt("key_computer_level_ddz", stored);
        EXPECT_EQ(PlayerInfo::getComputerLevel(), 0) << stored;
    }
    // Zero comes last so that it has to replace a stored 2 and is not just the default.
    for (int level : {1, 2, 0}) {
        PlayerInfo::setComputerLevel(level);
        EXPECT_EQ(PlayerInfo::getComputerLevel(), level);
    }
}

TEST_F(Profile, SettlementGroupOnAFileStoreIsAllOrNothing) {
    TempDir dir;
    auto opened = engine::Store::openFolder(dir.path());
    ASSERT_TRUE(opened) << opened.error;
    // From here the accessors write to the store on disk instead of the fixture's.
    engine::Store::setCurrent(opened.store.get());
    PlayerInfo::setScore(10);
    // Returning false undoes both writes of the group, while the score of 10 set before it stays.
    EXPECT_FALSE(PlayerInfo::transaction([] {
        PlayerInfo::setWinCount(1);
        PlayerInfo::setScore(40);
        return false;  // e.g. the settlement found an inconsistency
    }));
    EXPECT_EQ(PlayerInfo::getScore(), 10);
    EXPECT_EQ(PlayerInfo::getWinCount(), 0);
    // A callback that returns nothing counts as success and is committed.
    EXPECT_TRUE(PlayerInfo::transaction([] {
        PlayerInfo::setWinCount(1);
        PlayerInfo::setScore(40);
    }));
    EXPECT_TRUE(PlayerInfo::flush());
    // Clear the pointer before destroying the store it points to. The store is closed before the
    // folder is opened again, so the values below come from the file.
    engine::Store::setCurrent(nullptr);
    opened.store.reset();
    auto again = engine::Store::openFolder(dir.path());
    ASSERT_TRUE(again);
    EXPECT_EQ(again.store->getInt("key_score", 0), 40);
    EXPECT_EQ(again.store->getInt("key_win", 0), 1);
}

TEST(Saturating, StopsAtTheEndsOfTheRange) {
    using namespace profile;
    EXPECT_EQ(addSaturating(INT_MAX - 5, 10), INT_MAX);
    EXPECT_EQ(addSaturating(INT_MIN + 5, -10), INT_MIN);
    // Crossing zero is ordinary arithmetic; only the ends of the range clamp.
    EXPECT_EQ(addSaturating(100, -250), -150);
    // The second operand is 64 bits wide and must not be narrowed before the sum is clamped.
    EXPECT_EQ(addSaturating(0, INT64_MAX), INT_MAX);
    EXPECT_EQ(addSaturating64(INT64_MAX, 1), INT64_MAX);
    EXPECT_EQ(addSaturating64(INT64_MIN, -1), INT64_MIN);
    EXPECT_EQ(mulSaturating(INT_MAX, 4), INT_MAX);
    EXPECT_EQ(mulSaturating(-3, INT_MAX), INT_MIN);
    EXPECT_EQ(mulSaturating(-3, 64), -192);
    // The true product is 2^63, one more than INT64_MAX. Testing for overflow by dividing back
    // would not do here, as INT64_MIN / -1 overflows too.
    EXPECT_EQ(mulSaturating64(INT64_MIN, -1), INT64_MAX);
}

}  // namespace
