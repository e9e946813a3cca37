#include "host/toolsAN.h"

#include "engine/core/Log.h"
#include "host/HostBridge.h"
#include "host/HostGame.h"
#include "profile/PlayerInfo.h"
#include "profile/Purchases.h"

namespace {

const char* g_activityClass = nullptr;

void callActivity(const char* method, const char* logName) {
    host::callHost({toolsAN::activityClass(), method, "()V"}, logName);
}

struct GoldPack {
    const char* code;
    int gold;
};
constexpr GoldPack kPacks[PlayerInfo::kGoldPacks] = {{"001", 100}, {"002", 700}, {"003", 4000}};

int packIndex(const std::string& code) {
    for (int i = 0; i < PlayerInfo::kGoldPacks; ++i)
        if (code == kPacks[i].code) return i;
    return -1;
}

}  // namespace

void toolsAN::setActivityClass(const char* className) { g_activityClass = className; }
const char* toolsAN::activityClass() { return g_activityClass ? g_activityClass : kActivityClass; }

void toolsAN::toolsInit() {
    initGC();
    initIAP();
    initShareSdk();
    initVideoSdk();
    initBannerView();
    HideBannerView();
    initInterstitial();
}

// The host sets these services up itself; nothing to do on this side.
void toolsAN::initGC() {}
void toolsAN::initIAP() {}
void toolsAN::initShareSdk() {}
void toolsAN::initVideoSdk() {}
void toolsAN::initBannerView() {}
void toolsAN::HideBannerView() {}
void toolsAN::initInterstitial() {}

void toolsAN::ShowBanner() { callActivity("SendShowBanner", "ShowBanner"); }

void toolsAN::askBanner() {
    engine::log("askBanner is go");
    callActivity("SendShowBanner", "askBanner");
}

void toolsAN::askHideBanner() {
    engine::log("askHideBanner is go");
    callActivity("SendCloseBanner", "askHideBanner");
}

void toolsAN::CloseBanner() { callActivity("SendCloseBanner", "CloseBanner"); }

void toolsAN::ShowAd() { callActivity("ShowInterstitial", "ShowAd"); }

void toolsAN::askInterstitial() {
    engine::log("askInterstitial is go");
    callActivity("ShowInterstitial", "ShowInterstitial");
}

void toolsAN::askChatForGame() {
    engine::log("askChatForGame is go");
    callActivity("alert", "alert");
}

void toolsAN::showCharReward() {
    engine::log("showCharReward is go");
    callActivity("ShowRewardAlert", "ShowRewardAlert");
}

void toolsAN::goShockPhone() {
    engine::log("goShockPhone is go");
    callActivity("getShockPhone", "getShockPhone");
}

int toolsAN::OrderSuccess(const std::string& code) {
    int pack = packIndex(code);
    if (pack < 0) return 0;
    int gold = kPacks[pack].gold;
    bool first = PlayerInfo::isGoldPackNeverBought(pack);
    if (first) gold *= 2;
    // The flag and the gold go to disk together: a crash never credits a pack twice at the
    // doubled price, nor flags it without the gold. The credit is journaled and synced first,
    // so that a file that cannot take it now loses nothing to a kill before it does: the next
    // open applies it, once (profile/Purchases.h).
    if (!purchases::credit({pack, gold, first})) {
        engine::log("OrderSuccess: purchase %s could not be credited", code.c_str());
        return 0;
    }
    if (host::TableCallbacks* t = host::table()) t->updataGold();
    return gold;
}
