#pragma once
// What the game command keeps around the table while it runs: it hears the table's events
// (counted for scripts, written to the game log with --log), plays seat 0 by the computer when
// autoplay is on, and watches the log for resources that could not be loaded.
//
// The table layer is found through GameMain::getInstance(), so that it works whichever screen
// created it; attach() is called once a frame.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scenes/AutoPlayer.h"
#include "table/TableGame.h"

class GameMain;

class Session final : private TableEvents {
public:
    // `log` (may be null) observes the live table too, added just before the session, so that
    // `gameEnded` (may be empty), called at each game's end, finds the game in the log to write
    // out; when it returns false the log has failed and the run stops (logFailed()).
    explicit Session(TableEvents* log, std::function<bool()> gameEnded = {})
        : m_log(log), m_gameEnded(std::move(gameEnded)) {}
    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Hooks the live table, if any, to this session.
    void attach();
    // How many events of that kind (a game-log name) have happened.
    int count(std::string_view event) const;

    void setAutoplay(bool on) { m_autoplay = on; }
    bool autoplay() const { return m_autoplay; }
    // Seat 0 presses what is shown, when autoplay is on. False on a stall (error()).
    bool autoplayAct();
    const std::string& error() const { return m_error; }
    // The log could not be written at a game's end: the run must stop.
    bool logFailed() const { return m_logFailed; }

private:
    enum Kind { Game, Deck, BidStart, Bid, Boss, Play, Pass, End, Kinds };

    void onGame(int64_t time) override;
    void onDeck(const int* cards) override;
    void onBidStart(int seat, int64_t time) override;
    void onBid(int seat, int bid, int effective, int64_t time) override;
    void onBoss(int seat, int baseScore, const int* bottom) override;
    void onPlay(int seat, const Card& card, const Card* toBeat, int left, int64_t time) override;
    void onPass(int seat, int64_t time) override;
    void onEnd(const TableGame& table, const GameResult& result) override;

    TableEvents* m_log;
    std::function<bool()> m_gameEnded;
    bool m_logFailed = false;
    GameMain* m_table = nullptr;
    std::unique_ptr<AutoPlayer> m_player;
    std::array<int, Kinds> m_counts{};
    bool m_autoplay = false;
    std::string m_error;
};

// Resources that could not be loaded, as the loaders report them in the log: a missing or
// broken layout, atlas, picture, font or file makes the game stop with a message rather than
// show a broken screen. Installs itself as the log sink (forwarding to standard error when
// `verbose`) for its lifetime.
class ResourceWatch {
public:
    explicit ResourceWatch(bool verbose);
    ~ResourceWatch();
    ResourceWatch(const ResourceWatch&) = delete;
    ResourceWatch& operator=(const ResourceWatch&) = delete;

    // Whether a log line reports a resource that failed to load.
    static bool isLoadFailure(std::string_view line);
    bool failed() const { return !m_failures.empty(); }
    const std::vector<std::string>& failures() const { return m_failures; }
    // Prints the failures to standard error, once.
    void report();

private:
    std::vector<std::string> m_failures;
    bool m_reported = false;
};
