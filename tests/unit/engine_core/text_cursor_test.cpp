// The text cursor writes numbers and lists as std::to_string and the JSON writer spell them,
// at every length and sign, including the edges of its fast paths (one and two digits, a list
// item of two digits, a number of the full width).

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/TextCursor.h"

namespace {

std::string numberText(int64_t v) {
    char buf[64];
    engine::TextCursor w(buf);
    w.number(v);
    return std::string(buf, w.size(buf));
}

std::string listText(const std::vector<int>& values) {
    char buf[512];
    engine::TextCursor w(buf);
    w.numbers(values.data(), values.data() + values.size());
    return std::string(buf, w.size(buf));
}

TEST(TextCursor, NumbersReadAsTheLibrarySpellsThem) {
    const int64_t cases[] = {0, 1, 9, 10, 11, 42, 99, 100, 101, 999, 1000, 9999, 10000, 99999, 100000,
                             1234567, 1700000000, 1700000099, 1700000100, 9'300'000'000'000, -1, -9, -10,
                             -99, -100, -12345, std::numeric_limits<int64_t>::max(),
                             std::numeric_limits<int64_t>::min()};
    for (int64_t v : cases) EXPECT_EQ(numberText(v), std::to_string(v)) << v;
    for (int64_t v = -1100; v <= 1100; ++v) ASSERT_EQ(numberText(v), std::to_string(v)) << v;
    for (int64_t v = 1; v > 0 && v < std::numeric_limits<int64_t>::max() / 10; v *= 10) {
        EXPECT_EQ(numberText(v - 1), std::to_string(v - 1));
        EXPECT_EQ(numberText(v), std::to_string(v));
    }
}

TEST(TextCursor, ListsOfAnyItems) {
    struct Case {
        std::vector<int> values;
        const char* text;
    };
    const Case cases[] = {
        {{}, "[]"},
        {{0}, "[0]"},
        {{7, 53}, "[7,53]"},
        {{53, 0, 10, 99, 9}, "[53,0,10,99,9]"},
        {{100, -1, 5}, "[100,-1,5]"},
        {{-2147483647 - 1, 2147483647}, "[-2147483648,2147483647]"},
    };
    for (const Case& c : cases) EXPECT_EQ(listText(c.values), c.text);
    // The text after a list is written over what its last item copied past the end.
    char buf[64];
    engine::TextCursor w(buf);
    const int one[] = {3};
    w.numbers(one, one + 1);
    w.text("}");
    EXPECT_EQ(std::string(buf, w.size(buf)), "[3]}");
}

}  // namespace
