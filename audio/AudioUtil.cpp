/*
 * Turns moments of a card game into sound file paths and hands them to the current sound engine. A
 * zero voice picks the M recordings and any other value the W ones, except for taunts, which have
 * only M files. A played hand is either announced by name through a cached lookup or answered with
 * a taunt, depending on a random draw. Path strings are built on first use and kept in
 * function-local statics for the rest of the run.
 */
#include "audio/AudioUtil.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "engine/audio/SoundEngine.h"
#include "engine/core/Log.h"
#include "host/JniUtil.h"
#include "profile/PlayerInfo.h"
#include "rules/HandType.h"

namespace {

void play(const std::string& path) { engine::soundEngine().playEffect(path, false); }

const char* suffix(int voice) { return voice ? "W.mp3" : "M.mp3"; }

// r in 0..3 from a fresh draw of the C library's generator.
int draw4() { return static_cast<int>(lrand48() % 4); }

// The names are built once, when first played: a game voices some forty lines.
std::array<std::string, 4> numbered(const char* format) {
    // The format needs exactly one %d, filled with 0 to 3; a result longer than 63 characters
    // would be cut short by snprintf.
    std::array<std::string, 4> names;
    for (int n = 0; n < 4; ++n) {
        char buf[64];
        std::snprintf(buf, sizeof buf, format, n);
        names[static_cast<size_t>(n)] = buf;
    }
    return names;
}

// A play that beats another: the bomb and the rocket keep their voice and effect, every other
// type gets taunt r. Always the male voice.
void taunt(int type, int r) {
    static const std::string bomb = "sound/card/card_bomb_M.mp3", bombSound = "sound/card/card_bomb_sound.mp3";
    static const std::string rocket = "sound/card/card_rocket_M.mp3",
                             rocketSound = "sound/card/card_rocket_sound.mp3";
    static const std::array<std::string, 4> taunts = numbered("sound/card/card_dani_M_%d.mp3");
    if (type == HandType::Bomb) {
        play(bomb);
        play(bombSound);
    } else if (type == HandType::Rocket) {
        play(rocket);
        play(rocketSound);
    } else {
        // The index is not checked here; soundCard passes 1 to 3, because it handles 0 itself as
        // the announcement.
        play(taunts[static_cast<size_t>(r)]);
    }
}

// The announcement's name part and the effect that starts with it (or null).
struct Announcement {
    // Ends in an underscore, since the voice letter and extension are appended straight after it.
    std::string part;
    const char* effect = nullptr;
};

// Only singles and pairs put the value in the name: a pair with value 7 gives "double_7_", so
// voice 0 plays sound/card/card_double_7_M.mp3.
Announcement announcement(int type, int value) {
    switch (type) {
    case HandType::Single: return {"single_" + std::to_string(value) + "_"};
    case HandType::Pair: return {"double_" + std::to_string(value) + "_"};
    case HandType::Triple: return {"three_"};
    case HandType::TripleWithSingle: return {"three_1_"};
    case HandType::TripleWithPair: return {"three_2_"};
    case HandType::Straight: return {"shunzi_"};
    case HandType::PairStraight: return {"doubleline_"};
    case HandType::TripleStraight:
    case HandType::PlaneWithSingles:
    case HandType::PlaneWithPairs: return {"plane_", "sound/card/card_plane_sound.mp3"};
    case HandType::Bomb: return {"bomb_", "sound/card/card_bomb_sound.mp3"};
    case HandType::Rocket: return {"rocket_", "sound/card/card_rocket_sound.mp3"};
    default: return {};  // four with two (singles or pairs) has no line of its own
    }
}

// The files of the announcement of a play, by type, value and voice.
struct AnnouncedFiles {
    std::string line;
    std::string effect;  // empty: none
};

// The returned reference stays valid as the map grows, since rehashing does not move elements and
// nothing is erased.
const AnnouncedFiles& announced(int type, int value, int voice) {
    static std::unordered_map<uint64_t, AnnouncedFiles> files;
    // Voice takes bit 0, value bits 1 to 32, and type the bits from 33 up. Value 5 with voice 1
    // makes the low part 11. Going through uint32_t stops a negative value from sign-extending
    // into the type's bits.
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(type)) << 33) |
                         (static_cast<uint64_t>(static_cast<uint32_t>(value)) << 1) | (voice ? 1u : 0u);
    auto it = files.find(key);
    if (it == files.end()) {
        Announcement a = announcement(type, value);
        it = files.emplace(key, AnnouncedFiles{"sound/card/card_" + a.part + suffix(voice), a.effect ? a.effect : ""})
                 .first;
    }
    return it->second;
}

}  // namespace

