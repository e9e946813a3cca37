// Whole self-play games: a soak with the game's invariants checked at every event, the same
// start giving the same log, and the behaviour signature.

#include <gtest/gtest.h>

#include <bitset>
#include <cinttypes>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <utility>

#include "table/GameLog.h"
#include "apps/ddz-selfplay/SelfPlay.h"
#include "engine/core/Store.h"
#include "profile/GameRecords.h"
#include "profile/PlayerInfo.h"
#include "rules/AIUtil.h"

namespace {

// Installs a fresh in-memory profile for one run.
struct Profile {
    // The profile owns the store and hands out only a raw pointer to it, so a test declares its
    // Profile before the runner and the runner is destroyed first.
    std::unique_ptr<engine::Store> store = engine::Store::inMemory();
    Profile() { engine::Store::setCurrent(store.get()); }
    // A destructor's body runs before the members are destroyed, so the current store is cleared
    // while this one still exists.
    ~Profile() { engine::Store::setCurrent(nullptr); }
};

// Follows every game from the events alone and checks it against the rules and the table.
class Checker final : public TableEvents {
public:
    // `computersDecline`: the computer seats may bid nothing (the hard level does).
    explicit Checker(const TableGame& table, bool computersDecline = false)
        : m_table(table), m_computersDecline(computersDecline) {}
    // Counts every failed check, including those past the tenth, which are no longer reported one
    // by one.
    int failures() const { return m_failures; }
    int plays() const { return m_plays; }

