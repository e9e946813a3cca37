#pragma once
// The exact solver: the outcome under best play of a position where every hand is known.
//
// A position is two or three seats, every hand open, whose turn it is and the play to beat.
// With three seats the landlord plays against the two farmers, who are one side; with two
// seats, seat 0 plays against seat 1. The seat to move leads any play when nothing stands
// (no pass on a lead) and otherwise lays a play that beats the one standing, or passes. When
// every other seat has passed in turn (two passes with three seats, one with two) the seat
// that laid the standing play leads again. The side whose seat empties its hand first wins.
//
// Cards of one value are interchangeable for the outcome, so the solver reasons over value
// counts and lists each play once per choice of values; the cards it names for a play are
// the mover's own. Plays, their types and their order come from the card rules (rules/).
//
// A Solver owns a transposition table of fixed size (Options::tableBits), kept between calls:
// positions met again, in the same search or a later one, cost nothing. Entries are keyed by
// the whole position, so a table never gives a wrong answer, only a slower one when full.
// The answer (the value and the play) is a function of the position alone, whatever the
// table holds: the play is found by fixed rules (a hand that goes out, or one that goes out on
// plays nobody can beat, else the first winning play in the solver's fixed order).
//
// Thread safety: one Solver per thread; the free functions share nothing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rules/PokeList.h"

namespace solver {

struct Position {
    int seats = 3;        // 2 or 3
    PokeList hands[3];    // card codes 0..53, in any order; hands[2] stays empty with two seats
    int landlord = 0;     // with three seats: the landlord's seat; ignored with two
    int turn = 0;         // the seat to move
    PokeList last;        // the play to beat; empty when the seat to move leads
    int lastOwner = -1;   // the seat that laid `last`; ignored when `last` is empty
};

// Empty when the solver takes the position; else one line saying what is wrong with it:
// a seat count other than 2 or 3, a seat out of range, a card out of range or held twice
// (hands and `last` together), an empty hand (the game would be over) or one of more than
// 20 cards, a `last` the rules do not accept, or a `last` laid by the seat to move.
[[nodiscard]] std::string check(const Position& p);

// True when seats `a` and `b` play on one side: the same seat, or the two farmers.
[[nodiscard]] bool sameSide(const Position& p, int a, int b);

// Every play the seat to move may make, once per choice of values, each in hand order;
// a pass (an empty list) comes last when the seat follows. `p` must pass check().
[[nodiscard]] std::vector<PokeList> legalPlays(const Position& p);

// The position after the seat to move lays `play` (empty: a pass), which must be among
// legalPlays(p). Its mover's hand may be empty: then that seat's side has won.
[[nodiscard]] Position after(const Position& p, const PokeList& play);

struct Options {
    // The transposition table holds 2^tableBits entries of 16 bytes (22: 64 MiB).
    int tableBits = 22;
    // Give up after this many positions searched in one call (0: never). The same call on a
    // Solver in the same state searches the same positions, so a limit is deterministic; what
    // the table holds from earlier calls changes how many a position needs.
    uint64_t maxNodes = 0;
};

struct Result {
    bool solved = false;  // false only when Options::maxNodes stopped the search
    bool win = false;     // the side to move wins under best play by both sides
    PokeList play;        // one best play for the seat to move (empty: a pass); with a
                          // win, one that keeps the win; with a loss, one of the plays
    uint64_t nodes = 0;   // positions searched by this call
};

struct PointsResult {
    bool solved = false;
    bool win = false;
    // Bombs and rockets laid from this position to the end of the game under best play, where
    // the winning side seeks more of them and the losing side fewer: the points are the
    // stake doubled this many more times (springs are not counted). Among plays that win the
    // winner takes the most doublings it can force; it never trades a win for doublings.
    int doublings = 0;
    PokeList play;
    uint64_t nodes = 0;
};

class Solver {
public:
    explicit Solver(const Options& options = {});
    ~Solver();
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;

    // Win or loss for the side to move, and a best play. `p` must pass check().
    [[nodiscard]] Result solve(const Position& p);
    // The outcome with its doublings. Costs several searches of solve()'s kind (one more per
    // doubling); Options::maxNodes bounds each of them.
    [[nodiscard]] PointsResult solvePoints(const Position& p);

    // Options::maxNodes for the calls from now on.
    void setMaxNodes(uint64_t maxNodes);
    // Forgets every position the table holds.
    void clear();
    // Bytes the table holds (fixed at construction).
    [[nodiscard]] std::size_t tableBytes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace solver

// Typical use, by a computer player that has dealt the unseen cards of one sample:
//
//     solver::Solver s;  // one per thread, kept across decisions: its table is reused
//     for (const PokeList& play : solver::legalPlays(position)) {
//         const solver::Position next = solver::after(position, play);
//         if (next.hands[position.turn].empty()) { /* goes out: a win */ continue; }
//         const solver::Result r = s.solve(next);
//         const bool wins = r.solved && (solver::sameSide(next, next.turn, position.turn) ? r.win : !r.win);
//         ...
//     }
//
// or s.solve(position) alone for the value and one best play.
