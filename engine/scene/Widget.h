#pragma once
// Widgets: nodes that answer touches on their content rectangle. A widget takes a touch only
// while it is touch-enabled, enabled and visible through its ancestors, and only when the touch
// begins inside it; it then swallows the touch and reports each phase to its callback. A touch
// that ends outside the widget is reported as CANCELED, and a click only when it ends inside.

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Picture.h"

namespace engine {

class Touch;
class TouchListener;

enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };

class Widget : public Node {
public:
    using TouchCallback = std::function<void(Widget* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Widget* sender)>;

    bool init() override;

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setSwallowTouches(bool swallow);
    bool isHighlighted() const { return m_highlighted; }

    void addTouchEventListener(TouchCallback callback) {
        m_onTouch = callback ? std::make_shared<const TouchCallback>(std::move(callback)) : nullptr;
    }
    void addClickEventListener(ClickCallback callback) { m_onClick = std::move(callback); }

    // Whether a point in world space falls on the widget.
    virtual bool hitTest(Vec2 world) const;

    void onEnter() override;
    void onExit() override;

protected:
    ~Widget() override = default;
    virtual void onStateChanged() {}
    // Hooks for widgets that follow the finger (sliders); points are in world space.
    virtual void onPressedAt(Vec2) {}
    virtual void onDraggedTo(Vec2) {}

    bool m_enabled = true;
    bool m_touchEnabled = false;
    bool m_highlighted = false;

private:
    bool touchBegan(Touch& t);
    void touchMoved(Touch& t);
    void touchEnded(Touch& t);
    void touchCancelled(Touch& t);
    void report(TouchEventType type);
    void listen();

    TouchListener* m_listener = nullptr;
    bool m_swallow = true;
    // Shared, so that a report holds the handler it runs (the handler may replace it) without
    // copying what the handler captured.
    std::shared_ptr<const TouchCallback> m_onTouch;
    ClickCallback m_onClick;
};

class Button : public Widget {
public:
    static Ptr<Button> create() { return createInit<Button>(); }
    static Ptr<Button> create(const std::string& normal, const std::string& pressed = {},
                              const std::string& disabled = {}, TextureType type = TextureType::File);
    bool init() override;

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureType type = TextureType::File);
    void loadTextureNormal(const std::string& name, TextureType type = TextureType::File);
    void loadTexturePressed(const std::string& name, TextureType type = TextureType::File);
    void loadTextureDisabled(const std::string& name, TextureType type = TextureType::File);
    const std::string& getNormalImage() const { return m_normal.name; }

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return m_title; }
    void setTitleFontSize(float size) { m_titleSize = size; }
    void setTitleFontName(const std::string& font) { m_titleFont = font; }

    void draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) override;

protected:
    ~Button() override = default;

private:
    Picture m_normal, m_pressed, m_disabled;
    std::string m_title, m_titleFont;
    float m_titleSize = 20;
};

// A horizontal slider with a whole-number percentage from 0 to 100.
class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED };
    using EventCallback = std::function<void(Slider* sender, EventType type)>;

    static Ptr<Slider> create() { return createInit<Slider>(); }
    static Ptr<Slider> create(const std::string& bar, const std::string& ball, const std::string& progress = {},
                              TextureType type = TextureType::File);
    bool init() override;

    void loadBarTexture(const std::string& name, TextureType type = TextureType::File);
    void loadSlidBallTextures(const std::string& normal, TextureType type = TextureType::File);
    void loadProgressBarTexture(const std::string& name, TextureType type = TextureType::File);

    void setPercent(int percent);
    int getPercent() const { return m_percent; }
    void addEventListener(EventCallback callback) { m_onEvent = std::move(callback); }

    bool hitTest(Vec2 world) const override;
    void draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) override;

protected:
    ~Slider() override = default;
    void onPressedAt(Vec2 world) override { followFinger(world); }
    void onDraggedTo(Vec2 world) override { followFinger(world); }

private:
    void followFinger(Vec2 world);

    Picture m_bar, m_ball, m_progress;
    int m_percent = 0;
    EventCallback m_onEvent;
};

// A bar filled to a percentage, clamped to 0..100.
class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };  // the side the bar fills from

    static Ptr<LoadingBar> create() { return createInit<LoadingBar>(); }
    static Ptr<LoadingBar> create(const std::string& picture, float percent = 0,
                                  TextureType type = TextureType::File);

    void loadTexture(const std::string& name, TextureType type = TextureType::File);
    void setPercent(float percent);
    float getPercent() const { return m_percent; }
    void setDirection(Direction d) { m_direction = d; }
    Direction getDirection() const { return m_direction; }

    void draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) override;

protected:
    ~LoadingBar() override = default;

private:
    Picture m_picture;
    float m_percent = 0;
    Direction m_direction = Direction::LEFT;
};

}  // namespace engine
