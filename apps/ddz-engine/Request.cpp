/*
 * Turns the members of one parsed JSON object into checked C++ values. A public reader looks its
 * member up, then passes the element to a private read function, which tests the type before it
 * takes the value. A failed step stores its message through `fail` and returns false, so calls are
 * chained with && and the false travels straight up to the op. An output may be partly filled by
 * then and is meaningful only after true. Nested objects are also searched for repeated names, by
 * pairs or by hash table depending on their size.
 */
#include "apps/ddz-engine/Request.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "rules/AIUtil.h"

namespace console {
namespace {

using simdjson::dom::element_type;

// With parent "lead" and name "seat" the result is "lead.seat" inside one pair of quotes; an empty
// parent leaves out the dot.
std::string quoted(std::string_view parent, const char* name) {
    std::string s = "\"";
    if (!parent.empty()) {
        s += parent;
        s += '.';
    }
    s += name;
    s += '"';
    return s;
}

// simdjson reports UINT64 only for integers above the int64 maximum, so both types must count as
// integers. A number written as 1.0 is a double and is refused.
bool isInteger(JsonValue v) { return v.type() == element_type::INT64 || v.type() == element_type::UINT64; }

// The integer as text, for messages; only for INT64 and UINT64 values.
std::string integerText(JsonValue v) {
    // value_unsafe skips the error check, so the type must be tested before each call.
    if (v.type() == element_type::INT64) return std::to_string(int64_t(v.get_int64().value_unsafe()));
    return std::to_string(uint64_t(v.get_uint64().value_unsafe()));
}

// The value when it is an int64 in [lo, hi].
bool inRange(JsonValue v, int64_t lo, int64_t hi, int64_t& out) {
    // A UINT64 value is larger than any int64 bound, so it is out of range without a comparison.
    // `out` is written before the bounds are tested; use it only after true.
    if (v.type() != element_type::INT64) return false;
    out = v.get_int64().value_unsafe();
    return out >= lo && out <= hi;
}

// __extension__ keeps pedantic builds from warning about the non-standard 128-bit type.
__extension__ using Uint128 = unsigned __int128;

// A hash of a member name: the bytes as a polynomial modulo 2^61 - 1 at a random point.
uint64_t nameHash(std::string_view name) {
    constexpr uint64_t kPrime = (uint64_t{1} << 61) - 1;
    // The base lies in 256..kPrime - 1, and the static is initialised once, so equal names hash
    // alike for the whole process.
    static const uint64_t base = [] {
        std::random_device device;
        return ((uint64_t{device()} << 32 | device()) % (kPrime - 256)) + 256;
    }();
    // Since 2^61 is 1 modulo the prime, the bits above the low 61 can simply be added to them:
    // 2^61 + 5 splits into 5 and 1 and gives 6. Both factors must be below kPrime; then one
    // subtraction completes the reduction.
    const auto mulmod = [](uint64_t a, uint64_t b) {
        const Uint128 product = static_cast<Uint128>(a) * b;
        const uint64_t folded = static_cast<uint64_t>(product & kPrime) + static_cast<uint64_t>(product >> 61);
        return folded >= kPrime ? folded - kPrime : folded;
    };
    uint64_t h = name.size();
    for (const char c : name) {
        // The 1 added to each byte makes a zero byte count too. The sum stays below kPrime + 256,
        // so a single subtraction restores h < kPrime, which the next mulmod needs.
        h = mulmod(h, base) + static_cast<unsigned char>(c) + 1;
        if (h >= kPrime) h -= kPrime;
    }
    // Mix the high bits down: the table takes the low ones.
    return h ^ (h >> 29) ^ (h >> 43);
}

}  // namespace

std::string_view duplicateKey(JsonObject object) {
    // Small objects, the usual requests: compare every pair.
    constexpr std::size_t kPairwise = 16;
    if (object.size() <= kPairwise) {
        std::string_view names[kPairwise];
        std::size_t n = 0;
        for (const auto field : object) names[n++] = field.key;
        // The outer loop follows first appearances: for b, a, a, b it returns b, although the
        // second a comes before the second b.
        for (std::size_t j = 0; j < n; ++j)
            for (std::size_t k = j + 1; k < n; ++k)
                if (names[j] == names[k]) return names[j];
        return {};
    }
    // Large objects: a hash table of the names, so that the cost stays linear however many
    // members a line holds. The hash is a polynomial in a base drawn at random once per
    // process, so no line can be made to collide on purpose. Of the repeated names, the one
    // whose first appearance comes first is reported.
    thread_local std::vector<std::string_view> names;
    thread_local std::vector<uint32_t> slots;  // 1 + index into names; 0 is empty
    // The vectors keep their memory between calls on a thread, but the old views may point into a
    // document that is gone, so they are dropped first.
    names.clear();
    for (const auto field : object) names.push_back(field.key);
    // A power of two lets a mask replace the modulo, and at least half the slots stay empty, so
    // every probe ends. 40 names need 80 slots and get 128.
    std::size_t capacity = 64;
    while (capacity < 2 * names.size()) capacity *= 2;
    slots.assign(capacity, 0);
    std::size_t best = SIZE_MAX;
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t slot = nameHash(names[i]) & (capacity - 1);; slot = (slot + 1) & (capacity - 1)) {
            if (slots[slot] == 0) {
                slots[slot] = static_cast<uint32_t>(i + 1);
                break;
            }
            // Different names can meet in one slot, so the text decides. A repeat is not inserted,
            // so the slot keeps the first appearance: for names starting a, b, b, a, best becomes
            // 1, then 0.
            const std::size_t first = slots[slot] - 1;
            if (names[first] == names[i]) {
                best = std::min(best, first);
                break;
            }
        }
    }
    return best == SIZE_MAX ? std::string_view{} : names[best];
}

