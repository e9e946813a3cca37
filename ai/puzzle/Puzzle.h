#pragma once
// Open-hand endgame puzzles: every hand face up, the human to lead, and a line that wins
// whatever the computer seats do. Each puzzle comes from its number alone, through a seeded
// generator of our own, so puzzle 123 is the same deal on every machine and in every version
// that keeps this generator; the exact solver checks that the human's side has a forced win.
//
// A number picks a shape (two seats, the human against one computer seat; or three seats,
// the human the landlord against two farmers or a farmer with a computer partner) and a size
// (a few cards a hand up to about ten), then deals cards until the solver finds a deal the
// human wins under best play, cannot finish in one play, and where only a share of the first
// plays keep the win (the share is drawn with the number: some puzzles allow half the plays,
// others a single one; a shape that rarely has so few is allowed a larger share after a fixed
// count of deals).
//
// Which deal becomes the puzzle of a number follows from the generator and the card rules
// alone (a forced win is a fact of the position, however the solver finds it), so a number
// keeps its puzzle when the solver changes; the difficulty's node count and depth come from
// the solver's search and may move with it.
//
// Nothing here reads the clock or the engine: the daily puzzle is a pure function of a date.

#include <cstdint>
#include <optional>
#include <string>

#include "ai/puzzle/Oracle.h"
#include "ai/solver/Solver.h"

namespace puzzle {

// Puzzle numbers are 0 .. kNumbers - 1.
inline constexpr uint32_t kNumbers = 1'000'000;

enum class Size { Small, Medium, Large };

struct Difficulty {
    int legal = 0;       // the human's first plays, one per choice of values
    int winning = 0;     // ... of which keep the forced win (at least 1, fewer than legal)
    int depth = 0;       // the human's plays to the win along the main line: the hint's plays
                         // against the defence's replies (Oracle::reply)
    uint64_t nodes = 0;  // positions the solver searched to prove the win, from an empty table
    // The ordering key, higher is harder: 100 per bit of log2(legal / winning), 40 per play of
    // depth, 10 per bit of log2(1 + nodes); rounded. Puzzles of one score are ordered by number.
    int score = 0;
};

struct Puzzle {
    uint32_t number = 0;
    solver::Position start;  // every hand open; the human to move, leading; passes solver::check
    int human = 0;           // the human's seat: 0
    Size size = Size::Small;
    Difficulty difficulty;
};

// Makes puzzles; keeps one solver table for the calls (each puzzle clears it first, so the
// puzzle of a number never depends on what was made before). One Generator per thread.
class Generator {
public:
    Generator();

    // The puzzle of `number`, or nothing when the number is kNumbers or above. The deals it
    // tries are bounded; if none of them is a puzzle (never seen over the numbers tested) it
    // also gives nothing rather than a position that is not a forced win.
    [[nodiscard]] std::optional<Puzzle> make(uint32_t number);

    // Checks from scratch what make() claims of `p`: the position passes solver::check, the
    // human is to lead, cannot finish in one play, its side wins under best play, and the
    // count of winning first plays is the one recorded. Empty when all holds; else what fails.
    [[nodiscard]] std::string verify(const Puzzle& p);

    // Deals tried by the last make().
    [[nodiscard]] int attempts() const { return m_attempts; }

private:
    solver::Solver m_solver;
    Oracle m_oracle;  // the main line, for the depth
    int m_attempts = 0;
};

// The puzzle of the day for a date of the Gregorian calendar (month 1..12, day 1..31 as the
// month has), the same for everyone on that date; nothing for a date that does not exist or a
// year outside 1..9999. Neighbouring days give numbers far apart, and no number comes back
// for kNumbers days (about 2,700 years).
[[nodiscard]] std::optional<uint32_t> dailyNumber(int year, int month, int day);

}  // namespace puzzle
