// Reading scripts of player actions: every kind of line, and bad lines found with their number.

#include <gtest/gtest.h>

#include "apps/ddz/Script.h"

using script::Op;

namespace {

// The literals join into one text of 16 lines. The first two hold a comment and a blank, so 14
// operations remain, and an index into r.lines is the text line minus 3. One line ends in \r\n and
// the last has no newline at all, so both endings must parse.
TEST(Script, ReadsEveryKindOfLineSkippingBlanksAndComments) {
    script::ParseResult r = script::parse(
        "# a demo\n"
        "\n"
        "wait 1.5\n"
        "tap 10027/10080   # the menu\n"
        "until bidStart\n"
        "until end 600\r\n"
        "click 562.5 -3\n"
        "press 1 2\nmove 3 4\nrelease 5 6\n"
        "key back\nkey q\n"
        "screenshot shots/at the end.png\n"
        "autoplay on\nautoplay off\n"
        "quit");
    ASSERT_TRUE(r.ok()) << r.errorLine << ": " << r.expected;
    // An ASSERT stops the test here on a wrong count, so the indexing below can't run past the
    // end.
    ASSERT_EQ(r.lines.size(), 14u);
    EXPECT_EQ(r.lines[0].op, Op::Wait);
    EXPECT_DOUBLE_EQ(r.lines[0].seconds, 1.5);
    // Skipped lines still count: the wait is the first operation but the third line of the text.
    EXPECT_EQ(r.lines[0].number, 3);
    EXPECT_EQ(r.lines[1].op, Op::Tap);
    EXPECT_EQ(r.lines[1].path, (std::vector<int>{10027, 10080}));
    EXPECT_EQ(r.lines[2].word, "bidStart");
    // With no number after the event, the limit falls back to the default; the next line gives 600
    // itself.
    EXPECT_DOUBLE_EQ(r.lines[2].seconds, script::kUntilDefault);
    EXPECT_DOUBLE_EQ(r.lines[3].seconds, 600);
    EXPECT_EQ(r.lines[4].op, Op::Click);
    EXPECT_FLOAT_EQ(r.lines[4].point.x, 562.5f);
    EXPECT_FLOAT_EQ(r.lines[4].point.y, -3.0f);
    EXPECT_EQ(r.lines[7].op, Op::Release);
    EXPECT_EQ(r.lines[9].word, "q");
    // The file name runs to the end of the line, so its inner spaces are kept.
    EXPECT_EQ(r.lines[10].word, "shots/at the end.png");
    EXPECT_TRUE(r.lines[11].on);
    EXPECT_FALSE(r.lines[12].on);
    EXPECT_EQ(r.lines[13].op, Op::Quit);
}

TEST(Script, ABadLineIsReportedWithItsNumberAndNothingIsKept) {
    struct Case {
        const char* line;
        const char* expected;  // part of what the message says was expected
    };
    // Numbers are held to plain decimals: 1e3, nan and 0x10 are refused although strtod would read
    // them. A tap path takes neither four parts nor an empty one, as in 1//2.
    const Case cases[] = {
        {"jump 3", "one of wait"},
        {"wait", "wait S"},
        {"wait -1", "wait S"},
        {"wait 1e3", "wait S"},
        {"wait 2 3", "wait S"},
        {"wait nan", "wait S"},
        {"until", "until EVENT"},
        {"until lunch", "until EVENT"},
        {"until end 0", "positive"},
        {"until end soon", "positive"},
        {"click 1", "click X Y"},
        {"click 1 2 3", "click X Y"},
        {"press x 2", "press X Y"},
        {"move 0x10 2", "move X Y"},
        {"tap", "tap A"},
        {"tap 1/2/3/4", "tap A"},
        {"tap 1//2", "tap A"},
        {"tap -1", "tap A"},
        {"tap abc", "tap A"},
        {"key", "key NAME"},
        {"key escape", "key NAME"},
        {"key ab", "key NAME"},
        {"screenshot", "screenshot FILE"},
        {"table", "table FILE"},
        {"autoplay", "autoplay on"},
        {"autoplay yes", "autoplay on"},
        {"quit now", "quit"},
    };
    for (const Case& c : cases) {
        std::string text = std::string("wait 1\n# fine so far\n") + c.line + "\nquit\n";
        script::ParseResult r = script::parse(text);
        EXPECT_FALSE(r.ok()) << c.line;
        EXPECT_EQ(r.errorLine, 3) << c.line;
        EXPECT_EQ(r.errorText, c.line);
        // Only a part of the message is matched, so the rest of its wording can change without
        // breaking the cases.
        EXPECT_NE(r.expected.find(c.expected), std::string::npos) << c.line << " -> " << r.expected;
        EXPECT_TRUE(r.lines.empty()) << c.line;
    }
}

// The spaces around the name are dropped, both the second one after the command and the one at the
// end, while the one inside it stays.
TEST(Script, TheTableLineNamesItsFile) {
    script::ParseResult r = script::parse("table  out/the table.json \n");
    ASSERT_TRUE(r.ok()) << r.errorLine << ": " << r.expected;
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0].op, Op::Table);
    EXPECT_EQ(r.lines[0].word, "out/the table.json");
}

TEST(Script, AnEmptyScriptIsFine) {
    EXPECT_TRUE(script::parse("").ok());
    EXPECT_TRUE(script::parse("\n  \n# nothing\n").ok());
    EXPECT_TRUE(script::parse("").lines.empty());
}

}  // namespace

TEST(Script, ReviewAndReplayLines) {
    script::ParseResult r = script::parse(
        "review\nreview page 2\nreview open 1\nreview again 12\n"
        "replay next\nreplay back\nreplay goto 0\nreplay goto 31\nreplay play\nreplay pause\n"
        "replay end\nreplay again\nreplay leave\n");
    ASSERT_TRUE(r.ok()) << r.errorLine << ": " << r.expected;
    ASSERT_EQ(r.lines.size(), 13u);
    EXPECT_EQ(r.lines[0].op, Op::Review);
    EXPECT_EQ(r.lines[0].word, "");
    EXPECT_EQ(r.lines[1].word, "page");
    EXPECT_EQ(r.lines[1].count, 2);
    EXPECT_EQ(r.lines[3].word, "again");
    EXPECT_EQ(r.lines[3].count, 12);
    EXPECT_EQ(r.lines[4].op, Op::Replay);
    EXPECT_EQ(r.lines[6].word, "goto");
    // Zero is a valid target for goto, whereas "review open 0" is refused below: the two counts
    // have different lower bounds.
    EXPECT_EQ(r.lines[6].count, 0);
    EXPECT_EQ(r.lines[7].count, 31);
    EXPECT_EQ(r.lines[12].word, "leave");

    for (const char* bad : {"review open", "review open 0", "review open -1", "review open x", "review page 1 2",
                            "review close 1", "review 3", "replay", "replay forward", "replay next 2", "replay goto",
                            "replay goto -1", "replay goto 1.5"}) {
        script::ParseResult b = script::parse(std::string("wait 1\n") + bad + "\n");
        EXPECT_FALSE(b.ok()) << bad;
        EXPECT_EQ(b.errorLine, 2) << bad;
        // Both "review" and "replay" have six letters, so the first six characters are the
        // command, which the message must name.
        EXPECT_NE(b.expected.find(std::string(bad).substr(0, 6)), std::string::npos) << bad << " -> " << b.expected;
    }
}
