#pragma once
// A table for tests: the game model on its own scheduler and virtual clock, with an in-memory
// profile, recording every presentation hook it is asked for as a short text
// ("displayPlayBtn 1"). Tests can stack the deck, arrange hands and move time exactly.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Store.h"
#include "table/TableGame.h"
#include "testkit/TableEditor.h"

namespace testkit {

// The clock, the scheduler and the profile a table runs on. Declare it before the table.
struct TableRig {
    explicit TableRig(int64_t startSeconds = 1700000000)
        : clock(engine::TimePoint::fromSeconds(startSeconds)), useClock(clock), timers(scheduler),
          store(engine::Store::inMemory()) {
        engine::Store::setCurrent(store.get());
    }
    ~TableRig() { engine::Store::setCurrent(nullptr); }
    TableRig(const TableRig&) = delete;
    TableRig& operator=(const TableRig&) = delete;

    // Runs every timer due within `seconds`, in order, stopping at each due time.
    void advance(double seconds) {
        engine::Duration left = engine::Duration::seconds(seconds);
        while (left.us > 0) {
            const auto due = scheduler.timeToNextDue();
            const engine::Duration step = due && *due < left ? *due : left;
            clock.advance(step);
            scheduler.update(step);
            left = left - step;
        }
    }
    // Steps from timer to timer until `done()` holds; false if nothing is pending or the
    // table time `limit` runs out first.
    template <typename Pred>
    bool runUntil(Pred done, double limit = 600) {
        const engine::TimePoint end = clock.now() + engine::Duration::seconds(limit);
        while (!done()) {
            const auto due = scheduler.timeToNextDue();
            if (!due || clock.now() + *due > end) return false;
            clock.advance(*due);
            scheduler.update(*due);
        }
        return true;
    }
    // Presses the table's ready button and runs to the bidding, the deal done; false if the
    // table never gets there.
    bool dealToBidding(TableGame& table) {
        table._GameReady();
        return runUntil([&] { return table.state().m_nGameState == GameState::Bidding; });
    }
    double elapsed(engine::TimePoint since) const { return (clock.now() - since).toSeconds(); }

    engine::VirtualClock clock;
    engine::ScopedGameClock useClock;
    engine::Scheduler scheduler;
    engine::SchedulerTarget timers;
    std::unique_ptr<engine::Store> store;
};

// Implements every group of hooks itself; a test derives from it to record more of them.
class RecordingTable : public TableGame,
                       public TableHandHooks,
                       public TableButtonHooks,
                       public TableBoardHooks,
                       public TableEffectHooks,
                       public TableCallHooks,
                       public TableDialogHooks {
public:
    explicit RecordingTable(TableRig& rig) : TableGame(rig.timers) {
        setScreen({this, this, this, this, this, this});
    }

    std::vector<std::string> calls;

    bool called(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    int count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    // The table's arrangeGame, with the record emptied first.
    void arrange(int boss, const PokeList& h0, const PokeList& h1, const PokeList& h2, int baseScore = 1) {
        calls.clear();
        arrangeGame(boss, h0, h1, h2, baseScore);
    }

    // Public access to the protected hooks' helpers for tests.
    using TableGame::startDealTimer;

protected:
    bool sendCardAction() override {
        rec("sendCardAction");
        return false;  // the table's own deal timer
    }
    void displayScoreBtn(int highest) override { rec("displayScoreBtn", highest); }
    void displayPlayBtn(bool shown) override { rec("displayPlayBtn", shown); }
    void setPassBtnEnable(bool enabled) override { rec("setPassBtnEnable", enabled); }
    void showNoBigger(bool shown) override { rec("showNoBigger", shown); }
    void showTopThreeCard(bool shown) override { rec("showTopThreeCard", shown); }
    void displayTopThreeCards() override { rec("displayTopThreeCards"); }
    void showTopThreeCardsTaken() override { rec("showTopThreeCardsTaken"); }
    void displayPersonPokes() override { rec("displayPersonPokes"); }
    void displayPersonPokes(int seat) override { rec("displayPersonPokes", seat); }
    void showSpecialTypeAnimation(int type) override { rec("showSpecialTypeAnimation", type); }
    void drawReadyBtn(bool shown) override { rec("drawReadyBtn", shown); }
    void drawTalk(int seat, int picture) override { rec("drawTalk", seat, picture); }
    void drawHeadPictures(int boss) override { rec("drawHeadPictures", boss); }
    void clearPlayedCards(int seat) override { rec("clearPlayedCards", seat); }
    void drawMultiple(int shown) override { rec("drawMultiple", shown); }
    void drawBaseScore(int value) override { rec("drawBaseScore", value); }
    void drawWinLose(int win, int lose) override { rec("drawWinLose", win, lose); }
    void showScoreLabel(int seat, int amount) override { rec("showScoreLabel", seat, amount); }
    void showResumed() override { rec("showResumed"); }
    bool showResultDialog(const GameResult&) override {
        rec("showResultDialog");
        if (failResultWrite) engine::Store::current().markFailed();
        return false;  // the table credits the gold
    }
    void showRewardGold(int amount) override { rec("showRewardGold", amount); }
    void soundLast(int cards, int voice) override { rec("soundLast", cards, voice); }
    void goShockPhone() override { rec("goShockPhone"); }
    void showCharReward() override { rec("showCharReward"); }
    void askChatForGame() override { rec("askChatForGame"); }
    void askInterstitial() override { rec("askInterstitial"); }

public:
    // Makes the settlement's group of writes fail inside the result dialog's show.
    bool failResultWrite = false;

private:
    void rec(const char* name) { calls.emplace_back(name); }
    void rec(const char* name, int a) { calls.push_back(std::string(name) + " " + std::to_string(a)); }
    void rec(const char* name, int a, int b) {
        calls.push_back(std::string(name) + " " + std::to_string(a) + " " + std::to_string(b));
    }
};

}  // namespace testkit
