#pragma once
// The player's profile and the application's settings, read from and written to the current
// settings store (engine::Store::current()). Every reader reads the store; every writer stores
// at once, durably. Group writes that belong together (a settlement, a purchase) with
// transaction().

#include <cstdint>
#include <span>
#include <string>

#include "engine/core/Store.h"

class PlayerInfo {
public:
    PlayerInfo() = delete;

    // --- profile (integers) --------------------------------------------------------------
    static int getScore();  // may be negative
    static void setScore(int score);
    static int getGold();
    static void setGold(int gold);
    static int getWinCount();
    static void setWinCount(int count);
    static int getLoseCount();
    static void setLoseCount(int count);

    // Gold won by settled games that the result dialog has not credited yet: the settlement
    // stores it with the game, the credit takes it off, and an open after a kill in between
    // credits what is left (profile/Recovery.h).
    static int getGoldDue();
    static void setGoldDue(int gold);
    // The serial number of the last purchase credited to the profile (profile/Purchases.h).
    static int64_t getPurchaseSerial();
    static void setPurchaseSerial(int64_t serial);

    // Expiry times of the timed props, in seconds since the epoch (0: never bought). 64-bit so
    // that an expiry past 2038 is kept right.
    static int64_t getJPQTime();
    static void setJPQTime(int64_t expiry);
    static int64_t getDoubleTime();
    static void setDoubleTime(int64_t expiry);

    // Props owned.
    static int getDoubleProp();
    static void setDoubleProp(int count);
    static int getJPQProp();
    static void setJPQProp(int count);
    static int getLuckyProp();
    static void setLuckyProp(int count);
    static int getRedealProp();
    static void setRedealProp(int count);

    // --- settings --------------------------------------------------------------------------
    static bool getMusicOn();
    static void setMusicOn(bool on);
    static float getMusicVolume();  // 0..1
    static void setMusicVolume(float volume);
    static float getEffectVolume();  // 0..1
    static void setEffectVolume(float volume);
    static bool getVibratorOn();  // read only: nothing in the game turns vibration off
    static bool getRateShown();   // the invitation to rate the game has been shown
    static void setRateShown(bool shown);
    // The computer seats' level: 0 normal (the default), 1 hard; any other stored value reads 0.
    static int getComputerLevel();
    static void setComputerLevel(int level);
    // Moves at every setComputerLevel(), so that a reader may keep the level it read until then.
    static uint64_t computerLevelChanges() { return s_computerLevelChanges; }
    // The voices the seats speak with: 0 the male set (the default), 1 the female set. Any
    // other stored value reads as 1.
    static int getVoiceSet();
    static void setVoiceSet(int voices);
    // Shorter decorative animations at the table (the game's own timing is unchanged).
    static bool getReducedMotion();
    static void setReducedMotion(bool reduced);
    // Gold packs 0, 1 and 2: true until the pack's first purchase (which is doubled).
    static bool isGoldPackNeverBought(int pack);
    static void setGoldPackNeverBought(int pack, bool never);
    static std::string goldPackKey(int pack);  // "vl_bug_gold_ddz_type_<pack>"
    static constexpr int kGoldPacks = 3;

    // --- every key, for tools that list the profile ----------------------------------------
    enum class KeyType { Int, Bool, Float };
    struct Key {
        const char* name;
        KeyType type;
        double defaultValue;
    };
    static std::span<const Key> keys();

    // All-or-nothing group of profile writes on the current store; see engine::Store.
    template <class Body>
    static bool transaction(Body&& body) {
        return engine::Store::current().transaction(std::forward<Body>(body));
    }
    static bool flush() { return engine::Store::current().flush(); }

private:
    static inline uint64_t s_computerLevelChanges = 0;
};
