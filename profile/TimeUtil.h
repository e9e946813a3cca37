#pragma once
// The game's one reader of the current time.

#include <cstdint>

class TimeUtil {
public:
    TimeUtil() = delete;
    // Whole seconds since the Unix epoch (despite the name), from the game clock. 64-bit, so
    // that expiry times a few days ahead stay right past 2038.
    static int64_t millisecondNow();
};
