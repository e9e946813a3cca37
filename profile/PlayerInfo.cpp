/*
 * Maps each profile figure and setting to a named key in the current settings store. Integer
 * getters mostly pass through readInt(), which narrows the stored 64-bit value to an int, while
 * serials and expiry times are read at full width. No value is cached here; the only state of the
 * class is a counter that setComputerLevel() moves. The kKeys table repeats the keys with their
 * types and defaults for code that lists the profile.
 */
#include "profile/PlayerInfo.h"

#include "engine/core/Log.h"
#include "profile/Saturating.h"

namespace {

// These strings are the names under which values are stored: after a change to one, the value
// saved under the old name is no longer found and the getter falls back to its default.
constexpr const char* kScore = "key_score";
constexpr const char* kCoin = "key_coin";
constexpr const char* kWin = "key_win";
constexpr const char* kLose = "key_lose";
constexpr const char* kJPQ = "key_jpq";
constexpr const char* kDoubleScore = "key_double_score";
// The numbered card keys count owned props: 0 the redeal, 5 the JPQ, 6 the double score, 7 the
// lucky one.
constexpr const char* kCard0 = "key_card0";
constexpr const char* kCard5 = "key_card5";
constexpr const char* kCard6 = "key_card6";
constexpr const char* kCard7 = "key_card7";
constexpr const char* kMusic = "key_music_ddz";
constexpr const char* kMusicVolume = "key_bgmv_ddz";
constexpr const char* kEffectVolume = "key_semv_ddz";
constexpr const char* kVibrator = "key_vibrator_ddz";
constexpr const char* kRate = "vl_ddz_rate";
constexpr const char* kComputerLevel = "key_computer_level_ddz";
constexpr const char* kVoiceSet = "key_voice_set_ddz";
constexpr const char* kReducedMotion = "key_reduced_motion_ddz";
constexpr const char* kGoldDue = "key_gold_due";
constexpr const char* kPurchaseSerial = "key_purchase_serial";

// Each default must match the one its getter passes to the store, or a listing would show
// something other than what the game uses. Defaults are held as double, so a Bool has 1 for true,
// as kVibrator does for getVibratorOn(). The three gold pack names are spelled out and must equal
// what goldPackKey() builds for 0, 1 and 2.
constexpr PlayerInfo::Key kKeys[] = {
    {kScore, PlayerInfo::KeyType::Int, 0},
    {kCoin, PlayerInfo::KeyType::Int, 0},
    {kWin, PlayerInfo::KeyType::Int, 0},
    {kLose, PlayerInfo::KeyType::Int, 0},
    {kJPQ, PlayerInfo::KeyType::Int, 0},
    {kDoubleScore, PlayerInfo::KeyType::Int, 0},
    {kCard0, PlayerInfo::KeyType::Int, 1},
    {kCard5, PlayerInfo::KeyType::Int, 1},
    {kCard6, PlayerInfo::KeyType::Int, 1},
    {kCard7, PlayerInfo::KeyType::Int, 1},
    {kMusic, PlayerInfo::KeyType::Bool, 1},
    {kMusicVolume, PlayerInfo::KeyType::Float, 0.5},
    {kEffectVolume, PlayerInfo::KeyType::Float, 0.5},
    {kVibrator, PlayerInfo::KeyType::Bool, 1},
    {kRate, PlayerInfo::KeyType::Bool, 0},
    {"vl_bug_gold_ddz_type_0", PlayerInfo::KeyType::Bool, 1},
    {"vl_bug_gold_ddz_type_1", PlayerInfo::KeyType::Bool, 1},
    {"vl_bug_gold_ddz_type_2", PlayerInfo::KeyType::Bool, 1},
    {kComputerLevel, PlayerInfo::KeyType::Int, 0},
    {kVoiceSet, PlayerInfo::KeyType::Int, 0},
    {kReducedMotion, PlayerInfo::KeyType::Bool, 0},
    {kGoldDue, PlayerInfo::KeyType::Int, 0},
    {kPurchaseSerial, PlayerInfo::KeyType::Int, 0},
};

engine::Store& store() { return engine::Store::current(); }

// The store holds 64-bit integers, so the value is brought into the range of int before it is
// returned.
int readInt(const char* key, int def) { return profile::clampToInt(store().getInt(key, def)); }
// Takes 64 bits so that the serial and the expiry times go through the same helper as the int
// figures.
void writeInt(const char* key, int64_t v) { (void)store().setInt(key, v); }

}  // namespace

int PlayerInfo::getScore() { return readInt(kScore, 0); }
void PlayerInfo::setScore(int score) { writeInt(kScore, score); }
int PlayerInfo::getGold() { return readInt(kCoin, 0); }
void PlayerInfo::setGold(int gold) { writeInt(kCoin, gold); }
int PlayerInfo::getWinCount() { return readInt(kWin, 0); }
void PlayerInfo::setWinCount(int count) { writeInt(kWin, count); }
int PlayerInfo::getLoseCount() { return readInt(kLose, 0); }
void PlayerInfo::setLoseCount(int count) { writeInt(kLose, count); }

