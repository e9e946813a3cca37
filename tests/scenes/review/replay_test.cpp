// The replay of a kept game, headless.

#include <gtest/gtest.h>

#include "scenes/ReplayGame.h"
#include "tests/scenes/review/ReviewFixture.h"

namespace reviewtest {
namespace {

TEST(Replay, Loads) {
    Game game;
    playGames(game.keeper, 2);
    review::Loaded loaded = review::loadGames();
    ASSERT_EQ(loaded.games.size(), 2u);
    review::ReplayGame replay;
    std::string why;
    ASSERT_TRUE(replay.load(loaded.games[0], &why)) << why;
    EXPECT_GT(replay.steps(), 5);
}

}  // namespace
}  // namespace reviewtest
