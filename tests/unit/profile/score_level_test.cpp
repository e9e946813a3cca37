/*
 * Checks how a score becomes a level, a progress bar and a gold display, and that the shipped text
 * table can feed those calculations. The first tests use a fixed ladder and literal values, so
 * they need neither files nor a store. The TextTable tests point the shared file search at the
 * source folder, read the real texts through StringUtil and put the search paths back afterwards.
 * Where the current level is tested, the score comes from the current store and the thresholds
 * from the text table, so both must be set up first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "profile/PlayerInfo.h"
#include "profile/ScoreLevel.h"
#include "profile/StringUtil.h"
#include "tests/unit/engine_store/TempDir.h"

namespace {

// Fourteen thresholds separate fifteen levels: each is the score at which its level ends, and the
// top level has none.
const LadderThresholds kLadder = {10, 20, 40, 80, 160, 320, 640, 1280, 2560, 5120, 10240, 20480, 40960, 81920};

// A score of 19 has passed 10 but not 20, so it is level 2 with 20 as the next goal. Past the last
// threshold the level is 15 and the threshold reads 1.
TEST(ScoreLevel, LevelIsTheFirstWhoseThresholdIsAboveTheScore) {
    struct Case {
        int64_t score;
        int level;
        int64_t threshold;
    };
    const Case cases[] = {
        {INT64_MIN, 1, 10}, {-500, 1, 10}, {0, 1, 10}, {9, 1, 10},
        {10, 2, 20},       // equal to level 1's threshold: already level 2
        {19, 2, 20},       {20, 3, 40}, {5119, 10, 5120}, {5120, 11, 10240},
        {81919, 14, 81920},
        {81920, 15, 1},    // at level 14's threshold: the top level
        {INT64_MAX, 15, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        ScoreLevel l = scoreLevelFor(c.score, kLadder);
        EXPECT_EQ(l.level, c.level);
        EXPECT_EQ(l.threshold, c.threshold);
    }
}

TEST(ScoreLevel, BarPercentAndGoldDisplay) {
    // The bar shows score over threshold, held between 0 and 100: 5 of 10 gives 50, and a negative
    // score gives an empty bar.
    EXPECT_FLOAT_EQ(scoreLevelPercent(5, {1, 10}), 50);
    EXPECT_FLOAT_EQ(scoreLevelPercent(-5, {1, 10}), 0);
    EXPECT_FLOAT_EQ(scoreLevelPercent(999999, {15, 1}), 100);  // "MAX": full bar
    EXPECT_FLOAT_EQ(scoreLevelPercent(-5, {1, 0}), 0);        // broken ladder: no division by 0
    // From 10000 on, gold is shown in whole ten-thousands with the rest dropped, so 25000 shows 2;
    // smaller and negative amounts are shown as they are.
    const std::pair<int64_t, GoldDisplay> gold[] = {
        {0, {0, false}}, {9999, {9999, false}}, {10000, {1, true}}, {25000, {2, true}}, {-3, {-3, false}}};
    for (auto [g, want] : gold) {
        SCOPED_TRACE(g);
        GoldDisplay d = goldDisplay(g);
        EXPECT_EQ(d.shown, want.shown);
        EXPECT_EQ(d.tenThousandUnit, want.tenThousandUnit);
    }
}

// Reading stops at the first character that cannot continue the number, so "12abc" gives 12, and a
// text with no leading number gives 0.
TEST(ScoreLevel, ThresholdTextsReadLikeAtoiButSaturate) {
    const std::pair<const char*, int64_t> cases[] = {
        {"150", 150}, {"  -20", -20}, {"+7", 7}, {"12abc", 12}, {"abc", 0}, {"", 0},
        {"99999999999999999999999", INT64_MAX}, {"-99999999999999999999999", INT64_MIN}};
    for (auto [text, want] : cases) EXPECT_EQ(parseLeadingInt(text), want) << text;
}

// The shipped text table.
class TextTable : public ::testing::Test {
protected:
    void SetUp() override {
        const char* src = std::getenv("DDZ_SOURCE_DIR");
        // Stops here when the variable is unset, because building a search path string from a null
        // pointer is undefined.
        ASSERT_NE(src, nullptr);
        // The search paths belong to one shared instance, so they are kept here for TearDown to
        // restore.
        saved = engine::FileUtils::instance().searchPaths();
        engine::FileUtils::instance().setSearchPaths({src});
        StringUtil::setFile(StringUtil::kDefaultFile);
    }
    void TearDown() override {
        // The paths go back before the reload, so the reload does not work with this fixture's
        // folder.
        engine::FileUtils::instance().setSearchPaths(saved);
        StringUtil::reload();
    }
    std::vector<std::string> saved;
};

TEST_F(TextTable, LadderRisesAndEveryTextIsPresent) {
    int64_t previous = INT64_MIN;
    for (int i = 1; i <= kScoreLevels; ++i) {
        SCOPED_TRACE(i);
        std::string threshold = StringUtil::getString("score_level" + std::to_string(i));
        ASSERT_FALSE(threshold.empty());
        int64_t t = parseLeadingInt(threshold);
        // Turning the number back into text must give the same string, which rules out signs,
        // padding and trailing characters that parseLeadingInt would accept.
        EXPECT_EQ(std::to_string(t), threshold);  // a plain decimal
        // Strictly rising: with two equal thresholds the later level could never be reached, since
        // the first one above the score wins.
        EXPECT_GT(t, previous);
        previous = t;
        std::string info = StringUtil::getString("score_level_info" + std::to_string(i));
        ASSERT_FALSE(info.empty());
        // Below the top, exactly one placeholder for the missing points; no other '%'.
        size_t percents = static_cast<size_t>(std::count(info.begin(), info.end(), '%'));
        EXPECT_EQ(percents, i < kScoreLevels ? 1u : 0u);
        if (i < kScoreLevels) {
            EXPECT_NE(info.find("%d"), std::string::npos);
        }
    }
    std::set<std::string> intros;
    for (int p = 1; p <= 8; ++p) {
        SCOPED_TRACE(p);
        for (const char* k : {"introduce_", "score_", "win_", "content_"})
            EXPECT_FALSE(StringUtil::getString(k + std::to_string(p)).empty()) << k;
        intros.insert(StringUtil::getString("introduce_" + std::to_string(p)));
    }
    // The set drops duplicates, so eight entries mean that all eight introductions differ.
    EXPECT_EQ(intros.size(), 8u);
}

TEST_F(TextTable, CurrentLevelFollowsTheStoredScore) {
    auto store = engine::Store::inMemory();
    engine::Store::setCurrent(store.get());
    // Taken from the shipped table instead of kLadder, so the test still holds when the shipped
    // numbers change.
    LadderThresholds t = ladderThresholds();
    PlayerInfo::setScore(static_cast<int>(t[0]));
    EXPECT_EQ(currentScoreLevel().level, 2);
    PlayerInfo::setScore(static_cast<int>(t[13]));
    EXPECT_EQ(currentScoreLevel().level, 15);
    // One point below the last threshold is still level 14, while the threshold itself already
    // gives 15.
    PlayerInfo::setScore(static_cast<int>(t[13]) - 1);
    EXPECT_EQ(currentScoreLevel().level, 14);
    // Cleared while the local store is still alive, so no dangling pointer is left behind.
    engine::Store::setCurrent(nullptr);
}

TEST_F(TextTable, MissingKeyOrFileReadsEmptyAndIsLogged) {
    // Created before the lookups so that it is listening when they log.
    engine::LogCapture log;
    EXPECT_EQ(StringUtil::getString("no_such_key"), "");
    EXPECT_TRUE(log.contains("no_such_key"));
    StringUtil::setFile("res/absent.xml");
    EXPECT_EQ(StringUtil::getString("score_level1"), "");
    EXPECT_TRUE(log.contains("res/absent.xml"));
    // With no table every threshold is 0, so every score from 0 on is the top level.
    EXPECT_EQ(scoreLevelFor(0, ladderThresholds()).level, 15);
}

// The text has to come out literally: a printf-style call would treat %s and %n as arguments that
// were never passed. The lone "%" checks a marker cut off at the end of the text.
TEST(StringUtilFormat, OnlyTheFirstPlaceholderIsReplacedAndNothingElseIsAFormat) {
    EXPECT_EQ(StringUtil::replaceNumber("再得%d积分", 120), "再得120积分");
    EXPECT_EQ(StringUtil::replaceNumber("%d/%d", -3), "-3/%d");
    EXPECT_EQ(StringUtil::replaceNumber("100%s %n %x", 5), "100%s %n %x");
    EXPECT_EQ(StringUtil::replaceNumber("", 5), "");
    EXPECT_EQ(StringUtil::replaceNumber("%", 5), "%");
}

}  // namespace
