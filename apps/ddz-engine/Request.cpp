#include "apps/ddz-engine/Request.h"

#include <utility>

#include "rules/AIUtil.h"

namespace console {
namespace {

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

std::string_view nameOf(const JsonValue& v) { return {v.GetString(), v.GetStringLength()}; }

}  // namespace

std::string_view duplicateKey(const JsonValue& object) {
    for (auto a = object.MemberBegin(); a != object.MemberEnd(); ++a)
        for (auto b = a + 1; b != object.MemberEnd(); ++b)
            if (nameOf(a->name) == nameOf(b->name)) return nameOf(a->name);
    return {};
}

bool Request::fail(std::string message) {
    if (m_error.empty()) m_error = std::move(message);
    return false;
}

const JsonValue* Request::member(const JsonValue& object, std::string_view parent,
                                 const char* name) {
    const auto it = object.FindMember(name);
    if (it == object.MemberEnd()) {
        fail("missing field " + quoted(parent, name));
        return nullptr;
    }
    return &it->value;
}

bool Request::readInt32(const JsonValue& v, std::string_view parent, const char* name, int& out) {
    if (v.IsInt()) {
        out = v.GetInt();
        return true;
    }
    if (v.IsInt64() || v.IsUint64())
        return fail("field " + quoted(parent, name) + " is outside the 32-bit integer range");
    return fail("field " + quoted(parent, name) + " must be an integer");
}

bool Request::readCards(const JsonValue& v, std::string_view parent, const char* name,
                        PokeList& out) {
    if (!v.IsArray()) return fail("field " + quoted(parent, name) + " must be a list of card codes");
    if (v.Size() > static_cast<unsigned>(kMaxHand))
        return fail("field " + quoted(parent, name) + " holds " + std::to_string(v.Size()) +
                    " cards, more than 20");
    out.clear();
    uint64_t seen = 0;
    for (const JsonValue& card : v.GetArray()) {
        if (!card.IsNumber() || card.IsDouble())
            return fail("field " + quoted(parent, name) + " holds a value that is not an integer");
        if (!card.IsInt() || card.GetInt() < 0 || card.GetInt() > 53) {
            const std::string code = card.IsInt64() ? std::to_string(card.GetInt64())
                                                    : std::to_string(card.GetUint64());
            return fail("card code " + code + " is outside 0..53");
        }
        const int code = card.GetInt();
        const uint64_t bit = uint64_t{1} << code;
        if (seen & bit)
            return fail("card " + std::to_string(code) + " appears twice in " + quoted(parent, name));
        seen |= bit;
        out.push_back(code);
    }
    return true;
}

bool Request::readObject(const JsonValue& v, const char* name) {
    if (!v.IsObject()) return fail("field " + quoted({}, name) + " must be an object");
    const std::string_view dup = duplicateKey(v);
    if (!dup.empty())
        return fail("field " + quoted(name, std::string(dup).c_str()) + " appears twice");
    return true;
}

bool Request::readPlay(const JsonValue& v, const char* name, Card& out, int seatLimit) {
    if (!readObject(v, name)) return false;
    const JsonValue* seat = member(v, name, "seat");
    if (!seat || !readInt32(*seat, name, "seat", out.personID)) return false;
    if (seatLimit > 0 && (out.personID < 0 || out.personID >= seatLimit))
        return fail("field " + quoted(name, "seat") + " must be a seat id 0.." +
                    std::to_string(seatLimit - 1));
    const JsonValue* cardList = member(v, name, "cards");
    return cardList && readCards(*cardList, name, "cards", out.pokes);
}

bool Request::int32(const char* name, int& out) {
    const JsonValue* v = member(m_object, {}, name);
    return v && readInt32(*v, {}, name, out);
}

bool Request::optionalInt32(const char* name, int& out, bool& present) {
    const auto it = m_object.FindMember(name);
    present = it != m_object.MemberEnd() && !it->value.IsNull();
    return !present || readInt32(it->value, {}, name, out);
}

bool Request::optionalInt64(const char* name, int64_t& out, bool& present) {
    const auto it = m_object.FindMember(name);
    present = it != m_object.MemberEnd() && !it->value.IsNull();
    if (!present) return true;
    if (it->value.IsInt64()) {
        out = it->value.GetInt64();
        return true;
    }
    if (it->value.IsUint64())
        return fail("field " + quoted({}, name) + " is outside the 64-bit integer range");
    return fail("field " + quoted({}, name) + " must be an integer");
}

bool Request::cardCode(const char* name, int& out) {
    const JsonValue* v = member(m_object, {}, name);
    if (!v) return false;
    if (!v->IsNumber() || v->IsDouble()) return fail("field " + quoted({}, name) + " must be an integer");
    if (!v->IsInt() || v->GetInt() < 0 || v->GetInt() > 53) {
        const std::string code = v->IsInt64() ? std::to_string(v->GetInt64())
                                              : std::to_string(v->GetUint64());
        return fail("card code " + code + " is outside 0..53");
    }
    out = v->GetInt();
    return true;
}

bool Request::cards(const char* name, PokeList& out) {
    const JsonValue* v = member(m_object, {}, name);
    return v && readCards(*v, {}, name, out);
}

bool Request::hand(const char* name, PokeList& out) {
    if (!cards(name, out)) return false;
    AIUtil::sort(out.begin(), out.end());
    return true;
}

bool Request::hands(const char* name, PokeList (&out)[3]) {
    const JsonValue* v = member(m_object, {}, name);
    if (!v) return false;
    if (!v->IsArray()) return fail("field " + quoted({}, name) + " must be a list of three hands");
    if (v->Size() != 3)
        return fail("field " + quoted({}, name) + " must hold exactly three hands, not " +
                    std::to_string(v->Size()));
    for (unsigned i = 0; i < 3; ++i) {
        const std::string item = std::string(name) + "[" + std::to_string(i) + "]";
        if (!readCards((*v)[i], {}, item.c_str(), out[i])) return false;
        AIUtil::sort(out[i].begin(), out[i].end());
    }
    return true;
}

bool Request::play(const char* name, Card& out, int seatLimit) {
    const JsonValue* v = member(m_object, {}, name);
    return v && readPlay(*v, name, out, seatLimit);
}

bool Request::playOrNull(const char* name, Card& out, bool& present) {
    const JsonValue* v = member(m_object, {}, name);
    if (!v) return false;
    present = !v->IsNull();
    return !present || readPlay(*v, name, out, 0);
}

bool Request::seat(const char* name, SeatView& out) {
    const JsonValue* v = member(m_object, {}, name);
    if (!v || !readObject(*v, name)) return false;
    const JsonValue* id = member(*v, name, "id");
    if (!id || !readInt32(*id, name, "id", out.person.id)) return false;
    const JsonValue* count = member(*v, name, "count");
    int n = 0;
    if (!count || !readInt32(*count, name, "count", n)) return false;
    if (n < 0 || n > kMaxHand) return fail("field " + quoted(name, "count") + " must be 0..20");
    out.hand.clear();
    for (int code = 0; code < n; ++code) out.hand.push_back(code);
    out.person.setPokes(&out.hand);
    return true;
}

}  // namespace console
