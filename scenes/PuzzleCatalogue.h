#pragma once
// The puzzles of the puzzle list: the first kSize puzzle numbers, made by the generator on
// worker threads and ordered by difficulty (the generator's score, then the number), so that
// the list opens at once and fills in when they are ready, without a frame waiting for them.
//
// Making one puzzle takes from under a millisecond to about a tenth of a second (the solver
// proves each one), the whole catalogue about a second of one core; the work starts the first
// time the list asks for it and is kept for the rest of the process. Nothing here touches the
// engine: the list polls progress() from its own timer.
//
// Thread safety: the public calls may be made from any thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "ai/puzzle/Puzzle.h"

class PuzzleCatalogue {
public:
    // Puzzles in the list.
    static constexpr int kSize = 200;

    // The process's catalogue.
    static PuzzleCatalogue& shared();

    PuzzleCatalogue() = default;
    ~PuzzleCatalogue();
    PuzzleCatalogue(const PuzzleCatalogue&) = delete;
    PuzzleCatalogue& operator=(const PuzzleCatalogue&) = delete;

    // Starts the workers (once; later calls do nothing). `workers` <= 0: one less than the
    // machine's cores, 1 to 4.
    void start(int workers = 0);
    // Puzzles made so far, 0 .. kSize.
    [[nodiscard]] int progress() const { return m_done.load(std::memory_order_acquire); }
    [[nodiscard]] bool complete() const { return progress() == kSize; }
    // Blocks until the catalogue is complete (starting it if need be). For tests and scripts,
    // never for a frame.
    void waitUntilComplete();

    // Once complete: the puzzles easiest first; empty before. A number the generator could not
    // make a puzzle of (never seen) is left out, so the list may hold fewer than kSize.
    [[nodiscard]] const std::vector<puzzle::Puzzle>& ordered() const;
    // Once complete: the place of a number in ordered() (0-based), or nothing.
    [[nodiscard]] std::optional<int> placeOf(uint32_t number) const;

private:
    void work();

    std::vector<std::thread> m_threads;
    std::atomic<uint32_t> m_next{0};
    std::atomic<int> m_done{0};
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_finished;
    std::vector<std::optional<puzzle::Puzzle>> m_made;  // by number, under m_mutex
    std::vector<puzzle::Puzzle> m_ordered;              // written once, by the last worker
    bool m_started = false;                             // under m_mutex
};
