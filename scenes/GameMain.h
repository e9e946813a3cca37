#pragma once
// GameMain: the table layer. It is the game at the table (TableGame: state, flow, timers) and
// its screen at once: the timers are armed on this layer, so pausing the layer pauses the game,
// and every presentation hook of the game acts on the nodes of the table layout
// "res/GameMainScene.csb".
//
// One GameMain lives for the whole life of the table: the home screen creates it once, adds it
// as its child and slides it in and out; games follow one another on the same layer, which
// keeps its layout and reuses its card sprites from game to game.
//
// Ownership: the layer owns its layout, its sprites and the result dialog it adds on top. The
// settings store (engine::Store::current()) must be set while the layer lives.

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/input/Events.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Timeline.h"
#include "host/HostGame.h"
#include "scenes/GameMainSceneTags.h"
#include "table/HandView.h"
#include "table/Props.h"
#include "table/TableGame.h"

namespace engine {
struct SpriteFrame;
class Action;
class Button;
class LoadingBar;
class Text;
class TextAtlas;
class TextBMFont;
class Sprite;
class Touch;
class Widget;
enum class TouchEventType;
}  // namespace engine

class AutoPlayer;
class CardSprite;
class DialogPerson;
class DialogPoker;
class DialogSetting;
class DialogSucceed;

// Figures in a row of labels and pictures (the top bar, the player info panel) keep to their
// room: a long figure is drawn smaller rather than over its neighbour.
namespace figures {

// The gap kept between a figure and what follows it, in its parent's units.
inline constexpr float kGap = 6;

// The width a label may take from its left edge: up to the nearest visible sibling (with
// its children) that starts to its right on the same row, less the gap, or up to `limit` (in
// the parent's space) when nothing does. `skip` names siblings that move with the label.
float roomRightOf(const engine::Node* label, float limit, std::initializer_list<const engine::Node*> skip = {});

// Scales the label (never above `scale`, the layout's) so that it spans at most `room` units
// of its parent.
void fit(engine::Node* label, float room, float scale = 1);

}  // namespace figures

// A text node of the layout (a number atlas or a text) written by the table; it remembers what
// it shows so that writing the same text again costs nothing. With a room (the width it may
// take in its parent), a text too long for it is drawn smaller.
class TextSlot {
public:
    void bind(engine::Node* node, float room = 0);
    void set(const std::string& text);
    void set(int value);
    // Fits the text to another room than its own (what follows it takes part of the room).
    void fit(float room);
    engine::Node* node() const { return m_node; }
    float room() const { return m_room; }

private:
    engine::Node* m_node = nullptr;
    engine::TextAtlas* m_atlas = nullptr;
    engine::Text* m_text = nullptr;
    std::string m_shown;
    bool m_set = false;
    float m_room = 0;   // 0: any width
    float m_scale = 1;  // the layout's
};

