/*
 * Turns the text of one stored game into a Game, and a Header into the line that starts such a
 * text. read() walks the text line by line: a Fields object pulls checked values out of each JSON
 * object, misplaced() judges the event against those already accepted, and readEvent() fills in
 * the fields of its kind. The first problem ends the reading with the number of its line. All
 * checks on order rest on out.events, so an event is appended only after its own line has passed.
 */
#include "profile/GameRecord.h"

#include <simdjson.h>

#include "engine/core/TextCursor.h"

namespace record {
namespace {

using simdjson::dom::element;

// Reads the fields of one line; the first missing or misfit field is the line's fault.
class Fields {
public:
    explicit Fields(element object) : m_object(object) {}
    const std::string& fault() const { return m_fault; }

    // Once a fault is set, later calls change nothing and return a harmless value, so a caller can
    // read a whole group of fields and check fault() once at the end. The value returned on a
    // fault is `min`, which is within range but means nothing.
    int64_t integer(const char* key, int64_t min, int64_t max) {
        int64_t v = 0;
        if (!m_fault.empty()) return min;
        if (m_object[key].get_int64().get(v) != simdjson::SUCCESS) {
            m_fault = std::string("no whole number \"") + key + "\"";
            return min;
        }
        if (v < min || v > max) {
            m_fault = std::string("\"") + key + "\" is " + std::to_string(v) + ", out of range";
            return min;
        }
        return v;
    }
    // The cast loses nothing: both bounds are ints, and integer() returns either a value between
    // them or `min`.
    int small(const char* key, int min, int max) { return static_cast<int>(integer(key, min, max)); }
    bool boolean(const char* key) {
        bool v = false;
        if (m_fault.empty() && m_object[key].get_bool().get(v) != simdjson::SUCCESS)
            m_fault = std::string("no true or false \"") + key + "\"";
        return v;
    }
    // The view points into memory of the parser that made the element, so it must be used or
    // copied before that parser reads the next line.
    std::string_view text(const char* key) {
        std::string_view v;
        if (m_fault.empty() && m_object[key].get_string().get(v) != simdjson::SUCCESS)
            m_fault = std::string("no text \"") + key + "\"";
        return v;
    }
    // A list of whole numbers in [min, max], of `minCount` to `maxCount` items.
    std::vector<int> list(const char* key, int min, int max, size_t minCount, size_t maxCount) {
        std::vector<int> out;
        simdjson::dom::array array;
        if (!m_fault.empty()) return out;
        if (m_object[key].get_array().get(array) != simdjson::SUCCESS) {
            m_fault = std::string("no list \"") + key + "\"";
            return out;
        }
        for (element item : array) {
            int64_t v = 0;
            // The type test comes first, so `v` is compared only after it has been filled in. With
            // a range of 0 to 53, an item of 54, 1.5 or "7" ends the list here.
            if (item.get_int64().get(v) != simdjson::SUCCESS || v < min || v > max) {
                m_fault = std::string("\"") + key + "\" holds an item that is not a number from " + std::to_string(min) +
                          " to " + std::to_string(max);
                return out;
            }
            out.push_back(static_cast<int>(v));
        }
        // The length is checked after every item has been taken, so a list that is too long comes
        // back whole, with the fault set. Callers must not count on `maxCount` to bound the
        // returned vector.
        if (out.size() < minCount || out.size() > maxCount) m_fault = std::string("\"") + key + "\" has a wrong length";
        return out;
    }

private:
    // A light reference into the parser's document, not a copy: a Fields must not outlive the line
    // it was made for.
    element m_object;
    std::string m_fault;
};

constexpr int64_t kMaxTime = 9'300'000'000'000;  // the clock's range, in whole seconds
// Less than half of the greatest int64_t (about 9.2e18), so two figures within this bound can be
// added without overflow.
constexpr int64_t kBig = 4'000'000'000'000'000'000;

// Tells only whether a card repeats. Each code must already be 0 to 53, as it indexes `seen`
// unchecked; Fields::list sees to that. Together with the exact length of 54, no repeat means that
// every card is there once.
bool cardsAreOneDeck(const std::vector<int>& cards) {
    bool seen[54] = {};
    for (int c : cards) {
        if (seen[c]) return false;
        seen[c] = true;
    }
    return true;
}

// An unknown name returns false and leaves `kind` untouched, so the caller may use it only after
// true.
bool kindOf(std::string_view name, Kind& kind) {
    static constexpr std::pair<std::string_view, Kind> kNames[] = {
        {"game", Kind::Game}, {"deck", Kind::Deck}, {"bidStart", Kind::BidStart}, {"bid", Kind::Bid},
        {"boss", Kind::Boss}, {"play", Kind::Play}, {"pass", Kind::Pass},         {"prop", Kind::Prop},
        {"end", Kind::End},
    };
    for (const auto& [n, k] : kNames)
        if (n == name) {
            kind = k;
            return true;
        }
    return false;
}

// The fields of an event of `kind`; empty when they are all there and fit.
std::string readEvent(Fields& f, Kind kind, Event& e) {
    e.kind = kind;
    switch (kind) {
    case Kind::Game:
        e.index = static_cast<int>(f.integer("index", 0, 2'000'000'000));
        e.time = f.integer("time", 0, kMaxTime);
        break;
    case Kind::Deck:
        e.cards = f.list("cards", 0, 53, 54, 54);
        // The fault is tested first because a list that failed may be partial, and its own message
        // should be the one reported.
        if (f.fault().empty() && !cardsAreOneDeck(e.cards)) return "the deck holds a card twice";
        break;
    case Kind::BidStart:
    case Kind::Pass:
        e.seat = f.small("seat", 0, 2);
        e.time = f.integer("time", 0, kMaxTime);
        break;
    case Kind::Bid:
        e.seat = f.small("seat", 0, 2);
        e.bid = f.small("bid", 0, 3);
        e.effective = f.small("effective", 0, 3);
        e.time = f.integer("time", 0, kMaxTime);
        break;
    case Kind::Boss:
        e.seat = f.small("seat", 0, 2);
        e.baseScore = f.small("baseScore", 0, 3);
        // The bottom cards come under their own key but share Event::cards with the deck and the
        // plays. This kind has no time field, so `time` stays 0.
        e.cards = f.list("bottom", 0, 53, 3, 3);
        break;
    case Kind::Play:
        e.seat = f.small("seat", 0, 2);
        e.cards = f.list("cards", 0, 53, 1, 20);
        e.type = f.small("type", -1000, 1000);
        e.value = f.small("value", -1000, 1000);
        e.left = f.small("left", 0, 20);
        e.time = f.integer("time", 0, kMaxTime);
        break;
    case Kind::Prop:
        e.prop = f.small("prop", 0, 7);
        e.time = f.integer("time", 0, kMaxTime);
        break;
    case Kind::End: {
        const std::string_view winner = f.text("winner");
        // A missing winner gives an empty view and a fault; testing the fault first lets "no text"
        // be reported instead of this message.
        if (f.fault().empty() && winner != "landlord" && winner != "farmers") return "\"winner\" is neither side";
        e.landlordWon = winner == "landlord";
        e.spring = f.boolean("spring");
        e.multiple = static_cast<int>(f.integer("multiple", 0, 2'147'483'647));
        e.bombs = f.small("bombs", 0, 2'147'483'647);
        // The lower bound is written as a subtraction because 2'147'483'648 does not fit an int,
        // so negating it would not give an int constant.
        const std::vector<int> result = f.list("record", -2'147'483'647 - 1, 2'147'483'647, 7, 7);
        // Both bounds matter: after a fault the list may hold fewer than seven items or more, and
        // `result` has room for exactly seven.
        for (size_t i = 0; i < result.size() && i < 7; ++i) e.result[i] = result[i];
        break;
    }
    }
    return f.fault();
}

// The order of the events: the deal, the bidding, the landlord, the plays, the end; props
// anywhere after the deal.
std::string misplaced(const std::vector<Event>& events, Kind next) {
    auto has = [&](Kind k) {
        for (const Event& e : events)
            if (e.kind == k) return true;
        return false;
    };
    // The header line is not an event, so no events yet means that the text's second line is being
    // judged. These two size checks pin the first two events to game and deck, which is why the
    // switch below can refuse either kind outright.
    if (events.empty()) return next == Kind::Game ? "" : "the game does not start with its \"game\" line";
    if (events.size() == 1) return next == Kind::Deck ? "" : "the \"game\" line is not followed by the deck";
    if (has(Kind::End)) return "a line follows the end";
    switch (next) {
    case Kind::Game:
    case Kind::Deck: return "a second deal inside one game";
    case Kind::BidStart: return has(Kind::BidStart) ? "the bidding starts twice" : "";
    // The conditional binds more loosely than ||, so both tests choose the message: a bid needs a
    // bidStart before it and no boss yet. In bidStart, bid, boss, bid, the last one is refused.
    case Kind::Bid: return !has(Kind::BidStart) || has(Kind::Boss) ? "a bid outside the bidding" : "";
    case Kind::Boss: return !has(Kind::BidStart) || has(Kind::Boss) ? "a landlord outside the bidding" : "";
    case Kind::Play:
    case Kind::Pass:
    case Kind::End: return has(Kind::Boss) ? "" : "a play before the landlord is known";
    case Kind::Prop: return "";
    }
    return "";
}

}  // namespace

std::string headerLine(const Header& h) {
    std::string out;
    appendHeaderLine(h, out);
    return out;
}

// Written by hand, as the game log's lines are (table/GameLog.cpp): fixed keys, numbers and a
// list of small numbers make the compact JSON a JSON writer would, once a game.
void appendHeaderLine(const Header& h, std::string& out) {
    // Room for the fixed text, three numbers and every prop at their longest.
    const size_t from = out.size();
    // An int takes at most 11 characters, so 24 for each prop leaves room for separators. With two
    // props, 128 + 48 = 176 bytes are added for the cursor to write into.
    out.resize(from + 128 + 24 * h.props.size());
    // The pointer is taken after the resize, which may move the string's buffer; `out` must not
    // grow again while the cursor is in use.
    engine::TextCursor w(out.data() + from);
    w.text(R"({"event":"record","format":)");
    w.number(h.format);
    w.text(R"(,"date":)");
    w.number(h.date);
    w.text(R"(,"level":)");
    w.number(h.level);
    if (h.replay) w.text(R"(,"replay":true,"props":)");
    else w.text(R"(,"replay":false,"props":)");
    w.numbers(h.props.data(), h.props.data() + h.props.size());
    w.text("}\n");
    // Cuts off the unused room. The size is measured from the start of `out`, so text that was
    // there before the header is kept.
    out.resize(w.size(out.data()));
}

// The pointer leads into `events` and is good only until that vector changes.
const Event* Game::find(Kind kind) const {
    for (const Event& e : events)
        if (e.kind == kind) return &e;
    return nullptr;
}

int Game::landlord() const {
    const Event* boss = find(Kind::Boss);
    return boss ? boss->seat : -1;
}

// Clears the events, header and text of `out` first but leaves `number` to the caller. On failure
// `out` may hold the lines accepted before the fault, so use it only when the result is true.
ReadResult read(std::string_view text, Game& out) {
    out.events.clear();
    out.header = Header{};
    out.text = std::string(text);
    ReadResult result;
    auto damaged = [&](int line, const std::string& why) {
        result.problem = ReadProblem::Damaged;
        result.why = "line " + std::to_string(line) + ": " + why;
        return result;
    };
    if (text.empty()) return damaged(1, "nothing stored");
    if (text.back() != '\n') return damaged(1, "the text does not end a line");
    simdjson::dom::parser parser;
    size_t at = 0;
    for (int line = 1; at < text.size(); ++line) {
        // The check for a final newline above guarantees a match here, so `end` is never npos. For
        // "ab\ncd\n" the lines end at 2 and 5, and `at` goes 0, 3, 6, which ends the loop. An
        // empty line fails as JSON.
        const size_t end = text.find('\n', at);
        const std::string_view body = text.substr(at, end - at);
        at = end + 1;
        element doc;
        simdjson::dom::object object;
        if (parser.parse(body.data(), body.size()).get(doc) != simdjson::SUCCESS ||
            doc.get_object().get(object) != simdjson::SUCCESS)
            return damaged(line, "not a JSON object");
        Fields f(doc);
        const std::string_view name = f.text("event");
        if (!f.fault().empty()) return damaged(line, f.fault());
        if (line == 1) {
            if (name != "record") return damaged(line, "not a record's first line");
            out.header.format = static_cast<int>(f.integer("format", 0, 2'000'000'000));
            // A missing format reads as 0, so without the fault test it would pass for another
            // format instead of damage. The return comes before the other header fields are read,
            // since those are checked by this format's rules.
            if (f.fault().empty() && out.header.format != kFormat) {
                result.problem = ReadProblem::OtherFormat;
                result.why = "written in format " + std::to_string(out.header.format) + " by another version of the game";
                return result;
            }
            out.header.date = f.integer("date", 0, kMaxTime);
            out.header.level = f.small("level", 0, 2);
            out.header.replay = f.boolean("replay");
            out.header.props = f.list("props", 0, 7, 0, 8);
            if (!f.fault().empty()) return damaged(line, f.fault());
            continue;
        }
        Kind kind;
        if (!kindOf(name, kind)) return damaged(line, "an event of no known kind (\"" + std::string(name) + "\")");
        // Order is judged before the fields, so a misplaced line is reported as such even when its
        // fields are wrong too.
        if (std::string why = misplaced(out.events, kind); !why.empty()) return damaged(line, why);
        Event e;
        if (std::string why = readEvent(f, kind, e); !why.empty()) return damaged(line, why);
        if (kind == Kind::End) {
            simdjson::dom::element profile;
            if (doc["profile"].get(profile) != simdjson::SUCCESS || !profile.is_object())
                return damaged(line, "no \"profile\" figures");
            // The figures sit in a nested object, so they get their own Fields with its own fault,
            // which is named with a "profile: " prefix.
            Fields p(profile);
            e.score = p.integer("score", -kBig, kBig);
            e.gold = p.integer("gold", -kBig, kBig);
            e.win = p.integer("win", 0, kBig);
            e.lose = p.integer("lose", 0, kBig);
            if (!p.fault().empty()) return damaged(line, "profile: " + p.fault());
        }
        out.events.push_back(std::move(e));
    }
    // misplaced() lets only game and then deck come first, so two events prove a complete deal. A
    // missing end is no fault here, as a game in progress has none; callers that need one ask
    // ended().
    if (out.events.size() < 2) return damaged(2, "no deal");
    return result;
}

}  // namespace record
