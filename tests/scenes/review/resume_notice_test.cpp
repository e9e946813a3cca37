// A game a killed run left in progress comes back when the table is first shown (the game's
// session puts it back), and the player is told so for a moment.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile/GameRecords.h"
#include "scenes/GameMain.h"
#include "scenes/ShortNotice.h"
#include "tests/scenes/review/ReviewFixture.h"

namespace reviewtest {
namespace {

std::vector<int> hand(const GameMain& table, int seat) {
    const PokeList& cards = table.state().m_vPersonPokes[seat];
    return {cards.begin(), cards.end()};
}

TEST(ResumeNotice, AGameLeftInProgressComesBackWithANotice) {
    Game game;
    ASSERT_TRUE(game.launch({1125, 750}));
    game.home()._GameStart();
    game.advance(0.6);
    GameMain* table = GameMain::getInstance();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(ShortNotice::on(*table), nullptr) << "a new table has nothing to say";
    table->_GameReady();
    game.advance(8);  // dealt, and the bidding under way
    ASSERT_TRUE(record::hasGameInProgress());
    const std::vector<int> hands[3] = {hand(*table, 0), hand(*table, 1), hand(*table, 2)};
    ASSERT_EQ(hands[1].size(), 17u);

    // The run ends there, as a killed one would: nothing settled, the profile kept.
    engine::Director::instance().reset();
    ASSERT_EQ(GameMain::getInstance(), nullptr);
    ASSERT_TRUE(record::hasGameInProgress());

    ASSERT_TRUE(game.launch({1125, 750}));
    game.home()._GameStart();
    table = GameMain::getInstance();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->resumeStoredGame());
    for (int s = 0; s < 3; ++s) EXPECT_EQ(hand(*table, s), hands[s]) << "seat " << s;
    ShortNotice* notice = ShortNotice::on(*table);
    ASSERT_NE(notice, nullptr) << "the player is told the game was resumed";
    EXPECT_NE(notice->text().find("恢复"), std::string::npos) << notice->text();
    game.advance(ShortNotice::kSeconds + 0.1);
    EXPECT_EQ(ShortNotice::on(*table), nullptr) << "and the notice goes";
}

}  // namespace
}  // namespace reviewtest
