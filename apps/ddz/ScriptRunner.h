#pragma once
// Plays a checked script against the running game (docs/script-format.md).
//
// Headless, time is the director's virtual clock and moves from event to event (the next due
// timer or action end), so `wait 60` takes milliseconds and the games are the same, event for
// event, as ddz-selfplay's for the same start; the scene is drawn at the end of each line and
// for screenshots. In a window the script runs in real time, one step a frame.

#include <functional>
#include <string>
#include <vector>

#include "apps/ddz/Script.h"
#include "engine/core/Clock.h"
#include "engine/core/Scheduler.h"

class ResourceWatch;
class Session;

namespace engine {
class Director;
class Node;
class Platform;
}  // namespace engine

class ScriptRunner {
public:
    ScriptRunner(std::vector<script::Line> lines, Session& session, engine::Platform& platform,
                 ResourceWatch* watch);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Runs the whole script headless; returns the exit status (0, or 1 when an action failed or
    // the game log could not be written). A stop signal ends it early, status 0.
    int runHeadless();
    // Runs the script a step per frame in the window from the next frame on; the director's
    // loop ends when the script does.
    void startWindowed();
    bool finished() const { return m_next >= m_lines.size() || m_status != 0 || m_quit; }
    int status() const { return m_status; }

    // The node a tap path names on the front-most shown screen or dialog that has it, and why
    // not when there is none.
    static engine::Node* findTapTarget(const std::vector<int>& path, std::string* why);

private:
    // Headless: lets `limit` of game time pass, stopping early once `done` holds. False when
    // something failed on the way (the status is set).
    bool advance(engine::Duration limit, const std::function<bool()>& done, bool* timedOut);
    // Actions that take no time; false (status set) when one fails.
    bool perform(const script::Line& line);
    bool fail(const script::Line& line, const std::string& why);
    // A stop signal, or a game log that can no longer be written (status 1), ends the run
    // where it is.
    bool stopRequested();
    bool checkResources();
    void windowedFrame();
    // The puzzle lines: open the list or a puzzle, and leave in m_gate what the next line
    // waits for (the list's puzzles made, the puzzle dealt).
    bool openPuzzles(const script::Line& line);
    bool openPuzzle(const script::Line& line);

    std::vector<script::Line> m_lines;
    Session& m_session;
    engine::Platform& m_platform;  // any backend: screenshots and platform keys
    ResourceWatch* m_watch;
    size_t m_next = 0;
    int m_status = 0;
    bool m_quit = false;

    // Windowed: the running line's start and the event count it waits past.
    bool m_lineStarted = false;
    engine::Duration m_lineStart;
    int m_untilCount = 0;
    engine::SchedulerTarget* m_frameTarget = nullptr;
    // Set by a puzzle line: true once what it opened is ready; with `block` it waits for that
    // (headless, where the game's clock stands still meanwhile), without it only looks (in the
    // window, once a frame).
    std::function<bool(bool block)> m_gate;
};
