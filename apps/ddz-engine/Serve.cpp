// The console's input and output loop over two file descriptors.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <unistd.h>

#include "apps/ddz-engine/Console.h"

namespace console {
namespace {

constexpr std::size_t kReadSize = 1 << 16;
constexpr std::size_t kWriteThreshold = 1 << 16;

bool writeAll(int fd, std::string& out) {
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::write(fd, out.data() + done, out.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::fprintf(stderr, "ddz-engine: cannot write the responses: %s\n", std::strerror(errno));
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    out.clear();
    return true;
}

}  // namespace

int serve(int inFd, int outFd) {
    Console console;
    std::string in;
    std::string out;
    out.reserve(kWriteThreshold + 4096);
    std::size_t start = 0;    // first byte of `in` not yet answered
    std::size_t scanned = 0;  // bytes of `in` already searched for a line end
    for (;;) {
        // Answer every complete line already read. Only the bytes read since the last search
        // are searched: a line read in many pieces costs its length once, not once a piece.
        for (std::size_t end; (end = in.find('\n', scanned)) != std::string::npos; start = scanned = end + 1) {
            console.handle(std::string_view(in).substr(start, end - start), out);
            if (out.size() >= kWriteThreshold && !writeAll(outFd, out)) return 1;
        }
        scanned = in.size();
        // Nothing more to answer without reading: the peer gets every answer before we wait.
        if (!out.empty() && !writeAll(outFd, out)) return 1;
        if (start > 0) {
            in.erase(0, start);
            scanned -= start;
            start = 0;
        }
        const std::size_t used = in.size();
        in.resize(used + kReadSize);
        ssize_t n;
        do {
            n = ::read(inFd, in.data() + used, kReadSize);
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            std::fprintf(stderr, "ddz-engine: cannot read the requests: %s\n", std::strerror(errno));
            return 1;
        }
        in.resize(used + static_cast<std::size_t>(n));
        if (n == 0) break;
    }
    // A last line without a line end is still a request.
    if (!in.empty()) console.handle(in, out);
    return writeAll(outFd, out) ? 0 : 1;
}

}  // namespace console