    void onGame(int64_t) override {
        ++m_game;
        m_scoreBefore = PlayerInfo::getScore();
        m_goldBefore = PlayerInfo::getGold();
        m_winBefore = PlayerInfo::getWinCount();
        m_loseBefore = PlayerInfo::getLoseCount();
        m_highest = 0;
        for (bool& o : m_out) o = false;
        m_bombs = 0;
        m_bossPlays = 0;
        m_farmersPlayed = false;
        m_played.reset();
        m_standing.clear();
        m_standingSeat = -1;
        m_lastActor = -1;
    }
    void onDeck(const int* cards) override {
        std::bitset<54> seen;
        for (int i = 0; i < 54; ++i) {
            check(cards[i] >= 0 && cards[i] < 54 && !seen[cards[i]], "the deck is not a permutation");
            if (cards[i] >= 0 && cards[i] < 54) seen.set(cards[i]);
        }
    }
    void onBidStart(int seat, int64_t) override { m_asked = seat; }
    void onBid(int seat, int bid, int effective, int64_t) override {
        check(seat == m_asked, "a seat bid out of turn");
        check(bid >= 0 && bid <= 3 && (seat == 0 || bid >= 1 || m_computersDecline), "a bid out of range");
        check(effective == (bid > m_highest ? bid : 0), "the bid counts wrongly");
        if (effective == 0) m_out[seat] = true;
        if (effective > m_highest) m_highest = effective;
        m_lastEffective = effective;
        m_lastBidder = seat;
        do m_asked = (m_asked + 1) % 3;
        while (m_out[m_asked]);
    }
    void onBoss(int seat, int baseScore, const int*) override {
        int remaining = 0;
        int out = 0;
        for (int s = 0; s < 3; ++s) (m_out[s] ? ++out : remaining = s);
        check(m_lastEffective == 3 ? seat == m_lastBidder : (out == 2 && seat == remaining), "the wrong landlord");
        check(baseScore == m_highest, "the base score is not the highest bid");
        m_boss = seat;
        m_base = baseScore;
        for (int s = 0; s < 3; ++s) m_hands[s] = m_table.state().m_vPersonPokes[s];
        check(m_hands[seat].size() == 20, "the landlord did not take the bottom cards");
        m_next = seat;
        accounted();
    }
    void onPlay(int seat, const Card& card, const Card* toBeat, int left, int64_t) override {
        ++m_plays;
        turn(seat);
        const bool freeLead = m_standingSeat < 0 || m_standingSeat == seat;
        check(freeLead ? toBeat == nullptr : toBeat && toBeat->pokes == m_standing, "the play to beat is wrong");
        check(AIUtil::getPokeType(card.pokes.begin(), card.pokes.end()) != HandType::Invalid, "an invalid play");
        if (toBeat) check(AIUtil::compare(&card, toBeat), "a play that does not beat the play on the table");
        for (int code : card.pokes) {
            const int at = indexOf(m_hands[seat], code);
            check(at >= 0, "a card played that the seat does not hold");
            if (at >= 0) m_hands[seat].erase(at);
            check(code >= 0 && code < 54 && !m_played[code], "a card played twice");
            if (code >= 0 && code < 54) m_played.set(code);
        }
        check(left == m_hands[seat].size() && m_table.state().m_vPersonPokes[seat] == m_hands[seat],
              "the hand is wrong after a play");
        const int type = card.getPokeType();
        if (type == HandType::Bomb || type == HandType::Rocket) ++m_bombs;
        if (seat == m_boss) ++m_bossPlays; else m_farmersPlayed = true;
        m_standing = card.pokes;
        m_standingSeat = seat;
        accounted();
    }
    void onPass(int seat, int64_t) override {
        turn(seat);
        check(m_standingSeat >= 0 && m_standingSeat != seat, "a pass on a free lead");
        // Two passes in a row give the lead back to the seat that laid the play.
        if ((seat + 1) % 3 == m_standingSeat) m_standingSeat = -1;
    }
    void onEnd(const TableGame&, const GameResult& r) override {
        const int winner = m_lastActor;
        check(winner >= 0 && m_hands[winner].empty(), "the game ended with no empty hand");
        check(r.landlordWon == (winner == m_boss), "the wrong side won");
        check(r.humanWon == ((m_boss == 0) == r.landlordWon), "the human's side is wrong");
        check(r.bombs == m_bombs, "bombs miscounted");
        const bool spring = r.landlordWon ? !m_farmersPlayed : m_bossPlays == 1;
        check(r.spring == spring, "spring misjudged");
        const int multiple = (1 << m_bombs) * (spring ? 2 : 1);
        check(r.record[0] == m_base && r.record[1] == multiple, "base or multiple wrong");
        const int u = m_base * multiple;
        int change[3];
        for (int s = 0; s < 3; ++s) change[s] = (s == m_boss ? 2 * u : u) * ((s == m_boss) == r.landlordWon ? 1 : -1);
        check(r.record[2] == change[0] && r.record[3] == change[1] && r.record[4] == change[2], "score changes wrong");
        check(r.record[5] == m_scoreBefore + change[0] && PlayerInfo::getScore() == r.record[5], "new score wrong");
        check(r.record[6] == (change[0] > 0 ? change[0] : 0), "gold won wrong");
        check(PlayerInfo::getGold() == m_goldBefore + r.record[6], "gold not credited exactly once");
        check(PlayerInfo::getWinCount() == m_winBefore + (r.humanWon ? 1 : 0) &&
                  PlayerInfo::getLoseCount() == m_loseBefore + (r.humanWon ? 0 : 1),
              "win and loss counts wrong");
    }

private:
    static int indexOf(const PokeList& list, int code) {
        for (int i = 0; i < list.size(); ++i)
            if (list[i] == code) return i;
        return -1;
    }
    // Shared by plays and passes, so both advance the turn and both count as the last action.
    void turn(int seat) {
        check(seat == m_next, "a seat acted out of turn");
        m_lastActor = seat;
        m_next = (seat + 1) % 3;
    }
    // Every card is in exactly one place: a hand or the played pile.
    void accounted() {
        // Starts from the played pile and adds the hands. No overlap together with a total of 54
        // means that no card is missing or duplicated.
        std::bitset<54> where = m_played;
        int count = static_cast<int>(m_played.count());
        for (const PokeList& h : m_hands)
            for (int c : h) {
                check(!where[c], "a card in two places");
                where.set(c);
                ++count;
            }
        check(count == 54, "cards lost or made up");
    }
    void check(bool ok, const char* what) {
        if (ok) return;
        // Only the first ten failures are printed, so one early fault that upsets all later checks
        // does not flood the output.
        if (++m_failures <= 10) ADD_FAILURE() << "game " << m_game << ": " << what;
    }

