// The arena: reproducible deals, mirrored rounds, and the report's figures and format.

#include <gtest/gtest.h>

// g++ 12 warns of an uninitialised std::function inside libstdc++'s own regex compiler when it is
// built with the sanitizers at -O2; the warning is about the library's code, not ours.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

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
    EXPECT_EQ(lines[2].substr(0, 20), "hard vs normal: WP 0");
    EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(hard vs normal: WP 0\.375 ± 0\.\d{3}, ADP \+0\.00 ± \d+\.\d{2} over 4 deals)")))
        << lines[2];
}

TEST(Arena, PlayerNames) {
    arena::Kind k;
    EXPECT_TRUE(arena::parseKind("hard", &k));
    EXPECT_EQ(k, arena::Kind::Hard);
    EXPECT_FALSE(arena::parseKind("Hard", &k));
    EXPECT_FALSE(arena::parseKind("", &k));
}

}  // namespace
