// The voice lines and effects: the names asked of the sound engine, in order, for every event,
// with the random taunts and passes driven through seeds of the C library's generator.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioUtil.h"
#include "engine/audio/SoundEngine.h"
#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "host/RecordingHost.h"
#include "rules/HandType.h"

namespace {

using Names = std::vector<std::string>;

// A seed after which the first draw of lrand48() % 4 is r.
long seedForDraw(int r) {
    // The loop has no bound of its own: lrand48() is never negative, so the remainder lies in
    // 0..3, and an r outside that range would never be found.
    for (long seed = 1;; ++seed) {
        srand48(seed);
        // The check uses up the very draw it looks at, so a caller has to pass the returned seed
        // to srand48 again before running the code under test.
        if (lrand48() % 4 == r) return seed;
    }
}

// Fixture that sets up a recording sound engine, a recording host and an in-memory store for the
// code under test. GoogleTest builds a new fixture object for every test, so recorded requests and
// stored settings do not carry over.
class AudioTest : public ::testing::Test {
protected:
    AudioTest() : m_store(engine::Store::inMemory()) { engine::Store::setCurrent(m_store.get()); }
    // The body runs before the members are destroyed, so the current-store pointer is cleared
    // while the store still exists.
    ~AudioTest() override { engine::Store::setCurrent(nullptr); }

    // Returns the effect names recorded since the recorder was last cleared, then empties it, so a
    // loop can compare each case on its own. It also checks that no effect was asked to loop.
    Names played() {
        Names n = m_sound.effectsPlayed();
        for (const auto& r : m_sound.requests())
            if (r.op == engine::RecordingSoundEngine::Op::PlayEffect) {
                EXPECT_FALSE(r.loop) << r.path;
            }
        // This must follow the loop, which still reads the requests; n is a separate copy and
        // survives the clearing.
        m_sound.clear();
        return n;
    }

