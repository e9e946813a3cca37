package mobi.quillora.ddzgame;

import java.util.ArrayList;
import java.util.List;

// A stand-in host activity: records every request from the native side and calls the native
// callbacks the way the real host does, on the calling thread or on a thread of its own.
public class AppActivity {
    private static final List<String> calls = new ArrayList<>();

    private static synchronized void record(String name) {
        calls.add(name + "@" + Thread.currentThread().getName());
    }

    // The requests recorded so far, "name@thread" joined by commas; clears them.
    public static synchronized String takeCalls() {
        String all = String.join(",", calls);
        calls.clear();
        return all;
    }

    public static void SendShowBanner() { record("SendShowBanner"); }
    public static void SendCloseBanner() { record("SendCloseBanner"); }
    public static void ShowInterstitial() { record("ShowInterstitial"); }
    public static void alert() { record("alert"); }
    public static void ShowRewardAlert() { record("ShowRewardAlert"); }
    public static void getShockPhone() { record("getShockPhone"); }

    public static native void getIMEI(String s);
    public static native void getOperators2(String s);
    public static native void getModel(String s);
    public static native void getBrand(String s);
    public static native void getAndroidID(String s);
    public static native void getVersion(String s);
    public static native void getMacAddress(String s);
    public static native void getNetType(String s);
    public static native void getIsPad(String s);
    public static native void getUserAgent22(String s);
    public static native void getNetIP(String s);
    public static native void getBillingGold(String code);
    public static native void getRate();
    public static native void closeGameEndFrame();

    public static void loadNative(String path) { System.load(path); }

    // The eleven device values, in the order of the callbacks above.
    public static void deliverDevice(String[] v) {
        getIMEI(v[0]);
        getOperators2(v[1]);
        getModel(v[2]);
        getBrand(v[3]);
        getAndroidID(v[4]);
        getVersion(v[5]);
        getMacAddress(v[6]);
        getNetType(v[7]);
        getIsPad(v[8]);
        getUserAgent22(v[9]);
        getNetIP(v[10]);
    }

    // A purchase, a rating, the exit frame closed and one device value, all from a new thread.
    public static void deliverFromThread(final String code) throws InterruptedException {
        Thread t = new Thread(() -> {
            getBillingGold(code);
            getRate();
            closeGameEndFrame();
            getModel("worker-model");
        }, "host-worker");
        t.start();
        t.join();
    }
}
