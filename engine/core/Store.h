#pragma once
// The settings store: typed values by key, kept in one SQLite file in the player's data folder.
//
// Every write is on disk when the call returns (synchronous commits), and a group of writes
// inside transaction() is applied all or nothing, so a process killed at any moment leaves each
// value either old or new. A file that is damaged or is not a store is renamed aside (the log
// says where) and the store starts empty; nothing is overwritten.
//
// Values are read from a copy held in memory, loaded when the store opens; the store assumes it
// is the only writer of its file while it is open.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Store;

struct [[nodiscard]] StoreOpenResult {
    std::unique_ptr<Store> store;  // set on success
    std::string error;             // why it could not be opened
    std::string setAside;          // a damaged file found there was renamed to this path

    explicit operator bool() const { return store != nullptr; }
};

class Store {
public:
    // The store file in `folder`, created with the folder if missing.
    static StoreOpenResult openFolder(const std::string& folder);
    // The store in the player's data folder: $XDG_DATA_HOME/ddz, else ~/.local/share/ddz.
    static StoreOpenResult openDefault();
    // A store that lives only in this process (self-play and tests without a profile).
    static std::unique_ptr<Store> inMemory();

    // The player's data folder, or empty when neither XDG_DATA_HOME nor HOME is usable.
    static std::string defaultFolder();
    static constexpr const char* kFileName = "ddz.db";

    // The process-wide store the game reads. Until one is installed it is an in-memory store.
    // The caller keeps the store it installs alive while it is installed; null restores the
    // in-memory one.
    static Store& current();
    static void setCurrent(Store* store);

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Reads give the stored value, converted if it was stored with another type, or the default.
    bool getBool(std::string_view key, bool defaultValue) const;
    int64_t getInt(std::string_view key, int64_t defaultValue) const;
    float getFloat(std::string_view key, float defaultValue) const;
    bool contains(std::string_view key) const;

    // Writes return false when the value could not be stored (the log says why); the value
    // read afterwards is then the old one. Inside a transaction a failed write makes the whole
    // transaction roll back.
    bool setBool(std::string_view key, bool value);
    bool setInt(std::string_view key, int64_t value);
    bool setFloat(std::string_view key, float value);
    bool remove(std::string_view key);

    // Runs `body` as one all-or-nothing group of writes. `body` may return bool: false rolls the
    // group back. Returns true when the group was committed. Nested calls join the outer group
    // (a rollback anywhere rolls back the whole group).
    template <class Body>
    bool transaction(Body&& body) {
        if (!begin()) return false;
        if constexpr (std::is_same_v<std::invoke_result_t<Body&>, bool>) {
            if (!body()) m_failed = true;
        } else {
            body();
        }
        return end();
    }

    // Every write is durable already; this also folds the write-ahead log into the main file
    // so that the file alone holds everything. False if the store has failed.
    bool flush();

    bool isPersistent() const { return m_db != nullptr; }
    const std::string& path() const { return m_path; }  // empty in memory

    // Low-level form of transaction(): begin() and end() must pair up.
    bool begin();
    bool end();
    void markFailed() { m_failed = true; }

private:
    enum class Kind : char { Bool = 'b', Int = 'i', Float = 'f' };
    struct Entry {
        Kind kind;
        int64_t i;  // bools and ints
        double f;   // floats
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view k) const { return std::hash<std::string_view>{}(k); }
    };
    using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

    Store() = default;
    const Entry* find(std::string_view key) const;
    bool write(std::string_view key, const Entry& e);
    bool exec(const char* sql);
    bool loadAll();
    void remember(std::string_view key);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    std::string m_path;
    Map m_values;
    // Old values of the keys the open transaction changed (none: absent), for rollback.
    std::vector<std::pair<std::string, std::optional<Entry>>> m_undo;
    int m_depth = 0;
    bool m_failed = false;

    friend struct StoreOpener;
};

}  // namespace engine
