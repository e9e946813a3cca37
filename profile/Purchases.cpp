/*
 * Gives a new purchase a serial number, appends it to a checksummed text journal, then changes
 * flag, gold and serial in one profile transaction. On opening, the journal is read back and the
 * same apply() runs on the entries the profile lacks. The serial stored in the profile links the
 * two paths: an entry at or below it counts as applied. Both paths end by trying to empty the
 * journal.
 */
#include "profile/Purchases.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "profile/PlayerInfo.h"
#include "profile/Saturating.h"

namespace purchases {
namespace {

struct Entry {
    int64_t serial = 0;
    Credit credit;
};

// 32-bit FNV-1a; the unsigned multiplication wraps by design. The constants belong to the file
// format: with others, parseLine would reject lines already on disk.
uint32_t checksum(std::string_view text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// "purchase SERIAL PACK GOLD FIRST CHECK": the check covers everything before it.
std::string lineOf(const Entry& e) {
    const std::string body = "purchase " + std::to_string(e.serial) + " " + std::to_string(e.credit.pack) + " " +
                             std::to_string(e.credit.gold) + " " + (e.credit.first ? "1" : "0");
    return body + " " + std::to_string(checksum(body)) + "\n";
}

// Splits at the last space, so the check is compared with the exact bytes lineOf hashed. With a
// matching check, "purchase 7 2 500 1 CHECK" gives serial 7, pack 2, gold 500 and first true,
// provided kGoldPacks is above 2. `e` is written only on success.
bool parseLine(std::string_view line, Entry& e) {
    const size_t lastSpace = line.rfind(' ');
    if (lastSpace == std::string_view::npos) return false;
    const std::string_view body = line.substr(0, lastSpace);
    uint32_t check = 0;
    const std::string_view checkText = line.substr(lastSpace + 1);
    if (std::from_chars(checkText.data(), checkText.data() + checkText.size(), check).ptr !=
            checkText.data() + checkText.size() ||
        check != checksum(body) || body.substr(0, 9) != "purchase ")
        return false;
    int64_t fields[4] = {};
    // The prefix matched above is 9 characters long, so p starts at or before end.
    const char* p = body.data() + 9;
    const char* end = body.data() + body.size();
    for (int i = 0; i < 4; ++i) {
        const auto r = std::from_chars(p, end, fields[i]);
        // The first three numbers must each be followed by a space, which p steps over; the fourth
        // must reach the end of the body, tested below.
        if (r.ec != std::errc() || (i < 3 && (r.ptr == end || *r.ptr != ' '))) return false;
        p = r.ptr + (i < 3 ? 1 : 0);
    }
    // These bounds also make the casts to int lossless: gold stops at 1'000'000'000, under the
    // 2'147'483'647 of a 32-bit int.
    if (p != end || fields[0] <= 0 || fields[1] < 0 || fields[1] >= PlayerInfo::kGoldPacks || fields[2] < 0 ||
        fields[2] > 1'000'000'000 || (fields[3] != 0 && fields[3] != 1))
        return false;
    e.serial = fields[0];
    e.credit = Credit{static_cast<int>(fields[1]), static_cast<int>(fields[2]), fields[3] == 1};
    return true;
}

// Entries come back in file order, neither sorted nor freed of duplicates; the callers deal with
// both. A file that cannot be opened, such as one not yet created, gives an empty list.
std::vector<Entry> readJournal(const std::string& path) {
    std::vector<Entry> entries;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return entries;
    std::string bytes;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) bytes.append(buf, static_cast<size_t>(n));
    ::close(fd);
    int lineNumber = 0;
    for (size_t at = 0; at < bytes.size();) {
        ++lineNumber;
        const size_t end = bytes.find('\n', at);
        const std::string_view line(bytes.data() + at, (end == std::string::npos ? bytes.size() : end) - at);
        at = end == std::string::npos ? bytes.size() : end + 1;
        Entry e;
        // The newline is the last byte written, so a final line without one is refused even if its
        // check would match.
        if (end == std::string::npos || !parseLine(line, e)) {
            engine::log("purchases: line %d of the journal %s was written in part or is damaged; it is skipped "
                        "(a purchase is confirmed only once its line is whole)",
                        lineNumber, path.c_str());
            continue;
        }
        entries.push_back(e);
    }
    return entries;
}

// Appends and syncs; the folder too when the file is new, so that its name survives.
bool appendSynced(const std::string& path, const std::string& line, std::string& error) {
    struct stat st {};
    // Must come before the open, whose O_CREAT would make a new file look like an old one.
    const bool existed = ::lstat(path.c_str(), &st) == 0;
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < line.size()) {
        // A write may take only part of the line; the loop resumes at `done`.
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? std::strerror(errno) : "nothing written";
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    const bool synced = ::fdatasync(fd) == 0;
    if (!synced) error = std::strerror(errno);
    ::close(fd);
    if (synced && !existed) {
        const std::string folder = path.substr(0, path.rfind('/'));
        const int dir = ::open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return synced;
}

// Once the profile's file holds every credit of the journal, the journal has nothing to add.
void emptyIfStored(const std::string& path) {
    // Writes still unsaved may include a credit that, on disk, only the journal holds, so emptying
    // it now could lose that credit.
    if (path.empty() || engine::Store::current().unsaved() != 0) return;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || st.st_size == 0) return;
    if (::truncate(path.c_str(), 0) != 0)
        engine::log("purchases: the journal %s cannot be emptied (%s); its credits are applied already and will be "
                    "skipped",
                    path.c_str(), std::strerror(errno));
}

// Call it inside PlayerInfo::transaction: gold stored without its serial would be credited again
// at the next open. The sum stops at the int maximum.
void apply(const Entry& e) {
    if (e.credit.first) PlayerInfo::setGoldPackNeverBought(e.credit.pack, false);
    PlayerInfo::setGold(profile::addSaturating(PlayerInfo::getGold(), e.credit.gold));
    PlayerInfo::setPurchaseSerial(e.serial);
}

}  // namespace

std::string journalPath() {
    const std::string& file = engine::Store::current().path();
    return file.empty() ? std::string() : file + "-purchases";
}

bool credit(const Credit& c) {
    const std::string path = journalPath();
    Entry e{PlayerInfo::getPurchaseSerial() + 1, c};
    if (!path.empty()) {
        // The serial must exceed those of the journal's readable lines too: with 4 in the profile
        // and 6 in the journal, the new purchase gets 7.
        for (const Entry& old : readJournal(path)) e.serial = std::max(e.serial, old.serial + 1);
        std::string error;
        if (!appendSynced(path, lineOf(e), error))
            engine::log("purchases: the journal %s cannot be written (%s); the credit depends on the profile's file "
                        "alone",
                        path.c_str(), error.c_str());
    }
    const bool applied = PlayerInfo::transaction([&] { apply(e); });
    if (!applied) {
        engine::log("purchases: purchase %lld was refused by the profile; the journal keeps it for the next open",
                    static_cast<long long>(e.serial));
        return false;
    }
    emptyIfStored(path);
    return true;
}

int applyJournal() {
    const std::string path = journalPath();
    if (path.empty()) return 0;
    const int64_t stored = PlayerInfo::getPurchaseSerial();
    std::vector<Entry> missing;
    for (const Entry& e : readJournal(path))
        if (e.serial > stored && (missing.empty() || e.serial > missing.back().serial)) missing.push_back(e);
    if (!missing.empty()) {
        const bool applied = PlayerInfo::transaction([&] {
            for (const Entry& e : missing) apply(e);
        });
        // Returns before the journal is emptied, so its lines remain for another try.
        if (!applied) return 0;
        engine::log("purchases: %zu purchase(s) the profile lacked were credited from the journal", missing.size());
    }
    // Reached with nothing missing too, which clears a journal left behind while the store had
    // unsaved writes.
    emptyIfStored(path);
    return static_cast<int>(missing.size());
}

}  // namespace purchases
