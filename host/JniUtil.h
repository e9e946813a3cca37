#pragma once
// Messages to the publisher's host class.

#include <string>

class JniUtil {
public:
    JniUtil() = delete;

    static constexpr const char* kPublisherClass = "mobi/quillora/ddzgame/QlDDZ";
    // Another class (tests); null restores kPublisherClass. The text must outlive its use.
    static void setPublisherClass(const char* className);
    static const char* publisherClass();

    // Calls the publisher class's static sendString(String) with `text` ("vibrator" asks for a
    // vibration). Writes no log lines of its own; a missing method is skipped.
    static void sendStringJNI(const std::string& text);
};