// The message must not be empty, because failed() tests the stored text.
bool Request::fail(std::string message) {
    if (m_error.empty()) m_error = std::move(message);
    return false;
}

// A null member counts as present here, so a required integer given as null is reported as having
// the wrong type, not as missing.
bool Request::member(JsonObject object, std::string_view parent, const char* name, JsonValue& out) {
    if (object.at_key(name).get(out) != simdjson::SUCCESS)
        return fail("missing field " + quoted(parent, name));
    return true;
}

// 3000000000 gets the range message and 1.5 the type message; `out` changes only on success.
bool Request::readInt32(JsonValue v, std::string_view parent, const char* name, int& out) {
    int64_t value = 0;
    if (inRange(v, INT32_MIN, INT32_MAX, value)) {
        out = static_cast<int>(value);
        return true;
    }
    if (isInteger(v)) return fail("field " + quoted(parent, name) + " is outside the 32-bit integer range");
    return fail("field " + quoted(parent, name) + " must be an integer");
}

bool Request::readCards(JsonValue v, std::string_view parent, const char* name, PokeList& out) {
    simdjson::dom::array list;
    if (v.get_array().get(list) != simdjson::SUCCESS)
        return fail("field " + quoted(parent, name) + " must be a list of card codes");
    // The length is tested before anything is copied, so `out` receives at most kMaxHand cards.
    const std::size_t size = list.size();
    if (size > static_cast<std::size_t>(kMaxHand))
        return fail("field " + quoted(parent, name) + " holds " + std::to_string(size) + " cards, more than 20");
    out.clear();
    // One bit per card code: the first 5 sets bit 5, the second finds it set. The range test must
    // come before the shift, which is undefined for a negative count or one of 64 and more.
    uint64_t seen = 0;
    for (const JsonValue card : list) {
        if (!isInteger(card)) return fail("field " + quoted(parent, name) + " holds a value that is not an integer");
        int64_t code = 0;
        if (!inRange(card, 0, 53, code)) return fail("card code " + integerText(card) + " is outside 0..53");
        const uint64_t bit = uint64_t{1} << code;
        if (seen & bit) return fail("card " + std::to_string(code) + " appears twice in " + quoted(parent, name));
        seen |= bit;
        out.push_back(static_cast<int>(code));
    }
    return true;
}

// Repeated names are refused because at_key returns the first match and would silently ignore the
// later one.
bool Request::readObject(JsonValue v, const char* name, JsonObject& out) {
    if (v.get_object().get(out) != simdjson::SUCCESS) return fail("field " + quoted({}, name) + " must be an object");
    const std::string_view dup = duplicateKey(out);
    if (!dup.empty()) return fail("field " + quoted(name, std::string(dup).c_str()) + " appears twice");
    return true;
}

// A seatLimit of 0 switches the seat check off; 3 allows seats 0..2.
bool Request::readPlay(JsonValue v, const char* name, Card& out, int seatLimit) {
    JsonObject play;
    if (!readObject(v, name, play)) return false;
    JsonValue seat;
    if (!member(play, name, "seat", seat) || !readInt32(seat, name, "seat", out.personID)) return false;
    if (seatLimit > 0 && (out.personID < 0 || out.personID >= seatLimit))
        return fail("field " + quoted(name, "seat") + " must be a seat id 0.." + std::to_string(seatLimit - 1));
    JsonValue cardList;
    return member(play, name, "cards", cardList) && readCards(cardList, name, "cards", out.pokes);
}

bool Request::int32(const char* name, int& out) {
    JsonValue v;
    return member(m_object, {}, name, v) && readInt32(v, {}, name, out);
}

// When the member is absent or null `out` is left alone, so a default set by the caller survives.
// A wrong type still sets `present` and then fails.
bool Request::optionalInt32(const char* name, int& out, bool& present) {
    JsonValue v;
    present = m_object.at_key(name).get(v) == simdjson::SUCCESS && !v.is_null();
    return !present || readInt32(v, {}, name, out);
}

