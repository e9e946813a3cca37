// "Play this deal again", headless: a kept game's deal dealt again at the table deals the same
// cards with the same first bidder, is played and settled like any game and kept marked as a
// deal dealt again; a redeal before its bidding shuffles anew; a game in progress is never
// abandoned for it.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "profile/PlayerInfo.h"
#include "scenes/AutoPlayer.h"
#include "scenes/DialogSucceed.h"
#include "scenes/GameMain.h"
#include "scenes/ReviewDialog.h"
#include "scenes/ShortNotice.h"
#include "table/GameLog.h"
#include "profile/GameRecords.h"
#include "tests/scenes/review/ReviewFixture.h"

namespace reviewtest {
namespace {

// The log's lines of `event` ("deck", "bidStart", ...), in order.
std::vector<std::string> linesOf(const std::string& log, const std::string& event) {
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.find("{\"event\":\"" + event + "\"") == 0) out.push_back(line);
    return out;
}

// A line without its "time" field, which differs from run to run.
std::string withoutTime(const std::string& line) {
    const size_t at = line.find(",\"time\":");
    return at == std::string::npos ? line : line.substr(0, at) + "}";
}

class PlayAgain : public testing::Test {
protected:
    void SetUp() override {
        playGames(3, kStart, &original);
        ASSERT_TRUE(game.launch({1125, 750}));
        game.home()._GameStart();
        game.advance(0.6);
        ASSERT_NE(GameMain::getInstance(), nullptr);
        table().addEvents(&log);
    }
    void TearDown() override {
        if (GameMain* t = GameMain::getInstance()) t->removeEvents(&log);
    }
    GameMain& table() { return *GameMain::getInstance(); }
    // Seat 0 plays until the table has kept `games` games.
    bool playUntilKept(size_t games) {
        AutoPlayer seat0(table());
        seat0.setStartGames(false);
        for (int i = 0; i < 20000; ++i) {
            if (record::count() >= games) return true;
            if (!seat0.act()) return false;
            game.advance(0.05);
        }
        return false;
    }

    Game game;
    gamelog::StringSink originalText, text;
    gamelog::GameLog original{originalText}, log{text};
};

TEST_F(PlayAgain, TheSameCardsAndFirstBidderPlayedAndKeptAsADealtAgain) {
    // Each of the three kept games dealt again: whatever the clock would draw, each first
    // bidder is the kept game's.
    const std::vector<review::Game> kept3 = review::loadGames().games;
    ASSERT_EQ(kept3.size(), 3u);
    const std::vector<std::string> originalDecks = linesOf(originalText.text(), "deck");
    const std::vector<std::string> originalStarts = linesOf(originalText.text(), "bidStart");
    ASSERT_EQ(originalDecks.size(), 3u);
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE("game " + std::to_string(index));
        const review::Game& kept = kept3[static_cast<size_t>(index)];
        std::string why;
        const int before = PlayerInfo::getWinCount() + PlayerInfo::getLoseCount();
        ASSERT_TRUE(ReviewDialog::dealGame(kept, &why)) << why;
        EXPECT_TRUE(table().replayDeal());
        ASSERT_TRUE(playUntilKept(static_cast<size_t>(4 + index)));

        const std::vector<std::string> decks = linesOf(text.text(), "deck");
        const std::vector<std::string> starts = linesOf(text.text(), "bidStart");
        ASSERT_EQ(decks.size(), static_cast<size_t>(index + 1));
        ASSERT_EQ(starts.size(), static_cast<size_t>(index + 1));
        EXPECT_EQ(decks.back(), originalDecks[static_cast<size_t>(index)]) << "the deck line of the game dealt again";
        EXPECT_EQ(withoutTime(starts.back()), withoutTime(originalStarts[static_cast<size_t>(index)])) << "its first bidder";
        EXPECT_EQ(linesOf(text.text(), "end").size(), static_cast<size_t>(index + 1)) << "played to its end";
        EXPECT_EQ(PlayerInfo::getWinCount() + PlayerInfo::getLoseCount(), before + 1) << "and settled like any game";

        const std::vector<review::Game> games = review::loadGames().games;
        ASSERT_EQ(games.size(), static_cast<size_t>(4 + index));
        EXPECT_TRUE(games.back().header.replay) << "kept as a deal dealt again";
        EXPECT_EQ(games.back().find(review::Kind::Deck)->cards, kept.find(review::Kind::Deck)->cards);
        // On to the next game: the result's continue, the ready button back.
        ASSERT_NE(table().dialogs().resultDialog(), nullptr);
        table().dialogs().resultDialog()->_GoOnCallBack();
        game.advance(0.5);
        ASSERT_TRUE(table().state().m_bReadyShown);
    }
    const std::vector<review::Game> games = review::loadGames().games;
    for (size_t g = 0; g < 3; ++g) EXPECT_FALSE(games[g].header.replay) << "the games dealt by the shuffle";
    // The list marks the three dealt again, and only them.
    ReviewDialog* dialog = ReviewDialog::open();
    ASSERT_NE(dialog, nullptr);
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(dialog->getNodeByCSB(ReviewDialog::kTagPanel, ReviewDialog::kTagRow0 + r, ReviewDialog::kRowReplayed)->isVisible(),
                  r < 3)
            << "row " << r;
}

