#pragma once
// What the host's callbacks change in the game, and where the game registers to receive them.
//
// The table layer (GameMain) and the home layer (GameIndex) register themselves while they
// exist; the host bridge never owns them. Everything here runs on the engine thread: the native
// callbacks post calls of the receive* functions to the host queue (HostQueue.h).
//
// Values that arrive while no table exists are kept: the device information lives here for the
// whole run (the table reads it when it is built), a rating with no table credits its reward to
// the profile at once, and an exit frame closed before the home layer registers reaches it when
// it does.

#include <array>
#include <string>
#include <string_view>

namespace host {

// The device information the host reports, in the order the table declares its members.
enum class DeviceField {
    NopID, SystemVersion, MechineType, MechineBrand, AndroidIMEI, AndroidID, AndroidMAC,
    NetType, IsPad, UserAgent, NetIP,
};
constexpr int kDeviceFields = 11;

struct DeviceInfo {
    std::array<std::string, kDeviceFields> values;  // indexed by DeviceField; empty until set
    const std::string& operator[](DeviceField f) const { return values[static_cast<size_t>(f)]; }
};

const DeviceInfo& deviceInfo();
const char* deviceFieldName(DeviceField field);  // the table's member name, "m_strNopID"
// IMEI, Android id, MAC and IP address identify the player's device: never log them as they are.
bool isIdentifier(DeviceField field);
// The value fit for the log: as it is for plain fields; for identifiers only whether it is set
// and its length, "(set, 15 chars)" or "(empty)".
std::string deviceValueForLog(DeviceField field);

// Implemented by the table layer.
class TableCallbacks {
public:
    virtual void updataGold() = 0;        // refresh the gold display after a purchase
    virtual void receiveRateGold() = 0;   // start the rating reward
    virtual void deviceInfoChanged(DeviceField, const std::string& /*value*/) {}
    virtual ~TableCallbacks() = default;
};

// Implemented by the home layer.
class HomeCallbacks {
public:
    virtual void setBtnEnable(bool enable) = 0;
    virtual ~HomeCallbacks() = default;
};

// The registered layers, or null. A layer registers when it is built and unregisters in its
// destructor; clear* only clears when it is the one registered.
void setTable(TableCallbacks* table);
void clearTable(TableCallbacks* table);
TableCallbacks* table();
void setHome(HomeCallbacks* home);  // delivers an exit frame closed before it registered
void clearHome(HomeCallbacks* home);
HomeCallbacks* home();

// Registration for the lifetime of a scope (a member of the layer).
class TableRegistration {
public:
    explicit TableRegistration(TableCallbacks& t) : m_table(&t) { setTable(m_table); }
    ~TableRegistration() { clearTable(m_table); }
    TableRegistration(const TableRegistration&) = delete;
    TableRegistration& operator=(const TableRegistration&) = delete;

private:
    TableCallbacks* m_table;
};

class HomeRegistration {
public:
    explicit HomeRegistration(HomeCallbacks& h) : m_home(&h) { setHome(m_home); }
    ~HomeRegistration() { clearHome(m_home); }
    HomeRegistration(const HomeRegistration&) = delete;
    HomeRegistration& operator=(const HomeRegistration&) = delete;

private:
    HomeCallbacks* m_home;
};

// The gold a rating earns.
constexpr int kRateRewardGold = 500;

// The callbacks' effects, run on the engine thread.
void receiveDeviceInfo(DeviceField field, std::string value);
void receiveBillingGold(const std::string& code);
void receiveRate();
void receiveCloseGameEndFrame();

// Forgets the device information, the registrations and a pending exit-frame close (tests).
void resetHostGame();

}  // namespace host
