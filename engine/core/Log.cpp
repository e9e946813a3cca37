/*
 * Formats printf-style lines and hands them to one process-wide sink. Installing a sink also
 * refreshes an atomic flag that log tests first, so a silent log skips formatting. A capture
 * borrows the sink for its lifetime, so nested captures must end in reverse order.
 */
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace engine {
namespace {

// Built on first use, so static initialisers elsewhere can already install a sink.
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

void install(LogSink sink) {
    currentSink() = std::move(sink);
    logdetail::g_sinkSet.store(static_cast<bool>(currentSink()), std::memory_order_relaxed);
}

void writeLine(const char* fmt, va_list args) {
    LogSink& sink = currentSink();
    if (!sink) return;
    char small[512];
    va_list copy;
    // The first vsnprintf uses up args, so a second pass over a long line needs its own copy.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, fmt, args);
    if (n < 0) {
        va_end(copy);
        return;
    }
    // n leaves out the terminator: 511 characters still fit, 512 take the heap path with 513
    // bytes.
    if (static_cast<size_t>(n) < sizeof small) {
        va_end(copy);
        sink(std::string_view(small, static_cast<size_t>(n)));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), fmt, copy);
    va_end(copy);
    big.resize(static_cast<size_t>(n));
    sink(big);
}

}  // namespace

namespace logdetail {

std::atomic<bool> g_sinkSet{false};

void write(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    writeLine(fmt, args);
    va_end(args);
}

}  // namespace logdetail

#if !(defined(__GNUC__) && !defined(__clang__))
void log(const char* fmt, ...) {
    if (!logdetail::g_sinkSet.load(std::memory_order_relaxed)) return;
    va_list args;
    va_start(args, fmt);
    writeLine(fmt, args);
    va_end(args);
}
#endif

void setLogSink(LogSink sink) { install(std::move(sink)); }

void logToStderr() {
    setLogSink([](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    });
}

void logSilent() { setLogSink({}); }

// The moved-from sink is unspecified until install replaces it.
LogCapture::LogCapture() : m_previous(std::move(currentSink())) {
    install([this](std::string_view line) { m_lines.emplace_back(line); });
}

LogCapture::~LogCapture() { install(std::move(m_previous)); }

bool LogCapture::contains(std::string_view text) const {
    for (const std::string& l : m_lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace engine
