// The shuffle's inline draws against the C library: the same numbers from the same seeds, and
// the library carrying on where they stopped.

#include <gtest/gtest.h>

#include <cstdlib>

#include "table/Rand48.h"

namespace {

TEST(Rand48, DrawsTheLibrarysSequenceAndHandsItBack) {
    // Seeds as the clock gives them (the low 32 bits of a millisecond count), and beyond.
    for (long seed : {0L, 1L, 0x7fffffffL, 0x80000000L, 0xffffffffL, 0x1234567890L, -1L, 1700000000123L}) {
        SCOPED_TRACE(seed);
        Rand48 rand(seed);
        srand48(seed);
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(rand.next(), lrand48()) << "draw " << i;
        // The library reseeded elsewhere, then handed this sequence's state.
        Rand48 after = rand;
        srand48(seed ^ 0x5555);
        rand.handBack();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(lrand48(), after.next()) << "after the hand-back, draw " << i;
    }
}

}  // namespace
