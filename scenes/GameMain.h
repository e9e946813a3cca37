#pragma once
// GameMain: the table layer. It is the game at the table (TableGame: state, flow, timers) and
// its screen at once: the timers are armed on this layer, so pausing the layer pauses the game.
// The layer loads the table layout "res/GameMainScene.csb", fits it to the window and keeps
// the menu's handlers; the screen itself is its components (scenes/TablePart.h), each owning
// its nodes and implementing one group of the game's hooks: the hands and the selection
// (TableHands), the human's buttons (TableButtons), the top bar, heads and counters
// (TableBoard), the animations (TableEffects), the voices and host requests (TableCalls), the
// dialogs (TableDialogs) and the desktop's keys and autoplay switch (TableDesktop). A new
// feature of the table screen is a new component or a change to one.
//
// One GameMain lives for the whole life of the table: the home screen creates it once, adds it
// as its child and slides it in and out; games follow one another on the same layer, which
// keeps its layout and reuses its card sprites from game to game.
//
// Ownership: the layer owns its layout, its components, their sprites and the dialogs added
// on top. The settings store (engine::Store::current()) must be set while the layer lives.

#include <utility>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/input/Events.h"
#include "engine/scene/Scene.h"
#include "host/HostGame.h"
#include "scenes/GameMainSceneTags.h"
#include "scenes/TableBoard.h"
#include "scenes/TableButtons.h"
#include "scenes/TableCalls.h"
#include "scenes/TableDesktop.h"
#include "scenes/TableDialogs.h"
#include "scenes/TableEffects.h"
#include "scenes/TableHands.h"
#include "scenes/TextSlot.h"
#include "table/TableGame.h"

namespace engine {
class Widget;
enum class TouchEventType;
}  // namespace engine

class GameMain : public engine::Layer, public TableGame, public host::TableCallbacks {
public:
    static constexpr const char* kLayoutFile = "res/GameMainScene.csb";
    // Layer children by tag.
    static constexpr int kTagLayout = tags::table::LayerLayout;
    static constexpr int kTagBackground = tags::table::LayerBackground;
    static constexpr int kTagSpecial = tags::table::LayerSpecial;
    static constexpr int kTagDeck = tags::table::LayerDeck;  // deck sprites 14..67; 14, 15, 16 are the bottom cards
    // Card sprites of the human hand are children of its hand area with tags 103 + position.
    static constexpr int kTagHandCard = tags::table::HandCard0;

    // Null when the layer cannot be built (its layout is missing or malformed).
    static engine::Ptr<GameMain> create();
    // The layer with its keypad handling on; the table is a layer, not a scene.
    static engine::Ptr<GameMain> scene();
    // The live table, or null.
    static GameMain* getInstance();

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Child 0 of the layer (the layout root), then tags a, b, c; -1 ends the path.
    engine::Node* getNodeByCSB(int a, int b = -1, int c = -1) const;

    // ---- The screen's components ---------------------------------------------------------------
    TableHands& hands() { return m_hands; }
    TableButtons& buttons() { return m_buttons; }
    TableBoard& board() { return m_board; }
    TableEffects& effects() { return m_effects; }
    TableCalls& calls() { return m_calls; }
    TableDialogs& dialogs() { return m_dialogs; }
    TableDesktop& desktop() { return m_desktop; }

    // ---- The layout and its fit to the window (GameMainLayout.cpp) -------------------------------
    void suitScreenPosition(engine::Vec2 offset);
    // The window took another shape and the director another design size: the table is laid
    // out again as init() lays it out for that size (background, layout offset and fit, the
    // hand's anchors, the bars, the open dialogs), in the middle of a game too: the game goes on
    // and raised cards stay raised.
    void relayout();
    engine::Size winSize() const { return m_win; }
    engine::Vec2 layoutOffset() const { return m_layoutOffset; }
    float bgWidth() const { return m_bgWidth; }
    float uiScale() const { return m_uiScale; }

    // The table is shown (slid in) and answers its buttons and keys.
    void setShowAll(bool shown) { m_showAll = shown; }
    bool showAll() const { return m_showAll; }
    // Which pair of the four computer personas sits at the table, drawn when it is built.
    int personaPair() const { return m_personaPair; }
    // The seats speak with the voice set of the profile.
    void applyVoiceSet();

    // ---- Host ----------------------------------------------------------------------------------
    void updataGold() override;
    void receiveRateGold() override { TableGame::receiveRateGold(); }

    // Button handlers, by the names the buttons are wired to.
    void _ShowPlayerInfo(engine::Widget* sender, engine::TouchEventType type);
    void _GameSetUp(engine::Widget* sender, engine::TouchEventType type);
    void _GameProp(engine::Widget* sender, engine::TouchEventType type);
    void _ShowJpq(engine::Widget* sender, engine::TouchEventType type);
    void _GoHome(engine::Widget* sender, engine::TouchEventType type);
    void _BannerClick(engine::Widget* sender, engine::TouchEventType type);
    void _AutoPlay(engine::Widget* sender, engine::TouchEventType type);

    GameMain();

protected:
    ~GameMain() override;

private:
    // The background and the layout root for the design size, then suitScreenPosition, whose
    // moves are kept so that the next fit can take them back.
    void fitToWindow();

    std::vector<std::pair<engine::Node*, engine::Vec2>>
        m_fitMoves;  // what the last fit moved, and by how much
    engine::Vec2 m_layoutOffset;
    engine::Size m_win;
    float m_bgWidth = 0;
    float m_uiScale = 1;
    bool m_showAll = false;
    bool m_completed = false;
    int m_personaPair = 0;

    TableHands m_hands{*this};
    TableButtons m_buttons{*this};
    TableBoard m_board{*this};
    TableEffects m_effects{*this};
    TableCalls m_calls;
    TableDialogs m_dialogs{*this};
    TableDesktop m_desktop{*this};
    host::TableRegistration m_hostRegistration{*this};
};
