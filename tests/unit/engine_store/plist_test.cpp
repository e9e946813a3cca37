/*
 * Checks the property list parser on text held in memory, then the loader that finds files through
 * the search paths. Both return a result that tests as true when it holds a value and otherwise
 * carries an error message. The tests cover typed access and key order, repeated keys, a root
 * without the plist element, and a table of malformed inputs whose messages must name the source
 * and, in one case, the line.
 */
#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/PropertyList.h"
#include "tests/unit/engine_store/TempDir.h"

using engine::PlistValue;
using engine::parsePropertyList;

namespace {

const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist SYSTEM \"plist.dtd\">\n";

std::string plist(const std::string& body) { return std::string(kHeader) + "<plist version=\"1.0\">" + body + "</plist>"; }

TEST(Plist, ReadsEveryValueTypeAndKeepsKeyOrder) {
    auto r = parsePropertyList(plist(R"(
<dict>
  <key>zeta</key><string>等级 &lt;1&gt; %d</string>
  <key>count</key><integer> -42 </integer>
  <key>big</key><integer>9223372036854775807</integer>
  <key>ratio</key><real>2.5e-1</real>
  <key>yes</key><true/>
  <key>no</key><false/>
  <key>when</key><date>2024-01-02T03:04:05Z</date>
  <key>blob</key><data>
    SGVs
    bG8=
  </data>
  <key>empty</key><string/>
  <key>spaces</key><string>  </string>
  <key>list</key><array><integer>1</integer><dict/><array/></array>
  <key>alpha</key><string><![CDATA[a<b]]></string>
</dict>)"));
    ASSERT_TRUE(r) << r.error;
    const engine::PlistDict* d = r.value->asDict();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->size(), 12u);
    EXPECT_EQ(d->keyAt(0), "zeta");
    EXPECT_EQ(d->keyAt(11), "alpha");
    EXPECT_EQ(*d->find("zeta")->asString(), "等级 <1> %d");
    // The spaces around -42 in the input are ignored for a number, while the string of two spaces
    // below must come back intact.
    EXPECT_EQ(d->find("count")->asInteger(), -42);
    // The largest 64-bit value still parses; one more, 9223372036854775808, is among the malformed
    // cases.
    EXPECT_EQ(d->find("big")->asInteger(), INT64_MAX);
    EXPECT_DOUBLE_EQ(*d->find("ratio")->asReal(), 0.25);
    EXPECT_EQ(d->find("count")->asReal(), -42.0);  // integers widen to reals
    EXPECT_EQ(d->find("yes")->asBool(), true);
    EXPECT_EQ(d->find("no")->asBool(), false);
    EXPECT_EQ(d->find("when")->asDate()->text, "2024-01-02T03:04:05Z");
    // The data stays as base64 text, undecoded, with the line break and indentation between its
    // two pieces removed.
    EXPECT_EQ(d->find("blob")->asData()->base64, "SGVsbG8=");
    EXPECT_EQ(*d->find("empty")->asString(), "");
    EXPECT_EQ(*d->find("spaces")->asString(), "  ");
    EXPECT_EQ(*d->find("alpha")->asString(), "a<b");
    const engine::PlistArray* list = d->find("list")->asArray();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 3u);
    // The empty dict inside the array still counts as an element, which is why the size is 3.
    EXPECT_EQ((*list)[1].type(), PlistValue::Type::Dict);
    // Accessors of the wrong type give nothing rather than a converted value.
    EXPECT_EQ(d->find("zeta")->asInteger(), std::nullopt);
    EXPECT_EQ(d->find("yes")->asString(), nullptr);
    EXPECT_EQ(d->find("missing"), nullptr);
}

