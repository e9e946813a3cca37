// The JSON writer: commas and nesting placed for the caller, strings always valid UTF-8 and
// escaped, numbers JSON can hold spelled so they read back the same.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <simdjson.h>

#include "engine/core/JsonWriter.h"

namespace {

using engine::JsonWriter;

// An independent check by simdjson: it tells whether the text is valid JSON, not whether it holds
// the right values. The parser is local, so no state passes from one call to the next.
bool parses(const std::string& json) {
    simdjson::dom::parser parser;
    return parser.parse(json).error() == simdjson::SUCCESS;
}

// A comma depends on what came before at the same level, so the array holds empty containers
// between scalars: after each one closes, the writer must remember that the outer array already
// has an element. Raw text has to count as a value in the same way.
TEST(JsonWriter, PlacesCommasThroughNestedContainers) {
    std::string out;
    JsonWriter w(out);
    w.startObject();
    w.key("a");
    w.startArray();
    w.integer(1);
    w.startArray();
    w.endArray();
    w.startObject();
    w.endObject();
    w.null();
    w.endArray();
    w.key("b");
    w.boolean(false);
    w.key("c");
    w.raw(R"({"x":[1,2]})");
    w.endObject();
    EXPECT_EQ(out, R"({"a":[1,[],{},null],"b":false,"c":{"x":[1,2]}})");
}

TEST(JsonWriter, IndentsOneMemberPerLine) {
    std::string out;
    JsonWriter w(out, 2);
    w.startObject();
    w.key("k");
    w.integer(-3);
    w.key("list");
    w.startArray();
    w.string("x");
    w.endArray();
    // An empty container stays on one line as {} even when indenting, while the one-element list
    // above is broken over three.
    w.key("empty");
    w.startObject();
    w.endObject();
    w.endObject();
    EXPECT_EQ(out, "{\n  \"k\": -3,\n  \"list\": [\n    \"x\"\n  ],\n  \"empty\": {}\n}");
    EXPECT_TRUE(parses(out));
}

// Each byte that cannot be part of a valid sequence becomes its own U+FFFD. The two bytes E2 82
// followed by x therefore give two replacements and then the x, which is not swallowed. The
// control-character case has an explicit length and appends its zero byte separately, since a zero
// would end a plain C string.
TEST(JsonWriter, StringsAreEscapedAndAlwaysValidUtf8) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::string fffd = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"q\"b\\s/", R"("q\"b\\s/")"},
        {std::string("\b\f\n\r\t\x01\x1f\x7f", 8) + std::string(1, '\0'), R"("\b\f\n\r\t\u0001\u001f)" "\x7f" R"(\u0000")"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x82\xA1", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x82\xA1\""},  // 2, 3 and 4 bytes
        {"a\xFF" "b", "\"a" + fffd + "b\""},                  // a byte that starts nothing
        {"\xC3", "\"" + fffd + "\""},                           // cut short at the end
        {"\xE2\x82" "x", "\"" + fffd + fffd + "x\""},           // cut short before an ASCII byte
        {"\xC0\xAF", "\"" + fffd + fffd + "\""},                // overlong
        {"\xED\xBF\xBF", "\"" + fffd + fffd + fffd + "\""},     // a surrogate
        {"\xF4\x90\x80\x80", "\"" + fffd + fffd + fffd + fffd + "\""},  // past U+10FFFF
    };
    for (const Case& c : cases) {
        std::string out;
        // A new writer for each case, as a bare string is a whole document here.
        JsonWriter(out).string(c.in);
        EXPECT_EQ(out, c.out) << c.in;
        EXPECT_TRUE(parses(out)) << out;
    }
}

// The extremes of both 64-bit integer types must not pass through a double, which would round
// them. Doubles use a short spelling that reads back the same, down to the smallest positive one,
// 5e-324. NaN and infinity have no JSON form and are written as null.
TEST(JsonWriter, NumbersReadBackTheSameOrAreNull) {
    std::string out;
    JsonWriter w(out);
    w.startArray();
    w.integer(std::numeric_limits<int64_t>::min());
    w.unsignedInteger(std::numeric_limits<uint64_t>::max());
    w.number(0.1);
    w.number(0.25f);
    w.number(1e300);
    w.number(5e-324);
    w.number(std::nan(""));
    w.number(-std::numeric_limits<double>::infinity());
    w.endArray();
    EXPECT_EQ(out, "[-9223372036854775808,18446744073709551615,0.1,0.25,1e+300,5e-324,null,null]");
    EXPECT_TRUE(parses(out));
}

}  // namespace
