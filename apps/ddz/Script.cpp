/*
 * Turns the text of a script into a list of checked commands, or into one error that tells which
 * line failed and what was expected there. parse cuts the text into lines, strips comments and
 * outer white space, and hands what is left to parseLine, which picks the command by its first
 * word and checks the arguments with the small readers above it. Those readers answer true or
 * false, while parseLine answers with an empty string for success. Nothing is kept between calls,
 * and the first bad line ends the parse.
 */
#include "apps/ddz/Script.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "ai/puzzle/Puzzle.h"

namespace script {
namespace {

// The words are views into `s`, not copies, so they may be used only while the text behind `s`
// lives.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        size_t j = i;
        while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j]))) ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// A decimal number: an optional minus sign, digits, optionally a point and more digits. No
// exponents, no hex, no "inf".
bool decimal(std::string_view w, double& out) {
    size_t i = 0;
    if (i < w.size() && w[i] == '-') ++i;
    size_t digits = 0;
    while (i < w.size() && std::isdigit(static_cast<unsigned char>(w[i]))) ++i, ++digits;
    if (i < w.size() && w[i] == '.') {
        ++i;
        while (i < w.size() && std::isdigit(static_cast<unsigned char>(w[i]))) ++i, ++digits;
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, "-" and "." do
    // not.
    if (digits == 0 || i != w.size()) return false;
    // from_chars alone would also take "1e5" or "inf", hence the scan before it. A number too
    // large for a double still fails here, through the error code.
    auto r = std::from_chars(w.data(), w.data() + w.size(), out);
    return r.ec == std::errc() && r.ptr == w.data() + w.size() && std::isfinite(out);
}

bool seconds(std::string_view w, double& out) { return decimal(w, out) && out >= 0 && out <= 1e7; }

// Digits only, so a minus sign, which from_chars would take for an int, is refused. A number that
// overflows int fails too.
bool tag(std::string_view w, int& out) {
    if (w.empty()) return false;
    for (char c : w)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    auto r = std::from_chars(w.data(), w.data() + w.size(), out);
    return r.ec == std::errc() && r.ptr == w.data() + w.size();
}

// Splits at the slashes: "1/20/3" gives 1, 20, 3. An empty piece, as in "1//3" or "1/", fails in
// tag(). On failure `out` may hold the pieces read so far.
bool tagPath(std::string_view w, std::vector<int>& out) {
    out.clear();
    size_t start = 0;
    for (;;) {
        size_t slash = w.find('/', start);
        int t = 0;
        if (!tag(w.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start), t))
            return false;
        out.push_back(t);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return out.size() <= 3;
}

// A whole number from 1.
bool positive(std::string_view w, int& out) { return tag(w, out) && out >= 1; }

// A single letter may be in either case; the longer names must match exactly, in lower case.
bool keyName(std::string_view w) {
    if (w.size() == 1) return std::isalpha(static_cast<unsigned char>(w[0])) != 0;
    for (const char* k : {"back", "backspace", "space", "return", "f11", "f12"})
        if (w == k) return true;
    return false;
}

// Drops a comment: a '#' at the start or after white space runs to the end of the line.
std::string_view withoutComment(std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(s[i - 1])))) return s.substr(0, i);
    return s;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Reads one non-blank line into `line`; on error returns what was expected.
