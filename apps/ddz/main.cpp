// ddz: the game in a desktop window, or headless with a script of player actions.
//
//   ddz [--size WxH] [--fullscreen] [--profile DIR] [--log FILE] [--verbose] [--script FILE]
//       [--headless] [--start SECONDS] [--version] [--help]

#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include "apps/common/Cli.h"
#include "apps/ddz/Script.h"
#include "apps/ddz/ScriptRunner.h"
#include "apps/ddz/Session.h"
#include "apps/ddz/StopSignal.h"
#include "engine/core/AppInfo.h"
#include "engine/audio/SoundEngine.h"
#include "engine/backends/sdl2/SdlPlatform.h"
#include "engine/backends/sdl2/SdlSound.h"
#include "engine/backends/sdl2/SdlText.h"
#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "profile/Recovery.h"
#include "engine/scene/Director.h"
#include "host/FrameHooks.h"
#include "scenes/AppDelegate.h"
#include "table/GameLog.h"

namespace {

constexpr const char* kWindowTitle = "ddz · 斗地主";

struct Args {
    std::string size;
    bool sizeGiven = false;
    bool fullscreen = false;
    std::string profile;
    std::string log;
    bool verbose = false;
    std::string script;
    bool headless = false;
    // Negative means not given. The option is declared with a lower bound of 0, so 0 remains a
    // real start time, the epoch itself.
    int64_t start = -1;
};

// "WxH" with both between 1 and 16384.
bool parseSize(const std::string& s, int& w, int& h) {
    // Splits at the first x, which needs text on both sides: "x750" and "1125x" stop here. A
    // second x, as in "10x20x30", is left in the height and fails the digit check.
    size_t x = s.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= s.size()) return false;
    auto number = [](const std::string& t, int& out) {
        // Five digits at most keep std::stoi from overflowing and throwing. "16385" gets through
        // here and is refused by the range check below.
        if (t.empty() || t.size() > 5) return false;
        for (char c : t)
            if (c < '0' || c > '9') return false;
        out = std::stoi(t);
        return out >= 1 && out <= 16384;
    };
    // The width may already be stored when the height is refused, so both outputs are meaningful
    // only when this returns true.
    return number(s.substr(0, x), w) && number(s.substr(x + 1), h);
}

