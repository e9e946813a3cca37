// The record of every game, and a stored game in progress put back at the table: at every
// moment a game is stored at, the table comes back in the state it was in, the turn starts
// again, and the game settles exactly once.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "profile/GameRecords.h"
#include "profile/PlayerInfo.h"
#include "profile/Recovery.h"
#include "table/GameLog.h"
#include "table/PropsShop.h"
#include "table/TimerKeys.h"
#include "testkit/RecordingTable.h"
#include "testkit/RefusingStore.h"
#include "testkit/GameName.h"

namespace {

// What a stored moment must bring back.
struct State {
    int gameState, current, circle, boss, base, multiple, bombs, bossOut, toBeat;
    bool canCall[3];
    std::vector<int> hands[3], onTable[3], bottom;

    static State of(const TableGame& t) {
        State s{static_cast<int>(t.state().m_nGameState), t.state().m_nCurrentPerson, t.state().m_nCurrentCircle, t.state().m_nBoss, t.state().m_nBaseScore,
                t.state().m_nMultiple,  t.state().m_nBombCount,     t.state().m_nBossOutCount,  t.state().m_cCurrentCard ? t.state().m_cCurrentCard->personID : -1,
                {t.state().m_bCanCallScore[0], t.state().m_bCanCallScore[1], t.state().m_bCanCallScore[2]}, {}, {}, {}};
        for (int k = 0; k < 3; ++k) {
            s.hands[k].assign(t.state().m_vPersonPokes[k].begin(), t.state().m_vPersonPokes[k].end());
            s.onTable[k].assign(t.state().m_person[k].card.pokes.begin(), t.state().m_person[k].card.pokes.end());
        }
        s.bottom.assign(t.state().m_nTopThreeCards, t.state().m_nTopThreeCards + 3);
        return s;
    }
    bool operator==(const State& o) const {
        return gameState == o.gameState && current == o.current && circle == o.circle && boss == o.boss &&
               base == o.base && multiple == o.multiple && bombs == o.bombs && bossOut == o.bossOut &&
               toBeat == o.toBeat && std::equal(canCall, canCall + 3, o.canCall) && hands[0] == o.hands[0] &&
               hands[1] == o.hands[1] && hands[2] == o.hands[2] && onTable[0] == o.onTable[0] &&
               onTable[1] == o.onTable[1] && onTable[2] == o.onTable[2] && bottom == o.bottom;
    }
};

std::ostream& operator<<(std::ostream& out, const State& s) {
    out << "state " << s.gameState << " turn " << s.current << " circle " << s.circle << " boss " << s.boss
        << " base " << s.base << " x" << s.multiple << " bombs " << s.bombs << " toBeat " << s.toBeat << " hands";
    for (const auto& h : s.hands) out << " " << h.size();
    return out;
}

// A table whose seat 0 is played as ddz-selfplay plays it; the result dialog credits at once
// unless `creditLater`.
class Table : public testkit::RecordingTable {
public:
    using RecordingTable::RecordingTable;
    bool creditLater = false;

protected:
    bool showResultDialog(const GameResult& result) override {
        const bool tableCredits = !RecordingTable::showResultDialog(result);
        return creditLater || !tableCredits;  // true: the gold waits for creditResultGold()
    }
};

// Seat 0 bids three with both jokers or a two and a joker, and no bid otherwise.
int seat0Bid(const PokeList& hand) {
    int high = 0;
    for (int c : hand) high += c >= 48;
    return high >= 3 ? 3 : 0;
}

// Presses seat 0's buttons while they show.
void seat0(Table& t) {
    for (int presses = 0; presses < 4; ++presses) {
        if (t.scoreButtonsShown() && t.state().m_nCurrentPerson == 0 && t.state().m_nGameState == GameState::Bidding) {
            t._CallScore(seat0Bid(t.state().m_vPersonPokes[0]));
        } else if (t.playButtonsShown() && t.state().m_nCurrentPerson == 0 && t.state().m_nGameState == GameState::Playing) {
            t._PromptSendCard();
            if (t.state().m_nCurrentPerson == 0 && t.state().m_nGameState == GameState::Playing) t._SendCard();
        } else {
            return;
        }
    }
}

// Steps timer to timer with seat 0 answering, until the game in progress is settled; calls
// `moment` after every step that stored something of the game.
template <typename Moment>
bool playToTheEnd(testkit::TableRig& rig, Table& t, Moment moment) {
    const int ended = PlayerInfo::getWinCount() + PlayerInfo::getLoseCount();
    size_t stored = record::gameInProgressText().size();
    for (int steps = 0; steps < 100000; ++steps) {
        seat0(t);
        if (record::gameInProgressText().size() != stored) {
            stored = record::gameInProgressText().size();
            if (stored > 0) moment();
        }
        if (PlayerInfo::getWinCount() + PlayerInfo::getLoseCount() > ended) return true;
        const auto due = rig.scheduler.timeToNextDue();
        if (!due) return false;
        rig.clock.advance(*due);
        rig.scheduler.update(*due);
    }
    return false;
}
bool playToTheEnd(testkit::TableRig& rig, Table& t) {
    return playToTheEnd(rig, t, [] {});
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Keeps the game log as lines.
struct LogLines final : gamelog::LineSink {
    std::vector<std::string> lines;
    void line(const char* text, size_t length) override { lines.emplace_back(text, length); }
};

struct Moment {
    std::string stored;
    State state;
};

// Plays games from a fresh profile and keeps every stored moment of them.
std::vector<Moment> momentsOf(int games, int64_t start) {
    testkit::TableRig rig(start);
    Table t(rig);
    std::vector<Moment> moments;
    for (int g = 0; g < games; ++g) {
        t.showReadyBtn(true);
        t._GameReady();  // the deal is stored at once
        moments.push_back({record::gameInProgressText(), State::of(t)});
        EXPECT_TRUE(playToTheEnd(rig, t, [&] { moments.push_back({record::gameInProgressText(), State::of(t)}); }));
    }
    return moments;
}

TEST(GameRecords, EachRecordIsItsGameLogLineForLineAfterItsOwnFirstLine) {
    testkit::TableRig rig(1700000000);
    Table t(rig);
    LogLines log;
    gamelog::GameLog gameLog(log);
    t.addEvents(&gameLog);
    for (int g = 0; g < 12; ++g) {
        t.showReadyBtn(true);
        t._GameReady();
        if (g == 3) {
            // A redeal abandons the deal: only the game dealt after it is recorded, with the prop.
            rig.advance(1.0);
            ASSERT_TRUE(t.usePropsById(TableGame::kPropRedeal));
        }
        ASSERT_TRUE(playToTheEnd(rig, t));
    }
    const record::Records records = record::load();
    ASSERT_EQ(records.games.size(), 12u);
    EXPECT_TRUE(records.skipped.empty());
    EXPECT_FALSE(record::hasGameInProgress()) << "a settled game is not in progress";
    size_t logged = 0;
    for (const record::Game& game : records.games) {
        const std::vector<std::string> lines = linesOf(game.text);
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines[0].rfind(R"({"event":"record","format":1,"date":)", 0), 0u) << lines[0];
        EXPECT_EQ(game.header.level, 0);
        EXPECT_FALSE(game.header.replay);
        // The record's game in the log (an abandoned deal before it is in no record), line for line.
        const auto at = std::find(log.lines.begin(), log.lines.end(), lines[1]);
        ASSERT_NE(at, log.lines.end()) << "record " << game.number;
        const size_t first = static_cast<size_t>(at - log.lines.begin());
        ASSERT_LE(first + lines.size() - 1, log.lines.size());
        for (size_t i = 1; i < lines.size(); ++i)
            EXPECT_EQ(log.lines[first + i - 1], lines[i]) << "record " << game.number << " line " << i + 1;
        logged += lines.size() - 1;
    }
    // Every line of the log is some record's, but the abandoned deal's game and deck.
    EXPECT_EQ(logged + 2, log.lines.size());
    bool redealRecorded = false;
    for (const record::Event& e : records.games[3].events) redealRecorded |= e.kind == record::Kind::Prop && e.prop == 0;
    EXPECT_TRUE(redealRecorded);
    t.removeEvents(&gameLog);
}

TEST(GameRecords, AtLeastTheLast500AreKeptAndOlderOnesAreDroppedWhole) {
    testkit::TableRig rig;
    auto game = [](int n) {
        return "{\"event\":\"record\",\"format\":1,\"date\":" + std::to_string(n) +
               ",\"level\":0,\"replay\":false,\"props\":[]}\n";
    };
    for (int i = 1; i <= 549; ++i) {
        record::startGame();
        record::addToGame(game(i));
        ASSERT_EQ(record::storeGame(game(i)), i);
        EXPECT_FALSE(record::hasGameInProgress());
    }
    EXPECT_EQ(record::count(), 549u) << "fifty more than 500 before the oldest go";
    EXPECT_EQ(record::storeGame(game(550)), 550);
    ASSERT_EQ(record::count(), 500u);
    EXPECT_EQ(engine::Store::current().rows().front().id, 51);
    EXPECT_EQ(engine::Store::current().rows().front().text, game(51)) << "dropped whole, the rest as they were";
    EXPECT_EQ(engine::Store::current().rows().back().text, game(550));
}

TEST(Resume, EveryStoredMomentComesBackAsItWasAndSettlesOnce) {
    const std::vector<Moment> moments = momentsOf(3, 1700000100);
    ASSERT_GT(moments.size(), 60u);
    int humanTurns = 0, computerTurns = 0, bidding = 0, dealing = 0;
    for (size_t m = 0; m < moments.size(); ++m) {
        const Moment& moment = moments[m];
        SCOPED_TRACE("moment " + std::to_string(m) + ": " + moment.stored.substr(moment.stored.rfind('\n', moment.stored.size() - 2) + 1));
        testkit::TableRig rig(1800000000);
        engine::Store::current().startDraft();
        engine::Store::current().addToDraft(moment.stored);
        Table t(rig);
        ASSERT_TRUE(t.resumeStoredGame());
        const State now = State::of(t);
        if (moment.state.gameState == -2) {
            // Stored at the deal: the deal starts again with the same deck.
            ++dealing;
            EXPECT_EQ(now.gameState, -2);
            EXPECT_EQ(now.bottom, moment.state.bottom);
        } else {
            EXPECT_EQ(now, moment.state);
            if (now.gameState == -1) ++bidding;
        }
        EXPECT_TRUE(t.called("showResumed"));
        EXPECT_TRUE(t.called("drawReadyBtn 0"));
        if (now.gameState >= -1) {
            if (now.current == 0) {
                ++humanTurns;
                if (now.gameState == -1) {
                    EXPECT_TRUE(t.scoreButtonsShown()) << "the human's bid buttons show at once";
                }
                if (now.gameState == 0) {
                    rig.advance(0.6);
                    EXPECT_TRUE(t.playButtonsShown() || t.state().m_nCurrentPerson != 0) << "the human's play buttons show";
                }
            } else {
                ++computerTurns;
                EXPECT_TRUE(rig.timers.isScheduled(now.current == 1 ? table_timers::kPersonAI1 : table_timers::kPersonAI2))
                    << "the computer's turn timer runs";
            }
        }
        ASSERT_TRUE(playToTheEnd(rig, t));
        EXPECT_EQ(PlayerInfo::getWinCount() + PlayerInfo::getLoseCount(), 1) << "settled once";
        const record::Records records = record::load();
        ASSERT_EQ(records.games.size(), 1u);
        EXPECT_EQ(records.games[0].text.substr(0, moment.stored.size()), moment.stored)
            << "the record goes on from the stored moment";
        EXPECT_FALSE(record::hasGameInProgress());
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(humanTurns, 5);
    EXPECT_GT(computerTurns, 5);
    EXPECT_GT(bidding, 0);
    EXPECT_GT(dealing, 0);
}

// A human turn on a hand that is one play and beats nothing passes as the turn comes, within
// the step that brought it. A kill between the computer's play or pass and that pass leaves the
// draft just before it: the game comes back at the human's turn and passes at once, as it would
// have, and goes on to settle once.
TEST(Resume, AGameStoredJustBeforeTheHumanPassesAtOncePassesAtOnceWhenBack) {
    // The draft as each of seat 2's plays and passes left it, the human's turn next.
    struct Drafts final : TableEvents {
        std::vector<std::string> beforeHuman;
        void onPlay(int seat, const Card&, const Card*, int left, int64_t) override {
            if (left > 0) keep(seat);  // a hand emptied ends the game instead
        }
        void onPass(int seat, int64_t) override { keep(seat); }
        void keep(int seat) {
            if (seat == 2) beforeHuman.push_back(record::gameInProgressText());
        }
    };
    Drafts drafts;
    {
        testkit::TableRig rig(1700000300);
        Table t(rig);
        t.addEvents(&drafts);
        for (int g = 0; g < 20; ++g) {
            t.showReadyBtn(true);
            t._GameReady();
            ASSERT_TRUE(playToTheEnd(rig, t));
        }
        t.removeEvents(&drafts);
    }
    int passedAtOnce = 0;
    for (const std::string& stored : drafts.beforeHuman) {
        testkit::TableRig rig(1800000000);
        engine::Store::current().startDraft();
        engine::Store::current().addToDraft(stored);
        Table t(rig);
        ASSERT_TRUE(t.resumeStoredGame());
        const std::string now = record::gameInProgressText();
        if (now.size() > stored.size()) {
            // Moved on by itself as it came back: only that pass, at the moment it came back.
            EXPECT_EQ(now.substr(0, stored.size()), stored);
            EXPECT_EQ(now.substr(stored.size()), "{\"event\":\"pass\",\"seat\":0,\"time\":1800000000}\n");
            EXPECT_NE(t.state().m_nCurrentPerson, 0);
            ++passedAtOnce;
        } else {
            EXPECT_EQ(t.state().m_nCurrentPerson, 0) << "the human's turn, as stored";
        }
        ASSERT_TRUE(playToTheEnd(rig, t));
        EXPECT_EQ(PlayerInfo::getWinCount() + PlayerInfo::getLoseCount(), 1) << "settled once";
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(passedAtOnce, 0) << "no game of these came back at a human turn that passes at once";
}

// A kill after the last play and before its settlement was written: the game is over as soon
// as it is back, and settles once, as it would have.
TEST(Resume, AGameStoredWithAHandEmptySettlesAtOnceAsItWouldHave) {
    std::string record;
    int64_t score = 0;
    {
        testkit::TableRig rig(1700000200);
        Table t(rig);
        t._GameReady();
        ASSERT_TRUE(playToTheEnd(rig, t));
        record = record::load().games.at(0).text;
        score = PlayerInfo::getScore();
    }
    const std::string stored = record.substr(0, record.rfind("{\"event\":\"end\""));
    testkit::TableRig rig(1800000000);
    engine::Store::current().startDraft();
    engine::Store::current().addToDraft(stored);
    Table t(rig);
    ASSERT_TRUE(t.resumeStoredGame());
    EXPECT_EQ(t.state().m_nGameState, GameState::Over);
    EXPECT_TRUE(t.called("showResultDialog"));
    EXPECT_EQ(PlayerInfo::getScore(), score);
    EXPECT_EQ(PlayerInfo::getWinCount() + PlayerInfo::getLoseCount(), 1);
    ASSERT_EQ(record::count(), 1u);
    EXPECT_EQ(record::load().games[0].text, record) << "the same record, end line and all";
    EXPECT_FALSE(record::hasGameInProgress());
    EXPECT_FALSE(t.resumeStoredGame()) << "a settled game is never resumed";
}

TEST(Resume, AGameThatDoesNotPlayThroughIsDroppedAndNamedAndTheTableWaits) {
    const std::vector<Moment> moments = momentsOf(1, 1700000300);
    const std::string good = moments.back().stored;
    auto replaceFirst = [](std::string text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    const size_t play = good.find("{\"event\":\"play\"");
    ASSERT_NE(play, std::string::npos);
    const struct {
        const char* name;
        std::string text;
        const char* why;
    } cases[] = {
        {"not JSON", good.substr(0, play) + "{\"event\":\"play\",\"seat\n", "not a JSON object"},
        {"another format", replaceFirst(good, "\"format\":1", "\"format\":2"), "format 2"},
        {"a seat out of turn", good.substr(0, play) + replaceFirst(good.substr(play), "\"seat\":", "\"seat\":9"),
         "out of range"},
        {"the end already", good + "{\"event\":\"end\",\"winner\":\"landlord\",\"spring\":false,\"multiple\":1,\"bombs\":0,"
                                   "\"record\":[1,1,2,-1,-1,2,2],\"profile\":{\"score\":0,\"gold\":0,\"win\":1,\"lose\":0}}\n",
         "its end"},
        {"a card the seat does not hold", good.substr(0, play) + replaceFirst(good.substr(play), "\"cards\":[", "\"cards\":[53,52,"),
         "does not hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TableRig rig;
        engine::Store::current().startDraft();
        engine::Store::current().addToDraft(c.text);
        Table t(rig);
        engine::LogCapture log;
        EXPECT_FALSE(t.resumeStoredGame());
        EXPECT_TRUE(log.contains(c.why)) << (log.lines().empty() ? "" : log.lines().back());
        EXPECT_TRUE(log.contains("it is dropped"));
        EXPECT_FALSE(record::hasGameInProgress());
        EXPECT_TRUE(t.state().m_bReadyShown);
        EXPECT_FALSE(t.called("showResumed"));
        t._GameReady();  // the table plays on as usual
        EXPECT_EQ(t.state().m_nGameState, GameState::Dealing);
    }
}

TEST(Resume, OnlyATableWaitingForAGameTakesOne) {
    const std::vector<Moment> moments = momentsOf(1, 1700000400);
    testkit::TableRig rig;
    Table t(rig);
    t._GameReady();
    record::Game game;
    std::string why;
    ASSERT_TRUE(record::read(moments[5].stored, game));
    EXPECT_FALSE(t.resumeGame(game, why));
    EXPECT_NE(why.find("in progress"), std::string::npos);
}

// A second call during a game, whether the game was dealt here or put back, finds the game
// being played as the stored one: it is left as it is, and the result says the table is busy.
TEST(Resume, ACallDuringAGameChangesNothing) {
    const std::vector<Moment> moments = momentsOf(1, 1700000410);
    for (const bool resumed : {false, true}) {
        SCOPED_TRACE(resumed ? "a resumed game" : "a game dealt here");
        testkit::TableRig rig(1800000000);
        Table t(rig);
        if (resumed) {
            engine::Store::current().startDraft();
            engine::Store::current().addToDraft(moments[moments.size() / 2].stored);
            ASSERT_EQ(t.resumeStoredGame().outcome, TableGame::ResumeResult::Resumed);
        } else {
            t._GameReady();
            rig.advance(3.0);
        }
        const std::string stored = record::gameInProgressText();
        const State before = State::of(t);
        ASSERT_FALSE(stored.empty());
        engine::LogCapture log;
        const TableGame::ResumeResult again = t.resumeStoredGame();
        EXPECT_FALSE(again);
        EXPECT_EQ(again.outcome, TableGame::ResumeResult::TableBusy);
        EXPECT_FALSE(log.contains("dropped"));
        EXPECT_EQ(record::gameInProgressText(), stored) << "the game being played is still stored";
        EXPECT_EQ(State::of(t), before);
        ASSERT_TRUE(playToTheEnd(rig, t));
        EXPECT_EQ(record::count(), 1u);
    }
}

// "Play again" on a table that has not yet put back a killed run's game: refused, the stored
// game kept, so that it comes back first; once it is settled the deal again is dealt.
TEST(DealAgain, WaitsForTheStoredGameInProgress) {
    const std::vector<Moment> moments = momentsOf(1, 1700000420);
    record::Game original;
    ASSERT_TRUE(record::read(moments.back().stored, original));
    const record::Event* deck = original.find(record::Kind::Deck);
    ASSERT_TRUE(deck);
    testkit::TableRig rig(1800000000);
    const std::string stored = moments[moments.size() / 3].stored;
    engine::Store::current().startDraft();
    engine::Store::current().addToDraft(stored);
    Table t(rig);
    EXPECT_FALSE(t.dealAgain(deck->cards.data(), 1));
    EXPECT_EQ(record::gameInProgressText(), stored);
    EXPECT_TRUE(t.state().m_bReadyShown);
    ASSERT_TRUE(t.resumeStoredGame());
    ASSERT_TRUE(playToTheEnd(rig, t));
    t.showReadyBtn(true);
    EXPECT_TRUE(t.dealAgain(deck->cards.data(), 1));
    EXPECT_TRUE(std::equal(t.state().m_nPokes, t.state().m_nPokes + 54, deck->cards.begin()));
}

TEST(Resume, TheObserverHearsTheStoredGameThenTheRestAndTheLogNumbersGoOn) {
    const std::vector<Moment> moments = momentsOf(2, 1700000500);
    const Moment& moment = moments[moments.size() - 10];  // in the second game
    testkit::TableRig rig(1800000000);
    engine::Store::current().startDraft();
    engine::Store::current().addToDraft(moment.stored);
    Table t(rig);
    LogLines log;
    gamelog::GameLog gameLog(log);
    t.addEvents(&gameLog);
    ASSERT_TRUE(t.resumeStoredGame());
    const std::vector<std::string> stored = linesOf(moment.stored);
    ASSERT_EQ(log.lines.size(), stored.size() - 1);
    for (size_t i = 1; i < stored.size(); ++i) EXPECT_EQ(log.lines[i - 1], stored[i]);
    ASSERT_TRUE(playToTheEnd(rig, t));
    const std::vector<std::string> recorded = linesOf(record::load().games.at(0).text);
    EXPECT_EQ(std::vector<std::string>(recorded.begin() + 1, recorded.end()), log.lines)
        << "the resumed game's record is the log of it";
    t.showReadyBtn(true);
    t._GameReady();
    EXPECT_EQ(log.lines.back().rfind(R"({"event":"deck")", 0), 0u);
    EXPECT_EQ(log.lines[log.lines.size() - 2].rfind(R"({"event":"game","index":2,)", 0), 0u) << "numbered after it";
    t.removeEvents(&gameLog);
}

TEST(Resume, TheRedealAbandonsAResumedGameAsAnyOther) {
    const std::vector<Moment> moments = momentsOf(1, 1700000450);
    const Moment& moment = moments[moments.size() / 2];
    testkit::TableRig rig(1800000000);
    engine::Store::current().startDraft();
    engine::Store::current().addToDraft(moment.stored);
    Table t(rig);
    ASSERT_TRUE(t.resumeStoredGame());
    ASSERT_TRUE(t.canRedeal());
    ASSERT_TRUE(t.usePropsById(TableGame::kPropRedeal));
    EXPECT_EQ(t.state().m_nGameState, GameState::Dealing);
    EXPECT_EQ(record::gameInProgressText().find(moment.stored), std::string::npos) << "the resumed game is dropped";
    ASSERT_TRUE(playToTheEnd(rig, t));
    const record::Records records = record::load();
    ASSERT_EQ(records.games.size(), 1u) << "only the new deal is recorded";
    EXPECT_EQ(PlayerInfo::getWinCount() + PlayerInfo::getLoseCount(), 1);
}

// The profile's file refuses writes from the middle of a game on (another program holds its
// lock): the game goes on, its steps still go to the game in progress, and a kill before the
// file takes the settlement puts the game back at its last step, to be settled once.
TEST(Resume, AGamePlayedOnWhileTheFileRefusesComesBackFromWhatWasStored) {
    std::string killedAt;
    std::string folder;
    {
        testkit::TableRig rig(1700000900);
        testkit::RefusingStore file;
        ASSERT_TRUE(file.store);
        Table t(rig);
        t._GameReady();
        for (int steps = 0; t.state().m_nGameState != GameState::Playing && steps < 1000; ++steps) {
            seat0(t);
            rig.advance(0.5);
        }
        ASSERT_EQ(t.state().m_nGameState, GameState::Playing);
        ASSERT_TRUE(file.hold());
        ASSERT_TRUE(playToTheEnd(rig, t));  // settled in memory only
        EXPECT_GT(file.store->unsaved(), 0u);
        EXPECT_EQ(file.inFile("key_win", 0) + file.inFile("key_lose", 0), 0);
        killedAt = record::gameInProgressText();
        EXPECT_TRUE(killedAt.empty()) << "ended in memory";
        // The process is killed now: its files, as they are, in another folder.
        folder = std::filesystem::temp_directory_path() / ("ddz-refused-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const char* name : {"ddz.db", "ddz.db-wal", "ddz.db-draft"})
            if (std::filesystem::exists(std::filesystem::path(file.file()).parent_path() / name))
                std::filesystem::copy_file(std::filesystem::path(file.file()).parent_path() / name,
                                           std::filesystem::path(folder) / name);
        file.release();
    }
    testkit::TableRig rig(1800000000);
    auto opened = engine::Store::openFolder(folder);
    ASSERT_TRUE(opened) << opened.error;
    engine::Store::setCurrent(opened.store.get());
    ASSERT_TRUE(record::hasGameInProgress());
    record::Game stored;
    std::string why;
    ASSERT_TRUE(record::readGameInProgress(stored, why)) << why;
    EXPECT_EQ(stored.events.back().kind, record::Kind::Play) << "every step up to the last play";
    EXPECT_EQ(record::count(), 0u);
    {
        Table t(rig);
        ASSERT_TRUE(t.resumeStoredGame());
        EXPECT_EQ(t.state().m_nGameState, GameState::Over) << "a hand is empty: settled as it comes back";
        EXPECT_EQ(PlayerInfo::getWinCount() + PlayerInfo::getLoseCount(), 1);
        EXPECT_EQ(record::count(), 1u);
        EXPECT_FALSE(record::hasGameInProgress());
    }
    engine::Store::setCurrent(rig.store.get());
    opened.store.reset();
    std::filesystem::remove_all(folder);
}

// The lucky card armed between games, the process killed before the deal, before the lucky
// deal settles, after: the card is spent exactly once, with the settlement of the deal it
// arranged (a table destroyed with the store kept is the process killed and started again).
TEST(Resume, ALuckyCardIsSpentOnceWithTheDealItArrangesWhateverTheKill) {
    constexpr int lucky = TableGame::kPropLuckyCard;
    testkit::TableRig rig(1700000700);
    PlayerInfo::setLuckyProp(1);
    {
        Table t(rig);
        PropsShop shop(t);
        ASSERT_TRUE(shop.use(lucky));
        EXPECT_TRUE(t.state().m_bLucky);
        EXPECT_EQ(shop.buttons(lucky).count, 0);
    }  // killed before the deal
    {
        Table t(rig);
        PropsShop shop(t);
        EXPECT_EQ(shop.buttons(lucky).count, 1) << "the armed card is the player's again";
        EXPECT_FALSE(t.state().m_bLucky);
        ASSERT_TRUE(shop.use(lucky));
        t._GameReady();
        ASSERT_TRUE(rig.runUntil([&] { return t.state().m_nGameState == GameState::Bidding; }));
        ASSERT_TRUE(t.luckyDeal());
        EXPECT_EQ(PlayerInfo::getLuckyProp(), 1);
        EXPECT_EQ(shop.buttons(lucky).count, 0);
    }  // killed while the lucky deal is played
    {
        Table t(rig);
        PropsShop shop(t);
        ASSERT_TRUE(t.resumeStoredGame());
        EXPECT_TRUE(t.luckyDeal());
        EXPECT_EQ(shop.buttons(lucky).count, 0) << "the lucky deal put back holds its card";
        ASSERT_TRUE(playToTheEnd(rig, t));
        EXPECT_EQ(PlayerInfo::getLuckyProp(), 0) << "spent with the settlement";
        const record::Records records = record::load();
        ASSERT_EQ(records.games.size(), 1u);
        EXPECT_EQ(std::count(records.games[0].header.props.begin(), records.games[0].header.props.end(), lucky), 1);
    }  // killed after the settlement
    Table t(rig);
    PropsShop shop(t);
    EXPECT_FALSE(t.resumeStoredGame());
    EXPECT_EQ(PlayerInfo::getLuckyProp(), 0);
    EXPECT_TRUE(shop.buttons(lucky).buyShown);
    t._GameReady();
    ASSERT_TRUE(playToTheEnd(rig, t));
    EXPECT_EQ(PlayerInfo::getLuckyProp(), 0) << "nothing spent twice";
    const std::vector<int> props = record::load().games.back().header.props;
    EXPECT_EQ(std::count(props.begin(), props.end(), lucky), 0);
}

TEST(DealAgain, DealsTheStoredDeckWithTheSameFirstBidderAndIsMarkedAsAReplay) {
    const std::vector<Moment> moments = momentsOf(1, 1700000600);
    record::Game original;
    ASSERT_TRUE(record::read(moments.back().stored, original));
    const record::Event* deck = original.find(record::Kind::Deck);
    const record::Event* bidStart = original.find(record::Kind::BidStart);
    ASSERT_TRUE(deck && bidStart);

    testkit::TableRig rig(1900000000);
    Table t(rig);
    ASSERT_TRUE(t.usePropsById(TableGame::kPropLuckyCard));  // armed: it waits for a real shuffle
    ASSERT_TRUE(t.dealAgain(deck->cards.data(), bidStart->seat));
    EXPECT_FALSE(t.dealAgain(deck->cards.data(), bidStart->seat)) << "not while a game is in progress";
    ASSERT_TRUE(rig.runUntil([&] { return t.state().m_nGameState == GameState::Bidding; }));
    EXPECT_TRUE(std::equal(t.state().m_nPokes, t.state().m_nPokes + 54, deck->cards.begin()));
    EXPECT_EQ(t.state().m_nCurrentPerson, bidStart->seat);
    EXPECT_TRUE(t.state().m_bLucky);
    ASSERT_TRUE(playToTheEnd(rig, t));
    const record::Records records = record::load();
    ASSERT_EQ(records.games.size(), 1u);
    const record::Game& replayed = records.games[0];
    EXPECT_TRUE(replayed.header.replay);
    EXPECT_TRUE(std::find(replayed.header.props.begin(), replayed.header.props.end(), TableGame::kPropLuckyCard) ==
                replayed.header.props.end());
    // The next game shuffles again and the lucky card arranges it.
    t.showReadyBtn(true);
    t._GameReady();
    EXPECT_FALSE(t.replayDeal());
    EXPECT_TRUE(t.luckyDeal());

    int bad[54];
    std::copy(deck->cards.begin(), deck->cards.end(), bad);
    bad[1] = bad[0];
    testkit::TableRig other;
    Table u(other);
    EXPECT_FALSE(u.dealAgain(bad, 0));
    EXPECT_FALSE(u.dealAgain(deck->cards.data(), 3));
    EXPECT_TRUE(u.state().m_bReadyShown);
}

TEST(GoldDue, AKillBeforeTheDialogCreditsItCreditsItOnceAtTheNextOpen) {
    testkit::TableRig rig(1700000700);
    Table t(rig);
    t.creditLater = true;
    int won = 0;
    for (int g = 0; g < 40 && won == 0; ++g) {
        t.showReadyBtn(true);
        t._GameReady();
        ASSERT_TRUE(playToTheEnd(rig, t));
        won = t.lastResult().record[6];
        if (won == 0) t.creditResultGold();  // nothing due for a game lost
    }
    ASSERT_GT(won, 0) << "no game won in 40";
    const int gold = PlayerInfo::getGold();
    EXPECT_EQ(PlayerInfo::getGoldDue(), won) << "the settlement keeps the gold due with the game";
    // The process is killed here; the next open credits what is due, once.
    const profile::Recovered first = profile::finishInterruptedWork();
    EXPECT_EQ(first.gold, won);
    EXPECT_EQ(PlayerInfo::getGold(), gold + won);
    EXPECT_EQ(PlayerInfo::getGoldDue(), 0);
    EXPECT_EQ(profile::finishInterruptedWork().gold, 0);
    EXPECT_EQ(PlayerInfo::getGold(), gold + won);
}

TEST(GoldDue, TheDialogsCreditTakesItsGameOffWhatIsDue) {
    testkit::TableRig rig(1700000800);
    Table t(rig);
    t.creditLater = true;
    int due = 0;
    for (int g = 0; g < 40; ++g) {
        t.showReadyBtn(true);
        t._GameReady();
        ASSERT_TRUE(playToTheEnd(rig, t));
        due += t.lastResult().record[6];
        EXPECT_EQ(PlayerInfo::getGoldDue(), due);
        const int gold = PlayerInfo::getGold();
        due -= t.creditResultGold();
        EXPECT_EQ(PlayerInfo::getGoldDue(), due);
        EXPECT_EQ(PlayerInfo::getGold(), gold + t.lastResult().record[6]);
    }
    EXPECT_EQ(profile::finishInterruptedWork().gold, 0);
}

}  // namespace
