#pragma once
// Display texts from the text table "res/strings.xml" (a property list whose root dictionary
// maps text keys to texts). The table is read once, on first use, and kept.

#include <cstdint>
#include <string>
#include <string_view>

class StringUtil {
public:
    StringUtil() = delete;

    // The text under `key`; empty when the key or the whole table is missing (the log says
    // which). Returned by value so that it stays valid whatever happens to the table.
    static std::string getString(const char* key);
    static std::string getString(const std::string& key) { return getString(key.c_str()); }

    // The text with its first "%d" replaced by `value`. Texts of the table are content, never
    // formats: only this one placeholder is understood, and nothing else in them is touched.
    static std::string replaceNumber(std::string_view text, int64_t value);

    // Which file to read (a resource name resolved through the search paths), for tests and
    // tools; setting it forgets the loaded table.
    static void setFile(const std::string& resource);
    // Forgets the loaded table, so that the next lookup reads the file again.
    static void reload();
    static constexpr const char* kDefaultFile = "res/strings.xml";
};
