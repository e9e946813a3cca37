/*
 * Gives tests scratch folders under /tmp and a way to run shell text and look at the outcome. A
 * test joins a TempDir's path into a command with the + operators, hands the text to run, then
 * checks the Result. The destructor deletes the folder, so a TempDir must outlive the runs that
 * use it.
 */
#pragma once
// Runs a command line through the shell and keeps its standard output, standard error and
// exit status.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace e2e {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A fresh folder, removed with everything in it when the test is done.
struct TempDir {
    explicit TempDir(const std::string& name) {
        std::string pattern = "/tmp/ddz-e2e-" + name + "-XXXXXX";
        // mkdtemp replaces the X's inside pattern itself; on failure path stays empty and the
        // destructor removes nothing.
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    operator const std::string&() const { return path; }
    std::string operator+(const std::string& rest) const { return path + rest; }
    bool empty() const { return path.empty(); }
    std::string path;
};
inline std::string operator+(const std::string& text, const TempDir& dir) { return text + dir.path; }

inline Result run(const std::string& command) {
    static int serial = 0;
    const std::string errFile = "/tmp/ddz-e2e-stderr-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    Result r;
    FILE* p = ::popen((command + " 2>" + errFile).c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = ::pclose(p);
    // A normal exit gives 0 to 255, so -1 can only mean that there was no exit code to read.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = readFile(errFile);
    std::remove(errFile.c_str());
    return r;
}

}  // namespace e2e
