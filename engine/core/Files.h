#pragma once
// Finding and reading resource files. Resources are named by relative paths ("res/Main.csb");
// they are looked up in the search paths in order, then as given. Absolute paths are used as
// they are.

#include <optional>
#include <string>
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

}  // namespace engine
