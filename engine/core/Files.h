#pragma once
// Finding and reading resource files, and writing the program's own output files.
//
// Resources are named by relative paths ("res/Main.csb"); they are looked up in the search
// paths in order, then as given. Absolute paths are used as they are.
//
// Every file the program writes (a log, a screenshot) is opened through openOutputFile, which
// never writes over the files of an open settings store: a store registers its files (the store,
// its journals, its lock) with protectFiles() for as long as it is open, and a caller may name
// more. A name that is, or leads to, one of them is refused and left exactly as it was: nothing
// is created, emptied or written.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& instance();

    // Search paths are directories; a trailing slash is optional.
    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& searchPaths() const { return m_searchPaths; }

    // The path of the first existing regular file for `name`, or empty when none exists.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

    // The whole file as bytes, or nothing when it is missing or unreadable (the reason goes to
    // the log).
    [[nodiscard]] std::optional<std::string> readFile(const std::string& name) const;

    // The directory part of a path, with its trailing slash ("res/ui/a.plist" -> "res/ui/").
    static std::string directoryOf(const std::string& path);

    // The folder `relative` names from the running program's own folder (found through
    // /proc/self/exe, so a moved installation still finds its files), resolved and without a
    // trailing slash; empty when that folder does not exist or the program's path cannot be read.
    static std::string besideProgram(const std::string& relative);

private:
    std::vector<std::string> m_searchPaths;
};

// Registers `files` as never to be written by an output file until unprotectFiles(owner); a
// second call for the same owner replaces its list.
void protectFiles(const void* owner, std::vector<std::string> files);
void unprotectFiles(const void* owner);

struct [[nodiscard]] OutputOpen {
    int fd = -1;                // open for writing (a regular file emptied); -1 when refused or failed
    std::string error;          // why not, in words
    std::string protectedFile;  // when refused: the protected file the name is or leads to
    bool created = false;       // this open made the file

    explicit operator bool() const { return fd >= 0; }
};

// Opens `path` for writing, unless it is or leads to (through links, other names of a folder,
// another name of the same file) a protected file or one of `alsoProtect`, created or not yet.
// A regular file is emptied only once it is known not to be one of them.
OutputOpen openOutputFile(const std::string& path, const std::vector<std::string>& alsoProtect = {});

// The protected file (or one of `alsoProtect`) that the open descriptor `fd` writes to, or empty.
std::string protectedFileOf(int fd, const std::vector<std::string>& alsoProtect = {});

// Writes `bytes` to `path` as the whole file through openOutputFile. Every write, the sync to
// the disk and the close are checked; when one fails nothing half-written is kept (a regular
// file is emptied, and removed if this call made it). False with the reason.
[[nodiscard]] bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace engine
