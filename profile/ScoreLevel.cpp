/*
 * Places a score on the level ladder, and works out the level bar's percentage and the gold label.
 * The thresholds arrive as texts through StringUtil, are parsed to integers, and the first one
 * above the score decides the level. Nothing is kept between calls, so currentScoreLevel looks up
 * all 14 texts each time.
 */
#include "profile/ScoreLevel.h"

#include <limits>
#include <string>

#include "profile/PlayerInfo.h"
#include "profile/StringUtil.h"

ScoreLevel scoreLevelFor(int64_t score, const LadderThresholds& thresholds) {
    for (int i = 0; i < kScoreLevels - 1; ++i)
        if (score < thresholds[static_cast<size_t>(i)]) return {i + 1, thresholds[static_cast<size_t>(i)]};
    return {};
}

LadderThresholds ladderThresholds() {
    LadderThresholds t {};
    for (int i = 1; i < kScoreLevels; ++i)
        t[static_cast<size_t>(i - 1)] = parseLeadingInt(StringUtil::getString("score_level" + std::to_string(i)));
    return t;
}

ScoreLevel currentScoreLevel() { return scoreLevelFor(PlayerInfo::getScore(), ladderThresholds()); }

int64_t parseLeadingInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t v = 0;
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        int digit = text[i] - '0';
        // Checked before multiplying, so that v * 10 + digit cannot overflow. For digit 8 the
        // limit is 922337203685477579; a larger v saturates. The text of the int64_t minimum also
        // ends here and still gets its exact value.
        if (v > (kMax - digit) / 10) return negative ? std::numeric_limits<int64_t>::min() : kMax;
        v = v * 10 + digit;
    }
    return negative ? -v : v;
}

float scoreLevelPercent(int64_t score, const ScoreLevel& level) {
    if (level.level >= kScoreLevels) return 100;
    // A threshold of 0 or less only comes from a broken ladder; avoid dividing by it.
    if (level.threshold <= 0) return score >= level.threshold ? 100.0f : 0.0f;
    double p = static_cast<double>(score) / static_cast<double>(level.threshold) * 100.0;
    return p < 0 ? 0.0f : p > 100 ? 100.0f : static_cast<float>(p);
}

GoldDisplay goldDisplay(int64_t gold) {
    if (gold < 10000) return {gold, false};
    // The division drops the rest: 25000 gives 2 with the unit.
    return {gold / 10000, true};
}
