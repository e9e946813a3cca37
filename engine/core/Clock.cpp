/*
 * Reads the system time in microseconds and holds the process-wide clock pointer. Scoped clocks
 * save and restore that pointer, so nested scopes must end in reverse order of their creation.
 */
#include "engine/core/Clock.h"

#include <chrono>

namespace engine {

TimePoint RealClock::now() const {
    using namespace std::chrono;
    return {duration_cast<microseconds>(system_clock::now().time_since_epoch()).count()};
}

namespace {
RealClock g_realClock;
Clock* g_clock = &g_realClock;
}  // namespace

Clock& gameClock() { return *g_clock; }

void setGameClock(Clock* clock) { g_clock = clock ? clock : &g_realClock; }

ScopedGameClock::ScopedGameClock(Clock& clock) : m_previous(g_clock) { g_clock = &clock; }

ScopedGameClock::~ScopedGameClock() { g_clock = m_previous; }

}  // namespace engine
