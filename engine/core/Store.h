#pragma once
// The settings store: typed values by key, kept in one SQLite file in the player's data folder.
//
// Every write is on disk when the call returns (synchronous commits), and a group of writes
// inside transaction() is applied all or nothing, so a process killed at any moment leaves each
// value either old or new. A file that is damaged or is not a store is renamed aside (the log
// says where) and the store starts empty; nothing is overwritten.
//
// When the file cannot take a write (another program holds its lock, the disk is full, an I/O
// error), the game goes on: the value is kept in memory, reads give it, and it is written, with
// whole groups only, at the next write or retry (retryUnsaved(), which the director calls once
// a frame). The log says so once per spell of failures. A program that ends with unsaved()
// changes must say so: they are lost with the process.
//
// Values are read from a copy held in memory, loaded when the store opens. One program at a
// time opens a store file: the open holds a lock on "<file>.lock" beside the real file (a
// store file that is a symbolic link is followed to the file it names), and a second open of the
// same file, from this process or another and through whatever folder or link, is refused
// (InUse) until the first store is destroyed. A file with more than one name (hard links) is
// refused: each name would keep its own journal, and the games played through one would be
// lost to the other. A store whose file or journals this user cannot write is refused at the
// open (ReadOnly), not at the first game's end. While it is open, the store's files are
// protected from the program's own output files (engine/core/Files.h).
//
// Beside the values the store keeps rows (numbered texts, oldest first: the game's records) and
// a draft (the work in progress, line by line, in a file of its own: the game being played);
// see below. The file's schema carries a version (PRAGMA user_version); a file of an earlier
// version is moved forward at the open, in one SQLite transaction that keeps every value, so
// that a process killed during the move leaves the old schema or the new one, never a mix.

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Store;

// Why a store could not be opened; the message in StoreOpenResult::error says it for a player.
enum class StoreProblem {
    None,
    InUse,       // another program (or another store in this one) has this profile open
    ReadOnly,    // the file or its folder cannot be written
    NoSpace,     // the disk is full
    NotAFile,    // the store file is a folder, a device or a link to one
    ManyNames,   // the store file has other names (hard links), each of which would keep its own journal
    NoFolder,    // the folder cannot be made, or is not a folder
    OtherVersion,// made by another version of the game; left untouched
    Failed,      // anything else (an I/O error, a damaged file that cannot be renamed aside)
};

struct [[nodiscard]] StoreOpenResult {
    std::unique_ptr<Store> store;  // set on success
    std::string error;             // why it could not be opened, and what the player can do
    StoreProblem problem = StoreProblem::None;
    std::string setAside;          // a damaged file found there was renamed to this path

    explicit operator bool() const { return store != nullptr; }
};

class Store {
public:
    // The store file in `folder`, created with the folder if missing.
    static StoreOpenResult openFolder(const std::string& folder);
    // The store in the player's data folder: $XDG_DATA_HOME/<application>, else
    // ~/.local/share/<application> (engine/core/AppInfo.h names the application).
    static StoreOpenResult openDefault();
    // A store that lives only in this process (self-play and tests without a profile).
    static std::unique_ptr<Store> inMemory();

    // The player's data folder, or empty when neither XDG_DATA_HOME nor HOME is usable.
    static std::string defaultFolder();
    // The store's file in its folder: the application's name with ".db" (engine/core/AppInfo.h).
    static std::string fileName();
    // The version of the schema this store writes; files of version 1 are moved forward.
    static constexpr int kSchemaVersion = 2;
    // The files of a store whose file is `file`: the file, its journals, its lock, the draft
    // ("-draft") and the journal of purchases the profile keeps beside it ("-purchases").
    static std::vector<std::string> filesOf(const std::string& file);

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

    // Writes return false when the value is refused (a float that is not finite, a write into
    // a group that already failed); the value read afterwards is then the old one, and inside a
    // transaction the whole group rolls back. A value that the file cannot take now is not
    // refused: it is kept and written later (see unsaved()).
    bool setBool(std::string_view key, bool value);
    bool setInt(std::string_view key, int64_t value);
    bool setFloat(std::string_view key, float value);
    bool remove(std::string_view key);

    // Runs `body` as one all-or-nothing group of writes. `body` may return bool: false rolls the
    // group back. Returns false when the group was rolled back; true when it was kept, written
    // to the file at once or, when the file cannot take it now, later and whole. The body
    // always runs. Nested calls join the outer group (a rollback anywhere rolls back the whole
    // group).
    template <class Body>
    bool transaction(Body&& body) {
        begin();
        if constexpr (std::is_same_v<std::invoke_result_t<Body&>, bool>) {
            if (!body()) m_failed = true;
        } else {
            body();
        }
        return end();
    }

