#pragma once
// GameIndex: the home screen, the first and only scene of a run. It shows the start button, the
// sound switch and the animated decorations, and it holds the table: the first press of start
// creates the table layer (GameMain) as its child and slides it in; the table's home button
// slides it out again and the next start brings back the same table with its game unchanged.
// The back key closes the application while the home screen is shown.
//
// Its layout is "res/GameIndex1.csb" on windows wider than 1250 units, "res/GameIndex2.csb"
// otherwise (tags in scenes/GameIndexTags.h). The settings store must be set while it lives.

#include "engine/core/Geometry.h"
#include "engine/input/Events.h"
#include "engine/scene/Scene.h"
#include "host/HostGame.h"

namespace engine {
class Sprite;
class Widget;
}  // namespace engine

class GameIndex : public engine::Layer, public host::HomeCallbacks {
public:
    static constexpr const char* kWideLayout = "res/GameIndex1.csb";
    static constexpr const char* kLayout = "res/GameIndex2.csb";
    static constexpr const char* kButtonAtlas = "res/Resources/game_scene_btn/game_scene_btn0.plist";
    static constexpr const char* kSpriteAtlas = "res/Resources/game_scene_spr/game_scene_spr0.plist";

    // A scene holding a new home layer with its keys on; null when the layer cannot be built.
    static engine::Ptr<engine::Scene> scene();
    static engine::Ptr<GameIndex> create();
    // The live home layer; set by init() and never cleared while the layer lives.
    static GameIndex* getInstance();
    // The layout a window of this width loads.
    static const char* layoutFor(float windowWidth) { return windowWidth > 1250 ? kWideLayout : kLayout; }

    bool init() override;

    // Child 0 of the layer (the layout root), then tags a, b, c; -1 ends the path.
    engine::Node* getNodeByCSB(int a, int b = -1, int c = -1) const;

    void drawButton();
    void drawDecorate(engine::Sprite* background);
    // The window took another shape (the director's design size changed): the home screen and
    // the table it holds are laid out again for it, as init() lays them out.
    void relayout();
    void _GameStart();
    void _SoundSet();
    void setBtnEnable(bool enable) override;
    bool btnEnable() const { return m_btnEnable; }

    void delayPlayFluctuate0(engine::Node* node) { fluctuate(node, 0.2f, 1.4f, 1.0f); }
    void delayPlayFluctuate1(engine::Node* node) { fluctuate(node, 0.1f, 0.8f, 0.8f); }
    void delayPlayFluctuate2(engine::Node* node) { fluctuate(node, 0.25f, 2.0f, 1.2f); }
    void delayPlayFluctuate3(engine::Node* node) { fluctuate(node, 0.3f, 1.8f, 1.5f); }
    void delayPlayFluctuate4(engine::Node* node) { fluctuate(node, 0.2f, 1.3f, 1.3f); }
    void delayPlayFluctuate5(engine::Node* node) { fluctuate(node, 0.3f, 1.8f, 1.5f); }
    void delayPlayFluctuate6(engine::Node* node) { fluctuate(node, 0.1f, 0.8f, 0.8f); }
    void delayPlayLight1(engine::Node* node) { flash(node, 1.0f, 0.9f, 0.8f, 2.2f); }
    void delayPlayLight2(engine::Node* node) { flash(node, 1.0f, 0.8f, 0.8f, 2.2f); }
    void delayPlayLight3(engine::Node* node) { flash(node, 1.0f, 0.7f, 0.8f, 2.2f); }

    void changeGameShowAllState(float dt);
    // Hides the home screen's own pictures and buttons while the table covers them (the table
    // stays shown), so that a frame does not draw a screen nobody sees; shows them again.
    void setCovered(bool covered);
    bool covered() const { return m_covered; }
    void onKeyReleased(engine::KeyCode key);

    // The widgets by their tags (1 start ... 4 sound off), for the tests and the scripts.
    engine::Widget* button(int tag) const;

    GameIndex() = default;

protected:
    ~GameIndex() override;

private:
    void placeLayout();
    void placeButtons();
    // The decorations' animations on the layout's background.
    void decorate(engine::Sprite* background);
    // Repeats forever: move down by f x the node's height in t1, back up in t2.
    static void fluctuate(engine::Node* node, float f, float t1, float t2);
    // Repeats forever: wait, grow to `scale` at once, turn to 100 degrees in `turn`, vanish and
    // turn back at once, wait `rest`.
    static void flash(engine::Node* node, float wait, float scale, float turn, float rest);

    bool m_btnEnable = false;
    bool m_covered = false;
    const char* m_layoutFile = nullptr;  // the layout loaded, for the window's width
    host::HomeRegistration m_hostRegistration{*this};
};
