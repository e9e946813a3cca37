#pragma once
// Reading XML property lists: the dictionary files of the text table and the sprite atlases.
// A property list is one value: a string, integer, real, boolean, date, data blob, array or
// dictionary. Dictionaries keep their keys in file order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class PlistValue;

// Key/value pairs in file order. A key that appears twice keeps its first place and its last
// value, so a lookup sees what a later line of the file says.
class PlistDict {
public:
    const PlistValue* find(std::string_view key) const;
    // Adds or replaces.
    void set(std::string key, PlistValue value);

    size_t size() const { return m_keys.size(); }
    bool empty() const { return m_keys.empty(); }
    const std::string& keyAt(size_t i) const { return m_keys[i]; }
    const PlistValue& valueAt(size_t i) const;

private:
    std::vector<std::string> m_keys;
    std::vector<PlistValue> m_values;
};

using PlistArray = std::vector<PlistValue>;

class PlistValue {
public:
    enum class Type { String, Integer, Real, Boolean, Date, Data, Array, Dict };

    // Dates and data blobs are kept as the text of the file (ISO 8601, base64 without
    // whitespace); nothing in the game needs them decoded.
    struct Date { std::string text; };
    struct Data { std::string base64; };

    PlistValue() : m_v(std::string()) {}
    PlistValue(std::string s) : m_v(std::move(s)) {}
    PlistValue(const char* s) : m_v(std::string(s)) {}
    PlistValue(int64_t i) : m_v(i) {}
    PlistValue(int i) : m_v(int64_t{i}) {}
    PlistValue(double d) : m_v(d) {}
    PlistValue(bool b) : m_v(b) {}
    PlistValue(Date d) : m_v(std::move(d)) {}
    PlistValue(Data d) : m_v(std::move(d)) {}
    PlistValue(PlistArray a) : m_v(std::move(a)) {}
    PlistValue(PlistDict d) : m_v(std::move(d)) {}

    Type type() const { return static_cast<Type>(m_v.index()); }

    // Each accessor gives null / nothing when the value is of another type.
    const std::string* asString() const { return std::get_if<std::string>(&m_v); }
    std::optional<int64_t> asInteger() const;
    std::optional<double> asReal() const;  // integers convert
    std::optional<bool> asBool() const;
    const Date* asDate() const { return std::get_if<Date>(&m_v); }
    const Data* asData() const { return std::get_if<Data>(&m_v); }
    const PlistArray* asArray() const { return std::get_if<PlistArray>(&m_v); }
    const PlistDict* asDict() const { return std::get_if<PlistDict>(&m_v); }

private:
    std::variant<std::string, int64_t, double, bool, Date, Data, PlistArray, PlistDict> m_v;
};

struct [[nodiscard]] PlistResult {
    std::optional<PlistValue> value;  // set on success
    std::string error;                // why it failed: file, place and cause

    explicit operator bool() const { return value.has_value(); }
};

// Parses the text of a property list. `origin` names it in error messages.
[[nodiscard]] PlistResult parsePropertyList(std::string_view text, std::string_view origin = "<text>");

// Reads a property list through the resource search paths. Failures are also logged.
[[nodiscard]] PlistResult loadPropertyList(const std::string& path);

}  // namespace engine
