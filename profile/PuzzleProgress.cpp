/*
 * Reads, raises and sums puzzle stars held as integers in the current store, keeping no state of
 * its own.
 */
#include "profile/PuzzleProgress.h"

#include <algorithm>

#include "engine/core/Store.h"

std::string PuzzleProgress::key(uint32_t number) { return "key_puzzle_" + std::to_string(number); }

int PuzzleProgress::stars(uint32_t number) {
    const int64_t v = engine::Store::current().getInt(key(number), 0);
    return static_cast<int>(std::clamp<int64_t>(v, 0, kMaxStars));
}

bool PuzzleProgress::record(uint32_t number, int stars) {
    stars = std::clamp(stars, 1, kMaxStars);
    // With 2 stored, a new 1 or 2 returns false here and nothing is written.
    if (stars <= PuzzleProgress::stars(number)) return false;
    return engine::Store::current().setInt(key(number), stars);
}

int PuzzleProgress::total(std::span<const uint32_t> numbers) {
    int sum = 0;
    for (uint32_t n : numbers) sum += stars(n);
    return sum;
}
