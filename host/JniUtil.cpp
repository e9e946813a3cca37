/*
 * Sends text through the host bridge to one static Java method, on a default class or one whose
 * name pointer was set instead.
 */
#include "host/JniUtil.h"

#include "host/HostBridge.h"

namespace {
const char* g_publisherClass = nullptr;
}

void JniUtil::setPublisherClass(const char* className) { g_publisherClass = className; }
const char* JniUtil::publisherClass() { return g_publisherClass ? g_publisherClass : kPublisherClass; }

void JniUtil::sendStringJNI(const std::string& text) {
    host::callHost({publisherClass(), "sendString", "(Ljava/lang/String;)V"}, nullptr, &text);
}
