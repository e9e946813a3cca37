package ddztest;

// A host whose every method throws.
public class ThrowingHost {
    public static int attempts = 0;

    private static void fail(String name) {
        ++attempts;
        throw new IllegalStateException(name + " broke");
    }

    public static void SendShowBanner() { fail("SendShowBanner"); }
    public static void SendCloseBanner() { fail("SendCloseBanner"); }
    public static void ShowInterstitial() { fail("ShowInterstitial"); }
    public static void alert() { fail("alert"); }
    public static void ShowRewardAlert() { fail("ShowRewardAlert"); }
    public static void getShockPhone() { fail("getShockPhone"); }
    public static void sendString(String s) { fail("sendString"); }
}
