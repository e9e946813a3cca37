package ddztest;

// A host that has none of the requested methods: one of the same name but another signature,
// one that is not static, and nothing else.
public class BareHost {
    public static void SendShowBanner(int times) {}
    public void ShowInterstitial() {}
    public static void sendString(int code) {}
}
