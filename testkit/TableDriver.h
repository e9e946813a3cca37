#pragma once
// Whole games at the real table layer: GameMain in a running scene on the null backend and a
// virtual clock, seat 0 pressing the table's buttons as touches at their places on the screen,
// with the same policy as self-play (apps/ddz-selfplay). The director is stepped from event to
// event (the next due timer or the next end of an action), so every callback runs at its exact
// moment and a game of two minutes of table time takes a fraction of a millisecond.
//
// The driver owns the process's director for its lifetime: it resets it when it starts and
// when it ends. The settings store (engine::Store::current()) must be set while it lives, and
// the layout must be found through the search paths.

#include <cinttypes>
#include <cstdio>
#include <string>

#include "apps/ddz-selfplay/SelfPlay.h"
#include "engine/core/Clock.h"
#include "engine/input/TouchInjector.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "scenes/DialogSucceed.h"
#include "scenes/GameMain.h"

namespace testkit {

class TableDriver : private TableEvents {
public:
    // `window` is the design size of the screen the table is laid out on.
    explicit TableDriver(int64_t startSeconds, engine::Size window = {1125, 750})
        : m_clock(engine::TimePoint::fromSeconds(startSeconds)) {
        engine::Director& d = director();
        d.reset();
        d.setDesignResolutionSize(window.width, window.height);
        d.setVirtualClock(&m_clock);
        m_scene = engine::Scene::create();
        d.runWithScene(m_scene);
        m_table = GameMain::create();
        if (!m_table) return;
        m_scene->addChild(m_table, 0);
        m_table->setShowAll(true);
        m_table->setEvents(this);
        m_ready = m_table->getNodeByCSB(10085);
        m_noBid = m_table->getNodeByCSB(10018);
        m_hint = m_table->getNodeByCSB(10024);
        m_play = m_table->getNodeByCSB(10025);
    }
    ~TableDriver() override {
        if (m_table) m_table->setEvents(nullptr);
        m_table = nullptr;
        m_scene = nullptr;
        director().reset();
        director().setVirtualClock(nullptr);
    }
    TableDriver(const TableDriver&) = delete;
    TableDriver& operator=(const TableDriver&) = delete;

    // False when the table could not be built (its layout is missing).
    bool ok() const { return m_table != nullptr; }
    GameMain& table() { return *m_table; }
    engine::Scene& scene() { return *m_scene; }
    engine::VirtualClock& clock() { return m_clock; }
    void setEvents(TableEvents* events) { m_events = events; }
    const selfplay::Summary& summary() const { return m_summary; }
    const std::string& error() const { return m_error; }

    // Plays `games` games one after another; false on a stall (error() names the game and the
    // last event).
    bool play(int games) {
        m_error.clear();
        if (!m_table) return fail("the table layer could not be built");
        m_target = m_ended + games;
        if (games <= 0) return true;
        if (m_table->m_bReadyShown) tap(m_ready);
        int steps = 0;
        int gameAtStep = m_summary.games;
        for (;;) {
            if (!act()) return false;
            if (m_ended >= m_target && m_table->m_bReadyShown) return true;
            step();
            if (m_summary.games != gameAtStep) {
                gameAtStep = m_summary.games;
                steps = 0;
            }
            if (++steps > kMaxStepsPerGame) return fail("the game does not end");
        }
    }

    // One move of the director to the next moment something is due.
    void step() {
        engine::Director& d = director();
        const auto timer = d.getScheduler().timeToNextDue();
        const auto action = d.getActionManager().timeToNextEvent();
        engine::Duration next{-1};
        for (const auto& due : {timer, action})
            if (due && due->us > 0 && (next.us < 0 || *due < next)) next = *due;
        // One frame of exactly that length lands on the event (the director would find the
        // same step itself, asking the managers again).
        d.stepFrame(next.us > 0 ? next : engine::Duration{});
    }

    // Taps the centre of a node as a finger would; false for a missing node.
    static bool tap(engine::Node* node) {
        if (!node) return false;
        engine::tapNode(*node);
        return true;
    }
    static bool shown(engine::Node* node) { return node && node->isVisibleInTree(); }

private:
    static constexpr int kMaxStepsPerGame = 200000;
    static engine::Director& director() { return engine::Director::instance(); }