TEST_F(PlayAgain, ARedealBeforeTheBiddingShufflesAnew) {
    review::Game kept;
    ASSERT_TRUE(ReviewDialog::keptGame(0, kept, nullptr));
    ASSERT_TRUE(ReviewDialog::dealGame(kept, nullptr));
    game.advance(0.5);  // in the middle of the deal
    ASSERT_TRUE(table().canRedeal());
    ASSERT_TRUE(table().usePropsById(TableGame::kPropRedeal));
    EXPECT_FALSE(table().replayDeal());
    const std::vector<std::string> decks = linesOf(text.text(), "deck");
    ASSERT_EQ(decks.size(), 2u);
    EXPECT_NE(decks[1], decks[0]) << "the redeal deals a shuffled deck";
    ASSERT_TRUE(playUntilKept(4));
    EXPECT_FALSE(review::loadGames().games.back().header.replay);
}

TEST_F(PlayAgain, AGameInProgressIsNeverAbandonedForIt) {
    review::Game kept;
    ASSERT_TRUE(ReviewDialog::keptGame(2, kept, nullptr));
    ASSERT_TRUE(table().state().m_bReadyShown);
    table()._GameReady();
    game.advance(3);
    const std::string before = text.text();
    std::string why;
    EXPECT_FALSE(ReviewDialog::dealGame(kept, &why));
    EXPECT_NE(why.find("in progress"), std::string::npos) << why;
    EXPECT_EQ(text.text(), before) << "the game goes on untouched";
    ShortNotice* notice = ShortNotice::on(table());
    ASSERT_NE(notice, nullptr) << "the player is told";
    EXPECT_NE(notice->text().find("打完"), std::string::npos);
    game.advance(ShortNotice::kSeconds + 0.1);
    EXPECT_EQ(ShortNotice::on(table()), nullptr) << "and the notice goes";
    EXPECT_FALSE(table().dealAgain(kept.find(review::Kind::Deck)->cards.data(), 0));
}

TEST(DealAgain, RefusesADeckThatIsNotOneOfEachCard) {
    Game game;
    ASSERT_TRUE(game.launch({1125, 750}));
    game.home()._GameStart();
    game.advance(0.6);
    GameMain& table = *GameMain::getInstance();
    std::vector<int> deck(54);
    for (int i = 0; i < 54; ++i) deck[static_cast<size_t>(i)] = i;
    std::vector<int> twice = deck;
    twice[5] = 4;
    std::vector<int> outside = deck;
    outside[0] = 54;
    EXPECT_FALSE(table.dealAgain(twice.data(), 0));
    EXPECT_FALSE(table.dealAgain(outside.data(), 0));
    EXPECT_FALSE(table.dealAgain(deck.data(), 3));
    EXPECT_TRUE(table.state().m_bReadyShown) << "nothing dealt";
    EXPECT_TRUE(table.dealAgain(deck.data(), 2));
}

}  // namespace
}  // namespace reviewtest
