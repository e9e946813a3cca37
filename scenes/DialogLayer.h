#pragma once
// DialogLayer: what the table's dialogs have in common. A dialog is a layer over the whole
// window holding a dim layer (black, alpha 100, hidden until the panel starts to drop in) and
// its layout, loaded from a layout file and placed one window height above its place (centred
// across a wider window, or up a taller one), from where show() drops it in.
//
// While it is in the scene the dialog takes every touch (the table below receives none) and
// the back key (the screens behind it do not hear it). A dialog may close on a touch that ends
// outside its panel (layout node 90001), and may pause its parent, the table, for as long as
// it is in the scene: the table's timers and its own actions wait and go on where they stopped
// when the dialog leaves.
//
// Ownership: the parent holds the dialog; close() removes it with clean-up, which may destroy
// it.

#include <functional>
#include <string>

#include "engine/scene/Scene.h"

namespace engine {
enum class KeyCode;
class LayerColor;
class Touch;
class Widget;
}  // namespace engine

class DialogLayer : public engine::Layer {
public:
    static constexpr int kTagLayout = 0;
    static constexpr int kTagDim = 1;
    static constexpr int kTagPanel = 90001;

    // Child 0 of the dialog (the layout root), then tags a, b, c; -1 ends the path.
    engine::Node* getNodeByCSB(int a, int b = -1, int c = -1) const;
    engine::Node* layout() const { return m_root; }
    engine::Node* panel() const;
    // Where the layout root rests once the dialog has dropped in.
    engine::Vec2 restingPosition() const { return m_rest; }
    // The dim layer is up: the dialog has started to drop in.
    bool isShown() const;

    // Shows the dim layer.
    virtual void showLayer();
    // The window took another shape (the director's design size changed): the dim layer covers
    // it and the layout is placed for it as initDialog() places it, resting or waiting above.
    void relayout();
    // Removes the dialog from its parent, with clean-up.
    virtual void close();

    void onEnter() override;
    void onExit() override;

protected:
    struct Options {
        const char* layoutFile = nullptr;
        bool closesOnTouchOutside = false;  // a touch that ends outside the panel closes it
        bool pausesParent = false;
    };
    // Loads and places the layout, adds the dim layer and the listeners; false when the layout
    // cannot be loaded.
    bool initDialog(const Options& options);
    // The drop-in: after `delay` seconds showLayer(), then down by the window height in 0.15 s,
    // a tenth further in 0.05 s and back in 0.05 s (with reduced motion, straight to its place).
    void dropIn(float delay = 0);
    // A key released while the dialog is in the scene: the back key closes it unless
    // onBackKey() is overridden; other keys do nothing unless this is.
    virtual void onKeyReleased(engine::KeyCode key);
    virtual void onBackKey() { close(); }

    // A widget of the layout by tag path, or null.
    engine::Widget* widgetAt(int a, int b = -1, int c = -1) const;
    // Calls `onEnded` when a touch on the widget ends on it.
    static void wire(engine::Node* node, std::function<void()> onEnded);
    static void moveBy(engine::Node* node, engine::Vec2 by);
    static void setShown(engine::Node* node, bool shown);
    static void setEnabled(engine::Node* node, bool enabled);
    // Writes a text into a number atlas, a text or a bitmap-font text.
    static void setText(engine::Node* node, const std::string& text);
    static std::string textOf(const engine::Node* node);
    // The gold rule: below 10000 the number; from 10000 on the ten-thousands, with the unit
    // sprite shown 5 units to the right of the label.
    static void showGold(engine::Node* label, engine::Node* unit, int gold);

    engine::Size m_win;

    ~DialogLayer() override = default;

private:
    void touchEnded(engine::Touch& touch);
    // Where the layout root rests in a window of `win` design units.
    engine::Vec2 restFor(engine::Size win) const;

    Options m_options;
    engine::LayerColor* m_dim = nullptr;
    engine::Node* m_root = nullptr;
    engine::Vec2 m_rest;
    bool m_pausedParent = false;
};

// The number atlases draw "/" as the minus sign: -30 is written "/30".
std::string atlasNumber(long long value);
