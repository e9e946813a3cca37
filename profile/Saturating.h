#pragma once
// Arithmetic on profile values (gold, score, counts) that stops at the ends of the range
// instead of wrapping: a huge win never turns a rich player's gold negative.

#include <cstdint>
#include <limits>

namespace profile {

constexpr int clampToInt(int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

constexpr int64_t addSaturating64(int64_t a, int64_t b) {
    int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}

constexpr int64_t mulSaturating64(int64_t a, int64_t b) {
    int64_t r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return r;
}

// The int-valued forms the profile accessors take.
constexpr int addSaturating(int a, int64_t b) { return clampToInt(addSaturating64(a, b)); }
constexpr int mulSaturating(int64_t a, int64_t b) { return clampToInt(mulSaturating64(a, b)); }

}  // namespace profile
