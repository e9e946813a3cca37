#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it afterwards,
// and a child process with a file system of its own mounted over one.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

class TempDir {
public:
    TempDir() {
        // mkdtemp fills in the six X's in this buffer; if it fails, m_path stays empty and the
        // destructor removes nothing.
        std::string tmpl = (std::filesystem::temp_directory_path() / "ddz-test-XXXXXX").string();
        if (char* made = ::mkdtemp(tmpl.data())) m_path = made;
    }
    ~TempDir() {
        // With an error code, a failed removal doesn't throw out of the destructor.
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    // A copy would delete the same folder a second time, while the other object still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `body` in a child process with a private mount table, so that a small or read-only file
// system can be mounted over `dir` for it alone. The child's exit status is the result; 77
// means it could not set up (no right to mount here), and the test is skipped.
inline int inPrivateMount(const std::string& dir, const char* options, bool (*body)(const std::string& dir)) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(77);
        if (std::string(options) == "ro") {
            if (::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                ::mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                ::_exit(77);
        } else if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, options) != 0) {
            ::_exit(77);
        }
        ::_exit(body(dir) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}
