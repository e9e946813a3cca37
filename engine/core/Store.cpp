#include "engine/core/Store.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "engine/core/AppInfo.h"
#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Marks a SQLite file as ours ("DDZ1"), so that another program's database is never taken over.
constexpr int kApplicationId = 0x44445A31;
constexpr int kSchemaVersion = Store::kSchemaVersion;
// How long a write waits for a file another connection holds, and how often a refused write is
// tried again.
constexpr int kBusyWaitMs = 100;
constexpr int64_t kRetryIntervalUs = 1000000;

bool makeFolders(const std::string& folder, std::string& error) {
    std::string partial;
    size_t pos = 0;
    // Creates each parent in turn: "/a/b" first makes "/a", then "/a/b". The search starts at pos
    // + 1, so the leading slash of an absolute path is skipped.
    while (pos != std::string::npos) {
        pos = folder.find('/', pos + 1);
        partial = folder.substr(0, pos);
        if (partial.empty()) continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create folder " + partial + ": " + std::strerror(errno);
            return false;
        }
    }
    // mkdir() also reports EEXIST when a plain file has that name, so the finished path is checked
    // here.
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = folder + " is not a folder";
        return false;
    }
    return true;
}

// A rename is only durable once the folder itself is synced.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string timeStamp() {
    std::time_t t = static_cast<std::time_t>(gameClock().now().wholeSeconds());
    std::tm tm {};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Renames the file and its journals to an unused "<file>.corrupt-<time>[-n]" name.
std::string setAside(const std::string& folder, const std::string& path) {
    // The names tried are the base, then base-2, base-3 and so on, until neither the file nor a
    // journal of that name exists. An empty result means that the rename failed.
    std::string base = path + ".corrupt-" + timeStamp();
    std::string target = base;
    for (int n = 2; exists(target) || exists(target + "-wal") || exists(target + "-journal"); ++n)
        target = base + "-" + std::to_string(n);
    if (::rename(path.c_str(), target.c_str()) != 0) return {};
    // SQLite finds a journal by the database name plus a suffix. Left behind, an old "-wal" would
    // sit beside the new database under the name that one uses, and the renamed file would lose
    // the commits held in it.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::string from = path + suffix;
        if (exists(from)) ::rename(from.c_str(), (target + suffix).c_str());
    }
    syncFolder(folder);
    return target;
}

// Tells run() what to do next: NotAStore lets it rename the file aside and try once more, while
// Failed leaves the file where it is.
enum class OpenStatus { Ok, NotAStore, Failed };

bool isDamageCode(int rc) {
    // An extended result code keeps its primary code in the low byte: SQLITE_CORRUPT_VTAB is 267,
    // and 267 & 0xff is 11, SQLITE_CORRUPT.
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs a statement that yields at most one row of one column.
int queryOne(sqlite3* db, const char* sql, std::string& text) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            text = t ? reinterpret_cast<const char*>(t) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            text.clear();
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return rc;
}

// The folder's disk has no room left for a store to grow.
bool diskFull(const std::string& folder) {
    struct statvfs vfs {};
    // The limit is 65536 bytes: with 4096-byte blocks, 15 free blocks (61440 bytes) count as full
    // and 16 do not. When statvfs() fails, the disk is taken as not full.
    return ::statvfs(folder.c_str(), &vfs) == 0 && vfs.f_bavail * vfs.f_frsize < 64 * 1024;
}

int64_t steadyMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// What kind of failure a failed write is, for the player's notice.
StoreProblem classifyWriteFailure(int rc, const std::string& folder) {
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return StoreProblem::InUse;
    case SQLITE_FULL: return StoreProblem::NoSpace;
    case SQLITE_READONLY:
    case SQLITE_PERM: return StoreProblem::ReadOnly;
    default: return diskFull(folder) ? StoreProblem::NoSpace : StoreProblem::Failed;
    }
}

// Whose a file is, as the player reads it: "you" or "user NAME".
std::string ownerOf(const struct stat& st) {
    if (st.st_uid == ::geteuid()) return "you";
    struct passwd pw {};
    struct passwd* found = nullptr;
    char buf[1024];
    if (::getpwuid_r(st.st_uid, &pw, buf, sizeof buf, &found) == 0 && found) return std::string("user ") + pw.pw_name;
    return "user " + std::to_string(st.st_uid);
}

// Why this user cannot write `file`, and what to do, or empty when it is missing or writable.
// The effective ids decide, as they do for the writes themselves (the superuser passes).
std::string whyUnwritable(const std::string& file, const char* what, const char* keeps) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0) return {};
    const std::string owner = ownerOf(st);
    if (owner == "you")
        return std::string(what) + " " + file + " is read-only (" + keeps + "): make it writable (chmod u+w " + file +
               "), or use another profile folder";
    return std::string(what) + " " + file + " belongs to " + owner +
           " and cannot be written by you (a run of the game as that user left it, and " + keeps +
           "): run the game once as that user, or make the profile's files yours (chown), or use another profile folder";
}

// What a failed write means for the player, in words.
std::string describeWriteFailure(sqlite3* db, int rc, const std::string& folder) {
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "another program is using the profile file";
    case SQLITE_FULL:
        return "the disk is full";
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return "the profile file cannot be written (read-only)";
    default:
        break;
    }
    if (diskFull(folder)) return "the disk is full";
    std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (int e = db ? sqlite3_system_errno(db) : 0; e != 0) why += std::string(" (") + std::strerror(e) + ")";
    return why;
}

// The columns of the tables, as the store creates them: the values, and the rows. A row lives in
// a slot; a row dropped stays in its slot, below the mark of the rows dropped, until a new row
// takes the slot: adding a row then rewrites the one page of its slot, and dropping rows writes
// nothing but the mark.
constexpr const char* kKvShape = "key:TEXT:1:1,kind:TEXT:1:0,value::1:0";
constexpr const char* kRowsShape = "slot:INTEGER:0:1,id:INTEGER:1:0,text:TEXT:1:0";
constexpr const char* kCreateRows =
    "CREATE TABLE IF NOT EXISTS rows (slot INTEGER PRIMARY KEY, id INTEGER NOT NULL, text TEXT NOT NULL);";
// The store's own marks, kept among the values, where a settlement's page is written anyway;
// the leading control character keeps them apart from every key a caller can give.
constexpr std::string_view kDropMark = "\x01" "rows dropped below";
constexpr std::string_view kEndedMark = "\x01" "draft ended";

