/*
 * Looks up and reads resource files, and opens and writes output files without touching protected
 * ones. Reading goes through the search paths of the single FileUtils object. Writing goes through
 * openOutputFile, which compares the target with the registered files twice, by name before
 * opening and by descriptor afterwards, and empties it only then. The registry is shared by the
 * whole process under g_protectMutex; the search paths have no lock.
 */
#include "engine/core/Files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <unistd.h>
#include <utility>
#include <sys/stat.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

bool isRegularFile(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a regular file counts as one.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string withSlash(std::string dir) {
    // An empty directory stays empty; adding a slash would turn it into the root.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils files;
    return files;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    m_searchPaths.clear();
    for (std::string& p : paths) m_searchPaths.push_back(withSlash(std::move(p)));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string p = withSlash(path);
    // A path already listed keeps its place, even when `front` is asked for.
    for (const std::string& existing : m_searchPaths)
        if (existing == p) return;
    if (front)
        m_searchPaths.insert(m_searchPaths.begin(), p);
    else
        m_searchPaths.push_back(p);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (name.front() == '/') return isRegularFile(name) ? name : std::string();
    for (const std::string& dir : m_searchPaths) {
        std::string candidate = dir + name;
        if (isRegularFile(candidate)) return candidate;
    }
    // Last resort: the name as given, relative to the working directory.
    return isRegularFile(name) ? name : std::string();
}

std::optional<std::string> FileUtils::readFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        log("file not found: %s", name.c_str());
        return std::nullopt;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        log("cannot open file: %s", path.c_str());
        return std::nullopt;
    }
    std::string data;
    char buf[16384];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        log("error reading file: %s", path.c_str());
        return std::nullopt;
    }
    return data;
}

std::string FileUtils::directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    // The slash is kept, so a name can be appended directly; a path without one gives an empty
    // string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileUtils::besideProgram(const std::string& relative) {
    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    // readlink neither terminates the string nor reports truncation, so a result that fills the
    // buffer is treated as cut off.
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof exe) - 1) return {};
    const std::string dir = directoryOf(std::string(exe, static_cast<size_t>(n))) + relative;
    // Resolved ("/opt/game/share/game", not "/opt/game/bin/../share/game"), for the messages that name it.
    char resolved[PATH_MAX];
    struct stat st {};
    if (!::realpath(dir.c_str(), resolved) || ::stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    return resolved;
}

// ---- Output files ----------------------------------------------------------------------------

namespace {

std::mutex g_protectMutex;
std::vector<std::pair<const void*, std::vector<std::string>>> g_protected;

std::vector<std::string> protectedList(const std::vector<std::string>& also) {
    // Returns a copy, so the lock is not held while callers go to the file system.
    std::vector<std::string> all = also;
    std::lock_guard<std::mutex> hold(g_protectMutex);
    for (const auto& [owner, files] : g_protected) all.insert(all.end(), files.begin(), files.end());
    return all;
}

// Where a name leads: its links followed, a last one that leads nowhere yet too, and the whole
// made absolute, so that two names of one file compare equal before the file exists.
std::string whereItLeads(const std::string& name) {
    namespace fs = std::filesystem;
    fs::path p = name;
    std::error_code ec;
    // The hop limit ends a loop of links that point at each other.
    for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
        fs::path target = fs::read_symlink(p, ec);
        if (ec) break;
        // A relative target counts from the link's own folder: "/a/link" pointing to "b/f" leads
        // to "/a/b/f".
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    // Resolves the part of the path that exists and only tidies the rest, so a file not created
    // yet still gets a comparable name.
    fs::path canonical = fs::weakly_canonical(p, ec);
    if (!ec) return canonical.string();
    return fs::absolute(p, ec).lexically_normal().string();
}

// Device and inode together identify a file, so hard links with different names are recognised.
bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The one of `files` that `name` is (the same file, or where it would be created); empty if none.
std::string matchByName(const std::string& name, const std::vector<std::string>& files) {
    struct stat wanted {};
    const bool exists = ::stat(name.c_str(), &wanted) == 0;
    const std::string leads = whereItLeads(name);
    for (const std::string& file : files) {
        struct stat st {};
        if (exists && ::stat(file.c_str(), &st) == 0 && sameFile(st, wanted)) return file;
        // Covers files that do not exist yet, which have no inode to compare.
        if (whereItLeads(file) == leads) return file;
    }
    return {};
}

}  // namespace

