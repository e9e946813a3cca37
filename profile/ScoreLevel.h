#pragma once
// The ladder of 15 score levels, and the display rules of the table's top bar (level badge and
// gold), as pure functions over values the caller reads.

#include <array>
#include <cstdint>
#include <string_view>

struct ScoreLevel {
    int level = 15;          // 1 to 15
    int64_t threshold = 1;   // the score that leaves this level; 1 at the top level
};

constexpr int kScoreLevels = 15;
// Thresholds of levels 1 to 14 (the 15th is never compared).
using LadderThresholds = std::array<int64_t, kScoreLevels - 1>;

// The first level i from 1 to 14 whose threshold is greater than the score, else level 15. A
// score equal to the threshold of level i is therefore level i + 1.
ScoreLevel scoreLevelFor(int64_t score, const LadderThresholds& thresholds);

// The thresholds "score_level1" .. "score_level14" of the text table.
LadderThresholds ladderThresholds();

// The level of the stored score on the text table's ladder.
ScoreLevel currentScoreLevel();

// Leading decimal number of a text as atoi reads it (spaces, sign, digits; anything else ends
// it; no number reads as 0), but saturating instead of undefined on overflow.
int64_t parseLeadingInt(std::string_view text);

// Progress of the level bar in percent, 0 to 100: score / threshold x 100, full at level 15.
float scoreLevelPercent(int64_t score, const ScoreLevel& level);

// The gold label: below 10000 the gold itself; from 10000 on, whole ten-thousands beside the
// ten-thousand unit sign.
struct GoldDisplay {
    int64_t shown = 0;
    bool tenThousandUnit = false;
};
GoldDisplay goldDisplay(int64_t gold);