// The columns of a table as "name:type:notnull:pk,...", in order.
int tableShape(sqlite3* db, const char* table, std::string& text) {
    const std::string sql = std::string("SELECT group_concat(name || ':' || type || ':' || \"notnull\" || ':' || pk, ',') "
                                        "FROM (SELECT * FROM pragma_table_info('") +
                            table + "') ORDER BY cid)";
    return queryOne(db, sql.c_str(), text);
}

constexpr const char* kDraftSuffix = "-draft";

// The draft file's header, "ddz-draft SERIAL CHECK\n", and each chunk's trailer,
// "#SERIAL LENGTH CHECK\n": numbers in 20 digits, checks as 8 hex digits of a hash of eight
// bytes at a time (the header's over its serial's digits, a trailer's over the chunk's lines).
constexpr size_t kDraftHeaderSize = 40;
constexpr size_t kDraftTrailerSize = 52;
// The room the draft file reserves on the disk, many times a long game's.
constexpr size_t kDraftRoom = 64 * 1024;

uint32_t fnv32(std::string_view text) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size();
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        h = (h ^ word) * 0x100000001B3ull;
        h ^= h >> 29;
    }
    for (; i < text.size(); ++i) h = (h ^ static_cast<unsigned char>(text[i])) * 0x100000001B3ull;
    h ^= h >> 32;
    return static_cast<uint32_t>(h);
}

// `value` in `width` digits, zeros in front. Two digits at a time from a table, and the leading
// zeros in one fill: a chunk's trailer holds forty digits, most of them zeros, at every step.
template <typename Out>
void appendDigits(Out& out, uint64_t value, int width) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char digits[20];
    std::memset(digits, '0', sizeof digits);
    int i = width;
    while (value >= 10 && i >= 2) {
        i -= 2;
        std::memcpy(digits + i, kPairs + 2 * (value % 100), 2);
        value /= 100;
    }
    // A last single digit (or the pair's leading zero, already there).
    if (value > 0 && i >= 1) digits[--i] = static_cast<char>('0' + value % 10);
    out.append(digits, static_cast<size_t>(width));
}

template <typename Out>
void appendHex(Out& out, uint32_t value) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (int shift = 28; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xf];
}

// Reads `width` digits at `at`; false when they are not all digits.
bool readDigits(std::string_view text, size_t at, int width, uint64_t& value) {
    value = 0;
    if (at + static_cast<size_t>(width) > text.size()) return false;
    for (int i = 0; i < width; ++i) {
        const char c = text[at + static_cast<size_t>(i)];
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

std::string draftHeader(int64_t serial) {
    std::string out = "ddz-draft ";
    appendDigits(out, static_cast<uint64_t>(serial), 20);
    out += ' ';
    appendHex(out, fnv32(std::string_view(out).substr(10, 20)));
    out += '\n';
    return out;
}

bool readDraftHeader(std::string_view bytes, int64_t& serial) {
    uint64_t s = 0;
    if (bytes.size() < kDraftHeaderSize || bytes.substr(0, 10) != "ddz-draft " || !readDigits(bytes, 10, 20, s) ||
        bytes[30] != ' ' || bytes[kDraftHeaderSize - 1] != '\n' || s == 0 || s > INT64_MAX)
        return false;
    std::string check;
    appendHex(check, fnv32(bytes.substr(10, 20)));
    if (bytes.substr(31, 8) != check) return false;
    serial = static_cast<int64_t>(s);
    return true;
}

template <typename Out>
void appendTrailer(Out& out, int64_t serial, size_t length, uint32_t check) {
    out += '#';
    appendDigits(out, static_cast<uint64_t>(serial), 20);
    out += ' ';
    appendDigits(out, length, 20);
    out += ' ';
    appendHex(out, check);
    out += '\n';
}

// A trailer's text, built on the stack.
struct TrailerText {
    char text[kDraftTrailerSize];
    size_t size = 0;
    TrailerText& operator+=(char c) {
        text[size++] = c;
        return *this;
    }
    void append(const char* from, size_t n) {
        std::memcpy(text + size, from, n);
        size += n;
    }
};

// Whether `line` (its newline included) is the trailer of `chunk` in draft `serial` whose lines
// come to `length` bytes with it.
bool isTrailer(std::string_view line, int64_t serial, size_t length, std::string_view chunk) {
    if (line.size() != kDraftTrailerSize || line[0] != '#') return false;
    uint64_t s = 0, n = 0;
    if (!readDigits(line, 1, 20, s) || s != static_cast<uint64_t>(serial) || !readDigits(line, 22, 20, n) ||
        n != length)
        return false;
    std::string check;
    appendHex(check, fnv32(chunk));
    return line.substr(43, 8) == check;
}

// What a failed write of the draft file means, in words and as a kind.
std::string describeErrno(int e) {
    switch (e) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "the disk is full";
    case EACCES:
    case EPERM:
    case EROFS: return "the draft file cannot be written (read-only)";
    default: return std::string("the draft file cannot be written (") + std::strerror(e) + ")";
    }
}

StoreProblem classifyErrno(int e) {
    switch (e) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return StoreProblem::NoSpace;
    case EACCES:
    case EPERM:
    case EROFS: return StoreProblem::ReadOnly;
    default: return StoreProblem::Failed;
    }
}

}  // namespace

struct StoreOpener {
    std::string folder;      // as the caller named it
    std::string path;        // the store file in it, as named
    std::string realFolder;  // where the file really is (links followed), set by resolve()
    std::string realPath;
    std::string why;

    StoreProblem problem = StoreProblem::None;

