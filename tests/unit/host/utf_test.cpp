// Texts crossing into and out of Java: well-formed text round-trips; ill-formed text becomes
// U+FFFD instead of being cut or crashing.

#include <gtest/gtest.h>

#include "host/Utf.h"

namespace {

TEST(UtfTest, WellFormedTextRoundTrips) {
    const std::string cases[] = {"", "vibrator", "中国移动", "Mozilla/5.0 (Linux; Android 9)",
                                 "dice \xF0\x9F\x8E\xB2 ok", std::string("a\0b", 3)};
    for (const std::string& s : cases) EXPECT_EQ(host::utf16ToUtf8(host::utf8ToUtf16(s)), s);
    EXPECT_EQ(host::utf8ToUtf16("\xF0\x9F\x8E\xB2"), (std::u16string{0xD83C, 0xDFB2}));
    EXPECT_EQ(host::utf8ToUtf16("中"), std::u16string{0x4E2D});
}

TEST(UtfTest, IllFormedInputBecomesReplacementCharacters) {
    struct Case { std::string in; std::u16string out; };
    const Case cases[] = {
        {"a\xFF" "b", u"a\uFFFDb"},
        {"\xC0\xAF", u"\uFFFD"},              // overlong '/'
        {"\xED\xA0\x80", u"\uFFFD"},          // a surrogate written in UTF-8
        {"\xE4\xB8", u"\uFFFD"},              // cut short at the end
        {"\xE4" "x", u"\uFFFDx"},             // cut short before a plain byte
        {"\xF4\x90\x80\x80", u"\uFFFD"},      // past U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(host::utf8ToUtf16(c.in), c.out) << c.in;
    EXPECT_EQ(host::utf16ToUtf8(std::u16string{u'a', 0xD800, u'b'}), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(host::utf16ToUtf8(std::u16string{0xDC00}), "\xEF\xBF\xBD");
}

}  // namespace
