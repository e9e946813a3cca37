#pragma once
// The player's progress in the endgame puzzles: the stars won on each puzzle, kept in the
// current settings store with one key per puzzle solved ("key_puzzle_<number>", the puzzle's
// number as the generator knows it, not its place in a list), so that a list that orders its
// puzzles otherwise keeps every star where it was won, and a puzzle never solved costs nothing.
//
// Stars: 1 for a puzzle solved, 2 for one solved in no more plays than its main line takes.
// A record only ever raises a puzzle's stars.

#include <cstdint>
#include <span>
#include <string>

class PuzzleProgress {
public:
    PuzzleProgress() = delete;

    static constexpr int kMaxStars = 2;

    static std::string key(uint32_t number);
    // 0 (never solved) to kMaxStars. A stored value out of range (written by hand, or by a
    // later version with more stars) reads as the nearest of 0 and kMaxStars.
    static int stars(uint32_t number);
    // Keeps `stars` (clamped to 1..kMaxStars) for the puzzle when it is more than it had. True
    // when the stored stars went up.
    static bool record(uint32_t number, int stars);
    // The stars of all these puzzles together.
    static int total(std::span<const uint32_t> numbers);
};
