/*
 * Sets up window-sized roots and a rectangle filled from the node's own size and colour. The
 * window size is read from the Director during creation, so it must be known by then.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"
#include "engine/scene/Renderer.h"

namespace engine {

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().getWinSize());
    return true;
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().getWinSize());
    return true;
}

Ptr<LayerColor> LayerColor::create(Color4B color) {
    Size win = Director::instance().getWinSize();
    return create(color, win.width, win.height);
}

Ptr<LayerColor> LayerColor::create(Color4B color, float width, float height) {
    Ptr<LayerColor> l = createInit<LayerColor>();
    // init() has already given the layer the window's size, so the requested size has to be set
    // after it.
    l->setContentSize({width, height});
    l->setColor({color.r, color.g, color.b});
    // The node's colour has no alpha, so alpha goes into its opacity.
    l->setOpacity(color.a);
    return l;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) {
    renderer.drawRect({getContentSize(), toWorld, color});
}

}  // namespace engine