    // Writes what is unsaved (at most once a second while the file refuses writes) and folds
    // the write-ahead log into the main file so that the file alone holds everything. False
    // while changes remain unsaved.
    bool flush();

    // Changes kept in memory that the file has not taken yet (0 in memory and when all is
    // written), and why the last attempt failed.
    // Each row, a drop of rows, an ended draft and a draft the files lack count as one.
    size_t unsaved() const;
    // Whether unsaved() is above 0, answered inline: the director asks once a frame.
    bool anythingUnsaved() const { return hasUnsavedChanges() || draftUnwritten(); }
    const std::string& writeError() const { return m_writeError.empty() ? m_draftError : m_writeError; }
    // Why the last attempt failed, as a kind (InUse, NoSpace, ReadOnly or Failed); None when
    // nothing is unsaved.
    StoreProblem writeProblem() const;
    // Tries to write the unsaved changes, at most once a second; cheap when there are none.
    bool retryUnsaved() { return (!hasUnsavedChanges() && !draftUnwritten()) || retryNow(); }
    // A last attempt before the program ends, waiting up to `waitMs` for a busy file. True when
    // nothing is left unsaved.
    bool finish(int waitMs = 1000);

    bool isPersistent() const { return m_db != nullptr; }
    // The real file (links followed); empty in memory.
    const std::string& path() const { return m_path; }
    // The files that make up the store on disk: the file, its journals and its lock (empty in
    // memory).
    std::vector<std::string> files() const;

    // Low-level form of transaction(): begin() and end() must pair up.
    void begin();
    bool end();
    void markFailed() { m_failed = true; }

    // ---- Rows ------------------------------------------------------------------------------
    // Numbered texts, oldest first. A row's number is larger than every earlier row's and is
    // never given again. Rows are added and dropped in the same all-or-nothing groups as the
    // values and, like them, are read from memory (loaded at the open) and kept in memory and
    // written later, whole groups only, when the file refuses them. The store does not look
    // inside a row.
    struct Row {
        int64_t id;
        std::string text;
    };
    // Adds a row; its number, or 0 when refused (inside a group that already failed).
    int64_t addRow(std::string text);
    // Drops every row numbered below `id`. False when refused, as addRow.
    bool dropRowsBefore(int64_t id);
    const std::deque<Row>& rows() const { return m_rows; }

