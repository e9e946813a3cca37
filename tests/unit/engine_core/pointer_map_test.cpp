// The address-keyed map of the engine's bookkeeping: the same answers as a standard map under
// a long run of inserts and erasures that keeps its runs of cells crowded (erasing shifts cells
// back across the end of the array as well as within it).

#include "engine/core/PointerMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

TEST(PointerMap, AgreesWithAStandardMapThroughGrowthAndErasure) {
    // Keys are addresses in an array, as nodes are; the null key is a key too.
    static char pool[200];
    std::vector<const void*> keys{nullptr};
    for (char& c : pool) keys.push_back(&c);
    engine::PointerMap<int> map;
    std::unordered_map<const void*, int> expected;
    std::mt19937 rng(7);
    for (int round = 0; round < 200000; ++round) {
        // Few keys live at first, so the array stays small and full; more later, so it grows.
        const size_t live = round < 100000 ? 12 : keys.size();
        const void* key = keys[rng() % live];
        switch (rng() % 3) {
            case 0:
                map[key] = round;
                expected[key] = round;
                break;
            case 1:
                ASSERT_EQ(map.erase(key), expected.erase(key) == 1) << round;
                break;
            default: {
                const int* found = map.find(key);
                auto it = expected.find(key);
                ASSERT_EQ(found != nullptr, it != expected.end()) << round;
                if (found) {
                    ASSERT_EQ(*found, it->second) << round;
                }
            }
        }
        ASSERT_EQ(map.size(), expected.size()) << round;
    }
    for (const void* key : keys) EXPECT_EQ(map.contains(key), expected.count(key) == 1);
    map.clear();
    EXPECT_TRUE(map.empty());
    for (const void* key : keys) EXPECT_FALSE(map.contains(key));
    EXPECT_EQ(map[&pool[3]], 0);  // a missing key reads as a new default value
}

}  // namespace
