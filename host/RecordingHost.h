#pragma once
// A host for tests: records every call the bridge makes, in order, and lacks the methods it is
// told to lack.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/HostBridge.h"

namespace host {

class RecordingHost final : public HostBridge {
public:
    struct Call {
        std::string className;
        std::string name;
        std::string signature;
        std::optional<std::string> arg;
        bool operator==(const Call&) const = default;
    };

    bool hasStaticMethod(const HostMethod& m) override;
    void callStaticVoid(const HostMethod& m, const std::string* arg) override;

    void lack(std::string methodName) { m_missing.insert(std::move(methodName)); }
    void lackEverything() { m_lacksAll = true; }

    const std::vector<Call>& calls() const { return m_calls; }
    std::vector<std::string> names() const;  // the method names called, in order
    void clear() { m_calls.clear(); }

private:
    std::vector<Call> m_calls;
    std::set<std::string> m_missing;
    bool m_lacksAll = false;
};

}  // namespace host