void protectFiles(const void* owner, std::vector<std::string> files) {
    std::lock_guard<std::mutex> hold(g_protectMutex);
    for (auto& entry : g_protected)
        if (entry.first == owner) {
            // Replaced rather than extended: files missing from the new list lose their
            // protection.
            entry.second = std::move(files);
            return;
        }
    g_protected.emplace_back(owner, std::move(files));
}

void unprotectFiles(const void* owner) {
    std::lock_guard<std::mutex> hold(g_protectMutex);
    for (auto it = g_protected.begin(); it != g_protected.end(); ++it)
        if (it->first == owner) {
            g_protected.erase(it);
            return;
        }
}

std::string protectedFileOf(int fd, const std::vector<std::string>& alsoProtect) {
    struct stat opened {};
    // An invalid descriptor gives an empty answer, the same as no match.
    if (fd < 0 || ::fstat(fd, &opened) != 0) return {};
    for (const std::string& file : protectedList(alsoProtect)) {
        struct stat st {};
        if (::stat(file.c_str(), &st) == 0 && sameFile(st, opened)) return file;
    }
    return {};
}

OutputOpen openOutputFile(const std::string& path, const std::vector<std::string>& alsoProtect) {
    OutputOpen out;
    const std::vector<std::string> protect = protectedList(alsoProtect);
    const auto refuse = [&](const std::string& file) {
        out.protectedFile = file;
        out.error = "it would overwrite the profile's store (" + file + ")";
        return out;
    };
    // By name first, so that a refused name is never created.
    if (std::string match = matchByName(path, protect); !match.empty()) return refuse(match);

    // Made here only if it is not there yet (O_EXCL), so that a refusal below knows whether the
    // file it leaves was ours; never emptied on opening, so that a store is left whole.
    constexpr int kFlags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
    int fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
    out.created = fd >= 0;
    // Without O_CREAT, so `created` stays false for a file that was already there.
    if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), kFlags);
    // O_EXCL reports EEXIST for a dangling link, and the plain open then fails with ENOENT.
    // Opening with O_CREAT alone follows the link and makes its target.
    if (fd < 0 && errno == ENOENT) {  // a link to a file not there yet
        fd = ::open(path.c_str(), kFlags | O_CREAT, 0666);
        out.created = fd >= 0;
    }
    if (fd < 0) {
        out.error = std::strerror(errno);
        return out;
    }
    const auto drop = [&] {
        ::close(fd);
        struct stat st {};
        // lstat looks at the name itself, so a link there is not removed, nor is a file this call
        // did not make.
        if (out.created && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    };
    // Again by the open file: the name may have changed under us.
    if (std::string match = protectedFileOf(fd, protect); !match.empty()) {
        drop();
        return refuse(match);
    }
    struct stat st {};
    // Pipes and devices cannot be truncated, so only regular files are emptied.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
        out.error = std::strerror(errno);
        drop();
        return out;
    }
    // Set only here, so each earlier return carries fd -1 and tests as false.
    out.fd = fd;
    return out;
}

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
    OutputOpen out = openOutputFile(path);
    if (!out) {
        error = out.error;
        return false;
    }
    struct stat st {};
    const bool regular = ::fstat(out.fd, &st) == 0 && S_ISREG(st.st_mode);
    int failure = 0;
    // write may accept only part of the bytes, so the loop goes on from `done`. Empty input skips
    // it and leaves an empty file.
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(out.fd, bytes.data() + done, bytes.size() - done);
        // Interrupted by a signal before anything was written, so the same range is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 sets no errno and would repeat forever, so it is reported as an I/O
            // error.
            failure = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // A regular file's blocks may only be refused when they reach the disk.
    if (failure == 0 && regular && ::fsync(out.fd) != 0) failure = errno;
    // Emptied while the descriptor is still open, so no partial content stays even in a file that
    // existed before. The odd cast discards a result the compiler may insist on using.
    if (failure != 0 && regular) (void)!::ftruncate(out.fd, 0);
    // The descriptor is closed on every path from here; an earlier failure keeps its own reason.
    if (::close(out.fd) != 0 && failure == 0 && errno != EINTR) failure = errno;
    if (failure == 0) return true;
    error = std::string("not written in full: ") + std::strerror(failure);
    struct stat link {};
    if (regular && out.created && ::lstat(path.c_str(), &link) == 0 && S_ISREG(link.st_mode)) ::unlink(path.c_str());
    return false;
}

}  // namespace engine