    OpenStatus fail(sqlite3* db, int rc, const std::string& what) {
        if (isDamageCode(rc)) {
            why = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
            return OpenStatus::NotAStore;
        }
        const int primary = rc & 0xff;
        if (primary == SQLITE_FULL || diskFull(realFolder)) {
            problem = StoreProblem::NoSpace;
            why = "the disk that holds it is full; free some space on it, or use a profile folder on another disk";
        } else if (primary == SQLITE_READONLY || primary == SQLITE_PERM || ::access(realFolder.c_str(), W_OK) != 0) {
            problem = StoreProblem::ReadOnly;
            // A journal another run left behind opens for reading only: name it, and keep it.
            why = whyUnwritable(realPath + "-wal", "its journal", "it may hold the latest games");
            if (why.empty()) why = whyUnwritable(realPath + "-shm", "its journal's index", "the journal needs it");
            if (why.empty())
                why = "it cannot be written (read-only); make the file and its folder writable, or use another profile folder";
        } else if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
            problem = StoreProblem::InUse;
            why = "another program is using the file; close it and try again";
        } else {
            problem = StoreProblem::Failed;
            why = what + ": " + describeWriteFailure(db, rc, realFolder);
        }
        return OpenStatus::Failed;
    }

    // Checks that the file is ours (or empty) before anything is written to it; `migrate` is set
    // for a file of the earlier schema.
    OpenStatus identify(sqlite3* db, bool& fresh, bool& migrate) {
        std::string text;
        int rc = queryOne(db, "PRAGMA quick_check", text);
        if (rc != SQLITE_OK) return fail(db, rc, "cannot read");
        if (text != "ok") {
            why = "damaged: " + text;
            return OpenStatus::NotAStore;
        }
        if ((rc = queryOne(db, "PRAGMA application_id", text)) != SQLITE_OK) return fail(db, rc, "cannot read");
        int appId = std::atoi(text.c_str());
        if ((rc = queryOne(db, "SELECT count(*) FROM sqlite_master", text)) != SQLITE_OK)
            return fail(db, rc, "cannot read");
        bool noTables = text == "0";
        if (appId == 0 && noTables) {
            fresh = true;  // a new file, or one whose creation was interrupted
            return OpenStatus::Ok;
        }
        if (appId != kApplicationId) {
            why = "not a settings store (a database of another kind)";
            return OpenStatus::NotAStore;
        }
        if ((rc = queryOne(db, "PRAGMA user_version", text)) != SQLITE_OK) return fail(db, rc, "cannot read");
        const int version = std::atoi(text.c_str());
        if (version != 1 && version != kSchemaVersion) {
            why = "made by another version of the game (schema " + text + "); it is left as it is";
            problem = StoreProblem::OtherVersion;
            return OpenStatus::Failed;  // not damaged: leave it in place untouched
        }
        // Our id and version on a table of another shape would refuse or mangle every write.
        if ((rc = tableShape(db, "kv", text)) != SQLITE_OK) return fail(db, rc, "cannot read");
        if (text != kKvShape) {
            why = "not a settings store (its table of values has another shape)";
            return OpenStatus::NotAStore;
        }
        migrate = version == 1;
        if (migrate) return OpenStatus::Ok;
        if ((rc = tableShape(db, "rows", text)) != SQLITE_OK) return fail(db, rc, "cannot read");
        if (text != kRowsShape) {
            why = "not a settings store (its table of rows has another shape)";
            return OpenStatus::NotAStore;
        }
        return OpenStatus::Ok;
    }

    // Schema 1 held the values alone; schema 2 adds the rows. One transaction, the version number
    // included: a kill leaves the file at 1 or at 2.
    OpenStatus moveForward(Store& s) {
        const std::string sql = std::string("BEGIN IMMEDIATE;") + kCreateRows + "PRAGMA user_version=2;COMMIT;";
        static_assert(kSchemaVersion == 2, "a new schema needs its step here");
        if (!s.exec(sql.c_str())) {
            const int err = sqlite3_errcode(s.m_db);
            OpenStatus failed = fail(s.m_db, err, "cannot move its schema forward");
            if (!sqlite3_get_autocommit(s.m_db)) s.exec("ROLLBACK");
            return failed;
        }
        log("settings store %s: schema 1 moved forward to %d, every value kept", realPath.c_str(), kSchemaVersion);
        return OpenStatus::Ok;
    }

    OpenStatus tryOpen(std::unique_ptr<Store>& out) {
        std::unique_ptr<Store> s(new Store());
        s->m_path = realPath;
        int rc = sqlite3_open_v2(realPath.c_str(), &s->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return fail(s->m_db, rc, "cannot open");
        // Short: a busy file makes a write wait for the next retry, never the frame.
        sqlite3_busy_timeout(s->m_db, kBusyWaitMs);
        // The file grows a quarter of a megabyte at a time: a game's record then costs its pages,
        // not a change of the file's size at each settlement, which every sync would carry.
        int chunk = 256 * 1024;
        sqlite3_file_control(s->m_db, "main", SQLITE_FCNTL_CHUNK_SIZE, &chunk);
        if (sqlite3_db_readonly(s->m_db, "main") == 1) return fail(s->m_db, SQLITE_READONLY, "cannot write");
        bool fresh = false;
        bool migrate = false;
        OpenStatus st = identify(s->m_db, fresh, migrate);
        if (st != OpenStatus::Ok) return st;
        // WAL with full syncs: a commit is on disk when it returns, and a torn write is rolled
        // back when the file is next opened.
        std::string mode;
        if ((rc = queryOne(s->m_db, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return fail(s->m_db, rc, "cannot set up");
        if (!s->exec("PRAGMA synchronous=FULL")) return fail(s->m_db, sqlite3_errcode(s->m_db), "cannot set up");
        if (fresh) {
            const std::string schema =
                std::string("BEGIN IMMEDIATE;"
                            "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL) WITHOUT ROWID;") +
                kCreateRows +
                "PRAGMA application_id=1145330225;"
                "PRAGMA user_version=2;"
                "COMMIT;";
            static_assert(kApplicationId == 1145330225);
            static_assert(kSchemaVersion == 2);
            if (!s->exec(schema.c_str())) {
                const int err = sqlite3_errcode(s->m_db);
                OpenStatus failed = fail(s->m_db, err, "cannot create");
                if (!sqlite3_get_autocommit(s->m_db)) s->exec("ROLLBACK");
                return failed;
            }
            syncFolder(realFolder);
        } else if (migrate && (st = moveForward(*s)) != OpenStatus::Ok) {
            return st;
        }
        // A file or journal this user cannot write (left by a run as another user) still opens,
        // for reading only, and would refuse every write until the program ends. Taking the
        // write lock, and letting it go at once, finds that out before anything is played.
        rc = sqlite3_exec(s->m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            s->exec("ROLLBACK");
        } else if ((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) {
            return fail(s->m_db, rc, "cannot write");
        }
        rc = sqlite3_prepare_v2(s->m_db, "INSERT INTO kv(key, kind, value) VALUES(?1, ?2, ?3) "
                                         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                                -1, &s->m_upsert, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(s->m_db, "DELETE FROM kv WHERE key = ?1", -1, &s->m_delete, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v2(s->m_db, "INSERT OR REPLACE INTO rows(slot, id, text) VALUES(?1, ?2, ?3)", -1,
                                    &s->m_insertRow, nullptr);
        if (rc != SQLITE_OK) return fail(s->m_db, rc, "not a settings store");
        if (!s->loadAll()) return fail(s->m_db, sqlite3_errcode(s->m_db), "cannot read values");
        if (!s->loadRows()) return fail(s->m_db, sqlite3_errcode(s->m_db), "cannot read rows");
        std::string draftError;
        if (!s->loadDraft(draftError, problem)) {
            why = draftError;
            return OpenStatus::Failed;
        }
        out = std::move(s);
        return OpenStatus::Ok;
    }

    // One program per profile: an exclusive lock on a file beside the store, held while the
    // store is open and dropped by the system when the process dies.
    bool lock(int& fd, StoreOpenResult& result) {
        const std::string lockPath = realPath + ".lock";
        fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            const int e = errno;
            struct stat st {};
            if ((e == EACCES || e == EPERM) && ::lstat(lockPath.c_str(), &st) == 0) {
                // The folder may be writable: it is the lock file, left by a run as another user.
                result.problem = StoreProblem::ReadOnly;
                const std::string owner = ownerOf(st);
                result.error = "the lock file " + lockPath +
                               (owner == "you" ? std::string(" is read-only")
                                               : " belongs to " + owner +
                                                     " and cannot be opened by you (a run of the game as that user left it)") +
                               "; when no game runs on this profile, remove it (rm " + lockPath +
                               "), or use another profile folder";
            } else if (e == ENOSPC) {
                result.problem = StoreProblem::NoSpace;
                result.error = folder + ": the disk is full; free some space on it, or use a profile folder on another disk";
            } else if (e == EACCES || e == EROFS || e == EPERM) {
                result.problem = StoreProblem::ReadOnly;
                result.error = "the folder " + folder + " cannot be written (" + std::strerror(e) +
                               "); make it writable, or use another profile folder";
            } else {
                result.problem = StoreProblem::Failed;
                result.error = "cannot open " + lockPath + ": " + std::strerror(e);
            }
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            char buf[32] = {};
            const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
            std::string pid;
            for (ssize_t i = 0; i < n && buf[i] >= '0' && buf[i] <= '9'; ++i) pid += buf[i];
            const std::string who = pid.empty() ? "" : " (process " + pid + ")";
            result.problem = StoreProblem::InUse;
            const std::string where = realFolder == folder ? folder : folder + " (the file " + realPath + ")";
            result.error = "the profile in " + where + " is in use by another program" + who +
                           "; only one program at a time may play on a profile: close the other one, or use another profile folder";
            ::close(fd);
            fd = -1;
            return false;
        }
        const std::string mine = std::to_string(::getpid()) + "\n";
        if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, mine.data(), mine.size(), 0);
        return true;
    }

    // The store file must be a file (or a link to one) or missing.
    bool checkFileKind(StoreOpenResult& result) {
        struct stat st {};
        // stat() follows links, so a failure can mean a missing file or a link with a missing
        // target; lstat() tells them apart. A missing file is fine, because tryOpen() creates it.
        if (::stat(path.c_str(), &st) != 0) {
            struct stat lst {};
            if (::lstat(path.c_str(), &lst) == 0) {  // a link that leads nowhere
                result.problem = StoreProblem::NotAFile;
                result.error = path + " is a link to a file that does not exist; remove the link, or use another profile folder";
                return false;
            }
            return true;
        }
        if (S_ISREG(st.st_mode)) return true;
        result.problem = StoreProblem::NotAFile;
        result.error = path + (S_ISDIR(st.st_mode) ? " is a folder, not a profile file"
                                                   : " is not a regular file (a device or another special file)") +
                       "; move it out of the way, or use another profile folder";
        return false;
    }

    // The real file that the name leads to, through links and other names of the folder, so
    // that every name of one profile takes the same lock and the same journals.
    bool resolve(StoreOpenResult& result) {
        struct stat st {};
        const bool exists = ::stat(path.c_str(), &st) == 0;
        char* real = ::realpath(exists ? path.c_str() : folder.c_str(), nullptr);
        if (!real) {
            result.problem = StoreProblem::Failed;
            result.error = "cannot find where " + path + " leads: " + std::strerror(errno);
            return false;
        }
        if (exists) {
            realPath = real;
            realFolder = realPath.substr(0, realPath.rfind('/'));
            if (realFolder.empty()) realFolder = "/";
        } else {
            realFolder = real;
            realPath = (realFolder == "/" ? "" : realFolder) + "/" + Store::fileName();
        }
        std::free(real);
        return hasOneName(result);
    }

    // A second name (a hard link) would open the same file with its own journal beside it:
    // what one name's journal holds is missing from the other, and the file can be damaged.
    bool hasOneName(StoreOpenResult& result) {
        struct stat st {};
        if (::stat(realPath.c_str(), &st) != 0 || st.st_nlink <= 1) return true;
        result.problem = StoreProblem::ManyNames;
        result.error = path + " has " + std::to_string(st.st_nlink) +
                       " names (hard links, such as a " + Store::fileName() +
                       " in another folder), and each name would keep its own "
                       "journal of the latest games: what is played through one name would be lost through the "
                       "other. Keep one name (remove the other links, or copy the file instead of linking it), or "
                       "use another profile folder";
        return false;
    }

    StoreOpenResult run() {
        StoreOpenResult result;
        if (!makeFolders(folder, result.error)) {
            result.problem = errno == EACCES || errno == EROFS ? StoreProblem::ReadOnly : StoreProblem::NoFolder;
            log("settings store: %s", result.error.c_str());
            return result;
        }
        if (!checkFileKind(result) || !resolve(result)) {
            log("settings store: %s", result.error.c_str());
            return result;
        }
        int lockFd = -1;
        if (!lock(lockFd, result)) {
            log("settings store: %s", result.error.c_str());
            return result;
        }
        if (!hasOneName(result)) {  // again under the lock: a name linked since is caught too
            log("settings store: %s", result.error.c_str());
            ::close(lockFd);
            return result;
        }
        OpenStatus st = tryOpen(result.store);
        if (st == OpenStatus::NotAStore) {
            std::string first = why;
            result.setAside = setAside(realFolder, realPath);
            if (result.setAside.empty()) {
                result.error = path + " is " + first + ", and it cannot be renamed aside: " + std::strerror(errno);
                result.problem = StoreProblem::Failed;
                log("settings store: %s", result.error.c_str());
                ::close(lockFd);
                return result;
            }
            log("settings store %s was unreadable (%s); it is kept as %s and the game starts with default settings",
                path.c_str(), first.c_str(), result.setAside.c_str());
            st = tryOpen(result.store);
        }
        if (st != OpenStatus::Ok) {
            result.store.reset();
            result.error = path + ": " + why;
            result.problem = problem == StoreProblem::None ? StoreProblem::Failed : problem;
            log("settings store: %s", result.error.c_str());
            ::close(lockFd);
            return result;
        }
        result.store->m_lockFd = lockFd;
        protectFiles(result.store.get(), result.store->files());
        return result;
    }
};

StoreOpenResult Store::openFolder(const std::string& folder) {
    std::string dir = folder.empty() ? std::string(".") : folder;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    StoreOpener opener;
    opener.folder = dir;
    opener.path = dir + "/" + fileName();
    return opener.run();
}

std::string Store::fileName() { return applicationName() + ".db"; }

std::string Store::defaultFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + applicationName();
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/" + applicationName();
    return {};
}

StoreOpenResult Store::openDefault() {
    std::string folder = defaultFolder();
    if (folder.empty()) {
        StoreOpenResult r;
        r.error = "no data folder: neither XDG_DATA_HOME nor HOME is set";
        r.problem = StoreProblem::NoFolder;
        log("settings store: %s", r.error.c_str());
        return r;
    }
    return openFolder(folder);
}

// Without a database handle keep() records nothing and flush() succeeds, so the values live as
// long as the object.
std::unique_ptr<Store> Store::inMemory() { return std::unique_ptr<Store>(new Store()); }

namespace {
Store* g_current = nullptr;
}

Store& Store::current() {
    if (g_current) return *g_current;
    // Created on first use and kept for the rest of the run, so callers get a working store before
    // setCurrent(). Values set in it are not carried over to the store that follows.
    static std::unique_ptr<Store> memory = inMemory();
    return *memory;
}

void Store::setCurrent(Store* store) { g_current = store; }

Store::~Store() {
    if (m_depth > 0) log("settings store closed inside a transaction; its writes are dropped");
    if (!finish(500))
        log("settings store %s: %zu changes could not be written and are lost (%s)", m_path.c_str(), m_unsaved.size(),
            m_writeError.c_str());
    sqlite3_finalize(m_upsert);
    sqlite3_finalize(m_delete);
    sqlite3_finalize(m_insertRow);
    unmapDraft();
    if (m_draftFd >= 0) ::close(m_draftFd);
    if (m_db) sqlite3_close(m_db);  // an open transaction rolls back here
    if (m_lockFd >= 0) ::close(m_lockFd);  // after the file is closed: the next owner finds it whole
    if (!m_path.empty()) unprotectFiles(this);
    if (g_current == this) g_current = nullptr;
}

std::vector<std::string> Store::filesOf(const std::string& file) {
    return {file, file + "-wal", file + "-shm", file + "-journal", file + ".lock", file + kDraftSuffix, file + "-purchases"};
}

std::vector<std::string> Store::files() const {
    if (m_path.empty()) return {};
    return filesOf(m_path);
}

bool Store::exec(const char* sql) {
    char* msg = nullptr;
    int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &msg);
    sqlite3_free(msg);
    return rc == SQLITE_OK;
}

bool Store::loadAll() {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT key, kind, value FROM kv", -1, &st, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        int keyLen = sqlite3_column_bytes(st, 0);
        const char* kind = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        Entry e {};
        char k = kind ? kind[0] : 0;
        if (k == 'f') {
            e = {Kind::Float, 0, sqlite3_column_double(st, 2)};
        } else if (k == 'b' || k == 'i') {
            e = {static_cast<Kind>(k), sqlite3_column_int64(st, 2), 0};
        } else {
            log("settings store: value of unknown kind for key %s ignored", key ? key : "");
            continue;
        }
        const std::string_view name(key ? key : "", static_cast<size_t>(keyLen));
        if (name == kDropMark) {
            m_dropBelow = e.i;
        } else if (name == kEndedMark) {
            m_endedDraft = e.i;
        } else if (!name.empty() && name[0] == '\x01') {
            continue;  // a mark of a later version of the store
        } else {
            m_values[std::string(name)] = e;
        }
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

// Rows at or above the mark are the store's rows; the slots of those below are free.
bool Store::loadRows() {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT slot, id, text FROM rows ORDER BY id", -1, &st, nullptr) != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const int64_t slot = sqlite3_column_int64(st, 0);
        const int64_t id = sqlite3_column_int64(st, 1);
        m_nextRowId = std::max(m_nextRowId, id + 1);
        m_nextSlot = std::max(m_nextSlot, slot + 1);
        if (id < m_dropBelow) {
            m_freeSlots.push_back(slot);
            continue;
        }
        // Whatever the row holds is read as its bytes: what they mean is the caller's to judge.
        const char* text = reinterpret_cast<const char*>(sqlite3_column_blob(st, 2));
        const int n = sqlite3_column_bytes(st, 2);
        m_rows.push_back(Row{id, std::string(text ? text : "", static_cast<size_t>(n))});
        m_slots.push_back(slot);
    }
    sqlite3_finalize(st);
    m_dropBelow = std::min(m_dropBelow, m_rows.empty() ? m_nextRowId : m_rows.front().id);
    return rc == SQLITE_DONE;
}

// The draft file: its header, then the draft's lines. A draft the file records as ended, a
// header that does not check, and a line cut short (a crash of the system) are dropped here.
bool Store::loadDraft(std::string& error, StoreProblem& problem) {
    const std::string path = m_path + kDraftSuffix;
    m_draftFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_draftFd < 0) {
        const int e = errno;
        if (e == EACCES || e == EPERM || e == EROFS) {
            problem = StoreProblem::ReadOnly;
            error = whyUnwritable(path, "its draft", "it holds the game being played");
            if (error.empty()) error = "its draft " + path + " cannot be written; make the folder writable, or use another profile folder";
        } else if (e == ELOOP) {
            problem = StoreProblem::NotAFile;
            error = "its draft " + path + " is a link; remove it, or use another profile folder";
        } else {
            problem = e == ENOSPC ? StoreProblem::NoSpace : StoreProblem::Failed;
            error = "cannot open its draft " + path + ": " + std::strerror(e);
        }
        return false;
    }
    struct stat st {};
    if (::fstat(m_draftFd, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = StoreProblem::NotAFile;
        error = "its draft " + path + " is not a regular file; move it out of the way, or use another profile folder";
        return false;
    }
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(m_draftFd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    mapDraft(std::max(bytes.size(), kDraftRoom));
    m_nextDraftSerial = m_endedDraft + 1;
    if (bytes.empty()) return true;
    int64_t serial = 0;
    if (!readDraftHeader(bytes, serial)) {
        log("settings store %s: the draft %s is not a draft; it is dropped", m_path.c_str(), path.c_str());
        m_draftFileEnd = 0;
        return true;
    }
    m_nextDraftSerial = std::max(serial, m_endedDraft) + 1;
    if (serial <= m_endedDraft) return true;  // its group was written: the draft is over
    // The chunks in order, each up to its trailer; what follows the last whole one (a chunk
    // written in part, or what is left of a longer draft before) is not the draft's.
    std::string lines;
    size_t chunkStart = kDraftHeaderSize;
    size_t end = kDraftHeaderSize;
    for (size_t at = kDraftHeaderSize; at < bytes.size();) {
        const size_t newline = bytes.find('\n', at);
        if (newline == std::string::npos) break;
        const std::string_view line(bytes.data() + at, newline + 1 - at);
        const std::string_view chunk(bytes.data() + chunkStart, at - chunkStart);
        if (line[0] == '#' && isTrailer(line, serial, lines.size() + chunk.size(), chunk)) {
            lines.append(chunk);
            chunkStart = end = newline + 1;
        }
        at = newline + 1;
    }
    m_draftSerial = serial;
    m_draft = std::move(lines);
    m_draftOnFile = m_draft.size();
    m_draftFileEnd = end;
    return true;
}

const Store::Entry* Store::find(std::string_view key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

bool Store::contains(std::string_view key) const { return find(key) != nullptr; }

bool Store::getBool(std::string_view key, bool defaultValue) const {
    const Entry* e = find(key);
    if (!e) return defaultValue;
    return e->kind == Kind::Float ? e->f != 0 : e->i != 0;
}

int64_t Store::getInt(std::string_view key, int64_t defaultValue) const {
    const Entry* e = find(key);
    if (!e) return defaultValue;
    if (e->kind != Kind::Float) return e->i;
    // Saturate: a float beyond the 64-bit range has no integer value.
    if (std::isnan(e->f)) return defaultValue;
    // As a double this literal is 2 to the 63rd, one above the largest int64_t, so equality must
    // saturate too: casting that value would be undefined. Thus 1e19 gives the maximum, while 2.9
    // is cut to 2.
    if (e->f >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (e->f <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(e->f);
}

float Store::getFloat(std::string_view key, float defaultValue) const {
    const Entry* e = find(key);
    if (!e) return defaultValue;
    return e->kind == Kind::Float ? static_cast<float>(e->f) : static_cast<float>(e->i);
}

bool Store::setBool(std::string_view key, bool value) {
    const Entry e{Kind::Bool, value ? 1 : 0, 0};
    return change(key, &e);
}

bool Store::setInt(std::string_view key, int64_t value) {
    const Entry e{Kind::Int, value, 0};
    return change(key, &e);
}

bool Store::setFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        log("settings store: %.*s not written: %f is not a finite number", static_cast<int>(key.size()), key.data(),
            static_cast<double>(value));
        if (m_depth > 0) m_failed = true;
        return false;
    }
    const Entry e{Kind::Float, 0, value};
    return change(key, &e);
}

bool Store::remove(std::string_view key) { return change(key, nullptr); }

// Changes the value in memory; the file follows when the group ends (at once outside a group).
bool Store::change(std::string_view key, const Entry* e) {
    if (m_depth > 0 && m_failed) return false;  // the group is already lost
    remember(key);
    if (e) {
        auto it = m_values.find(key);
        if (it == m_values.end())
            m_values.emplace(std::string(key), *e);
        else
            it->second = *e;
    } else if (auto it = m_values.find(key); it != m_values.end()) {
        m_values.erase(it);
    }
    if (m_depth == 0) {
        keep(std::string(key));
        // The result is not used: true from change() means that memory took the value. If the
        // write fails, the key stays unsaved for a later attempt.
        landUnsaved(false);
    }
    return true;
}

void Store::remember(std::string_view key) {
    if (m_depth == 0) return;
    for (const auto& [k, old] : m_undo)
        if (k == key) return;  // the value before the group is already kept
    const Entry* e = find(key);
    // A value that goes from 1 to 2 to 3 within a group keeps 1 here, its state before the group.
    // An empty optional marks a key that did not exist, which end() then erases.
    m_undo.emplace_back(std::string(key), e ? std::optional<Entry>(*e) : std::nullopt);
}

void Store::keep(const std::string& key) {
    // Keys are noted, not values: writeAll() looks up the value at writing time, so several
    // changes to one key become a single row write.
    if (m_db) m_unsaved.insert(key);
}

// Everything unsaved in one SQLite transaction: a group that could not be written before lands
// together with the ones that followed it, never in part.
bool Store::writeAll() {
    int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto it = m_unsaved.begin(); rc == SQLITE_OK && it != m_unsaved.end(); ++it) {
        const std::string& key = *it;
        const Entry* e = find(key);
        sqlite3_stmt* st = e ? m_upsert : m_delete;
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (e) {
            const char kind = static_cast<char>(e->kind);
            sqlite3_bind_text(st, 2, &kind, 1, SQLITE_TRANSIENT);
            if (e->kind == Kind::Float)
                sqlite3_bind_double(st, 3, e->f);
            else
                sqlite3_bind_int64(st, 3, e->i);
        }
        rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    auto step = [&](sqlite3_stmt* st) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    };
    // The rows the file lacks, each into its slot (a slot freed by a drop is taken over whole).
    for (size_t i = m_rows.size(); rc == SQLITE_OK && i-- > 0 && m_rows[i].id >= m_firstUnsavedRow;) {
        sqlite3_bind_int64(m_insertRow, 1, m_slots[i]);
        sqlite3_bind_int64(m_insertRow, 2, m_rows[i].id);
        sqlite3_bind_text(m_insertRow, 3, m_rows[i].text.data(), static_cast<int>(m_rows[i].text.size()), SQLITE_STATIC);
        step(m_insertRow);
    }
    const std::pair<std::string_view, int64_t> marks[] = {{kDropMark, m_dropBelow}, {kEndedMark, m_endedDraft}};
    for (int i = 0; i < 2 && rc == SQLITE_OK; ++i) {
        if (i == 0 ? !m_dropUnsaved : !m_endedUnsaved) continue;
        sqlite3_bind_text(m_upsert, 1, marks[i].first.data(), static_cast<int>(marks[i].first.size()), SQLITE_STATIC);
        sqlite3_bind_text(m_upsert, 2, "i", 1, SQLITE_STATIC);
        sqlite3_bind_int64(m_upsert, 3, marks[i].second);
        step(m_upsert);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        m_firstUnsavedRow = INT64_MAX;
        m_dropUnsaved = false;
        m_endedUnsaved = false;
        return true;
    }
    m_writeError = describeWriteFailure(m_db, rc, m_path.substr(0, m_path.rfind('/')));
    m_writeProblem = classifyWriteFailure(rc, m_path.substr(0, m_path.rfind('/')));
    if (!sqlite3_get_autocommit(m_db)) exec("ROLLBACK");
    return false;
}

size_t Store::unsaved() const {
    size_t rows = 0;
    for (auto it = m_rows.rbegin(); it != m_rows.rend() && it->id >= m_firstUnsavedRow; ++it) ++rows;
    return m_unsaved.size() + rows + (m_dropUnsaved ? 1 : 0) + (m_endedUnsaved ? 1 : 0) + (draftUnwritten() ? 1 : 0);
}

StoreProblem Store::writeProblem() const {
    if (hasUnsavedChanges()) return m_writeProblem;
    return unsaved() > 0 ? m_draftProblem : StoreProblem::None;
}

bool Store::landUnsaved(bool force) {
    if (!hasUnsavedChanges()) return true;
    if (!m_db || m_depth > 0) return false;
    const int64_t now = steadyMicros();
    if (!force && m_lastAttemptUs != 0 && now - m_lastAttemptUs < kRetryIntervalUs) return false;
    const bool wasFailing = m_lastAttemptUs != 0;
    if (writeAll()) {
        if (wasFailing) log("settings store %s: the changes kept in memory are written now", m_path.c_str());
        m_unsaved.clear();
        m_writeError.clear();
        m_lastAttemptUs = 0;
        return true;
    }
    if (!wasFailing)
        log("settings store %s: cannot write (%s); the changes are kept and written as soon as the file takes them",
            m_path.c_str(), m_writeError.c_str());
    m_lastAttemptUs = now;
    return false;
}

bool Store::retryNow() {
    const bool draftWritten = writeDraft();
    return landUnsaved(false) && draftWritten;
}

bool Store::finish(int waitMs) {
    const bool draftWritten = writeDraft();
    if (!hasUnsavedChanges()) return draftWritten;
    if (m_depth > 0) return false;
    sqlite3_busy_timeout(m_db, waitMs);
    landUnsaved(true);
    sqlite3_busy_timeout(m_db, kBusyWaitMs);
    return !hasUnsavedChanges() && draftWritten;
}

void Store::begin() {
    if (m_depth++ > 0) return;
    m_failed = false;
    m_undo.clear();
    m_groupFirstRow = m_nextRowId;
    m_groupDropped.clear();
    m_groupDropBelow = m_dropBelow;
    m_groupFreeSlots = m_freeSlots;
    m_groupNextSlot = m_nextSlot;
    m_groupEndedDraft = false;
}

bool Store::end() {
    if (m_depth <= 0) return false;
    if (--m_depth > 0) return !m_failed;
    const bool ok = !m_failed;
    if (ok) {
        for (const auto& [key, old] : m_undo) keep(key);
        if (m_db) {
            if (m_nextRowId > m_groupFirstRow) m_firstUnsavedRow = std::min(m_firstUnsavedRow, m_groupFirstRow);
            if (m_dropBelow != m_groupDropBelow) m_dropUnsaved = true;
            if (m_groupEndedDraft) m_endedUnsaved = true;
        }
    } else {
        for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it) {
            if (it->second)
                m_values[it->first] = *it->second;
            else
                m_values.erase(it->first);
        }
        rollBackRows();
    }
    m_undo.clear();
    m_groupDropped.clear();
    m_groupDraft.clear();
    m_failed = false;
    if (ok) landUnsaved(false);
    return ok;
}

bool Store::flush() {
    if (!m_db) return true;
    if (m_depth > 0) return true;  // the group is written when it ends
    const bool draftWritten = writeDraft();
    if (!landUnsaved(false) || !draftWritten) return false;
    int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
        log("settings store: flush failed: %s", sqlite3_errmsg(m_db));
        return false;
    }
    return true;
}

// ---- Rows ----------------------------------------------------------------------------------------

int64_t Store::addRow(std::string text) {
    if (m_depth > 0 && m_failed) return 0;
    const int64_t id = m_nextRowId++;
    int64_t slot;
    if (!m_freeSlots.empty()) {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        slot = m_nextSlot++;
    }
    m_rows.push_back(Row{id, std::move(text)});
    m_slots.push_back(slot);
    if (m_depth == 0) {
        if (m_db) m_firstUnsavedRow = std::min(m_firstUnsavedRow, id);
        landUnsaved(false);
    }
    return id;
}

bool Store::dropRowsBefore(int64_t id) {
    if (m_depth > 0 && m_failed) return false;
    id = std::min(id, m_nextRowId);  // the rows added later are not dropped by this call
    if (id <= m_dropBelow) return true;
    while (!m_rows.empty() && m_rows.front().id < id) {
        if (m_depth > 0) m_groupDropped.push_back({std::move(m_rows.front()), m_slots.front()});
        m_freeSlots.push_back(m_slots.front());
        m_rows.pop_front();
        m_slots.pop_front();
    }
    m_dropBelow = id;
    if (m_depth == 0) {
        if (m_db) m_dropUnsaved = true;
        landUnsaved(false);
    }
    return true;
}

// The group's rows go, the rows it dropped come back, and the draft it ended with them.
void Store::rollBackRows() {
    while (!m_rows.empty() && m_rows.back().id >= m_groupFirstRow) {
        m_rows.pop_back();
        m_slots.pop_back();
    }
    for (auto it = m_groupDropped.rbegin(); it != m_groupDropped.rend(); ++it) {
        if (it->first.id >= m_groupFirstRow) continue;
        m_rows.push_front(std::move(it->first));
        m_slots.push_front(it->second);
    }
    m_freeSlots = m_groupFreeSlots;
    m_nextSlot = m_groupNextSlot;
    m_nextRowId = m_groupFirstRow;
    m_dropBelow = m_groupDropBelow;
    if (m_groupEndedDraft) {
        m_draftSerial = m_endedDraft;
        m_endedDraft = m_groupEndedBefore;
        m_draft.swap(m_groupDraft);
        m_draftHeaderStale = true;  // written again whole
        m_draftOnFile = 0;
        writeDraft();
    }
}

// ---- The draft ---------------------------------------------------------------------------------

// The header when the draft is new, then the lines the file lacks as one chunk with its
// trailer: a kill at any moment leaves the draft as its last whole chunk left it.
bool Store::writeDraft() {
    if (!draftUnwritten()) return true;
    int e = 0;
    if (m_draftHeaderStale) {
        const std::string header = draftHeader(m_draftSerial);
        if (putDraft(header, {}, 0, e)) {
            m_draftHeaderStale = false;
            m_draftFileEnd = kDraftHeaderSize;
            m_draftOnFile = 0;
        }
    }
    if (e == 0 && m_draftOnFile < m_draft.size()) {
        const std::string_view lines = std::string_view(m_draft).substr(m_draftOnFile);
        TrailerText trailer;
        appendTrailer(trailer, m_draftSerial, m_draft.size(), fnv32(lines));
        if (putDraft(lines, std::string_view(trailer.text, trailer.size), m_draftFileEnd, e)) {
            m_draftFileEnd += lines.size() + trailer.size;
            m_draftOnFile = m_draft.size();
        }
    }
    if (e == 0) {
        if (!m_draftError.empty()) {
            log("settings store %s: the draft kept in memory is written now", m_path.c_str());
            m_draftError.clear();
            m_draftProblem = StoreProblem::None;
        }
        return true;
    }
    if (m_draftError.empty())
        log("settings store %s: cannot write the draft (%s); it is kept and written as soon as the file takes it",
            m_path.c_str(), describeErrno(e).c_str());
    m_draftError = describeErrno(e);
    m_draftProblem = classifyErrno(e);
    return false;
}

void Store::mapDraft(size_t size) {
#ifdef __EMSCRIPTEN__
    // The browser's file system writes a shared mapping back to its file only at msync or
    // munmap: the steps of a game would never reach the file, nor the browser's storage that
    // copies it. There each step is written to the file (the browser has no kill between two
    // instructions to guard against).
    (void)size;
    return;
#endif
    size = (size + 4095) / 4096 * 4096;
    // Room taken first: a page of a mapping the disk has no room for would kill the process at
    // its first write. Taken by writing it (zeros past the file's end), not by reserving it:
    // pages written in place then cost the disk nothing more, where reserved pages would be
    // allocated again as they are written, and each sync of the store would wait for them.
    struct stat st {};
    if (::fstat(m_draftFd, &st) != 0) return;
    const std::string zeros(64 * 1024, '\0');
    for (size_t at = static_cast<size_t>(st.st_size); at < size;) {
        const size_t n = std::min(zeros.size(), size - at);
        const ssize_t done = ::pwrite(m_draftFd, zeros.data(), n, static_cast<off_t>(at));
        if (done <= 0) return;
        at += static_cast<size_t>(done);
    }
    void* map = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, m_draftFd, 0);
    if (map == MAP_FAILED) return;
    m_draftMap = static_cast<char*>(map);
    m_draftMapSize = size;
}