    // A reference to the runner's table, so the checker must not be used after the runner is gone.
    const TableGame& m_table;
    bool m_computersDecline = false;
    // Starts at -1 so that the first onGame makes it game 0.
    int m_game = -1;
    int m_failures = 0;
    int m_plays = 0;
    int m_scoreBefore = 0, m_goldBefore = 0, m_winBefore = 0, m_loseBefore = 0;
    int m_highest = 0, m_lastEffective = 0, m_lastBidder = -1, m_asked = 0;
    bool m_out[3] = {};
    int m_boss = -1, m_base = 0, m_bombs = 0, m_bossPlays = 0;
    bool m_farmersPlayed = false;
    PokeList m_hands[3];
    std::bitset<54> m_played;
    PokeList m_standing;
    int m_standingSeat = -1;
    int m_next = 0;
    int m_lastActor = -1;
};

TEST(SelfPlay, SoakOf2000GamesKeepsEveryInvariant) {
    Profile profile;
    selfplay::Runner runner(1690000000);
    Checker checker(runner.table());
    runner.table().addEvents(&checker);
    ASSERT_TRUE(runner.play(2000)) << runner.error();
    EXPECT_EQ(checker.failures(), 0);
    EXPECT_EQ(runner.summary().games, 2000);
    EXPECT_GT(checker.plays(), 2000 * 10);
    EXPECT_GT(runner.summary().springs, 0);  // the soak reaches the rare endings too
    EXPECT_GT(runner.summary().bombs, 0);
}

// The hard and expert levels at the table, chosen in the profile: whole games keep every
// invariant (every play legal and beating what it answers, the cards accounted for, the
// settlement right).
TEST(SelfPlay, HardSeatsKeepEveryInvariant) {
    for (const auto& [level, games] : {std::pair{TableGame::kLevelHard, 30}, std::pair{TableGame::kLevelExpert, 6}}) {
        SCOPED_TRACE(level);
        Profile profile;
        PlayerInfo::setComputerLevel(level);
        selfplay::Runner runner(1690000000);
        ASSERT_EQ(runner.table().computerLevel(), level);
        Checker checker(runner.table(), true);
        runner.table().addEvents(&checker);
        ASSERT_TRUE(runner.play(games)) << runner.error();
        EXPECT_EQ(checker.failures(), 0);
        EXPECT_GT(checker.plays(), games * 10);
        // Every game of the level is kept as a record that reads back with its level.
        const record::Records records = record::load();
        EXPECT_TRUE(records.skipped.empty()) << records.skipped.front();
        ASSERT_EQ(records.games.size(), static_cast<size_t>(games));
        for (const record::Game& g : records.games) EXPECT_EQ(g.header.level, level);
    }
}

// The hard and expert seats think while the turn's 2.0 s run: every computer play and pass
// still comes exactly 2 s after the event before it, as at the normal level.
TEST(SelfPlay, HardSeatsKeepTheTurnTiming) {
    struct TurnTimes final : TableEvents {
        int64_t last = 0;
        int turns = 0, late = 0;
        void seen(int seat, int64_t time) {
            if (seat != 0) {
                ++turns;
                if (time - last != 2) ++late;
            }
            last = time;
        }
        void onGame(int64_t time) override { last = time; }
        void onBidStart(int, int64_t time) override { last = time; }
        void onBid(int seat, int, int, int64_t time) override { seen(seat, time); }
        void onPlay(int seat, const Card&, const Card*, int, int64_t time) override { seen(seat, time); }
        void onPass(int seat, int64_t time) override { seen(seat, time); }
    };
    for (const auto& [level, games] : {std::pair{TableGame::kLevelHard, 8}, std::pair{TableGame::kLevelExpert, 4}}) {
        SCOPED_TRACE(level);
        Profile profile;
        selfplay::Runner runner(1690000000);
        runner.table().setComputerLevel(level);
        TurnTimes times;
        runner.table().addEvents(&times);
        ASSERT_TRUE(runner.play(games)) << runner.error();
        EXPECT_GT(times.turns, games * 10);
        EXPECT_EQ(times.late, 0);
    }
}

std::string logOf(int64_t start, int games,
                  selfplay::Runner::TimerKind timers = selfplay::Runner::TimerKind::Step) {
    Profile profile;
    gamelog::StringSink sink;
    gamelog::GameLog log(sink);
    selfplay::Runner runner(start, timers);
    runner.table().addEvents(&log);
    EXPECT_TRUE(runner.play(games)) << runner.error();
    return sink.text();
}

TEST(SelfPlay, TheSameStartGivesTheSameLog) {
    const std::string a = logOf(1700000000, 50);
    const std::string b = logOf(1700000000, 50);
    EXPECT_EQ(a, b);
    // Guards against a log that is equal merely because it ignores the start.
    EXPECT_NE(a, logOf(1700000001, 50));
    EXPECT_NE(a.find("{\"event\":\"end\""), std::string::npos);
}

TEST(SelfPlay, TheFastTimersPlayTheGamesOfTheEnginesScheduler) {
    EXPECT_EQ(logOf(1700003000, 100, selfplay::Runner::TimerKind::Step),
              logOf(1700003000, 100, selfplay::Runner::TimerKind::Engine));
}

// The fast timers against the engine's scheduler under random arming, re-arming (from inside
// the callback being run too), repeating timers and unscheduling, on two hosts, stepped as the
// self-play loop steps them: the same callbacks at the same moments in the same order. Once
// callbacks are armed both as callable objects and as plain calls (armOnce), on the same names.
std::string timerRun(selfplay::Timers& timers) {
    std::mt19937 rng(4242);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Names alike but for one letter, at the front, in the middle or at the end.
    static const std::string keys[] = {"a",           "b",           "PersonAI1",         "QersonAI1",
                                       "pokerLast1M", "pokerLast1W", "delayAutoSendCard", "delayAutXSendCard",
                                       "xelayAutoSendCard"};
    std::string log;
    int64_t now = 0;
    std::function<void(const std::string&)> act;
    // What a plain call of each name does, kept where its address does not move.
    std::map<std::string, std::function<void()>> plain;
    act = [&](const std::string& who) {
        engine::TimerHost& host = pick(2) ? timers.table() : timers.dialog();
        const std::string& key = keys[pick(static_cast<int>(std::size(keys)))];
        const std::string name = (&host == &timers.table() ? "t." : "d.") + key;
        switch (pick(7)) {
            case 6: {
                auto [it, added] = plain.try_emplace(name);
                if (added)
                    it->second = [&, name] {
                        log += name + "!@" + std::to_string(now) + " ";
                        if (pick(2)) act(name);
                        log += name + " ";
                    };
                host.armOnce(key, 0.01f * static_cast<float>(pick(30)),
                             {[](void* self, float) { (*static_cast<std::function<void()>*>(self))(); }, &it->second});
                break;
            }
            case 0:
            case 1:
                host.scheduleOnce(key, 0.01f * static_cast<float>(pick(30)), [&, name](float) {
                    log += name + "@" + std::to_string(now) + " ";
                    if (pick(2)) act(name);
                    log += name + " ";  // still whole after re-arming itself
                });
                break;
            case 2:
                host.schedule(key, 0.01f * static_cast<float>(1 + pick(20)), [&, name](float) {
                    log += name + "*@" + std::to_string(now) + " ";
                    if (pick(3) == 0) act(name);
                });
                break;
            case 3: host.unschedule(key); break;
            default: log += (host.isScheduled(key) ? "+" : "-") + name + " "; break;
        }
        (void)who;
    };
    for (int round = 0; round < 3000; ++round) {
        if (pick(3) == 0) act("loop");
        const auto due = timers.timeToNextDue();
        if (!due) continue;
        now += due->us;
        timers.update(*due);
    }
    return log;
}

TEST(SelfPlay, TheFastTimersFireAsTheEnginesSchedulerUnderAnyArming) {
    selfplay::EngineTimers engine;
    selfplay::StepTimers fast;
    const std::string expected = timerRun(engine);
    EXPECT_GT(expected.size(), 10000u);
    EXPECT_EQ(timerRun(fast), expected);
}

// A hash of every event of 200 games from a fixed start. It changes whenever anything the game
// does changes: the deal, a bid, a play, a time, a settlement. When a change of behaviour is
// deliberate, run this test and copy the value it prints into kExpected.
TEST(SelfPlay, BehaviourSignature) {
    constexpr uint64_t kExpected = 0xb613a65f755711fbULL;
    Profile profile;
    gamelog::HashSink sink;
    gamelog::GameLog log(sink);
    selfplay::Runner runner(1700000000);
    runner.table().addEvents(&log);
    ASSERT_TRUE(runner.play(200)) << runner.error();
    char actual[32];
    std::snprintf(actual, sizeof actual, "0x%016" PRIx64 "ULL", sink.value());
    EXPECT_EQ(sink.value(), kExpected) << "behaviour signature is now " << actual << " over "
                                        << sink.lines() << " events";
}

TEST(SelfPlay, AStallNamesTheGameAndTheLastEvent) {
    Profile profile;
    selfplay::Runner runner(1700000000);
    ASSERT_TRUE(runner.play(1));
    runner.table().showReadyBtn(false);  // no button left for seat 0 and nothing pending
    // The second call must give up and return false instead of waiting forever. Games are numbered
    // from 0, so the error names game 1, while the last event seen is the end of game 0.
    EXPECT_FALSE(runner.play(1));
    EXPECT_NE(runner.error().find("game 1"), std::string::npos) << runner.error();
    EXPECT_NE(runner.error().find("after event end"), std::string::npos) << runner.error();
}

// In the cases that bid, the result is one above the highest so far: 0 gives 1, 1 gives 2 and 2
// gives 3. Without a bomb or both jokers the bid is 0.
TEST(SelfPlay, Seat0BidsOnlyWithABombOrTheRocket) {
    struct Case { const char* why; PokeList hand; int highest; int bid; };
    const Case cases[] = {
        {"four twos are a bomb", {51, 50, 49, 48, 3, 7}, 0, 1},
        {"the rocket", {53, 52, 3}, 1, 2},
        {"never above 3", {53, 52, 3}, 2, 3},
        {"three of a kind is not", {51, 50, 49, 3, 7}, 0, 0},
        {"one joker is not", {53, 3, 7, 11}, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(selfplay::seat0Bid(c.hand, c.highest), c.bid) << c.why;
}

}  // namespace
