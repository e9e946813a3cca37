/*
 * Stands in for the Java host by appending calls to a vector; callStaticVoid() records even
 * methods marked as lacking, so checking hasStaticMethod() first is up to the caller.
 */
#include "host/RecordingHost.h"

namespace host {

bool RecordingHost::hasStaticMethod(const HostMethod& m) { return !m_lacksAll && !m_missing.count(m.name); }

void RecordingHost::callStaticVoid(const HostMethod& m, const std::string* arg) {
    Call c{m.className, m.name, m.signature, std::nullopt};
    if (arg) c.arg = *arg;
    m_calls.push_back(std::move(c));
}

std::vector<std::string> RecordingHost::names() const {
    std::vector<std::string> out;
    for (const Call& c : m_calls) out.push_back(c.name);
    return out;
}

}  // namespace host