bool Request::optionalInt64(const char* name, int64_t& out, bool& present) {
    JsonValue v;
    present = m_object.at_key(name).get(v) == simdjson::SUCCESS && !v.is_null();
    if (!present) return true;
    if (v.type() == element_type::INT64) {
        out = v.get_int64().value_unsafe();
        return true;
    }
    if (v.type() == element_type::UINT64)
        return fail("field " + quoted({}, name) + " is outside the 64-bit integer range");
    return fail("field " + quoted({}, name) + " must be an integer");
}

bool Request::cardCode(const char* name, int& out) {
    JsonValue v;
    if (!member(m_object, {}, name, v)) return false;
    if (!isInteger(v)) return fail("field " + quoted({}, name) + " must be an integer");
    int64_t code = 0;
    if (!inRange(v, 0, 53, code)) return fail("card code " + integerText(v) + " is outside 0..53");
    out = static_cast<int>(code);
    return true;
}

bool Request::cards(const char* name, PokeList& out) {
    JsonValue v;
    return member(m_object, {}, name, v) && readCards(v, {}, name, out);
}

// Clearing first ensures that an absent list does not leave old cards in `out`.
bool Request::optionalCards(const char* name, PokeList& out, bool& present) {
    JsonValue v;
    present = m_object.at_key(name).get(v) == simdjson::SUCCESS && !v.is_null();
    out.clear();
    return !present || readCards(v, {}, name, out);
}

bool Request::hand(const char* name, PokeList& out) {
    if (!cards(name, out)) return false;
    AIUtil::sort(out.begin(), out.end());
    return true;
}

// Repeated cards are looked for within each hand, not across the three.
bool Request::hands(const char* name, PokeList (&out)[3]) {
    JsonValue v;
    if (!member(m_object, {}, name, v)) return false;
    simdjson::dom::array list;
    if (v.get_array().get(list) != simdjson::SUCCESS)
        return fail("field " + quoted({}, name) + " must be a list of three hands");
    const std::size_t size = list.size();
    // The exact count also keeps out[i] inside the array.
    if (size != 3)
        return fail("field " + quoted({}, name) + " must hold exactly three hands, not " + std::to_string(size));
    std::size_t i = 0;
    for (const JsonValue hand : list) {
        // The index goes into the name, so a message points to one hand, such as "hands[1]".
        const std::string item = std::string(name) + "[" + std::to_string(i) + "]";
        if (!readCards(hand, {}, item.c_str(), out[i])) return false;
        AIUtil::sort(out[i].begin(), out[i].end());
        ++i;
    }
    return true;
}

bool Request::cardLists(const char* name, std::vector<PokeList>& out, std::size_t limit) {
    JsonValue v;
    if (!member(m_object, {}, name, v)) return false;
    simdjson::dom::array list;
    if (v.get_array().get(list) != simdjson::SUCCESS)
        return fail("field " + quoted({}, name) + " must be a list of card lists");
    if (list.size() > limit)
        return fail("field " + quoted({}, name) + " holds more than " + std::to_string(limit) + " lists");
    out.clear();
    std::size_t i = 0;
    for (const JsonValue cards : list) {
        const std::string item = std::string(name) + "[" + std::to_string(i++) + "]";
        // The list is read in place, so after a failure the last entry may hold only the cards
        // before the bad one.
        out.emplace_back();
        if (!readCards(cards, {}, item.c_str(), out.back())) return false;
    }
    return true;
}

bool Request::play(const char* name, Card& out, int seatLimit) {
    JsonValue v;
    return member(m_object, {}, name, v) && readPlay(v, name, out, seatLimit);
}

// The member itself is required: null means leading, while leaving it out is an error. The seat of
// a play read here is not range-checked.
bool Request::playOrNull(const char* name, Card& out, bool& present) {
    JsonValue v;
    if (!member(m_object, {}, name, v)) return false;
    present = !v.is_null();
    return !present || readPlay(v, name, out, 0);
}

bool Request::seat(const char* name, SeatView& out) {
    JsonValue v;
    JsonObject view;
    if (!member(m_object, {}, name, v) || !readObject(v, name, view)) return false;
    JsonValue id;
    if (!member(view, name, "id", id) || !readInt32(id, name, "id", out.person.id)) return false;
    JsonValue count;
    int n = 0;
    if (!member(view, name, "count", count) || !readInt32(count, name, "count", n)) return false;
    if (n < 0 || n > kMaxHand) return fail("field " + quoted(name, "count") + " must be 0..20");
    out.hand.clear();
    // A count of 3 gives the codes 0, 1, 2; only their number carries meaning.
    for (int code = 0; code < n; ++code) out.hand.push_back(code);
    // The person points at the hand in the same SeatView, so the view must outlive every use of
    // the person.
    out.person.setPokes(&out.hand);
    return true;
}

}  // namespace console
