#pragma once
// The roots of what is shown: a scene fills the window; layers group a screen's content; a
// colour layer is a filled rectangle (dimming behind dialogs).

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Ptr<Scene> create() { return createInit<Scene>(); }
    bool init() override;

protected:
    ~Scene() override = default;
};

// A layer covers the window; its position is its bottom-left corner.
class Layer : public Node {
public:
    static Ptr<Layer> create() { return createInit<Layer>(); }
    bool init() override;

protected:
    ~Layer() override = default;
};

class LayerColor : public Layer {
public:
    static Ptr<LayerColor> create(Color4B color);
    static Ptr<LayerColor> create(Color4B color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) override;

protected:
    ~LayerColor() override = default;
};

}  // namespace engine
