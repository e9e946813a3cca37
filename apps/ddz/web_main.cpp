// ddz in the browser: the game on the web backend, drawn on the page's canvas, its resources
// in the page's data package, the profile in the browser's storage. Built by scripts/web.sh.
//
// The browser owns the loop: the director's run() hands it over on its first frame and main()
// never returns to its caller, so everything the game uses lives in static storage.

#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "apps/ddz/Session.h"
#include "profile/Recovery.h"
#include "engine/audio/SoundEngine.h"
#include "engine/backends/web/WebPlatform.h"
#include "engine/backends/web/WebSound.h"
#include "engine/backends/web/WebStorage.h"
#include "engine/core/AppInfo.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "engine/scene/Director.h"
#include "host/FrameHooks.h"
#include "scenes/AppDelegate.h"

namespace {

// Where the data package puts the resources: the generated ones (the build tree's res/) and
// the hand-written ones (the source tree's res/), searched in the desktop game's order.
constexpr const char* kGenerated = "/gen";
constexpr const char* kSources = "/src";
// The resource name of the CJK font (the art tool links it into the generated resources;
// scripts/web.sh makes the web font of it that the page registers under this name).
constexpr const char* kDefaultFont = "font/wqy-microhei.ttc";

std::unique_ptr<engine::Store> g_store;
std::unique_ptr<engine::WebPlatform> g_platform;
std::unique_ptr<engine::WebSoundEngine> g_sound;
std::unique_ptr<ResourceWatch> g_watch;
// The game's session: the game a reload (or a closed tab) left in progress comes back as the
// table first shows, as on the desktop.
std::unique_ptr<Session> g_session;
AppDelegate g_game;

// The player's profile: in the browser's storage when it gave some, else for this visit only.
std::unique_ptr<engine::Store> openProfile() {
    using engine::webstorage::notice;
    if (!engine::webstorage::available()) {
        notice("Your progress cannot be kept in this browser (" + engine::webstorage::refusal() +
               "): you can play, but your gold and records are lost when the page closes.");
        return engine::Store::inMemory();
    }
    engine::StoreOpenResult opened = engine::Store::openFolder(engine::webstorage::kFolder);
    if (!opened) {
        notice("Your saved profile cannot be opened (" + opened.error +
               "): you can play, but nothing is kept when the page closes.");
        return engine::Store::inMemory();
    }
    if (!opened.setAside.empty()) notice("Your saved profile was damaged; a fresh one was started.");
    return std::move(opened.store);
}

// Stops the game with the page's message when it cannot be run at all.
int refuse(const std::string& why) {
    engine::webstorage::notice("The game cannot start: " + why);
    std::fprintf(stderr, "ddz: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main() {
    // The store file and the messages are named for the game.
    engine::setApplicationName("ddz");
    // Log lines go to the browser's console; a resource that fails to load stops the game.
    g_watch = std::make_unique<ResourceWatch>(true);
    engine::FileUtils& files = engine::FileUtils::instance();
    for (const char* root : {kGenerated, kSources}) {
        files.addSearchPath(root);
        files.addSearchPath(std::string(root) + "/res");
    }

    g_store = openProfile();
    engine::Store::setCurrent(g_store.get());
    (void)profile::finishInterruptedWork();  // what a reload or a closed tab left half done

    std::string why;
    g_platform = engine::WebPlatform::open("#canvas", &why);
    if (!g_platform) return refuse(why);
    // Without its font the game still runs, its texts in the browser's own font.
    if (!engine::WebFonts::registered(kDefaultFont))
        engine::log("the web font %s could not be loaded; texts are in the browser's font", kDefaultFont);
    g_platform->fonts().setDefaultFont(kDefaultFont);
    g_platform->setFirstPresentCallback([] {
        const double at = EM_ASM_DOUBLE({ return performance.now(); });
        engine::log("first frame shown %.0f ms after the page opened", at);
    });

    g_sound = std::make_unique<engine::WebSoundEngine>();
    engine::setSoundEngine(g_sound.get());

    engine::Director& director = engine::Director::instance();
    host::attachToDirector();  // the host's callbacks and the store's retries, once a frame
    // What the store wrote goes to the browser's storage in the frame it was written.
    director.addFrameHook([] { engine::webstorage::sync(); });
    g_session = std::make_unique<Session>(nullptr);
    director.addFrameHook([] { g_session->attach(); });
    director.addFrameHook([] {
        if (!g_watch->failed()) return;
        g_watch->report();
        engine::webstorage::notice("A file of the game could not be loaded: " + g_watch->failures().front());
        engine::Director::instance().end();
    });
    director.run(g_game, *g_platform);
    return 0;
}
