#pragma once
// The engine's and the game's one diagnostic log. Each call writes one line to the current
// sink. The sink is silent by default so that players never see diagnostics; `--log` points it
// at standard error, and tests capture it to check that a failure was reported.

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace logdetail {
// Whether a sink is installed. Read at every call site, so that a silent log costs one test
// and no call (the game logs a few hundred lines a game).
extern std::atomic<bool> g_sinkSet;
// Formats the line and hands it to the sink.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void write(const char* fmt, ...);
}  // namespace logdetail

// Formats one line printf-style and hands it to the sink (without a trailing newline). With
// GCC the test is inlined at the call and the arguments are passed on as they are
// (__builtin_va_arg_pack), with the format still checked; other compilers make the call.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((format(printf, 1, 2), always_inline, artificial)) inline void log(const char* fmt, ...) {
    if (logdetail::g_sinkSet.load(std::memory_order_relaxed)) logdetail::write(fmt, __builtin_va_arg_pack());
}
#else
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void log(const char* fmt, ...);
#endif

using LogSink = std::function<void(std::string_view line)>;

// Replaces the sink; an empty function makes the log silent again.
void setLogSink(LogSink sink);
void logToStderr();
void logSilent();

// Captures every line logged during its lifetime and restores the previous sink afterwards.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return m_lines; }
    // True when some captured line contains `text`.
    bool contains(std::string_view text) const;
    void clear() { m_lines.clear(); }

private:
    std::vector<std::string> m_lines;
    LogSink m_previous;
};

}  // namespace engine
