#pragma once
// What the exact solver says about an open-hand position while a puzzle is played: which plays
// keep a forced win, the hint, the computer seats' replies, and the last position of a line
// from which the human could still force the win.
//
// Positions are the solver's (solver::Position): two or three seats, every hand open. The
// human holds one seat; every other seat is the computer's. With three seats the human may be
// the landlord, against two farmers, or a farmer, whose partner then plays for the human's side.
//
// Every answer is a pure function of its arguments: each call starts from an empty solver
// table, so the same position gives the same hint and the same reply on every machine and in
// any order of calls, whatever was asked before.
//
// Thread safety: one Oracle per thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ai/solver/Solver.h"
#include "rules/PokeList.h"

namespace puzzle {

// The seat whose hand is empty, or -1 while the game goes on.
[[nodiscard]] int finishedBy(const solver::Position& p);

// True when the side of `seat` has won: a seat of that side has emptied its hand.
[[nodiscard]] bool wonBy(const solver::Position& p, int seat);

// Empty when the seat to move may lay `play` (empty: a pass) in `p`; else one line saying
// why not: a card it does not hold or names twice, cards the rules do not accept as a play, a
// play that does not beat the one standing, or a pass on a lead. `p` must pass solver::check.
[[nodiscard]] std::string illegal(const solver::Position& p, const PokeList& play);

// True when `a` and `b` are the same play for the outcome: the same cards by value. The
// solver names one card of each value; a player may pick another of the same value.
[[nodiscard]] bool sameValues(const PokeList& a, const PokeList& b);

// Where a line of play stops being won for the human.
struct LastGood {
    // Plays of the line (from its start) kept: the position after them is the last one in
    // which the human was to move and its side still had a forced win. -1 when the human
    // was never to move in a won position along the line.
    int kept = -1;
    solver::Position position;  // that position, when kept >= 0
};

class Oracle {
public:
    // The solver's table holds 2^tableBits entries of 16 bytes (18: 4 MiB), cleared per call.
    explicit Oracle(int tableBits = 18);

    // True when the side of `seat` wins from `p` under best play by both sides, whoever is to
    // move. `p` must pass solver::check, or be finished (a hand empty).
    [[nodiscard]] bool wins(const solver::Position& p, int seat);

    // The plays of the seat to move that keep a forced win for its side, in the order of
    // solver::legalPlays; empty when its side is lost.
    [[nodiscard]] std::vector<PokeList> winningPlays(const solver::Position& p);

    // A play for the seat to move that keeps its side's forced win; nothing when its side is
    // lost. A play that empties the hand at once comes first; else the solver's.
    [[nodiscard]] std::optional<PokeList> hint(const solver::Position& p);

    // The computer's play for the seat to move, a seat other than `human`:
    //  - a partner of the human plays a winning play for their side (the hint's), else the
    //    solver's play;
    //  - an opponent of the human keeps a win it holds (the solver's winning play); when its
    //    side is lost it makes the human's win as hard as it can: among its plays the one
    //    after which the human's side, at its next decision, has the fewest winning plays
    //    (then the most plays to choose from, then the most cards left to the defence).
    [[nodiscard]] PokeList reply(const solver::Position& p, int human);

    // Walks `line` (plays of every seat from `start`, passes as empty lists) and says after how
    // many of them the human last stood to move in a position its side still won. Stops at
    // the first play that is not legal, or at the end of the game.
    [[nodiscard]] LastGood lastGood(const solver::Position& start, int human, std::span<const PokeList> line);

    // Positions the solver searched since this Oracle was made.
    [[nodiscard]] uint64_t nodes() const { return m_nodes; }

private:
    // The solver's answer for the side to move of `p` (not finished), on the current table.
    bool moverWins(const solver::Position& p);
    bool sideWinsAfter(const solver::Position& p, const PokeList& play);
    std::vector<PokeList> winningPlaysNow(const solver::Position& p);

    solver::Solver m_solver;
    uint64_t m_nodes = 0;
};

}  // namespace puzzle
