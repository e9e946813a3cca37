#pragma once
// Time for the engine and the game: a strong time type, a real and a virtual clock, and the
// one process-wide clock that the game's time reads go through.

#include <compare>
#include <cstdint>

namespace engine {

// A span of time in microseconds.
struct Duration {
    int64_t us = 0;

    static constexpr Duration seconds(double s) { return {static_cast<int64_t>(s * 1e6 + (s >= 0 ? 0.5 : -0.5))}; }
    static constexpr Duration micros(int64_t u) { return {u}; }
    constexpr double toSeconds() const { return static_cast<double>(us) / 1e6; }

    friend constexpr Duration operator+(Duration a, Duration b) { return {a.us + b.us}; }
    friend constexpr Duration operator-(Duration a, Duration b) { return {a.us - b.us}; }
    friend constexpr auto operator<=>(Duration, Duration) = default;
};

// A moment of wall-clock time, in microseconds since the Unix epoch.
struct TimePoint {
    int64_t us = 0;

    static constexpr TimePoint fromSeconds(int64_t s) { return {s * 1000000}; }
    // Whole seconds since the epoch, rounded down.
    constexpr int64_t wholeSeconds() const {
        return us >= 0 ? us / 1000000 : -((-us + 999999) / 1000000);
    }

    friend constexpr TimePoint operator+(TimePoint t, Duration d) { return {t.us + d.us}; }
    friend constexpr Duration operator-(TimePoint a, TimePoint b) { return {a.us - b.us}; }
    friend constexpr auto operator<=>(TimePoint, TimePoint) = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
};

// The system's wall clock.
class RealClock final : public Clock {
public:
    TimePoint now() const override;
};

// A clock that moves only when told to: tests, self-play and the console set it.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(TimePoint start = {}) : m_now(start) {}
    TimePoint now() const override { return m_now; }
    void set(TimePoint t) { m_now = t; }
    void advance(Duration d) { m_now = m_now + d; }

private:
    TimePoint m_now;
};

// The clock every read of the current time in the game goes through. Starts as the real
// clock. The caller keeps the clock it installs alive while it is installed.
Clock& gameClock();
void setGameClock(Clock* clock);  // null restores the real clock

// Installs a clock for a scope and restores the previous one.
class ScopedGameClock {
public:
    explicit ScopedGameClock(Clock& clock);
    ~ScopedGameClock();
    ScopedGameClock(const ScopedGameClock&) = delete;
    ScopedGameClock& operator=(const ScopedGameClock&) = delete;

private:
    Clock* m_previous;
};

}  // namespace engine
