// Any bytes given to the layout loader give a node tree or an error, never a crash; a tree
// that loads can be drawn, touched and stepped.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/backends/null/NullBackend.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::LayoutResult r = engine::parseLayout(text, "fuzz");
    if (r.node.get() == nullptr && r.error.empty()) __builtin_trap();  // every refusal says why
    if (r) {
        engine::Director& d = engine::Director::instance();
        static engine::VirtualClock clock;
        static engine::NullRenderer renderer;
        d.setVirtualClock(&clock);
        d.setRenderer(&renderer);
        engine::Ptr<engine::Scene> scene = engine::Scene::create();
        scene->addChild(r.node);
        d.runWithScene(scene);
        d.getEventDispatcher().touchBegan({100, 100});
        d.getEventDispatcher().touchEnded({100, 100});
        d.advance(0.5f);
        d.reset();
    }
    engine::TextureCache::instance().removeAll();  // random picture names must not pile up
    return 0;
}
