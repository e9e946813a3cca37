#pragma once
// Scripts of player actions for `ddz --script FILE` (docs/script-format.md): one action a line,
// read and checked whole before anything runs, so that a bad line never leaves a game half
// played.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"

namespace script {

enum class Op { Wait, Until, Click, Press, Move, Release, Tap, Key, Screenshot, Table, Autoplay, Puzzles, Puzzle, Quit, Review, Replay };

struct Line {
    int number = 0;     // 1-based line of the file
    std::string text;   // the line as written, for messages
    Op op = Op::Wait;
    double seconds = 0;       // wait; until's limit
    std::string word;         // until: the event; key: the key name; screenshot, table: the file;
                              // review: "", page, open or again; replay: what to do
    engine::Vec2 point;       // click, press, move, release
    std::vector<int> path;    // tap: tags, 1 to 3
    bool on = false;          // autoplay
    long long puzzle = -1;    // puzzle: the puzzle's number; -1 the day's puzzle
    int count = 0;            // review page/open/again: 1-based; replay goto: the step
};

struct ParseResult {
    std::vector<Line> lines;
    // Set when a line is bad: its number, its text and what was expected there.
    int errorLine = 0;
    std::string errorText;
    std::string expected;
    bool ok() const { return errorLine == 0; }
};

// The default and largest limit of `until`, in seconds.
constexpr double kUntilDefault = 120;

// The events `until` can wait for: the game log's event names.
bool isEventName(std::string_view name);

ParseResult parse(std::string_view text);

}  // namespace script