// The keys come as a, b, a: the second a replaces the value "1" with "3" in position 0 instead of
// adding a third entry or moving behind b.
TEST(Plist, RepeatedKeyKeepsItsPlaceAndTakesTheLastValue) {
    auto r = parsePropertyList(plist("<dict><key>a</key><string>1</string><key>b</key><string>2</string>"
                                     "<key>a</key><string>3</string></dict>"));
    ASSERT_TRUE(r) << r.error;
    const engine::PlistDict& d = *r.value->asDict();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d.keyAt(0), "a");
    EXPECT_EQ(*d.valueAt(0).asString(), "3");
}

TEST(Plist, BareRootValueWithoutPlistElementIsAccepted) {
    auto r = parsePropertyList("<array><string>x</string></array>");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.value->asArray()->size(), 1u);
}

// A row of the malformed input table: the name labels a failure in the test output, and the text
// is the complete document given to the parser.
struct BadCase {
    const char* name;
    std::string text;
    const char* errorPart;  // expected in the error message
};

TEST(Plist, MalformedInputGivesAClearErrorWithTheLine) {
    // 300 nested arrays, correctly closed, so the depth is the sole reason to refuse them.
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "<array>";
    for (int i = 0; i < 300; ++i) deep += "</array>";
    const BadCase cases[] = {
        {"empty", "", "malformed XML"},
        {"not xml", "key_score = 5", "malformed XML"},
        {"unclosed", plist("<dict><key>a</key><string>x</dict>"), "malformed XML"},
        {"key without value", plist("<dict>\n<key>a</key>\n</dict>"), "key \"a\" has no value"},
        {"value without key", plist("<dict><string>x</string></dict>"), "expected <key>"},
        {"bad integer", plist("<integer>12x</integer>"), "not an integer"},
        {"integer overflow", plist("<integer>9223372036854775808</integer>"), "not an integer"},
        {"empty integer", plist("<integer/>"), "not an integer"},
        {"bad real", plist("<real>one</real>"), "not a real number"},
        {"element in string", plist("<string>a<b/></string>"), "unexpected <b>"},
        {"unknown element", plist("<dict><key>a</key><colour>red</colour></dict>"), "unknown element <colour>"},
        {"true with content", plist("<true>yes</true>"), "must be an empty element"},
        {"two roots", plist("<string>a</string><string>b</string>"), "more than one value"},
        {"empty plist", plist(""), "holds no value"},
        {"too deep", plist(deep), "nesting too deep"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = parsePropertyList(c.text, "strings.xml");
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
        // Searching backwards from position 0 can match only at the start, so this demands that
        // the message begin with the source name.
        EXPECT_EQ(r.error.rfind("strings.xml", 0), 0u) << r.error;
    }
    auto r = parsePropertyList(plist("<dict>\n<key>a</key>\n</dict>"), "f.plist");
    EXPECT_NE(r.error.find("f.plist:4:"), std::string::npos) << r.error;
}

TEST(Plist, LoadsThroughSearchPathsAndLogsFailures) {
    TempDir dir;
    writeFile(dir.file("good.plist"), plist("<dict><key>k</key><string>v</string></dict>"));
    writeFile(dir.file("bad.plist"), "<dict><key>k</key>");
    engine::FileUtils& files = engine::FileUtils::instance();
    // The search paths are shared by the whole process, so the old ones are kept to be put back at
    // the end.
    std::vector<std::string> saved = files.searchPaths();
    files.setSearchPaths({dir.path()});

    auto good = engine::loadPropertyList("good.plist");
    ASSERT_TRUE(good) << good.error;
    EXPECT_EQ(*good.value->asDict()->find("k")->asString(), "v");

    // Capturing starts after the good load, so what it holds comes from the failing loads.
    engine::LogCapture log;
    auto bad = engine::loadPropertyList("bad.plist");
    EXPECT_FALSE(bad);
    EXPECT_TRUE(log.contains("bad.plist"));
    auto missing = engine::loadPropertyList("missing.plist");
    EXPECT_FALSE(missing);
    // For a file that can't be found, the result itself must name it, not just the log.
    EXPECT_NE(missing.error.find("missing.plist"), std::string::npos);
    files.setSearchPaths(saved);
}

}  // namespace
