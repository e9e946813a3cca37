package ddzboot;

import java.io.File;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;

// Loads the host classes through a class loader of their own, as an application's loader is on
// a phone: the VM's system class loader cannot see them.
public class Boot {
    private static ClassLoader hostLoader;

    private static Class<?> activity() throws Exception {
        return Class.forName("mobi.quillora.ddzgame.AppActivity", true, hostLoader);
    }

    public static void start(String hostJar, String nativeLib) throws Exception {
        hostLoader = new URLClassLoader(new URL[] {new File(hostJar).toURI().toURL()},
                                        ClassLoader.getPlatformClassLoader());
        Method load = activity().getMethod("loadNative", String.class);
        load.invoke(null, nativeLib);
    }

    public static String takeCalls() throws Exception {
        return (String) activity().getMethod("takeCalls").invoke(null);
    }
}
