/*
 * Turns .fnt text into a shared, read-only font, caches the fonts loaded from files, and decodes
 * UTF-8. parseBitmapFont() cuts the text into lines and hands them one by one to a Parser, which
 * splits each line into views of the text and stores the checked values in the font it is
 * building. The first bad line ends the loop, and finish() returns either that error or the font.
 * Order matters: the common record sizes the page table that page and char records are checked
 * against, so it has to come before them.
 */
#include "engine/scene/BitmapFont.h"

#include <charconv>
#include <unordered_map>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Bounds the page table, which is allocated from a count read out of the file.
constexpr int kMaxPages = 256;
constexpr uint32_t kMaxCodePoint = 0x10FFFF;

// One split line. The tag and fields are views into the text being parsed, so a record must not
// outlive it; what the font keeps is copied out.
struct Record {
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> fields;

    // Tells a missing key (nullopt) from an empty value. When a key is repeated, the first one
    // counts.
    std::optional<std::string_view> get(std::string_view key) const {
        for (const auto& [k, v] : fields)
            if (k == key) return v;
        return std::nullopt;
    }
};

// Carriage return counts as space, so files with CRLF line ends parse like those with LF.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A word of the file as an error message may show it: printable ASCII as it is, every other
// byte (and the backslash and the quote) as \xNN, at most `limit` bytes of the word. A damaged file must not send control
// bytes (a terminal's escape sequences, a bell) or half a UTF-8 character to the log.
std::string shown(std::string_view word, size_t limit = 40) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < word.size() && i < limit; ++i) {
        // Unsigned, because a negative char would shift to a negative index into kHex. Byte 0x1b
        // comes out as \x1b: 0x1b >> 4 is 1, and 0x1b & 15 is 11, the digit b.
        const auto b = static_cast<unsigned char>(word[i]);
        if (b >= 0x20 && b < 0x7f && b != '\\' && b != '"') {
            out += static_cast<char>(b);
        } else {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    if (word.size() > limit) out += "...";
    return out;
}

// Splits one line into its tag and key=value pairs; values may be quoted.
std::optional<Record> splitLine(std::string_view line) {
    Record r;
    size_t i = 0, n = line.size();
    while (i < n && isSpace(line[i])) ++i;
    size_t start = i;
    while (i < n && !isSpace(line[i])) ++i;
    r.tag = line.substr(start, i - start);
    while (i < n) {
        while (i < n && isSpace(line[i])) ++i;
        if (i >= n) break;
        size_t k = i;
        while (i < n && line[i] != '=' && !isSpace(line[i])) ++i;
        std::string_view key = line.substr(k, i - k);
        // The '=' must touch its key: in "a = 5" the word a is stored here with an empty value.
        if (i >= n || line[i] != '=') {
            r.fields.emplace_back(key, std::string_view());  // a bare word
            continue;
        }
        ++i;
        std::string_view value;
        // A quoted value may hold spaces and '=', but there is no escape for a quote inside it.
        if (i < n && line[i] == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            size_t v = i;
            while (i < n && !isSpace(line[i])) ++i;
            value = line.substr(v, i - v);
        }
        r.fields.emplace_back(key, value);
    }
    return r;
}

// from_chars stops at the first character it cannot use, so the test on `end` refuses "12px"; an
// empty string fails through the error code. The limit of a billion either way keeps later
// negation in range.
std::optional<int64_t> toInt(std::string_view s) {
    int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    if (v < -1'000'000'000 || v > 1'000'000'000) return std::nullopt;
    return v;
}

// Builds one font from lines fed in file order. Once line() returns false, feeding has to stop,
// since a later failure would overwrite the first message in m_error.
class Parser {
public:
    explicit Parser(const std::string& dir) : m_dir(dir) {}

    bool line(std::string_view text, size_t number);
    BitmapFontResult finish();

private:
    bool fail(const std::string& why) {
        m_error = "line " + std::to_string(m_line) + ": " + why;
        return false;
    }
    // Leaves `out` alone when an optional key is absent, so the value the caller initialised it
    // with is the default, as with pages = 1 in common().
    bool number(const Record& r, std::string_view key, int64_t& out, bool required = true) {
        std::optional<std::string_view> v = r.get(key);
        if (!v) {
            if (required) return fail("missing " + std::string(key));
            return true;
        }
        std::optional<int64_t> n = toInt(*v);
        if (!n) return fail("bad number for " + std::string(key));
        out = *n;
        return true;
    }
    bool common(const Record& r);
    bool page(const Record& r);
    bool glyph(const Record& r);
    bool kerning(const Record& r);

    std::string m_dir;
    std::shared_ptr<BitmapFont> m_font = std::make_shared<BitmapFont>();
    // Indexed by page id. An entry without a value is a page that common counted but no page
    // record has named yet.
    std::vector<std::optional<std::string>> m_pages;
    bool m_haveCommon = false;
    size_t m_line = 0;
    std::string m_error;
};

bool Parser::common(const Record& r) {
    int64_t lineHeight = 0, base = 0, pages = 1;
    if (!number(r, "lineHeight", lineHeight) || !number(r, "base", base, false) || !number(r, "pages", pages, false))
        return false;
    if (lineHeight <= 0) return fail("lineHeight must be positive");
    if (pages < 1 || pages > kMaxPages) return fail("bad page count");
    m_font->lineHeight = static_cast<float>(lineHeight);
    m_font->base = static_cast<float>(base);
    m_pages.assign(static_cast<size_t>(pages), std::nullopt);
    m_haveCommon = true;
    return true;
}

bool Parser::page(const Record& r) {
    if (!m_haveCommon) return fail("page before common");
    int64_t id = 0;
    if (!number(r, "id", id)) return false;
    std::optional<std::string_view> file = r.get("file");
    if (!file || file->empty()) return fail("page without a file");
    if (id < 0 || static_cast<size_t>(id) >= m_pages.size()) return fail("page id out of range");
    // Ids may come in any order, and a repeated id replaces the earlier file.
    m_pages[static_cast<size_t>(id)] = m_dir + std::string(*file);
    return true;
}

bool Parser::glyph(const Record& r) {
    int64_t id = 0, x = 0, y = 0, w = 0, h = 0, xo = 0, yo = 0, adv = 0, page = 0;
    if (!number(r, "id", id) || !number(r, "x", x) || !number(r, "y", y) || !number(r, "width", w) ||
        !number(r, "height", h) || !number(r, "xoffset", xo, false) || !number(r, "yoffset", yo, false) ||
        !number(r, "xadvance", adv) || !number(r, "page", page, false))
        return false;
    if (id < 0 || static_cast<uint64_t>(id) > kMaxCodePoint) return fail("char id out of range");
    // Zero width or height passes, so a blank such as the space can have an advance without a
    // picture. Offsets are not tested, as they may be negative.
    if (x < 0 || y < 0 || w < 0 || h < 0) return fail("negative glyph rectangle");
    if (!m_haveCommon || page < 0 || static_cast<size_t>(page) >= m_pages.size()) return fail("char on an unknown page");
    BitmapGlyph g;
    g.rect = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
    g.offset = {static_cast<float>(xo), static_cast<float>(yo)};
    g.advance = static_cast<float>(adv);
    g.page = static_cast<int>(page);
    m_font->glyphs[static_cast<uint32_t>(id)] = g;
    return true;
}

bool Parser::kerning(const Record& r) {
    int64_t first = 0, second = 0, amount = 0;
    if (!number(r, "first", first) || !number(r, "second", second) || !number(r, "amount", amount)) return false;
    if (first < 0 || second < 0 || static_cast<uint64_t>(first) > kMaxCodePoint ||
        static_cast<uint64_t>(second) > kMaxCodePoint)
        return fail("kerning id out of range");
    // The key is an ordered pair: A before V and V before A are separate entries.
    m_font->kerning[{static_cast<uint32_t>(first), static_cast<uint32_t>(second)}] = static_cast<float>(amount);
    return true;
}

bool Parser::line(std::string_view text, size_t number) {
    m_line = number;
    std::optional<Record> r = splitLine(text);
    if (!r) return fail("unterminated quote");
    // A blank line is no error; text that ends in a newline gives one as its last line.
    if (r->tag.empty()) return true;
    if (r->tag == "info") {
        if (auto face = r->get("face")) m_font->face = std::string(*face);
        int64_t size = 0;
        if (!this->number(*r, "size", size, false)) return false;
        // Only the magnitude is kept: size=-32 is stored as 32.
        m_font->size = static_cast<float>(size < 0 ? -size : size);
        return true;
    }
    if (r->tag == "common") return common(*r);
    if (r->tag == "page") return page(*r);
    if (r->tag == "char") return glyph(*r);
    if (r->tag == "kerning") return kerning(*r);
    if (r->tag == "chars" || r->tag == "kernings") return true;  // counts; the records speak for themselves
    return fail("unknown record \"" + shown(r->tag) + "\"");
}

BitmapFontResult Parser::finish() {
    // Tested first: a parse that stopped part-way may also lack its common or page records, and
    // those messages would hide the real cause.
    if (!m_error.empty()) return {nullptr, m_error};
    if (!m_haveCommon) return {nullptr, "no common record"};
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (!m_pages[i]) return {nullptr, "page " + std::to_string(i) + " has no file"};
        // Pushed in id order, so that BitmapGlyph::page can index this list.
        m_font->pages.push_back(*m_pages[i]);
    }
    return {m_font, {}};
}

}  // namespace