// An installed game's resources beside its program (<bin>/../share/ddz); in a development build
// the generated ones in the build tree first, then the hand-written ones of the source tree.
// DDZ_RESOURCE_PATH (folders separated by colons) names others instead.
void addSearchPaths() {
    engine::FileUtils& files = engine::FileUtils::instance();
    std::vector<std::string> roots;
    if (const char* env = std::getenv("DDZ_RESOURCE_PATH")) {
        std::string list = env;
        for (size_t start = 0; start <= list.size();) {
            size_t colon = list.find(':', start);
            std::string dir = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            if (!dir.empty()) roots.push_back(dir);
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
    } else if (std::string installed = engine::FileUtils::besideProgram(DDZ_INSTALLED_DATA); !installed.empty()) {
        roots = {installed};
    } else {
        roots = {DDZ_BUILD_DIR, DDZ_DATA_DIR};
    }
    for (const std::string& root : roots) {
        files.addSearchPath(root);
        files.addSearchPath(root + "/res");
    }
}

// The profile's folder: --profile, else the player's data folder, the one every ddz command
// uses ($XDG_DATA_HOME/ddz when that is an absolute path, else ~/.local/share/ddz); empty when
// there is none.
std::string profileFolder(const std::string& option) {
    if (!option.empty()) return option;
    return engine::Store::defaultFolder();
}

// The whole of a file (a script), or why not: a folder or a device that cannot be read is
// refused, not taken for an empty script.
bool readWhole(const std::string& path, std::string& text, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

// The window's platform, ending the main loop when a stop signal has come in (the loop waits
// for events at most a quarter of a second while the window is in the background).
class StoppablePlatform final : public engine::Platform {
public:
    explicit StoppablePlatform(engine::Platform& inner) : m_inner(inner) {}
    engine::Renderer& renderer() override { return m_inner.renderer(); }
    engine::Size frameSize() const override { return m_inner.frameSize(); }
    void pollEvents(engine::Director& director) override {
        m_inner.pollEvents(director);
        if (stopsignal::pending()) director.end();
    }
    void present() override { m_inner.present(); }
    void waitForNextFrame(engine::Duration interval) override { m_inner.waitForNextFrame(interval); }

private:
    engine::Platform& m_inner;
};

// Declared ahead because main() uses play() before its definition, and play() in turn uses run().
int play(const cli::Command& cmd, Args& args, std::chrono::steady_clock::time_point started);
int run(const cli::Command& cmd, const Args& args, int width, int height, std::vector<script::Line> lines,
        Session& session, ResourceWatch& watch, std::chrono::steady_clock::time_point started);

}  // namespace

int main(int argc, char** argv) {
    // The data folder, the store file and the window are named for the game.
    engine::setApplicationName("ddz");
    const auto started = std::chrono::steady_clock::now();
    // SIGINT and SIGTERM stop the game as a quit does (ours, not SDL's: SDL's only reach a
    // window's event queue, which a headless run never reads). A reader of --log - that goes
    // away is a write error, reported as one.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    stopsignal::install();
    std::signal(SIGPIPE, SIG_IGN);
    cli::Command cmd("ddz", "Fight the Landlord: the card game in a window, or headless with a script of player actions.");
    const int exitStatus = cmd.run([&] {
        CLI::App& app = cmd.app();
        Args args;
        app.add_option_function<std::string>(
               "--size",
               [&args](const std::string& text) {
                   args.size = text;
                   args.sizeGiven = true;
               },
               "window size in screen points, WxH (default 1125x750)")
            ->type_name("WxH");
        app.add_flag("--fullscreen", args.fullscreen, "start full screen (F11 switches)");
        cmd.path(app, "--profile", args.profile, "folder of the profile (default: the player's data folder)");
        cmd.path(app, "--log", args.log, "game log as JSON Lines; - is standard output");
        app.add_flag("--verbose", args.verbose, "diagnostic lines on standard error");
        cmd.path(app, "--script", args.script, "play the player actions of FILE (docs/script-format.md)");
        app.add_flag("--headless", args.headless, "no window: draw off screen on the virtual clock (needs --script)");
        cmd.integer(app, "--start", args.start, 0, cli::kMaxStartSeconds,
                    "virtual clock at the start of a headless run, whole seconds since the epoch (default: now)");
        if (const auto status = cmd.parse(argc, argv)) return *status;
        return play(cmd, args, started);
    });
    // Stopped by a signal: everything is saved; end as the signal would have.
    if (const int signal = stopsignal::pending()) {
        std::fprintf(stderr, "ddz: stopped by %s\n", stopsignal::name(signal));
        stopsignal::endBy(signal);
    }
    return exitStatus;
}

namespace {

int play(const cli::Command& cmd, Args& args, std::chrono::steady_clock::time_point started) {
    int width = 1125, height = 750;
    if (args.sizeGiven && !parseSize(args.size, width, height))
        return cmd.usage("--size wants WxH, two whole numbers from 1 to 16384, such as 1125x750");
    if (args.headless && args.script.empty()) return cmd.usage("--headless needs --script FILE: nothing would play");

    // The script is read and checked whole before anything runs.
    std::vector<script::Line> lines;
    if (!args.script.empty()) {
        std::string text, why;
        if (!readWhole(args.script, text, why)) return cmd.fail("cannot read the script " + args.script + ": " + why);
        script::ParseResult parsed = script::parse(text);
        if (!parsed.ok()) {
            std::fprintf(stderr, "ddz: %s line %d: %s: expected %s\n", args.script.c_str(), parsed.errorLine,
                         parsed.errorText.c_str(), parsed.expected.c_str());
            return cli::kUsage;
        }
        lines = std::move(parsed.lines);
    }

    ResourceWatch watch(args.verbose);
    addSearchPaths();

    const std::string folder = profileFolder(args.profile);
    std::unique_ptr<engine::Store> store;
    if (folder.empty()) {
        std::fprintf(stderr, "ddz: no data folder for the profile (neither XDG_DATA_HOME nor HOME is set; use --profile "
                             "DIR); playing without saving\n");
        store = engine::Store::inMemory();
    } else {
        store = cli::openProfile(cmd, folder);
        if (!store) return cli::kFailed;
    }
    engine::Store::setCurrent(store.get());
    struct Uninstall {
        ~Uninstall() { engine::Store::setCurrent(nullptr); }
    } uninstall;
    (void)profile::finishInterruptedWork();  // what a killed run left half done

    // The log is never one of the profile's own files.
    const std::vector<std::string> protect = folder.empty() ? std::vector<std::string>{} : cli::storeFiles(folder);
    std::FILE* logFile = nullptr;
    if (!args.log.empty()) {
        logFile = cli::openOutput(cmd, "log", args.log, protect);
        if (!logFile) return cli::kFailed;
    }
    gamelog::FileSink sink(logFile ? logFile : stdout);
    gamelog::GameLog gameLog(sink);
    // Each game goes out to the log as it ends; a log that refuses it stops the run.
    Session session(logFile ? &gameLog : nullptr, [&sink] { return sink.flush(); });

    int status = run(cmd, args, width, height, std::move(lines), session, watch, started);

    if (logFile && !sink.flush()) {  // the game in progress at the end, as far as it went
        cmd.fail("the log " + (logFile == stdout ? std::string("on standard output") : args.log) +
                 " could not be written in full" +
                 (sink.error() ? std::string(": ") + std::strerror(sink.error()) : std::string()));
        // Said once: neither the close nor the last check of standard output repeats it.
        if (logFile == stdout) std::clearerr(stdout);
        else std::fclose(logFile);
        logFile = nullptr;
        if (!status) status = cli::kFailed;
    }
    if (!cli::closeOutput(cmd, "log", args.log, logFile) && !status) status = cli::kFailed;
    if (!store->finish()) {
        std::fprintf(stderr, "ddz: %zu changes to the profile could not be written (%s); they are lost\n",
                     store->unsaved(), store->writeError().c_str());
        if (!status) status = cli::kFailed;
    }
    return cmd.finish(status);
}

// Opens the window (or the off-screen surface), installs the sound and runs the game with the
// script if there is one; returns the exit status.
int run(const cli::Command& cmd, const Args& args, int width, int height, std::vector<script::Line> lines,
        Session& session, ResourceWatch& watch, std::chrono::steady_clock::time_point started) {
    int status = 0;
    std::string why;
    std::unique_ptr<engine::SdlPlatform> platform;
    bool headless = args.headless;
    if (!headless) {
        engine::WindowOptions o;
        o.title = kWindowTitle;
        o.width = width;
        o.height = height;
        o.fullscreen = args.fullscreen;
        platform = engine::SdlPlatform::openWindow(o, &why);
        if (!platform) {
            if (lines.empty())
                return cmd.fail(why + "; to play without a display, run a script headless: ddz --headless --script FILE");
            engine::log("no display (%s): running the script headless", why.c_str());
            headless = true;
        }
    }
    if (headless) {
        platform = engine::SdlPlatform::openOffscreen(width, height, &why);
        if (!platform) return cmd.fail(why);
    }
    platform->setFirstPresentCallback([started] {
        engine::log("first frame shown %.0f ms after the start",
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    });
    engine::log("%s %dx%d, renderer %s", platform->offscreen() ? "off screen" : "window", width, height,
                platform->rendererName().c_str());
    // Texts that name no font of ours are drawn in the CJK fallback.
    std::string font = engine::findDefaultCjkFont();
    if (font.empty()) return cmd.fail("no CJK TrueType font found (install fonts-wqy-microhei)");
    platform->fonts().setDefaultFont(font);
    if (!platform->fonts().get("", 20)) return cmd.fail("cannot load the font " + font);

    // A headless run opens no sound device unless SDL_AUDIODRIVER names one; a window that
    // finds none says so once.
    engine::SdlSoundEngine sound(!headless || std::getenv("SDL_AUDIODRIVER"));
    engine::ScopedSoundEngine useSound(sound);
    if (!sound.audible() && !sound.deviceError().empty())
        std::fprintf(stderr, "ddz: no sound device could be opened (%s); the game plays without sound\n",
                     sound.deviceError().c_str());

    engine::Director& director = engine::Director::instance();
    host::attachToDirector();  // the host's callbacks and the store's retries, once a frame
    engine::VirtualClock clock(engine::TimePoint::fromSeconds(
        args.start >= 0 ? args.start : engine::RealClock().now().wholeSeconds()));
    AppDelegate game;  // the start-up sequence and the home screen
    if (headless) {
        director.setVirtualClock(&clock);
        director.setFrameSize(platform->frameSize());
        director.setRenderer(&platform->renderer());
        bool launched = game.applicationDidFinishLaunching();
        if (watch.failed()) {
            watch.report();
            status = 1;
        } else if (!launched) {
            status = cmd.fail("the game could not start");
        } else {
            ScriptRunner runner(std::move(lines), session, *platform, &watch);
            status = runner.runHeadless();
        }
    } else {
        std::unique_ptr<ScriptRunner> runner;
        if (!lines.empty()) {
            runner = std::make_unique<ScriptRunner>(std::move(lines), session, *platform, &watch);
            runner->startWindowed();
        }
        // The session hears the table and plays autoplay once a frame; a resource that
        // fails to load ends the run.
        engine::SchedulerTarget frame(director.getScheduler());
        frame.schedule("session", 0.0f, [&](float) {
            session.attach();
            if (watch.failed() || session.logFailed()) director.end();
        });
        StoppablePlatform stoppable(*platform);
        uint64_t frames = director.run(game, stoppable);
        if (watch.failed()) {
            watch.report();
            status = 1;
        } else if (session.logFailed()) {
            status = 1;
        } else if (frames == 0 && !director.isEnded()) {
            status = cmd.fail("the game could not start");
        } else if (runner) {
            status = runner->status();
        }
    }
    director.reset();
    return status;
}

}  // namespace