class GameMain : public engine::Layer,
                 public TableGame,
                 private HandView,
                 public host::TableCallbacks,
                 private TableHandHooks,
                 private TableButtonHooks,
                 private TableBoardHooks,
                 private TableEffectHooks,
                 private TableCallHooks,
                 private TableDialogHooks {
public:
    static constexpr const char* kLayoutFile = "res/GameMainScene.csb";
    // Layer children by tag.
    static constexpr int kTagLayout = tags::table::LayerLayout;
    static constexpr int kTagBackground = tags::table::LayerBackground;
    static constexpr int kTagSpecial = tags::table::LayerSpecial;
    static constexpr int kTagDeck = tags::table::LayerDeck;  // deck sprites 14..67; 14, 15, 16 are the bottom cards
    // Card sprites of the human hand are children of its hand area with tags 103 + position.
    static constexpr int kTagHandCard = tags::table::HandCard0;
    static constexpr float kRaise = 40;  // a raised card sits this much above the baseline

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

    // ---- Screen ------------------------------------------------------------------------------
    void suitScreenPosition(engine::Vec2 offset);
    // The window took another shape and the director another design size: the table is laid
    // out again as init() lays it out for that size (background, layout offset and fit, the
    // hand's anchors, the bars, the open dialogs), in the middle of a game too: the game goes on
    // and raised cards stay raised (GameMainLayout.cpp).
    void relayout();
    void drawDecorate();
    void drawButton();
    void setShowAll(bool shown) { m_showAll = shown; }
    bool showAll() const { return m_showAll; }
    void changeSpriteImg(engine::Sprite& sprite, const std::string& frame);
    static std::string getNowTime();
    void updataClock(float dt);
    void delayShowAd(engine::Node* node);
    void updataPlayerCardCount(int seat, int count);

    // ---- Hands -------------------------------------------------------------------------------
    void displayPersonPokes() override;
    void displayPersonPokes(int seat) override;
    bool onTouchBegan(engine::Touch& touch);
    void onTouchMoved(engine::Touch& touch);
    void onTouchEnded(engine::Touch& touch);

    // ---- Animations ---------------------------------------------------------------------------
    bool sendCardAction() override;
    void delayShowGetCard0(engine::Node* sprite) { cardArrived(0, sprite, dealNumber()); }
    void delayShowGetCard1(engine::Node* sprite) { cardArrived(1, sprite, dealNumber()); }
    void delayShowGetCard2(engine::Node* sprite) { cardArrived(2, sprite, dealNumber()); }
    void showTopThreeCard(bool shown) override;
    void displayTopThreeCards() override;
    void delayShowThreeCard(engine::Node* node);
    void delayShowThreeSmall(engine::Node* node);
    void showSpecialTypeAnimation(int handType) override;
    void delayToShowAction();
    void delayRemoveAnimationSpr(engine::Node* node);

    // ---- Desktop extras (GameMainDesktop.cpp) -------------------------------------------------
    // The table's keys press the buttons shown: H hint, Space or Return play, P pass,
    // R reselect, 0 to 3 bid. They answer while the table is shown, as its buttons do.
    void onKeyReleased(engine::KeyCode key);
    // The line that names the keys, or null.
    engine::Node* helpLine() const;
    // "Let the computer play for me": while on, seat 0 bids and plays as the hard computer
    // player decides for seat 0's own view (AutoPlayer's hard policy), through the same buttons,
    // once the decision is ready after they show; off by default. The switch button and the A
    // key turn it on and off at any moment.
    void setAutoPlay(bool on);
    bool autoPlay() const { return m_autoPlay; }
    // The switch's player, made when the switch first goes on; null before.
    AutoPlayer* autoPlayer() const { return m_autoPlayer.get(); }
    void _AutoPlay(engine::Widget* sender, engine::TouchEventType type);

    // ---- Host --------------------------------------------------------------------------------
    void updataGold() override;
    void receiveRateGold() override { TableGame::receiveRateGold(); }

    // ---- Presentation state, read by the dialogs and the tests ---------------------------------
    engine::Vec2 layoutOffset() const { return m_layoutOffset; }
    float bgWidth() const { return m_bgWidth; }
    float uiScale() const { return m_uiScale; }
    float cardWidth() const { return m_cardWidth; }
    engine::Vec2 handAnchor(int i) const { return m_handAnchors[static_cast<size_t>(i)]; }
    int personaPair() const { return m_personaPair; }
    // The result dialog on the table, or null.
    DialogSucceed* resultDialog() const { return m_dialog; }
    // The dialog's continue: it calls this and then leaves the table.
    void dialogClosed(DialogSucceed* dialog);

    // ---- Dialogs (GameMainDialogs.cpp) --------------------------------------------------------
    // A dialog of the table (props, player info, settings or the result) is on it; another is
    // then not opened.
    bool dialogOpen() const;
    // Open the dialog over the table (z order 99); null when one is open already or the
    // dialog's layout is missing.
    DialogPerson* openPlayerInfo(int persona);
    DialogSetting* openSettings();
    DialogPoker* openProps();
    // The seats speak with the voice set of the profile.
    void applyVoiceSet();
    // A decorative animation as the profile wants it: as it is, or cut short with reduced
    // motion (the game's timers do not depend on it).
    std::unique_ptr<engine::Action> decorative(std::unique_ptr<engine::Action> action) const;

    // Button handlers, by the names the buttons are wired to.
    void _ShowPlayerInfo(engine::Widget* sender, engine::TouchEventType type);
    void _GameSetUp(engine::Widget* sender, engine::TouchEventType type);
    void _GameProp(engine::Widget* sender, engine::TouchEventType type);
    void _ShowJpq(engine::Widget* sender, engine::TouchEventType type);
    void _GoHome(engine::Widget* sender, engine::TouchEventType type);
    void _BannerClick(engine::Widget* sender, engine::TouchEventType type);

    GameMain();

protected:
    ~GameMain() override;

    // ---- Hooks of the game --------------------------------------------------------------------
    HandView* handView() override { return this; }
    void displayScoreBtn(int highest) override;
    void displayPlayBtn(bool shown) override;
    void setBtnSendCardEnable(const bool* selected) override;
    void setReselectEnable(const bool* selected) override;
    void setPassBtnEnable(bool enabled) override;
    void showNoBigger(bool shown) override;
    void paintDealtHand(int seat) override;
    void drawReadyBtn(bool shown) override;
    void drawTalk(int seat, int picture) override;
    void hideTalk(int seat) override;
    void drawHeadPictures(int boss) override;
    void showTurnMarker(int seat) override;
    void clearPlayedCards(int seat) override;
    void recordPlayedFrom(const bool* selected) override;
    void drawMultiple(int shown) override;
    void drawBaseScore(int value) override;
    void drawWinLose(int win, int lose) override;
    void updataScoreLevel() override;
    void showJPQPanel(bool shown) override;
    void drawJPQCount(int row, int count) override;
    void clearAbandonedGame() override;
    void showPropBadge(int prop, bool shown) override;
    void showScoreLabel(int seat, int amount) override;
    bool showResultDialog(const GameResult& result) override;
    void showRewardGold(int amount) override;
    void soundCard(int type, int value, int voice, int left, bool leading) override;
    void soundQDZ(int bid, int voice) override;
    void soundBuYao(int voice) override;
    void soundControl(int which) override;
    void soundLast(int cards, int voice) override;
    void goShockPhone() override;
    void showCharReward() override;
    void askChatForGame() override;
    void askInterstitial() override;

private:
    // HandView: the seat operations raise and lower the human's cards through these.
    void raiseCard(int pos, bool animated) override;
    void lowerCard(int pos, bool animated) override;
    void painChuPai(const bool* selected) override;

    void cacheNodes();
    // Fitting the layout to the window (GameMainLayout.cpp): the background and the layout
    // root for the design size, then suitScreenPosition, whose moves are kept so that the next
    // fit can take them back.
    void fitToWindow();
    void measureLayout();
    void stretchBars();
    void wireButton(engine::Node* node, void (GameMain::*handler)(engine::Widget*, engine::TouchEventType));
    void wireButton(engine::Node* node, std::function<void()> onEnded);
    void setButtonShown(engine::Node* node, bool shown);
    void setButtonEnabled(engine::Node* node, bool enabled);
    static void setButtonEnabled(engine::Widget* widget, bool enabled);
    engine::Widget* widgetAt(int a, int b = -1) const;

    // Hand display (GameMainHands.cpp).
    void clearArea(engine::Node* area);
    bool keepsSprites(const engine::Node* area) const;
    std::vector<engine::Ptr<CardSprite>>* poolOf(const engine::Node* area);
    void showCards(engine::Node* area, std::vector<engine::Ptr<CardSprite>>& pool, int n, int tag0,
                   engine::Vec2 anchor = {0.5f, 0.5f});
    void paintHuman();
    void paintComputer(int seat);
    void paintPlay(int seat);
    CardSprite* handCard(int pos) const;
    void moveCardTo(int pos, float y, bool animated);
    int cardAt(engine::Vec2 inHand) const;
    void tintCard(int pos, bool highlighted);
    void addBossMark(engine::Node* card, engine::Ptr<engine::Sprite>& mark);

    // Desktop extras (GameMainDesktop.cpp).
    void drawDesktopExtras();
    static bool pressable(const engine::Widget* button);
    void autoPlayFrame();
    void armAutoPlay();
    void drawAutoPlaySwitch();

    // Animations (GameMainAnimations.cpp).
    void cardArrived(int seat, engine::Node* sprite, int deal);
    void clearTableForDeal();
    // Adds a special play's picture to the layer (over the whole layout unless `z` says
    // otherwise) and removes it when its action ends.
    void runSpecial(engine::Ptr<engine::Node> node, std::unique_ptr<engine::Action> action, int z = 99);
    engine::Node* talkBubble(int seat) const;

    // Layout lookups made once.
    engine::Node* m_topBar = nullptr;
    engine::Node* m_handArea[3] = {};
    engine::Node* m_playArea[3] = {};
    engine::Node* m_heads[3] = {};
    engine::Node* m_roles[3] = {};
    engine::Timeline* m_roleTimelines[3] = {};  // the characters' "Animation1", owned by their nodes
    engine::Widget* m_scoreBtn[4] = {};
    engine::Widget* m_passBtn = nullptr;
    engine::Widget* m_reselectBtn = nullptr;
    engine::Widget* m_hintBtn = nullptr;
    engine::Widget* m_playBtn = nullptr;
    engine::Widget* m_readyBtn = nullptr;
    TextSlot m_cardCount[3];
    engine::Node* m_turnMarker[3] = {};
    engine::Node* m_jpqPanel = nullptr;
    TextSlot m_jpqLabels[15];
    TextSlot m_winLabel, m_loseLabel, m_baseLabel, m_multipleLabel, m_goldLabel, m_levelText, m_clockLabel;
    engine::Node* m_goldUnit = nullptr;
    engine::Sprite* m_levelBadge = nullptr;
    engine::LoadingBar* m_levelBar = nullptr;
    engine::Node* m_clockDot = nullptr;
    engine::Node* m_noBigger[2] = {};
    engine::Node* m_badges[std::size(kProps)] = {};  // by prop row, null for none
    engine::Node* m_bottomSlots[3] = {};
    engine::Node* m_bubbles[3] = {};
    engine::Sprite* m_bubblePictures[3] = {};
    int m_levelShown = 0;

    // Presentation members.
    std::vector<std::pair<engine::Node*, engine::Vec2>> m_fitMoves;  // what the last fit moved, and by how much
    engine::Node* m_bannerGuard = nullptr;
    engine::Vec2 m_layoutOffset;
    engine::Size m_win;
    float m_bgWidth = 0;
    float m_uiScale = 1;
    float m_cardWidth = 0;
    engine::Size m_cardSize;
    std::array<engine::Vec2, 4> m_handAnchors{};
    engine::Vec2 m_humanMarkers[2];
    engine::Vec2 m_seat1Markers[3];
    engine::Vec2 m_seat2Markers[3];
    engine::Vec2 m_extraMarker;
    bool m_showAll = false;
    bool m_completed = false;
    int m_personaPair = 0;
    bool m_scoreFontFound = false;

    // Selection by touch.
    std::vector<int> m_slideIndices;
    int m_touchStartIndex = -1;
    std::vector<engine::Vec2> m_playedFrom;

    // Reused sprites: the 54 deck backs, the human hand, and per seat its face-up hand and its
    // last play.
    engine::Ptr<engine::Sprite> m_deck[54];
    std::vector<engine::Ptr<CardSprite>> m_handPool;
    std::vector<engine::Ptr<CardSprite>> m_seatPool[3];
    std::vector<engine::Ptr<CardSprite>> m_playPool[3];
    // The card faces of the loaded atlas by code (null where it lacks one), looked up at each
    // deal: a repaint names every card it draws.
    const engine::SpriteFrame* m_faceFrames[54] = {};
    void lookUpFaces();
    const engine::SpriteFrame* faceOf(int code) const { return code >= 0 && code < 54 ? m_faceFrames[code] : nullptr; }
    engine::Ptr<engine::SkeletonAnimation> m_straight;
    engine::Ptr<engine::Sprite> m_handMark;  // the landlord mark on the hand's last card
    engine::Ptr<engine::Sprite> m_playMark[3];

    bool m_autoPlay = false;
    std::unique_ptr<AutoPlayer> m_autoPlayer;

    DialogSucceed* m_dialog = nullptr;  // the dialog on the table, or null
    engine::Ptr<DialogSucceed> m_dialogKept;
    engine::Ptr<engine::TextBMFont> m_scoreLabels[3];
    host::TableRegistration m_hostRegistration{*this};
};
