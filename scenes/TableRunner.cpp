/*
 * Drives whole games by turns: the AutoPlayer acts, then the director jumps to the next due event,
 * until the wanted number of games has ended and the table is ready again. The table reports its
 * events to the runner, which keeps the counts and the last event for the error text and passes
 * each one on to the optional listener. The constructor must have built the table before play()
 * can run; otherwise play() fails at once.
 */
#include "scenes/TableRunner.h"

#include <cinttypes>
#include <cstdio>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "scenes/GameMain.h"

namespace {

constexpr int kMaxStepsPerGame = 200000;

}  // namespace

void stepToNextEvent(engine::Director& d) {
    const auto timer = d.getScheduler().timeToNextDue();
    const auto action = d.getActionManager().timeToNextEvent();
    // -1 means nothing found yet; with a timer due in 300 us and an action in 120, the step is
    // 120.
    engine::Duration next{-1};
    for (const auto& due : {timer, action})
        if (due && due->us > 0 && (next.us < 0 || *due < next)) next = *due;
    // One frame of exactly that length lands on the event (the director would find the same
    // step itself, asking the managers again).
    d.stepFrame(next.us > 0 ? next : engine::Duration{});
}

TableRunner::TableRunner(int64_t startSeconds, engine::Size window)
    : m_clock(engine::TimePoint::fromSeconds(startSeconds)) {
    engine::Director& d = engine::Director::instance();
    d.reset();
    d.setDesignResolutionSize(window.width, window.height);
    d.setVirtualClock(&m_clock);
    m_scene = engine::Scene::create();
    d.runWithScene(m_scene);
    m_table = GameMain::create();
    // m_player stays null here, so play() tests m_table before it uses the player.
    if (!m_table) return;
    m_scene->addChild(m_table, 0);
    m_table->setShowAll(true);
    m_table->setEvents(this);
    m_player = std::make_unique<AutoPlayer>(*m_table);
}

TableRunner::~TableRunner() {
    // The player goes before the table it refers to, and the director lets go of m_clock, which
    // dies with this object.
    if (m_table) m_table->setEvents(nullptr);
    m_player.reset();
    m_table = nullptr;
    m_scene = nullptr;
    engine::Director::instance().reset();
    engine::Director::instance().setVirtualClock(nullptr);
}

bool TableRunner::play(int games) {
    m_error.clear();
    if (!m_table) return fail("the table layer could not be built");
    // Counts on from earlier calls: after 3 ended games, play(2) runs until m_ended is 5.
    m_target = m_ended + games;
    if (games <= 0) return true;
    int steps = 0;
    int gameAtStep = m_summary.games;
    for (;;) {
        // At the target the player may start no further game, but the loop goes on until the table
        // shows ready, so a later play() can begin from there.
        m_player->setStartGames(m_ended < m_target);
        if (!m_player->act()) return fail(m_player->error().c_str());
        if (m_ended >= m_target && m_table->m_bReadyShown) return true;
        step();
        // The step limit holds for one game, not the whole run, so it starts again when the
        // summary's count changes.
        if (m_summary.games != gameAtStep) {
            gameAtStep = m_summary.games;
            steps = 0;
        }
        if (++steps > kMaxStepsPerGame) return fail("the game does not end");
    }
}

void TableRunner::step() { stepToNextEvent(engine::Director::instance()); }

bool TableRunner::fail(const char* what) {
    char text[256];
    std::snprintf(text, sizeof text, "game %d: stall after event %s (time %" PRId64 "): %s", m_summary.games,
                  m_lastEvent, m_lastTime, what);
    m_error = text;
    return false;
}

void TableRunner::note(const char* event, int64_t time) {
    // Keeps the pointer, not a copy, so callers must pass string literals.
    m_lastEvent = event;
    m_lastTime = time;
}

void TableRunner::onGame(int64_t time) {
    note("game", time);
    if (m_events) m_events->onGame(time);
}
void TableRunner::onDeck(const int* cards) {
    if (m_events) m_events->onDeck(cards);
}
void TableRunner::onBidStart(int seat, int64_t time) {
    note("bidStart", time);
    if (m_events) m_events->onBidStart(seat, time);
}
void TableRunner::onBid(int seat, int bid, int effective, int64_t time) {
    note("bid", time);
    if (m_events) m_events->onBid(seat, bid, effective, time);
}
void TableRunner::onBoss(int seat, int baseScore, const int* bottom) {
    if (m_events) m_events->onBoss(seat, baseScore, bottom);
}
void TableRunner::onPlay(int seat, const Card& card, const Card* toBeat, int left, int64_t time) {
    note("play", time);
    if (m_events) m_events->onPlay(seat, card, toBeat, left, time);
}
void TableRunner::onPass(int seat, int64_t time) {
    note("pass", time);
    if (m_events) m_events->onPass(seat, time);
}
void TableRunner::onProp(int prop, int64_t time) {
    if (m_events) m_events->onProp(prop, time);
}
void TableRunner::onResume(int gameIndex) {
    if (m_events) m_events->onResume(gameIndex);
}
void TableRunner::onEnd(const TableGame& table, const GameResult& result) {
    // Counted before it is passed on, so a listener that reads summary() finds this game included.
    m_summary.count(result);
    ++m_ended;
    note("end", m_clock.now().wholeSeconds());
    if (m_events) m_events->onEnd(table, result);
}