void Store::unmapDraft() {
    if (m_draftMap) ::munmap(m_draftMap, m_draftMapSize);
    m_draftMap = nullptr;
    m_draftMapSize = 0;
}

// Puts `bytes` and then `last` at `at` of the draft file. In the mapping, `last` (a chunk's
// trailer) is copied only once `bytes` are: a process stopped between two instructions never
// leaves a trailer in front of lines that are not there. A chunk that outgrows the room gets
// more, or the file is written with pwritev from then on.
bool Store::putDraft(std::string_view bytes, std::string_view last, size_t at, int& error) {
    const size_t size = bytes.size() + last.size();
    if (m_draftMap && at + size > m_draftMapSize) {
        const size_t want = std::max(2 * m_draftMapSize, at + size + kDraftRoom);
        unmapDraft();
        mapDraft(want);
    }
    if (m_draftMap) {
        if (!bytes.empty()) std::memcpy(m_draftMap + at, bytes.data(), bytes.size());
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (!last.empty()) std::memcpy(m_draftMap + at + bytes.size(), last.data(), last.size());
        return true;
    }
    size_t done = 0;
    while (done < size) {
        iovec parts[2];
        int n = 0;
        if (done < bytes.size()) parts[n++] = {const_cast<char*>(bytes.data()) + done, bytes.size() - done};
        const size_t inLast = done > bytes.size() ? done - bytes.size() : 0;
        parts[n++] = {const_cast<char*>(last.data()) + inLast, last.size() - inLast};
#ifdef __EMSCRIPTEN__
        // The browser's file system writes every buffer of a pwritev at the same offset: one at
        // a time there.
        n = 1;
#endif
        const ssize_t wrote = ::pwritev(m_draftFd, parts, n, static_cast<off_t>(at + done));
        if (wrote > 0) {
            done += static_cast<size_t>(wrote);
        } else if (wrote == 0 || errno != EINTR) {
            error = wrote == 0 ? EIO : errno;
            return false;
        }
    }
    return true;
}

