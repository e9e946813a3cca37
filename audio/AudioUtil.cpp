/*
 * Turns bids, plays, passes and results into effect file names and hands them to play(), which
 * starts each one once on the current sound engine. A card play takes one of two paths, chosen by
 * a random draw: taunt() or announcement(). soundLast() may also send the host a vibrate request,
 * and getMusicPlay() only resumes sound and reports the music switch.
 */
#include "audio/AudioUtil.h"

#include <cstdio>
#include <cstdlib>
#include <string>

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

// snprintf cuts off anything beyond 63 characters; the names built here stay far below that,
// "sound/card/card_dani_M_3.mp3" being 28.
std::string numbered(const char* format, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

// A play that beats another: the bomb and the rocket keep their voice and effect, every other
// type gets taunt r. Always the male voice.
void taunt(int type, int r) {
    if (type == HandType::Bomb) {
        play("sound/card/card_bomb_M.mp3");
        play("sound/card/card_bomb_sound.mp3");
    } else if (type == HandType::Rocket) {
        play("sound/card/card_rocket_M.mp3");
        play("sound/card/card_rocket_sound.mp3");
    } else {
        play(numbered("sound/card/card_dani_M_%d.mp3", r));
    }
}

// The announcement's name part and the effect that starts with it (or null).
struct Announcement {
    // Ends in an underscore so that the voice suffix can follow directly: "three_1_" and "W.mp3"
    // make card_three_1_W.mp3.
    std::string part;
    const char* effect = nullptr;
};

// Only singles and pairs use the value: a single of value 5 gives "single_5_". The three plane
// types share one line and one effect.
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

}  // namespace

void AudioUtil::soundQDZ(int bid, int voice) {
    static constexpr const char* kParts[] = {"bj_", "score1_", "score2_", "score3_"};
    if (bid < 0 || bid > 3) {
        engine::log("soundQDZ: no voice for bid %d", bid);
        return;
    }
    play(std::string("sound/qdz/dz_") + kParts[bid] + suffix(voice));
}

void AudioUtil::soundCard(int type, int value, int voice, int /*cardsLeft*/, bool lead) {
    // Drawn for a lead too and then set to 0, so each call advances the generator by one. Zero
    // means announce, which leaves 1 to 3 for taunt(): a pair that beats another with r = 2 plays
    // card_dani_M_2.mp3.
    int r = draw4();
    if (lead) r = 0;
    if (r != 0) {
        taunt(type, r);
        return;
    }
    Announcement a = announcement(type, value);
    if (a.effect) play(a.effect);
    play("sound/card/card_" + a.part + suffix(voice));
    engine::log("1:%f", static_cast<double>(engine::soundEngine().effectsVolume()));
}

// The male voice has four variants, numbered 0 to 3. The female voice has one and returns before
// any draw.
void AudioUtil::soundBuYao(int voice) {
    if (voice) {
        play("sound/card/card_pass_W.mp3");
        return;
    }
    play(numbered("sound/card/card_pass_M_%d.mp3", draw4()));
}

void AudioUtil::soundLast(int cardsLeft, int voice) {
    if (cardsLeft != 1 && cardsLeft != 2) return;
    play(std::string("sound/card/card_") + (cardsLeft == 1 ? "last_1_" : "last_2_") + suffix(voice));
    if (PlayerInfo::getVibratorOn()) JniUtil::sendStringJNI("vibrator");
}

void AudioUtil::soundWin(bool won) { play(won ? "sound/card/game_win.mp3" : "sound/card/game_lose.mp3"); }

void AudioUtil::soundControl(int which) {
    // Keeps other numbers out, because the choice below would treat each non-zero value as the
    // deal.
    if (which != 0 && which != 1) {
        engine::log("soundControl: no effect %d", which);
        return;
    }
    play(std::string("sound/card/card_") + (which == 0 ? "click.mp3" : "deal.mp3"));
}

bool AudioUtil::getMusicPlay() {
    bool on = PlayerInfo::getMusicOn();
    engine::SoundEngine& sound = engine::soundEngine();
    sound.resumeBackgroundMusic();
    sound.resumeAllEffects();
    return on;
}
