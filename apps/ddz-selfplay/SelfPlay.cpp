/*
 * Plays whole games on a table in simulated time, with seat 0's buttons pressed by code. `play`
 * sets a target and enters `loop`, which alternates between `act`, pressing what is shown, and a
 * jump of the clock to the next due timer. The table reports back through the on... methods, which
 * remember the latest noted event for stall messages, count finished games and forward to an
 * optional listener. A run that can't go on ends with false and an error text.
 */
#include "apps/ddz-selfplay/SelfPlay.h"

#include <cinttypes>
#include <cstdio>

namespace selfplay {
namespace {

const std::string kDialogShown = "DialogSucceed";

// A game runs a few hundred timer steps; far more means something keeps re-arming itself.
constexpr int kMaxStepsPerGame = 100000;

}  // namespace

// The gold is credited at once, but the dialog counts as shown only after 4 simulated seconds.
// Setting m_changed as well makes `act` look again and press continue.
void BareTable::showResultDialog(const GameResult&) {
    creditResultGold();
    m_dialog.scheduleOnce(kDialogShown, 4.0f, [this](float) {
        m_dialogShown = true;
        m_changed = true;
    });
}

static std::unique_ptr<Timers> makeTimers(Runner::TimerKind kind) {
    if (kind == Runner::TimerKind::Engine) return std::make_unique<EngineTimers>();
    return std::make_unique<StepTimers>();
}

// The table is built from objects that m_timers owns, so the class must declare m_timers before
// m_table: members are initialised in declaration order.
Runner::Runner(int64_t startSeconds, TimerKind timers)
    : m_clock(engine::TimePoint::fromSeconds(startSeconds)),
      m_useClock(m_clock),
      m_kind(timers),
      m_timers(makeTimers(timers)),
      m_table(m_timers->table(), m_timers->dialog()) {
    m_table.setEvents(this);
}

// Detaches the runner first, so the table cannot call back into it while its members are being
// destroyed.
Runner::~Runner() { m_table.setEvents(nullptr); }

// Seat -1 marks an event without a seat. A text reads like: game 7: stall after event bid (seat 2,
// time 1234): the game does not end.
bool Runner::stall(const char* what) {
    char event[96];
    if (m_lastSeat >= 0)
        std::snprintf(event, sizeof event, "%s (seat %d, time %" PRId64 ")", m_lastEvent, m_lastSeat, m_lastTime);
    else
        std::snprintf(event, sizeof event, "%s (time %" PRId64 ")", m_lastEvent, m_lastTime);
    char text[256];
    std::snprintf(text, sizeof text, "game %d: stall after event %s: %s", m_summary.games, event, what);
    m_error = text;
    return false;
}

bool Runner::play(int games) {
    // The target counts from the games already ended, so `play` can be called again: after 5
    // games, play(3) runs until 8.
    m_target = m_ended + games;
    m_error.clear();
    if (games <= 0) return true;
    if (m_table.m_bReadyShown) m_table._GameReady();
    // The loop is compiled for each kind of timers, so that stepping them costs no dispatch.
    if (m_kind == TimerKind::Engine) return loop(static_cast<EngineTimers&>(*m_timers));
    return loop(static_cast<StepTimers&>(*m_timers));
}

template <typename TimersType>
bool Runner::loop(TimersType& timers) {
    int steps = 0;
    int gameAtStep = m_summary.games;
    for (;;) {
        if (!act()) return false;
        // A game is counted before its result dialog appears. Waiting for the ready button as well
        // leaves the table where the next `play` can start.
        if (m_ended >= m_target && m_table.m_bReadyShown) return true;
        // The class-qualified call is bound at compile time, even when the function is virtual.
        const auto due = timers.TimersType::timeToNextDue();
        if (!due) return stall("nothing is pending and no button of seat 0 is shown");
        // The clock moves before the timers run, so callbacks see the time at which they were due.
        m_clock.advance(*due);
        timers.TimersType::update(*due);
        // A newly counted game restarts the step count, which makes the limit one per game.
        if (m_summary.games != gameAtStep) {
            gameAtStep = m_summary.games;
            steps = 0;
        }
        if (++steps > kMaxStepsPerGame) return stall("the game does not end");
    }
}

// Seat 0 presses what is shown to it, as a player would between two frames.
bool Runner::act() {
    // One press can bring up the next button, so the state is examined again, up to four times
    // before timers run.
    for (int presses = 0; presses < 4; ++presses) {
        if (!m_table.takeChanged()) return true;
        if (m_table.takeDialogShown()) {
            m_table.showReadyBtn(true);  // the result dialog's continue button
            // After the last game the ready button stays shown and unpressed, which is what `loop`
            // waits for.
            if (m_ended >= m_target) return true;
            m_table._GameReady();
            continue;
        }
        if (m_table.scoreButtonsShown() && m_table.m_nCurrentPerson == 0) {
            if (!seat0Bids()) return false;
            continue;
        }
        if (m_table.playButtonsShown() && m_table.m_nCurrentPerson == 0 && m_table.m_nGameState == 0) {
            if (!seat0Plays()) return false;
            continue;
        }
        return true;
    }
    return true;
}

bool Runner::seat0Bids() {
    m_table._CallScore(seat0Bid(m_table.m_vPersonPokes[0], m_table.scoreButtonsHighest()));
    // If seat 0 is still being asked, the bid was not taken, and stopping here names the cause.
    if (m_table.scoreButtonsShown() && m_table.m_nCurrentPerson == 0 && m_table.m_nGameState == -1)
        return stall("the table refused seat 0's bid");
    return true;
}

bool Runner::seat0Plays() {
    // The hint either passes, which ends the turn, or raises cards that _SendCard then plays.
    m_table._PromptSendCard();
    const bool stillTurn = m_table.m_nCurrentPerson == 0 && m_table.m_nGameState == 0;
    if (!stillTurn) return true;  // the hint passed
    bool raised = false;
    for (bool f : m_table.m_selectFlags) raised = raised || f;
    if (!raised) return stall("the hint neither raised cards nor passed");
    m_table._SendCard();
    if (m_table.m_nCurrentPerson == 0 && m_table.m_nGameState == 0 && m_table.playButtonsShown())
        return stall("the table refused the play the hint raised");
    return true;
}

// Only the pointer is kept, so `event` must be a string literal or live as long as the runner.
void Runner::note(const char* event, int seat, int64_t time) {
    m_lastEvent = event;
    m_lastSeat = seat;
    m_lastTime = time;
}

void Runner::onGame(int64_t time) {
    note("game", -1, time);
    if (m_events) m_events->onGame(time);
}

// Not noted, so a stall right after the deal names the event before it.
void Runner::onDeck(const int* cards) {
    if (m_events) m_events->onDeck(cards);
}

void Runner::onBidStart(int seat, int64_t time) {
    note("bidStart", seat, time);
    if (m_events) m_events->onBidStart(seat, time);
}

void Runner::onBid(int seat, int bid, int effective, int64_t time) {
    note("bid", seat, time);
    if (m_events) m_events->onBid(seat, bid, effective, time);
}

void Runner::onBoss(int seat, int baseScore, const int* bottom) {
    if (m_events) m_events->onBoss(seat, baseScore, bottom);
}

void Runner::onPlay(int seat, const Card& card, const Card* toBeat, int left, int64_t time) {
    note("play", seat, time);
    if (m_events) m_events->onPlay(seat, card, toBeat, left, time);
}

void Runner::onPass(int seat, int64_t time) {
    note("pass", seat, time);
    if (m_events) m_events->onPass(seat, time);
}

void Runner::onProp(int prop, int64_t time) {
    if (m_events) m_events->onProp(prop, time);
}

void Runner::onResume(int gameIndex) {
    if (m_events) m_events->onResume(gameIndex);
}

// The listener is called last, so the totals already include this game. The event brings no time,
// so the clock supplies it.
void Runner::onEnd(const TableGame& table, const GameResult& result) {
    m_summary.count(result);
    ++m_ended;
    note("end", -1, m_clock.now().wholeSeconds());
    if (m_events) m_events->onEnd(table, result);
}

}  // namespace selfplay
