/*
 * Checks the sound interface through an engine that records requests, so no audio device is
 * needed. The recorder keeps state, such as whether music plays and how loud, next to an ordered
 * list of requests, and the tests compare both. They read that list by position, so adding or
 * moving a call shifts the indices checked later. The last test covers the process-wide current
 * engine, which a scoped object swaps and then restores.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/SoundEngine.h"

using engine::RecordingSoundEngine;

namespace {

TEST(Sound, MusicPausesAndResumesOnlyFromTheRightState) {
    RecordingSoundEngine s;
    EXPECT_FALSE(s.isBackgroundMusicPlaying());
    s.resumeBackgroundMusic();  // nothing to resume
    EXPECT_FALSE(s.isBackgroundMusicPlaying());
    s.playBackgroundMusic("sound/bg.mp3");
    EXPECT_TRUE(s.isBackgroundMusicPlaying());
    s.pauseBackgroundMusic();
    EXPECT_FALSE(s.isBackgroundMusicPlaying());
    s.resumeBackgroundMusic();
    EXPECT_TRUE(s.isBackgroundMusicPlaying());
    s.stopBackgroundMusic();
    s.resumeBackgroundMusic();  // a stopped track does not come back
    EXPECT_FALSE(s.isBackgroundMusicPlaying());
    EXPECT_EQ(s.backgroundMusic(), "sound/bg.mp3");
    // All six calls are recorded, including the two resumes that had no effect. The first of those
    // takes index 0, so the play request is at index 1. It loops although the call did not ask for
    // it.
    ASSERT_EQ(s.requests().size(), 6u);
    EXPECT_EQ(s.requests()[1].op, RecordingSoundEngine::Op::PlayMusic);
    EXPECT_TRUE(s.requests()[1].loop);
}

TEST(Sound, VolumesClampAndEffectIdsAreDistinct) {
    RecordingSoundEngine s;
    // Pairs of the volume asked for and the volume kept: values outside 0 to 1 move to the nearer
    // end, and NaN, which no comparison would catch, becomes 0.
    const std::pair<float, float> volumes[] = {{0.5f, 0.5f}, {-1, 0}, {7, 1}, {std::nanf(""), 0}, {1, 1}};
    for (auto [asked, kept] : volumes) {
        s.setBackgroundMusicVolume(asked);
        s.setEffectsVolume(asked);
        EXPECT_EQ(s.backgroundMusicVolume(), kept);
        EXPECT_EQ(s.effectsVolume(), kept);
    }
    // Empties the request list, so that the effect calls below start at index 0.
    s.clear();
    engine::EffectId a = s.playEffect("sound/pass.mp3");
    engine::EffectId b = s.playEffect("sound/bomb.mp3", true);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    s.stopEffect(a);
    s.resumeAllEffects();
    // Stopping an effect does not take it off the list of those played.
    EXPECT_EQ(s.effectsPlayed(), (std::vector<std::string>{"sound/pass.mp3", "sound/bomb.mp3"}));
    ASSERT_EQ(s.requests().size(), 4u);
    EXPECT_EQ(s.requests()[1].id, b);
    EXPECT_TRUE(s.requests()[1].loop);
    EXPECT_EQ(s.requests()[2].id, a);
    EXPECT_EQ(s.requests()[3].op, RecordingSoundEngine::Op::ResumeEffects);
}

TEST(Sound, CurrentEngineIsSilentByDefaultAndReplaceable) {
    engine::SoundEngine& fallback = engine::soundEngine();
    EXPECT_NE(dynamic_cast<engine::NullSoundEngine*>(&fallback), nullptr);
    RecordingSoundEngine rec;
    {
        engine::ScopedSoundEngine scoped(rec);
        engine::soundEngine().playEffect("sound/start.mp3");
    }
    // Leaving the block destroys the scoped object, which must put back the very same engine,
    // hence the comparison of addresses.
    EXPECT_EQ(&engine::soundEngine(), &fallback);
    EXPECT_EQ(rec.effectsPlayed(), std::vector<std::string>{"sound/start.mp3"});
}

}  // namespace
