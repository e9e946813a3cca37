#pragma once
// Runs a command line through the shell and keeps its standard output, standard error and
// exit status.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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

inline std::string tempDir(const std::string& name) {
    std::string pattern = "/tmp/ddz-e2e-" + name + "-XXXXXX";
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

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
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = readFile(errFile);
    std::remove(errFile.c_str());
    return r;
}

}  // namespace e2e
