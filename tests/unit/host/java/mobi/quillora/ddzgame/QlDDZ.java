package mobi.quillora.ddzgame;

import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.List;

// A stand-in publisher class: records the texts it is sent.
public class QlDDZ {
    private static final List<String> received = new ArrayList<>();
    private static WeakReference<String> last = new WeakReference<>(null);

    public static synchronized void sendString(String s) {
        received.add(s);
        last = new WeakReference<>(s);
    }

    public static synchronized String takeReceived() {
        String all = String.join("|", received);
        received.clear();
        return all;
    }

    // True once nothing holds the last text sent any more (the native side kept no reference).
    public static boolean lastWasCollected() throws InterruptedException {
        for (int i = 0; i < 20; ++i) {
            System.gc();
            synchronized (QlDDZ.class) {
                if (last.get() == null) return true;
            }
            Thread.sleep(10);
        }
        return false;
    }
}
