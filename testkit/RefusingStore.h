#pragma once
// A profile on disk whose file refuses every write while `hold()` is in force, as when another
// program holds the file's lock: the store keeps what the game writes and writes it later. It
// is the current store while it lives.

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Store.h"

namespace testkit {

class RefusingStore {
public:
    RefusingStore() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ddz-refusing-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) m_dir = tmpl;
        auto opened = engine::Store::openFolder(m_dir);
        store = std::move(opened.store);
        if (store) engine::Store::setCurrent(store.get());
    }
    ~RefusingStore() {
        release();
        engine::Store::setCurrent(nullptr);
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    RefusingStore(const RefusingStore&) = delete;
    RefusingStore& operator=(const RefusingStore&) = delete;

    // Takes the file's write lock on a connection of its own.
    bool hold() {
        if (sqlite3_open(file().c_str(), &m_other) != SQLITE_OK) return false;
        return sqlite3_exec(m_other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    void release() {
        if (!m_other) return;
        sqlite3_exec(m_other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_other);
        m_other = nullptr;
    }
    std::string file() const { return m_dir + "/" + engine::Store::fileName(); }
    // The integer stored in the file itself for `key`, or `missing`.
    int64_t inFile(const char* key, int64_t missing = -1) const {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
        const int64_t v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : missing;
        sqlite3_finalize(st);
        sqlite3_close(db);
        return v;
    }

    std::unique_ptr<engine::Store> store;

private:
    std::string m_dir;
    sqlite3* m_other = nullptr;
};

}  // namespace testkit
