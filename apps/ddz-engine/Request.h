#pragma once
// Reading the fields of one console request, strictly.
//
// A Request wraps the parsed request object. Every reader checks presence, JSON type and
// range; on the first fault it records one error line and returns false, the op stops and the
// console answers with that error. Readers never touch a value of the wrong type.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <simdjson.h>

#include "ai/Person.h"
#include "rules/Card.h"
#include "rules/PokeList.h"

namespace console {

using JsonValue = simdjson::dom::element;
using JsonObject = simdjson::dom::object;

// A neighbouring seat built from a seat view {"id", "count"}: the computer leads read only its
// id and its number of cards, so its hand is `count` placeholder cards.
struct SeatView {
    Person person;
    PokeList hand;  // person.pokes points here, so a view is never copied

    SeatView() = default;
    SeatView(const SeatView&) = delete;
    SeatView& operator=(const SeatView&) = delete;
};

class Request {
public:
    explicit Request(JsonObject object) : m_object(object) {}
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    bool failed() const { return !m_error.empty(); }
    const std::string& error() const { return m_error; }
    // Records the fault (the first one only) and returns false.
    bool fail(std::string message);

    // A signed 32-bit integer.
    [[nodiscard]] bool int32(const char* name, int& out);
    // A signed 32-bit integer that may be absent or null; `present` tells which.
    [[nodiscard]] bool optionalInt32(const char* name, int& out, bool& present);
    // A signed 64-bit integer that may be absent or null.
    [[nodiscard]] bool optionalInt64(const char* name, int64_t& out, bool& present);
    // One card code, 0..53.
    [[nodiscard]] bool cardCode(const char* name, int& out);
    // A card list, in the order given.
    [[nodiscard]] bool cards(const char* name, PokeList& out);
    // A card list that may be absent or null (then empty); `present` tells which.
    [[nodiscard]] bool optionalCards(const char* name, PokeList& out, bool& present);
    // A card list sorted into hand order.
    [[nodiscard]] bool hand(const char* name, PokeList& out);
    // Exactly three card lists, each sorted into hand order.
    [[nodiscard]] bool hands(const char* name, PokeList (&out)[3]);
    // A list of at most `limit` card lists, each in the order given (an empty list allowed).
    [[nodiscard]] bool cardLists(const char* name, std::vector<PokeList>& out, std::size_t limit);
    // A play to beat {"seat", "cards"}; with `seatLimit` the seat must be 0..seatLimit - 1.
    [[nodiscard]] bool play(const char* name, Card& out, int seatLimit = 0);
    // A play to beat, or null (`present` false): leading.
    [[nodiscard]] bool playOrNull(const char* name, Card& out, bool& present);
    // A seat view {"id", "count"}; the count is 0..20, what a seat can hold.
    [[nodiscard]] bool seat(const char* name, SeatView& out);

private:
    // The member, or false with "missing field" recorded.
    bool member(JsonObject object, std::string_view parent, const char* name, JsonValue& out);
    bool readInt32(JsonValue v, std::string_view parent, const char* name, int& out);
    bool readCards(JsonValue v, std::string_view parent, const char* name, PokeList& out);
    bool readPlay(JsonValue v, const char* name, Card& out, int seatLimit);
    bool readObject(JsonValue v, const char* name, JsonObject& out);

    JsonObject m_object;
    std::string m_error;
};

// The first member name that appears twice in the object (the one whose first appearance
// comes first); empty when the names are unique. Costs time linear in the object's size.
std::string_view duplicateKey(JsonObject object);

}  // namespace console
