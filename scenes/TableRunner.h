#pragma once
// Whole games at the real table layer with no window: GameMain in a running scene on a virtual
// clock, seat 0 played by the AutoPlayer through the table's buttons. The director is stepped
// from event to event (the next due timer or the next end of an action), so every callback
// runs at its exact moment and a game of two minutes of table time takes a fraction of a
// millisecond. ddz-selfplay, the tests and the benchmarks play through it.
//
// The runner owns the process's director for its lifetime: it resets it when it starts and
// when it ends. The settings store (engine::Store::current()) must be set while it lives, and
// the layout must be found through the search paths. Draws only when a renderer is attached.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Geometry.h"
#include "engine/scene/Ref.h"
#include "scenes/AutoPlayer.h"
#include "table/TableGame.h"

class GameMain;

namespace engine {
class Director;
class Node;
class Scene;
}  // namespace engine

// One move of the director to the next moment something is due (a frame of exactly that
// length), or a frame of no time when something is due at once or nothing is pending.
void stepToNextEvent(engine::Director& director);

class TableRunner : private TableEvents {
public:
    // `window` is the design size of the screen the table is laid out on.
    explicit TableRunner(int64_t startSeconds, engine::Size window = {1125, 750});
    ~TableRunner() override;
    TableRunner(const TableRunner&) = delete;
    TableRunner& operator=(const TableRunner&) = delete;

    // False when the table could not be built (its layout is missing).
    bool ok() const { return m_table != nullptr; }
    GameMain& table() { return *m_table; }
    engine::Scene& scene() { return *m_scene; }
    engine::VirtualClock& clock() { return m_clock; }
    void setEvents(TableEvents* events) { m_events = events; }
    const PlaySummary& summary() const { return m_summary; }
    const std::string& error() const { return m_error; }

    // Plays `games` games one after another; false on a stall (error() names the game and the
    // last event).
    bool play(int games);
    void step();

    static bool tap(engine::Node* node) { return AutoPlayer::tap(node); }
    static bool shown(engine::Node* node) { return AutoPlayer::shown(node); }

private:
    bool fail(const char* what);
    void note(const char* event, int64_t time);

    void onGame(int64_t time) override;
    void onDeck(const int* cards) override;
    void onBidStart(int seat, int64_t time) override;
    void onBid(int seat, int bid, int effective, int64_t time) override;
    void onBoss(int seat, int baseScore, const int* bottom) override;
    void onPlay(int seat, const Card& card, const Card* toBeat, int left, int64_t time) override;
    void onPass(int seat, int64_t time) override;
    void onProp(int prop, int64_t time) override;
    void onEnd(const TableGame& table, const GameResult& result) override;
    void onResume(int gameIndex) override;

    engine::VirtualClock m_clock;
    engine::Ptr<engine::Scene> m_scene;
    engine::Ptr<GameMain> m_table;
    std::unique_ptr<AutoPlayer> m_player;
    TableEvents* m_events = nullptr;
    PlaySummary m_summary;
    std::string m_error;
    int m_ended = 0;
    int m_target = 0;
    const char* m_lastEvent = "none";
    int64_t m_lastTime = 0;
};
