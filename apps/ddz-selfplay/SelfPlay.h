#pragma once
// Self-play: whole games at one table on a virtual clock, seat 0 pressing the same buttons a
// player would (docs: the self-play log). Every pending timer is reached by jumping the clock
// straight to it, so a game of two minutes of table time takes microseconds.
//
// The table here is the game alone: its presentation hooks draw nothing, and the result
// dialog is stood in for by its gold credit and its 4.0 s wait before it shows. Runs against
// the current settings store (engine::Store::current()).

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "apps/ddz-selfplay/StepTimers.h"
#include "engine/core/Scheduler.h"
#include "scenes/AutoPlayer.h"
#include "table/TableGame.h"

namespace selfplay {

using Summary = PlaySummary;

// The table with no screen. The result dialog is "shown" 4.0 s after the settlement, when
// the real dialog has finished waiting and drops in.
class BareTable final : public TableGame, private TableButtonHooks, private TableDialogHooks {
public:
    BareTable(engine::TimerHost& timers, engine::TimerHost& dialog) : TableGame(timers), m_dialog(dialog) {
        TableScreen screen;
        screen.buttons = this;
        screen.dialogs = this;
        setScreen(screen);
    }
    bool takeDialogShown() {
        const bool shown = m_dialogShown;
        m_dialogShown = false;
        return shown;
    }
    // Something seat 0 looks at changed since the last call: a button or the dialog.
    bool takeChanged() {
        const bool changed = m_changed;
        m_changed = false;
        return changed;
    }

private:
    bool showResultDialog(const GameResult& result) override;
    bool showsNoBigger() const override { return false; }
    void displayScoreBtn(int) override { m_changed = true; }
    void displayPlayBtn(bool) override { m_changed = true; }
    void drawReadyBtn(bool) override { m_changed = true; }

    engine::TimerHost& m_dialog;
    bool m_dialogShown = false;
    bool m_changed = false;
};

class Runner : private TableEvents {
public:
    enum class TimerKind { Step, Engine };
    // The virtual clock starts at `startSeconds` and is the game clock while the runner lives.
    // Both kinds of timers play the same games; the engine's scheduler is the slower.
    explicit Runner(int64_t startSeconds, TimerKind timers = TimerKind::Step);
    ~Runner() override;
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // A game log or a checker observes table().addEvents(); the runner, added first, has
    // counted an ended game before they hear of it.
    const TableGame& table() const { return m_table; }
    BareTable& table() { return m_table; }

    // Puts back the game in progress of the profile (TableGame::resumeStoredGame) before the
    // first play(); the events (and the log) hear it from its start. False when there is none.
    bool resumeStoredGame() { return static_cast<bool>(m_table.resumeStoredGame()); }
    // Plays `games` games, one after another; a resumed game is the first of them. False on a
    // stall; error() names the game and the last event.
    bool play(int games);
    const Summary& summary() const { return m_summary; }
    const std::string& error() const { return m_error; }

private:
    template <typename TimersType>
    bool loop(TimersType& timers);
    bool act();
    bool seat0Bids();
    bool seat0Plays();
    bool stall(const char* what);

    void onGame(int64_t time) override;
    void onBidStart(int seat, int64_t time) override;
    void onBid(int seat, int bid, int effective, int64_t time) override;
    void onPlay(int seat, const Card& card, const Card* toBeat, int left, int64_t time) override;
    void onPass(int seat, int64_t time) override;
    void onEnd(const TableGame& table, const GameResult& result) override;
    void note(const char* event, int seat, int64_t time);

    engine::VirtualClock m_clock;
    engine::ScopedGameClock m_useClock;
    TimerKind m_kind;
    std::unique_ptr<Timers> m_timers;
    BareTable m_table;
    Summary m_summary;
    std::string m_error;
    int m_ended = 0;
    int m_target = 0;
    // The last event, kept raw and only written out for a stall report.
    const char* m_lastEvent = "none";
    int m_lastSeat = -1;
    int64_t m_lastTime = 0;
};

// Seat 0's bid, as the game's own computer player for seat 0 bids.
inline int seat0Bid(const PokeList& hand, int highest) { return autoPlayBid(hand, highest); }

}  // namespace selfplay