    bool act() {
        GameMain& t = *m_table;
        for (int presses = 0; presses < 4; ++presses) {
            if (DialogSucceed* dialog = t.resultDialog(); dialog && dialog->isShown()) {
                tap(dialog->continueButton());
                if (t.resultDialog() == dialog) return fail("the result dialog refused its continue");
                if (m_ended >= m_target) return true;
                tap(m_ready);
                continue;
            }
            if (shown(m_noBid) && t.m_nCurrentPerson == 0) {
                if (!seat0Bids()) return false;
                continue;
            }
            if (shown(m_play) && t.m_nCurrentPerson == 0 && t.m_nGameState == 0) {
                if (!seat0Plays()) return false;
                continue;
            }
            return true;
        }
        return true;
    }

    bool seat0Bids() {
        GameMain& t = *m_table;
        const int bid = selfplay::seat0Bid(t.m_vPersonPokes[0], t.scoreButtonsHighest());
        tap(t.getNodeByCSB(10018 + bid));
        if (shown(m_noBid) && t.m_nCurrentPerson == 0 && t.m_nGameState == -1)
            return fail("the table refused seat 0's bid");
        return true;
    }

    bool seat0Plays() {
        GameMain& t = *m_table;
        tap(m_hint);
        if (t.m_nCurrentPerson != 0 || t.m_nGameState != 0) return true;  // the hint passed
        bool raised = false;
        for (bool f : t.m_selectFlags) raised = raised || f;
        if (!raised) return fail("the hint neither raised cards nor passed");
        tap(m_play);
        if (t.m_nCurrentPerson == 0 && t.m_nGameState == 0 && shown(m_play))
            return fail("the table refused the play the hint raised");
        return true;
    }

    bool fail(const char* what) {
        char text[256];
        std::snprintf(text, sizeof text, "game %d: stall after event %s (time %" PRId64 "): %s", m_summary.games,
                      m_lastEvent, m_lastTime, what);
        m_error = text;
        return false;
    }
    void note(const char* event, int64_t time) {
        m_lastEvent = event;
        m_lastTime = time;
    }

    void onGame(int64_t time) override {
        note("game", time);
        if (m_events) m_events->onGame(time);
    }
    void onDeck(const int* cards) override {
        if (m_events) m_events->onDeck(cards);
    }
    void onBidStart(int seat, int64_t time) override {
        note("bidStart", time);
        if (m_events) m_events->onBidStart(seat, time);
    }
    void onBid(int seat, int bid, int effective, int64_t time) override {
        note("bid", time);
        if (m_events) m_events->onBid(seat, bid, effective, time);
    }
    void onBoss(int seat, int baseScore, const int* bottom) override {
        if (m_events) m_events->onBoss(seat, baseScore, bottom);
    }
    void onPlay(int seat, const Card& card, const Card* toBeat, int left, int64_t time) override {
        note("play", time);
        if (m_events) m_events->onPlay(seat, card, toBeat, left, time);
    }
    void onPass(int seat, int64_t time) override {
        note("pass", time);
        if (m_events) m_events->onPass(seat, time);
    }
    void onEnd(const TableGame& table, const GameResult& result) override {
        ++m_summary.games;
        ++m_ended;
        if (result.humanWon) ++m_summary.seat0Wins;
        if (result.landlordWon) ++m_summary.landlordWins;
        if (result.spring) ++m_summary.springs;
        m_summary.bombs += result.bombs;
        note("end", m_clock.now().wholeSeconds());
        if (m_events) m_events->onEnd(table, result);
    }

    engine::VirtualClock m_clock;
    engine::Ptr<engine::Scene> m_scene;
    engine::Ptr<GameMain> m_table;
    engine::Node* m_ready = nullptr;  // the table's buttons seat 0 presses
    engine::Node* m_noBid = nullptr;
    engine::Node* m_hint = nullptr;
    engine::Node* m_play = nullptr;
    TableEvents* m_events = nullptr;
    selfplay::Summary m_summary;
    std::string m_error;
    int m_ended = 0;
    int m_target = 0;
    const char* m_lastEvent = "none";
    int64_t m_lastTime = 0;
};

}  // namespace testkit
