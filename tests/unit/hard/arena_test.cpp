// The arena: reproducible deals, mirrored rounds, and the report's figures and format.

#include <gtest/gtest.h>

#include <cstdio>

#include "apps/ddz-arena/Arena.h"

namespace {

TEST(Arena, DealsAreReproducibleAndMirrored) {
    for (uint64_t i = 0; i < 20; ++i) {
        const arena::DealOutcome a = arena::playDeal(arena::Kind::Normal, arena::Kind::Random, 3, i);
        const arena::DealOutcome b = arena::playDeal(arena::Kind::Normal, arena::Kind::Random, 3, i);
        EXPECT_TRUE(a.ok);
        EXPECT_EQ(a.asLandlord.points, b.asLandlord.points);
        EXPECT_EQ(a.asFarmers.points, b.asFarmers.points);
        EXPECT_EQ(a.asLandlord.won, a.asLandlord.points > 0);
        // The same player on both sides plays the same game twice, once from each side.
        const arena::DealOutcome n = arena::playDeal(arena::Kind::Normal, arena::Kind::Normal, 3, i);
        EXPECT_EQ(n.asLandlord.points, -n.asFarmers.points);
        EXPECT_NE(n.asLandlord.won, n.asFarmers.won);
    }
}

TEST(Arena, IntervalsAndReport) {
    const arena::Estimate e = arena::estimate({0, 1});
    EXPECT_DOUBLE_EQ(e.mean, 0.5);
    EXPECT_NEAR(e.half, 0.98, 1e-9);  // 1.96 × sd 0.707 / sqrt 2
    std::vector<arena::DealOutcome> deals(4);
    deals[0].asLandlord = {true, 2};
    deals[1].asLandlord = {true, 4};
    deals[2].asFarmers = {true, 2};
    deals[3].asFarmers = {false, -8};
    const std::vector<std::string> lines = arena::report(arena::Kind::Hard, arena::Kind::Normal, deals);
    ASSERT_EQ(lines.size(), 3u);
    // Per deal the mean of its two games: WP 0.5 0.5 0.5 0, ADP 1 2 1 -4.
    double wp = 0, wpHalf = 0, adp = 1, adpHalf = 0;
    int n = 0;
    ASSERT_EQ(std::sscanf(lines[2].c_str(), "hard vs normal: WP %lf \u00b1 %lf, ADP %lf \u00b1 %lf over %d deals", &wp,
                          &wpHalf, &adp, &adpHalf, &n),
              5)
        << lines[2];
    EXPECT_DOUBLE_EQ(wp, 0.375);
    EXPECT_NEAR(wpHalf, 0.245, 0.0005);  // 1.96 × sd 0.25 / sqrt 4
    EXPECT_DOUBLE_EQ(adp, 0);
    EXPECT_NE(lines[2].find("ADP +0.00 \u00b1 "), std::string::npos) << lines[2];
    EXPECT_EQ(n, 4);
}

TEST(Arena, PlayerNames) {
    arena::Kind k;
    EXPECT_TRUE(arena::parseKind("hard", &k));
    EXPECT_EQ(k, arena::Kind::Hard);
    EXPECT_FALSE(arena::parseKind("Hard", &k));
    EXPECT_FALSE(arena::parseKind("", &k));
}

}  // namespace