    // ---- The draft ---------------------------------------------------------------------------
    // Text the program keeps as it goes, line by line, so that a process killed at any moment
    // finds it again at the next open (the game being played). It lives in a file of its own
    // beside the store ("ddz.db-draft") and is not part of the groups: every addToDraft puts
    // its lines into that file at once (into its pages mapped in memory, or with a write),
    // without syncing it to the disk. A line is therefore kept through a kill of the process as
    // soon as the call returns (the system has it), but a crash of the system or a power cut
    // may lose the latest calls' lines; the store's file is never at risk, and the lines of a
    // call written in part are dropped at the next open, never read.
    //
    // A draft ends with the group of writes that stores what it became: endDraft() inside
    // transaction(). Once that group is in the file the draft is gone, at whatever moment the
    // process is killed afterwards; a draft whose group was never written (the process killed
    // before, or the file refusing it) is still there at the next open. The draft file reserves
    // room on the disk for many games at the open, so a disk that fills does not stop it; a
    // line it cannot take (a draft that outgrew that room on a full disk) is kept in memory and
    // written at the next addToDraft or retryUnsaved(), and counts as unsaved meanwhile.
    //
    // The current draft: its lines, each ending in '\n'; empty when there is none. At the open,
    // what an earlier run left unended.
    const std::string& draft() const { return m_draft; }
    // Drops the current draft (it is not ended: nothing is stored for it) and starts a new,
    // empty one.
    void startDraft();
    // Appends whole lines, each ending in '\n'. False (and nothing added) for text that is not
    // whole lines.
    bool addToDraft(std::string_view lines);
    // Ends the current draft with the group it is called in (outside a group: alone, at once).
    // A group that rolls back keeps the draft.
    void endDraft();

private:
    enum class Kind : char { Bool = 'b', Int = 'i', Float = 'f' };
    struct Entry {
        Kind kind;
        int64_t i;  // bools and ints
        double f;   // floats
    };
    // The keys are short names, looked up several times a game: hashed eight bytes at a time
    // (the last eight overlapping the ones before), mixed by multiplication, in place of the
    // library's byte-wise hash. Nothing depends on the order of the map. Not noexcept: the map
    // then keeps each key's hash beside it, which the bare game's lookups gain from.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view k) const {
            const size_t n = k.size();
            const char* p = k.data();
            uint64_t h = (n + 1) * 0x9E3779B97F4A7C15ull;
            if (n < 8) {
                uint64_t x = 0;
                for (size_t i = 0; i < n; ++i) x |= uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
                h ^= x;
            } else {
                for (size_t i = 0; i + 8 < n; i += 8) h = (h ^ load8(p + i)) * 0xff51afd7ed558ccdull;
                h ^= load8(p + n - 8);
            }
            h *= 0xc4ceb9fe1a85ec53ull;
            return static_cast<size_t>(h ^ (h >> 29));
        }
        static uint64_t load8(const char* p) noexcept {
            uint64_t x;
            std::memcpy(&x, p, 8);
            return x;
        }
    };
    using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

    Store() = default;
    const Entry* find(std::string_view key) const;
    bool change(std::string_view key, const Entry* e);  // null removes
    bool exec(const char* sql);
    bool loadAll();
    void remember(std::string_view key);
    // Marks the key's value in memory as to be written.
    void keep(const std::string& key);
    bool landUnsaved(bool force);
    bool writeAll();
    bool hasUnsavedChanges() const {
        return !m_unsaved.empty() || m_firstUnsavedRow != INT64_MAX || m_dropUnsaved || m_endedUnsaved;
    }
    bool draftUnwritten() const {
        return m_draftFd >= 0 && m_draftSerial != 0 && (m_draftHeaderStale || m_draftOnFile < m_draft.size());
    }
    bool retryNow();
    bool loadRows();
    bool loadDraft(std::string& error, StoreProblem& problem);
    // Writes what the draft file lacks; false when it refuses.
    bool writeDraft();
    void rollBackRows();

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    std::string m_path;
    int m_lockFd = -1;
    Map m_values;
    // Old values of the keys the open transaction changed (none: absent), for rollback.
    std::vector<std::pair<std::string, std::optional<Entry>>> m_undo;
    int m_depth = 0;
    bool m_failed = false;
    // Keys whose value in memory the file does not hold yet.
    std::unordered_set<std::string> m_unsaved;
    std::string m_writeError;
    StoreProblem m_writeProblem = StoreProblem::None;
    int64_t m_lastAttemptUs = 0;  // real time of the last failed attempt

    // Rows, the slot of each in the file, the slots free for the next rows, and what the file
    // lacks: every row from m_firstUnsavedRow on, and the mark of the rows dropped.
    std::deque<Row> m_rows;
    std::deque<int64_t> m_slots;
    std::vector<int64_t> m_freeSlots;
    int64_t m_nextSlot = 1;
    int64_t m_nextRowId = 1;
    int64_t m_firstUnsavedRow = INT64_MAX;
    int64_t m_dropBelow = 0;
    bool m_dropUnsaved = false;
    // The open group's changes to the rows, for rollback: the first number it gave, the rows it
    // dropped (oldest first) and the drop mark before it.
    int64_t m_groupFirstRow = 0;
    std::vector<std::pair<Row, int64_t>> m_groupDropped;
    int64_t m_groupDropBelow = 0;
    std::vector<int64_t> m_groupFreeSlots;
    int64_t m_groupNextSlot = 1;
    sqlite3_stmt* m_insertRow = nullptr;

    // The draft. Its file starts with a header that names the draft's serial; then each write
    // of lines is one chunk, the lines and a trailer that names the serial, the length of the
    // draft's lines with them and a check of the chunk. A chunk counts only with its trailer,
    // so a chunk written in part (or left from an earlier, longer draft) is never read, and
    // the file is never truncated. The store's file records the serial of the last draft ended
    // (a mark among the values): a draft whose serial is not above it is over.
    std::string m_draft;
    size_t m_draftOnFile = 0;         // bytes of m_draft in chunks the file holds whole
    size_t m_draftFileEnd = 0;        // where the next chunk goes
    bool m_draftHeaderStale = false;  // the file's header names another draft than this one
    // The file mapped into memory, its room reserved on the disk: a step is then a copy into
    // the system's own pages, no call at all. Null when the file system cannot reserve room or
    // map the file, or the draft outgrew it; the draft is then written with pwrite.
    char* m_draftMap = nullptr;
    size_t m_draftMapSize = 0;
    void mapDraft(size_t size);
    void unmapDraft();
    bool putDraft(std::string_view bytes, std::string_view last, size_t at, int& error);
    int m_draftFd = -1;
    int64_t m_draftSerial = 0;     // the current draft's, 0 when none was started
    int64_t m_nextDraftSerial = 1;
    int64_t m_endedDraft = 0;      // the serial of the last ended draft, as kept in memory
    bool m_endedUnsaved = false;   // the file lacks m_endedDraft
    // The open group ended the draft: what it was, to put back on rollback.
    bool m_groupEndedDraft = false;
    std::string m_groupDraft;
    int64_t m_groupEndedBefore = 0;
    std::string m_draftError;
    StoreProblem m_draftProblem = StoreProblem::None;

    friend struct StoreOpener;
};

}  // namespace engine
