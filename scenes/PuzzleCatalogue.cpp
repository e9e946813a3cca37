/*
 * Makes a fixed number of puzzles on background threads and offers them sorted by difficulty.
 * Workers claim numbers from a shared counter and store results under the mutex; whichever stores
 * the last one builds the sorted list, then publishes the final count. Until then ordered() gives
 * an empty list and placeOf() finds nothing, while waitUntilComplete() starts the work if needed
 * and blocks.
 */
#include "scenes/PuzzleCatalogue.h"

#include <algorithm>

PuzzleCatalogue& PuzzleCatalogue::shared() {
    static PuzzleCatalogue catalogue;
    return catalogue;
}

PuzzleCatalogue::~PuzzleCatalogue() {
    // Workers look at the flag between puzzles, so each join waits for the puzzle in hand.
    m_stop = true;
    for (std::thread& t : m_threads) t.join();
}

void PuzzleCatalogue::start(int workers) {
    std::lock_guard lock(m_mutex);
    if (m_started) return;
    m_started = true;
    // The slots must exist before any worker starts, as work() writes by index.
    m_made.resize(kSize);
    if (workers <= 0) {
        const int cores = static_cast<int>(std::thread::hardware_concurrency());
        // One core is left free: 8 cores give 4 workers, and an unknown count of 0 gives 1.
        workers = std::clamp(cores - 1, 1, 4);
    }
    for (int i = 0; i < workers; ++i) m_threads.emplace_back([this] { work(); });
}

void PuzzleCatalogue::work() {
    puzzle::Generator generator;  // one per thread
    for (;;) {
        if (m_stop) return;
        const uint32_t number = m_next.fetch_add(1);
        if (number >= static_cast<uint32_t>(kSize)) return;
        // Made outside the lock so that workers run in parallel.
        std::optional<puzzle::Puzzle> made = generator.make(number);
        std::lock_guard lock(m_mutex);
        m_made[number] = std::move(made);
        // The last one in orders them all, before complete() can be seen.
        if (m_done.load(std::memory_order_relaxed) + 1 == kSize) {
            // Numbers that yielded no puzzle are left out, so the list can be shorter than kSize.
            for (const auto& p : m_made)
                if (p) m_ordered.push_back(*p);
            std::stable_sort(m_ordered.begin(), m_ordered.end(), [](const puzzle::Puzzle& a, const puzzle::Puzzle& b) {
                // Ties go by number, so the order does not depend on thread timing.
                return a.difficulty.score != b.difficulty.score ? a.difficulty.score < b.difficulty.score
                                                                : a.number < b.number;
            });
            m_made.clear();
            m_made.shrink_to_fit();
        }
        m_done.fetch_add(1, std::memory_order_release);
        if (complete()) m_finished.notify_all();
    }
}

void PuzzleCatalogue::waitUntilComplete() {
    start();
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, [this] { return complete(); });
}

const std::vector<puzzle::Puzzle>& PuzzleCatalogue::ordered() const {
    static const std::vector<puzzle::Puzzle> none;
    return complete() ? m_ordered : none;
}

std::optional<int> PuzzleCatalogue::placeOf(uint32_t number) const {
    const std::vector<puzzle::Puzzle>& all = ordered();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].number == number) return static_cast<int>(i);
    return std::nullopt;
}