void AudioUtil::soundQDZ(int bid, int voice) {
    static constexpr const char* kParts[] = {"bj_", "score1_", "score2_", "score3_"};
    static const std::array<std::array<std::string, 2>, 4> lines = [] {
        std::array<std::array<std::string, 2>, 4> names;
        for (size_t b = 0; b < 4; ++b)
            for (int v = 0; v < 2; ++v) names[b][static_cast<size_t>(v)] = std::string("sound/qdz/dz_") + kParts[b] + suffix(v);
        return names;
    }();
    // The bid indexes the table directly, so this check must come before the lookup.
    if (bid < 0 || bid > 3) {
        engine::log("soundQDZ: no voice for bid %d", bid);
        return;
    }
    play(lines[static_cast<size_t>(bid)][voice ? 1 : 0]);
}

void AudioUtil::soundCard(int type, int value, int voice, int /*cardsLeft*/, bool lead) {
    // Drawn even for a lead, so each call advances the generator once. When not leading, 0
    // announces the hand and 1 to 3 taunt, about three times in four.
    int r = draw4();
    if (lead) r = 0;
    if (r != 0) {
        taunt(type, r);
        return;
    }
    const AnnouncedFiles& files = announced(type, value, voice);
    if (!files.effect.empty()) play(files.effect);
    play(files.line);
    engine::log("1:%f", static_cast<double>(engine::soundEngine().effectsVolume()));
}

void AudioUtil::soundBuYao(int voice) {
    static const std::string female = "sound/card/card_pass_W.mp3";
    static const std::array<std::string, 4> male = numbered("sound/card/card_pass_M_%d.mp3");
    if (voice) {
        play(female);
        return;
    }
    // Only this branch draws a number; the W voice has a single recording.
    play(male[static_cast<size_t>(draw4())]);
}

void AudioUtil::soundLast(int cardsLeft, int voice) {
    static const std::string lines[2][2] = {{"sound/card/card_last_1_M.mp3", "sound/card/card_last_1_W.mp3"},
                                            {"sound/card/card_last_2_M.mp3", "sound/card/card_last_2_W.mp3"}};
    // Keeps cardsLeft - 1 within the table's two rows; other counts neither speak nor vibrate.
    if (cardsLeft != 1 && cardsLeft != 2) return;
    play(lines[cardsLeft - 1][voice ? 1 : 0]);
    if (PlayerInfo::getVibratorOn()) JniUtil::sendStringJNI("vibrator");
}

void AudioUtil::soundWin(bool won) {
    static const std::string win = "sound/card/game_win.mp3", lose = "sound/card/game_lose.mp3";
    play(won ? win : lose);
}

void AudioUtil::soundControl(int which) {
    static const std::string click = "sound/card/card_click.mp3", deal = "sound/card/card_deal.mp3";
    if (which != 0 && which != 1) {
        engine::log("soundControl: no effect %d", which);
        return;
    }
    play(which == 0 ? click : deal);
}

bool AudioUtil::getMusicPlay() {
    // Read only for the return value: both resumes run whichever way the setting stands, so the
    // call matters even to a caller that drops the result.
    bool on = PlayerInfo::getMusicOn();
    engine::SoundEngine& sound = engine::soundEngine();
    sound.resumeBackgroundMusic();
    sound.resumeAllEffects();
    return on;
}