// The pointer leads into the font's own map, so the caller must keep the font alive while using
// it.
const BitmapGlyph* BitmapFont::glyph(uint32_t codePoint) const {
    auto it = glyphs.find(codePoint);
    return it == glyphs.end() ? nullptr : &it->second;
}

float BitmapFont::kern(uint32_t first, uint32_t second) const {
    if (kerning.empty()) return 0;
    auto it = kerning.find({first, second});
    return it == kerning.end() ? 0 : it->second;
}

BitmapFontResult parseBitmapFont(std::string_view text, const std::string& directory) {
    Parser p(directory);
    size_t number = 0, pos = 0;
    // With "info\n" (size 5) the first line ends at 4, pos becomes 5, `<=` lets an empty second
    // line through, and pos 6 ends the loop. Empty text counts as one blank line and then fails in
    // finish() for want of a common record.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        if (!p.line(text.substr(pos, end - pos), ++number)) break;
        pos = end + 1;
    }
    return p.finish();
}

// The key is the name as passed, so two spellings of one path load twice. The cache shares
// ownership and never drops an entry; failures are not stored, so a later call tries the file
// again.
BitmapFontResult loadBitmapFont(const std::string& file) {
    static std::unordered_map<std::string, std::shared_ptr<const BitmapFont>> cache;
    if (auto it = cache.find(file); it != cache.end()) return {it->second, {}};
    std::optional<std::string> text = FileUtils::instance().readFile(file);
    if (!text) return {nullptr, "cannot read " + file};
    BitmapFontResult r = parseBitmapFont(*text, FileUtils::directoryOf(file));
    if (!r) {
        r.error = file + ": " + r.error;
        log("bitmap font: %s", r.error.c_str());
        return r;
    }
    cache.emplace(file, r.font);
    return r;
}

std::vector<uint32_t> decodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    // Each code point uses up at least one byte, so this is enough for the whole result.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the number of bytes that follow; -1 marks a byte
        // that cannot start a character. 0xE2 >> 4 is 14, so two more are expected.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // Also catches a character cut off by the end of the text. Only one byte is skipped, so E2
        // 82 at the end gives two U+FFFD.
        if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= s.size())) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload. For E2 82 AC it is 0x3F >> 2 = 0x0F, leaving 2;
        // adding 0x02 and 0x2C, six bits at a time, gives 0x20AC.
        uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // Four bytes can encode values up to 0x1FFFFF, hence the upper limit. Moving on by one
        // byte keeps what follows a broken lead: E2 41 42 decodes to U+FFFD, A, B.
        if (!ok || cp > kMaxCodePoint) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace engine
