// The script runner drives whichever platform the game runs on, through the engine's platform
// interface: the desktop backend writes screenshots and toggles full screen, the headless one
// draws no pixels and says so, and another backend only has to implement the same two calls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/ddz/Script.h"
#include "apps/ddz/ScriptRunner.h"
#include "apps/ddz/Session.h"
#include "engine/backends/null/NullBackend.h"
#include "engine/scene/Director.h"

namespace {

class RecordingPlatform final : public engine::Platform {
public:
    engine::Renderer& renderer() override { return m_renderer; }
    engine::Size frameSize() const override { return {1125, 750}; }
    void pollEvents(engine::Director&) override {}
    bool screenshot(const std::string& path, std::string* error) override {
        calls.push_back("screenshot " + path);
        if (path == "refused.png") {
            if (error) *error = "no room";
            return false;
        }
        return true;
    }
    void platformKey(engine::PlatformKey key) override {
        calls.push_back(key == engine::PlatformKey::ToggleFullscreen ? "full screen" : "screenshot key");
    }
    std::vector<std::string> calls;

private:
    engine::NullRenderer m_renderer;
};

std::vector<script::Line> lines(const char* text) {
    script::ParseResult r = script::parse(text);
    EXPECT_TRUE(r.ok()) << r.errorLine << ": " << r.expected;
    return r.lines;
}

TEST(ScriptRunnerPlatform, KeysAndScreenshotsGoToTheRunningPlatform) {
    engine::Director::instance().reset();
    RecordingPlatform platform;
    Session session(nullptr);
    ScriptRunner runner(lines("key f11\nkey f12\nscreenshot a.png\nscreenshot refused.png\nkey f11\n"), session,
                        platform, nullptr);
    EXPECT_EQ(runner.runHeadless(), 1);  // the refused screenshot ends the run
    EXPECT_EQ(platform.calls,
              (std::vector<std::string>{"full screen", "screenshot key", "screenshot a.png", "screenshot refused.png"}));
}

TEST(ScriptRunnerPlatform, TheHeadlessBackendRefusesAScreenshotAndIgnoresPlatformKeys) {
    engine::Director::instance().reset();
    engine::NullPlatform platform;
    Session session(nullptr);
    ScriptRunner keys(lines("key f11\nkey f12\n"), session, platform, nullptr);
    EXPECT_EQ(keys.runHeadless(), 0);
    ScriptRunner shot(lines("screenshot a.png\n"), session, platform, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(shot.runHeadless(), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("line 1: screenshot a.png: cannot write the screenshot: the headless backend draws no pixels"),
              std::string::npos)
        << err;
}

}  // namespace