    // Each recorder is declared before the scope object that takes it. Members are destroyed in
    // reverse order, so the scope ends while its recorder is still alive.
    engine::RecordingSoundEngine m_sound;
    engine::ScopedSoundEngine m_soundScope{m_sound};
    host::RecordingHost m_host;
    host::ScopedHostBridge m_hostScope{m_host};
    std::unique_ptr<engine::Store> m_store;
};

TEST_F(AudioTest, BidsByValueAndVoice) {
    struct Case { int bid, voice; const char* path; };
    const Case cases[] = {
        {0, 0, "sound/qdz/dz_bj_M.mp3"},     {0, 1, "sound/qdz/dz_bj_W.mp3"},
        {1, 0, "sound/qdz/dz_score1_M.mp3"}, {2, 1, "sound/qdz/dz_score2_W.mp3"},
        {3, 0, "sound/qdz/dz_score3_M.mp3"}, {3, 7, "sound/qdz/dz_score3_W.mp3"},
    };
    for (const Case& c : cases) {
        AudioUtil::soundQDZ(c.bid, c.voice);
        // The expected list has one element, so a missing or extra effect fails just as a wrong
        // path does.
        EXPECT_EQ(played(), Names{c.path}) << c.bid << "/" << c.voice;
    }
}

TEST_F(AudioTest, BidOutsideTheRangeIsNotVoiced) {
    engine::LogCapture log;
    AudioUtil::soundQDZ(4, 0);
    AudioUtil::soundQDZ(-1, 1);
    EXPECT_TRUE(played().empty());
    EXPECT_TRUE(log.contains("soundQDZ: no voice for bid 4"));
}

// A lead is always announced: the effect (if any) starts first, then the voice line.
TEST_F(AudioTest, LeadAnnouncesEveryHandType) {
    struct Case { int type, value, voice; Names paths; };
    // Only the Single and Pair paths carry the value: a pair of 15 gives card_double_15, a triple
    // of 9 just card_three. Comparing whole lists also checks the order where two paths are given.
    const std::vector<Case> cases = {
        {HandType::Single, 4, 0, {"sound/card/card_single_4_M.mp3"}},
        {HandType::Single, 16, 0, {"sound/card/card_single_16_M.mp3"}},
        {HandType::Single, 17, 1, {"sound/card/card_single_17_W.mp3"}},
        {HandType::Pair, 15, 1, {"sound/card/card_double_15_W.mp3"}},
        {HandType::Triple, 9, 0, {"sound/card/card_three_M.mp3"}},
        {HandType::TripleWithSingle, 9, 1, {"sound/card/card_three_1_W.mp3"}},
        {HandType::TripleWithPair, 9, 0, {"sound/card/card_three_2_M.mp3"}},
        {HandType::Straight, 7, 0, {"sound/card/card_shunzi_M.mp3"}},
        {HandType::PairStraight, 7, 1, {"sound/card/card_doubleline_W.mp3"}},
        {HandType::TripleStraight, 5, 0, {"sound/card/card_plane_sound.mp3", "sound/card/card_plane_M.mp3"}},
        {HandType::PlaneWithSingles, 5, 1, {"sound/card/card_plane_sound.mp3", "sound/card/card_plane_W.mp3"}},
        {HandType::PlaneWithPairs, 5, 0, {"sound/card/card_plane_sound.mp3", "sound/card/card_plane_M.mp3"}},
        {HandType::Bomb, 8, 0, {"sound/card/card_bomb_sound.mp3", "sound/card/card_bomb_M.mp3"}},
        {HandType::Rocket, 17, 1, {"sound/card/card_rocket_sound.mp3", "sound/card/card_rocket_W.mp3"}},
        {HandType::FourWithTwo, 6, 0, {"sound/card/card_M.mp3"}},
        {HandType::FourWithTwoPairs, 6, 1, {"sound/card/card_W.mp3"}},
    };
    for (const Case& c : cases) {
        srand48(seedForDraw(3));  // a draw that would taunt, were it not a lead
        AudioUtil::soundCard(c.type, c.value, c.voice, 10, true);
        EXPECT_EQ(played(), c.paths) << "type " << c.type << " value " << c.value;
    }
}

TEST_F(AudioTest, LeadStillConsumesOneDraw) {
    // The first value after seed 42 is thrown away and the second kept. After reseeding, one draw
    // inside soundCard leaves that second value next; no draw would leave the first, two draws the
    // third.
    srand48(42);
    lrand48();
    long second = lrand48();
    srand48(42);
    AudioUtil::soundCard(HandType::Single, 3, 0, 16, true);
    EXPECT_EQ(lrand48(), second);
}

TEST_F(AudioTest, BeatingAPairOfSevensTauntsThreeTimesInFour) {
    // Indexed by the draw: 0 gives the ordinary pair line, and 1 to 3 give the taunt whose file
    // name ends in that number.
    const char* expected[] = {"sound/card/card_double_7_M.mp3", "sound/card/card_dani_M_1.mp3",
                              "sound/card/card_dani_M_2.mp3", "sound/card/card_dani_M_3.mp3"};
    for (int r = 0; r < 4; ++r) {
        srand48(seedForDraw(r));
        AudioUtil::soundCard(HandType::Pair, 7, 0, 5, false);
        EXPECT_EQ(played(), Names{expected[r]}) << "draw " << r;
    }
}

TEST_F(AudioTest, TauntsAreMaleWhateverTheVoice) {
    // Both halves make the same call with voice 1 and differ only in the draw: 2 gives a male
    // taunt, 0 the female straight line.
    srand48(seedForDraw(2));
    AudioUtil::soundCard(HandType::Straight, 8, 1, 5, false);
    EXPECT_EQ(played(), Names{"sound/card/card_dani_M_2.mp3"});
    srand48(seedForDraw(0));
    AudioUtil::soundCard(HandType::Straight, 8, 1, 5, false);
    EXPECT_EQ(played(), Names{"sound/card/card_shunzi_W.mp3"});
}

// A bomb or rocket that beats a play keeps its line and effect: announced (effect first) on a
// draw of 0, taunted (voice first, always male) otherwise.
TEST_F(AudioTest, BeatingWithABombOrRocket) {
    struct Case { int type, voice, draw; Names paths; };
    const std::vector<Case> cases = {
        {HandType::Bomb, 0, 0, {"sound/card/card_bomb_sound.mp3", "sound/card/card_bomb_M.mp3"}},
        {HandType::Bomb, 0, 1, {"sound/card/card_bomb_M.mp3", "sound/card/card_bomb_sound.mp3"}},
        {HandType::Bomb, 1, 3, {"sound/card/card_bomb_M.mp3", "sound/card/card_bomb_sound.mp3"}},
        {HandType::Rocket, 1, 0, {"sound/card/card_rocket_sound.mp3", "sound/card/card_rocket_W.mp3"}},
        {HandType::Rocket, 1, 2, {"sound/card/card_rocket_M.mp3", "sound/card/card_rocket_sound.mp3"}},
    };
    for (const Case& c : cases) {
        srand48(seedForDraw(c.draw));
        // The value 10 serves bombs and rockets alike because neither path contains a value.
        AudioUtil::soundCard(c.type, 10, c.voice, 3, false);
        EXPECT_EQ(played(), c.paths) << c.type << " draw " << c.draw;
    }
}

TEST_F(AudioTest, AnnouncementLogsTheEffectsVolumeTauntDoesNot) {
    // 0.25 has an exact binary form, so the six decimals expected in the log do not depend on
    // rounding.
    m_sound.setEffectsVolume(0.25f);
    engine::LogCapture log;
    AudioUtil::soundCard(HandType::Single, 5, 0, 3, true);
    EXPECT_TRUE(log.contains("1:0.250000"));
    // Without this, the volume logged by the lead would still be found by the check below.
    log.clear();
    // A nonzero draw is needed here: a draw of 0 would announce the card instead of taunting.
    srand48(seedForDraw(1));
    AudioUtil::soundCard(HandType::Single, 5, 0, 3, false);
    EXPECT_FALSE(log.contains("1:"));
}

TEST_F(AudioTest, Passes) {
    for (int r = 0; r < 4; ++r) {
        srand48(seedForDraw(r));
        AudioUtil::soundBuYao(0);
        // The draw itself is the file suffix, so the four seeds cover the male passes _0 to _3.
        EXPECT_EQ(played(), Names{"sound/card/card_pass_M_" + std::to_string(r) + ".mp3"});
    }
    // The female pass draws nothing.
    srand48(7);
    long first = lrand48();
    srand48(7);
    AudioUtil::soundBuYao(1);
    EXPECT_EQ(played(), Names{"sound/card/card_pass_W.mp3"});
    // Had the pass taken a draw, the generator would already be past its first value for seed 7.
    EXPECT_EQ(lrand48(), first);
}

TEST_F(AudioTest, LastCardsWarningAndVibration) {
    struct Case { int left, voice; const char* path; };
    const Case cases[] = {
        {1, 0, "sound/card/card_last_1_M.mp3"}, {1, 1, "sound/card/card_last_1_W.mp3"},
        {2, 0, "sound/card/card_last_2_M.mp3"}, {2, 1, "sound/card/card_last_2_W.mp3"},
    };
    // The vibration switch is not set in this test, so expecting this call also fixes its default
    // as on.
    const host::RecordingHost::Call vibrate{"mobi/quillora/ddzgame/QlDDZ", "sendString",
                                            "(Ljava/lang/String;)V", "vibrator"};
    for (const Case& c : cases) {
        AudioUtil::soundLast(c.left, c.voice);
        EXPECT_EQ(played(), Names{c.path});
        EXPECT_EQ(m_host.calls(), std::vector{vibrate});
        // played() empties only the sound recorder; without this, the calls of earlier rows would
        // add up and break the one-call comparison.
        m_host.clear();
    }
}

TEST_F(AudioTest, LastCardsWithVibrationOffSendsNothing) {
    // Only the vibration depends on this switch; the spoken warning is still expected.
    ASSERT_TRUE(m_store->setBool("key_vibrator_ddz", false));
    AudioUtil::soundLast(1, 0);
    EXPECT_EQ(played(), Names{"sound/card/card_last_1_M.mp3"});
    EXPECT_TRUE(m_host.calls().empty());
}

TEST_F(AudioTest, OtherCardCountsGiveNoWarning) {
    for (int left : {0, 3, 17, -1}) AudioUtil::soundLast(left, 0);
    EXPECT_TRUE(played().empty());
    EXPECT_TRUE(m_host.calls().empty());
}

TEST_F(AudioTest, ResultAndInterfaceEffects) {
    AudioUtil::soundWin(true);
    AudioUtil::soundWin(false);
    AudioUtil::soundControl(0);
    AudioUtil::soundControl(1);
    AudioUtil::soundControl(2);
    // Five calls give only four names, so one soundControl argument must stay silent. The extra
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(played(), (Names{"sound/card/game_win.mp3", "sound/card/game_lose.mp3",
                               "sound/card/card_click.mp3", "sound/card/card_deal.mp3"}));
}

TEST_F(AudioTest, ReturningToTheForegroundResumesWhateverTheSwitch) {
    using Op = engine::RecordingSoundEngine::Op;
    for (bool on : {true, false}) {
        ASSERT_TRUE(m_store->setBool("key_music_ddz", on));
        // Drops the requests left from the previous round, so the count below covers one call to
        // getMusicPlay.
        m_sound.clear();
        EXPECT_EQ(AudioUtil::getMusicPlay(), on);
        // ASSERT rather than EXPECT: it stops the test before the indexing below could run past a
        // shorter list.
        ASSERT_EQ(m_sound.requests().size(), 2u);
        EXPECT_EQ(m_sound.requests()[0].op, Op::ResumeMusic);
        EXPECT_EQ(m_sound.requests()[1].op, Op::ResumeEffects);
    }
    // The loop ended with false stored, so a true result after the removal can come only from the
    // default.
    ASSERT_TRUE(m_store->remove("key_music_ddz"));
    EXPECT_TRUE(AudioUtil::getMusicPlay());  // the switch is on by default
}

}  // namespace