int PlayerInfo::getGoldDue() { return readInt(kGoldDue, 0); }
void PlayerInfo::setGoldDue(int gold) { writeInt(kGoldDue, gold); }
// Read straight from the store, since readInt() would limit the serial to the range of int.
int64_t PlayerInfo::getPurchaseSerial() { return store().getInt(kPurchaseSerial, 0); }
void PlayerInfo::setPurchaseSerial(int64_t serial) { writeInt(kPurchaseSerial, serial); }

// An expiry in seconds passes the greatest int in 2038, so both timed props avoid readInt().
int64_t PlayerInfo::getJPQTime() { return store().getInt(kJPQ, 0); }
void PlayerInfo::setJPQTime(int64_t expiry) { writeInt(kJPQ, expiry); }
int64_t PlayerInfo::getDoubleTime() { return store().getInt(kDoubleScore, 0); }
void PlayerInfo::setDoubleTime(int64_t expiry) { writeInt(kDoubleScore, expiry); }

// The default of 1 means that a profile with no stored count owns one of each of these four props.
int PlayerInfo::getDoubleProp() { return readInt(kCard6, 1); }
void PlayerInfo::setDoubleProp(int count) { writeInt(kCard6, count); }
int PlayerInfo::getJPQProp() { return readInt(kCard5, 1); }
void PlayerInfo::setJPQProp(int count) { writeInt(kCard5, count); }
int PlayerInfo::getLuckyProp() { return readInt(kCard7, 1); }
void PlayerInfo::setLuckyProp(int count) { writeInt(kCard7, count); }
int PlayerInfo::getRedealProp() { return readInt(kCard0, 1); }
void PlayerInfo::setRedealProp(int count) { writeInt(kCard0, count); }

bool PlayerInfo::getMusicOn() { return store().getBool(kMusic, true); }
void PlayerInfo::setMusicOn(bool on) { (void)store().setBool(kMusic, on); }
float PlayerInfo::getMusicVolume() { return store().getFloat(kMusicVolume, 0.5f); }
void PlayerInfo::setMusicVolume(float volume) { (void)store().setFloat(kMusicVolume, volume); }
float PlayerInfo::getEffectVolume() { return store().getFloat(kEffectVolume, 0.5f); }
void PlayerInfo::setEffectVolume(float volume) { (void)store().setFloat(kEffectVolume, volume); }
bool PlayerInfo::getVibratorOn() { return store().getBool(kVibrator, true); }
bool PlayerInfo::getRateShown() { return store().getBool(kRate, false); }
void PlayerInfo::setRateShown(bool shown) { (void)store().setBool(kRate, shown); }
int PlayerInfo::getComputerLevel() {
    const int level = readInt(kComputerLevel, 0);
    // Values 1 and 2 pass as stored, and everything else reads as 0: a stored 3 or -1 gives 0. The
    // setter stores its argument unchanged, so this is where the range is kept.
    return level == 1 || level == 2 ? level : 0;
}
void PlayerInfo::setComputerLevel(int level) {
    writeInt(kComputerLevel, level);
    // Moves even when the level set is the same as before, so a changed count means only that the
    // level should be read again.
    ++s_computerLevelChanges;
}

// Unlike the computer level, an unknown value falls to 1, not to the default: a stored 5 reads as
// 1. The setter applies the same rule, so it stores only 0 or 1.
int PlayerInfo::getVoiceSet() { return readInt(kVoiceSet, 0) == 0 ? 0 : 1; }
void PlayerInfo::setVoiceSet(int voices) { writeInt(kVoiceSet, voices == 0 ? 0 : 1); }
bool PlayerInfo::getReducedMotion() { return store().getBool(kReducedMotion, false); }
void PlayerInfo::setReducedMotion(bool reduced) { (void)store().setBool(kReducedMotion, reduced); }

// The number is appended as it is, so pack 2 gives "vl_bug_gold_ddz_type_2"; the range is checked
// in setGoldPackNeverBought().
std::string PlayerInfo::goldPackKey(int pack) { return "vl_bug_gold_ddz_type_" + std::to_string(pack); }

// The flag is stored in the negative, so the default of true makes a pack with nothing stored
// count as not yet bought.
bool PlayerInfo::isGoldPackNeverBought(int pack) { return store().getBool(goldPackKey(pack), true); }

void PlayerInfo::setGoldPackNeverBought(int pack, bool never) {
    // Only packs 0 to 2 have an entry in kKeys; refusing others keeps this setter from storing a
    // key that keys() would not list.
    if (pack < 0 || pack >= kGoldPacks) {
        engine::log("setGoldPackNeverBought: no gold pack %d", pack);
        return;
    }
    (void)store().setBool(goldPackKey(pack), never);
}

// The span refers to a constant table that lives as long as the program, so callers may keep it.
std::span<const PlayerInfo::Key> PlayerInfo::keys() { return kKeys; }