void Store::startDraft() {
    m_draftSerial = m_nextDraftSerial++;
    m_draft.clear();
    m_draftOnFile = 0;
    // The header of the new, empty draft replaces the old one's at once: from here on a kill
    // never brings back the draft dropped.
    m_draftHeaderStale = true;
    writeDraft();
}

bool Store::addToDraft(std::string_view lines) {
    if (lines.empty()) return true;
    if (lines.back() != '\n') {
        log("settings store: draft text not added: it does not end a line");
        return false;
    }
    if (m_draftSerial == 0) startDraft();
    m_draft.append(lines);
    writeDraft();
    return true;
}

void Store::endDraft() {
    if (m_draftSerial == 0) return;
    if (m_depth > 0) {
        if (m_failed) return;
        if (!m_groupEndedDraft) {
            m_groupEndedDraft = true;
            m_groupEndedBefore = m_endedDraft;
            m_groupDraft.swap(m_draft);  // both keep their room from game to game
        }
    }
    m_endedDraft = m_draftSerial;
    m_draftSerial = 0;
    m_draft.clear();
    // The file keeps the lines until the next draft: its serial, once written as ended, makes
    // them a finished draft.
    m_draftOnFile = 0;
    m_draftHeaderStale = false;
    if (m_depth == 0) {
        if (m_db) m_endedUnsaved = true;
        landUnsaved(false);
    }
}

}  // namespace engine
