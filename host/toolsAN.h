#pragma once
// What the game asks of the host activity (banners, interstitials, the rating invitation,
// vibration), and the crediting of gold bought in the host. Every request goes through the host
// bridge (HostBridge.h): a method the host lacks is skipped after its log line, never an error.

#include <string>

class toolsAN {
public:
    toolsAN() = delete;

    // The host activity class every request goes to, in the JNI form.
    static constexpr const char* kActivityClass = "mobi/quillora/ddzgame/AppActivity";
    // Another class for the requests (tests); null restores kActivityClass. The text must
    // outlive its use.
    static void setActivityClass(const char* className);
    static const char* activityClass();

    static void toolsInit();  // once at start-up
    static void initGC();
    static void initIAP();
    static void initShareSdk();
    static void initVideoSdk();
    static void initBannerView();
    static void HideBannerView();
    static void initInterstitial();

    static void ShowBanner();
    static void askBanner();
    static void askHideBanner();
    static void CloseBanner();
    static void ShowAd();
    static void askInterstitial();
    static void askChatForGame();
    static void showCharReward();
    static void goShockPhone();

    // Credits a purchase the host reports: "001", "002" and "003" are gold packs 0, 1 and 2 of
    // 100, 700 and 4000 gold, doubled on the first purchase of the pack. The gold and the pack's
    // first-purchase flag are stored together or not at all, journaled beside the profile first
    // so that a kill before the profile's file takes them loses nothing (profile/Purchases.h).
    // Returns the gold credited (0 for any other code, or when the profile refused the group; the
    // journal then credits it at the next open).
    static int OrderSuccess(const std::string& code);
};