std::string parseLine(std::string_view text, Line& line) {
    // `text` must hold at least one word, since w[0] is read unchecked; parse() skips lines that
    // are blank once trimmed.
    std::vector<std::string_view> w = words(text);
    std::string_view op = w[0];
    size_t args = w.size() - 1;
    auto point = [&]() -> std::string {
        double x = 0, y = 0;
        if (args != 2 || !decimal(w[1], x) || !decimal(w[2], y))
            return std::string(op) + " X Y, with X and Y decimal numbers in design units";
        line.point = {static_cast<float>(x), static_cast<float>(y)};
        return {};
    };
    if (op == "wait") {
        line.op = Op::Wait;
        if (args != 1 || !seconds(w[1], line.seconds)) return "wait S, with S a number of seconds";
        return {};
    }
    if (op == "until") {
        line.op = Op::Until;
        // Set first, so that "until EVENT" without a time keeps the default; a given time
        // overwrites it.
        line.seconds = kUntilDefault;
        if (args < 1 || args > 2 || !isEventName(w[1]))
            return "until EVENT [S], with EVENT one of game, deck, bidStart, bid, boss, play, pass, end";
        line.word = std::string(w[1]);
        // Zero is refused here, although "wait 0" is accepted.
        if (args == 2 && (!seconds(w[2], line.seconds) || line.seconds <= 0))
            return "until EVENT [S], with S a positive number of seconds";
        return {};
    }
    // The comma operator sets the op first, then returns what point() reports: empty, or the
    // expected form with this command's name in front.
    if (op == "click") return line.op = Op::Click, point();
    if (op == "press") return line.op = Op::Press, point();
    if (op == "move") return line.op = Op::Move, point();
    if (op == "release") return line.op = Op::Release, point();
    if (op == "tap") {
        line.op = Op::Tap;
        if (args != 1 || !tagPath(w[1], line.path)) return "tap A[/B[/C]], with A, B and C node tags";
        return {};
    }
    if (op == "key") {
        line.op = Op::Key;
        if (args != 1 || !keyName(w[1]))
            return "key NAME, with NAME back, backspace, space, return, f11, f12 or a letter";
        line.word = std::string(w[1]);
        return {};
    }
    if (op == "screenshot") {
        line.op = Op::Screenshot;
        // Takes the rest of the line instead of w[1], so a file name may contain spaces:
        // "screenshot my shot.png" gives "my shot.png". The 10 is the length of the command word
        // and must change with it.
        std::string_view rest = trimmed(text.substr(text.find("screenshot") + 10));
        if (rest.empty()) return "screenshot FILE";
        line.word = std::string(rest);
        return {};
    }
    if (op == "table") {
        line.op = Op::Table;
        // As for screenshot, the name may contain spaces; 5 is the length of "table".
        std::string_view rest = trimmed(text.substr(text.find("table") + 5));
        if (rest.empty()) return "table FILE";
        line.word = std::string(rest);
        return {};
    }
    if (op == "autoplay") {
        line.op = Op::Autoplay;
        if (args != 1 || (w[1] != "on" && w[1] != "off")) return "autoplay on or autoplay off";
        line.on = w[1] == "on";
        return {};
    }
    if (op == "review") {
        line.op = Op::Review;
        // A bare "review" leaves `word` and `count` as the caller's Line had them.
        if (args == 0) return {};
        const std::string expected = "review, or review page N, review open N or review again N with N from 1";
        if (args != 2 || (w[1] != "page" && w[1] != "open" && w[1] != "again") || !positive(w[2], line.count))
            return expected;
        line.word = std::string(w[1]);
        return {};
    }
    if (op == "replay") {
        line.op = Op::Replay;
        const std::string expected = "replay next, back, play, pause, end, leave, again or analysis, or replay goto K";
        if (args < 1) return expected;
        line.word = std::string(w[1]);
        // Handled before the plain words because it alone takes a number, and that number may be
        // 0, unlike the N of review.
        if (line.word == "goto") {
            if (args != 2 || !tag(w[2], line.count)) return expected;
            return {};
        }
        for (const char* word : {"next", "back", "play", "pause", "end", "leave", "again", "analysis"})
            if (args == 1 && line.word == word) return {};
        return expected;
    }
    if (op == "puzzles") {
        line.op = Op::Puzzles;
        if (args != 0) return "puzzles, alone on its line";
        return {};
    }
    if (op == "puzzle") {
        line.op = Op::Puzzle;
        int n = 0;
        // "daily" leaves line.puzzle untouched; a number is stored there only after its range
        // check.
        if (args == 1 && w[1] == "daily") return {};
        if (args != 1 || !tag(w[1], n) || n >= static_cast<long long>(puzzle::kNumbers))
            return "puzzle N or puzzle daily, with N a puzzle number from 0 to " + std::to_string(puzzle::kNumbers - 1);
        line.puzzle = n;
        return {};
    }
    if (op == "quit") {
        line.op = Op::Quit;
        if (args != 0) return "quit, alone on its line";
        return {};
    }
    return "one of wait, until, click, press, move, release, tap, key, screenshot, table, autoplay, puzzles, puzzle, quit, review, replay";
}

}  // namespace

// Names are case-sensitive. The error text of "until" repeats this list by hand, so a new event
// has to be added in both places.
bool isEventName(std::string_view name) {
    for (const char* e : {"game", "deck", "bidStart", "bid", "boss", "play", "pass", "end"})
        if (name == e) return true;
    return false;
}

ParseResult parse(std::string_view text) {
    ParseResult result;
    int number = 0;
    size_t start = 0;
    // With <=, a text ending in a newline gets one last empty line, which is skipped as blank.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view raw = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        ++number;
        std::string_view body = trimmed(withoutComment(raw));
        if (!body.empty()) {
            Line line;
            line.number = number;
            // Keeps the line as written, comment included, for reports; only `body` is parsed.
            line.text = std::string(trimmed(raw));
            std::string expected = parseLine(body, line);
            if (!expected.empty()) {
                // Commands already read are dropped, so a script with an error yields none of its
                // lines and cannot be run halfway.
                result.lines.clear();
                result.errorLine = number;
                result.errorText = line.text;
                result.expected = std::move(expected);
                return result;
            }
            result.lines.push_back(std::move(line));
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return result;
}

}  // namespace script
