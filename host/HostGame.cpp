/*
 * Holds the single State that the host's callbacks act on. Device values are stored first and then
 * announced to the table; a rating or an exit-frame close goes to its registered layer, or is
 * credited or remembered when there is none. A purchase goes straight to toolsAN. Nothing here
 * locks, so every call must come from the same thread.
 */
#include "host/HostGame.h"

#include <utility>

#include "engine/core/Log.h"
#include "host/toolsAN.h"
#include "profile/PlayerInfo.h"
#include "profile/Saturating.h"

namespace host {
namespace {

struct State {
    DeviceInfo device;
    TableCallbacks* table = nullptr;
    HomeCallbacks* home = nullptr;
    bool exitFrameClosedPending = false;
};

State& state() {
    static State s;
    return s;
}

// Indexed by DeviceField, so the order must match the enum: AndroidIMEI is 4 and picks the fifth
// name.
constexpr const char* kFieldNames[kDeviceFields] = {
    "m_strNopID", "m_strSystemVersion", "m_strMechineType", "m_strMechineBrand",
    "m_strAndroidIMEI", "m_strAndroidID", "m_strAndroidMAC", "m_strNetType",
    "m_strIsPad", "m_strUserAgent", "m_strNetIP",
};

}  // namespace

const DeviceInfo& deviceInfo() { return state().device; }

const char* deviceFieldName(DeviceField field) { return kFieldNames[static_cast<size_t>(field)]; }

bool isIdentifier(DeviceField field) {
    return field == DeviceField::AndroidIMEI || field == DeviceField::AndroidID ||
           field == DeviceField::AndroidMAC || field == DeviceField::NetIP;
}

std::string deviceValueForLog(DeviceField field) {
    const std::string& v = deviceInfo()[field];
    if (!isIdentifier(field)) return v;
    if (v.empty()) return "(empty)";
    return "(set, " + std::to_string(v.size()) + " chars)";
}

void setTable(TableCallbacks* t) { state().table = t; }
void clearTable(TableCallbacks* t) {
    // A new layer may register before the old one is destroyed; the late clear must not remove it.
    if (state().table == t) state().table = nullptr;
}
TableCallbacks* table() { return state().table; }

void setHome(HomeCallbacks* h) {
    State& s = state();
    s.home = h;
    // A null layer leaves the close pending for the next one. The flag is cleared before the call,
    // so it is delivered once.
    if (h && s.exitFrameClosedPending) {
        s.exitFrameClosedPending = false;
        h->setBtnEnable(true);
    }
}
void clearHome(HomeCallbacks* h) {
    if (state().home == h) state().home = nullptr;
}
HomeCallbacks* home() { return state().home; }

void receiveDeviceInfo(DeviceField field, std::string value) {
    std::string& slot = state().device.values[static_cast<size_t>(field)];
    slot = std::move(value);
    if (TableCallbacks* t = table()) t->deviceInfoChanged(field, slot);
}

void receiveBillingGold(const std::string& code) { toolsAN::OrderSuccess(code); }

void receiveRate() {
    // A registered table handles the reward itself; returning here avoids crediting it twice.
    if (TableCallbacks* t = table()) {
        t->receiveRateGold();
        return;
    }
    // No table to show the reward: credit it to the profile now, so the rating is not lost.
    PlayerInfo::setGold(profile::addSaturating(PlayerInfo::getGold(), kRateRewardGold));
    engine::log("getRate: no table, %d gold credited to the profile", kRateRewardGold);
    toolsAN::showCharReward();
}

void receiveCloseGameEndFrame() {
    if (HomeCallbacks* h = home()) {
        h->setBtnEnable(true);
        return;
    }
    state().exitFrameClosedPending = true;
}

// Layers still alive may unregister later without harm, since their pointer no longer matches.
void resetHostGame() { state() = State{}; }

}  // namespace host
