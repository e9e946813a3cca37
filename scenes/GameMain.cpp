// The table layer's life: creation, the layout and its fit to the window, the completion when it
// first shows, and the menu buttons (player info, settings, props, card counter, home).

#include "scenes/GameMain.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "audio/AudioUtil.h"
#include "engine/actions/BasicActions.h"
#include "engine/audio/SoundEngine.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextWidgets.h"
#include "engine/scene/Widget.h"
#include "host/toolsAN.h"
#include "profile/PlayerInfo.h"
#include "profile/ScoreLevel.h"
#include "profile/TimeUtil.h"
#include "rules/AIUtil.h"
#include "scenes/AutoPlayer.h"
#include "scenes/CardSprite.h"
#include "scenes/DialogSucceed.h"
#include "scenes/GameMainSceneTags.h"
#include "scenes/StoreNotice.h"

using engine::Node;
using engine::Vec2;
namespace T = tags::table;

namespace {

GameMain* g_instance = nullptr;

const std::string kClockKey = "updataClock";
constexpr const char* kScoreFont = "font/shuzi2.fnt";

const char* const kAtlases[] = {
    "action_bomb/action_bomb0.plist", "action_plane/action_plane0.plist",
    "action_dbLine/action_dbLine0.plist", "action_rocket/action_rocket0.plist",
    "action_spring/action_spring0.plist", "cardList.plist",
};

// Moves the parent of the node it runs on by a delta, so that a paused layer can still slide.
class SlideParent final : public engine::IntervalAction {
public:
    static std::unique_ptr<SlideParent> create(float seconds, Vec2 delta) {
        return std::unique_ptr<SlideParent>(new SlideParent(seconds, delta));
    }
    void startWithTarget(Node* target) override {
        IntervalAction::startWithTarget(target);
        m_moved = {};
    }
    engine::ActionPtr clone() const override {
        return create(static_cast<float>(m_duration.toSeconds()), m_delta);
    }

private:
    SlideParent(float seconds, Vec2 delta) : IntervalAction(seconds), m_delta(delta) {}
    void update(float t) override {
        Node* parent = m_target ? m_target->getParent() : nullptr;
        if (!parent) return;
        const Vec2 now = m_delta * t;
        parent->setPosition(parent->getPosition() + (now - m_moved));
        m_moved = now;
    }
    Vec2 m_delta;
    Vec2 m_moved;
};

bool ended(engine::TouchEventType type) { return type == engine::TouchEventType::ENDED; }

}  // namespace

namespace figures {

namespace {

// A node's box in its parent's space, with its visible children; empty boxes add nothing.
std::optional<engine::Rect> treeBox(const Node* n) {
    std::optional<engine::Rect> box;
    const engine::Rect own = n->getBoundingBox();
    if (own.size.width > 0 && own.size.height > 0) box = own;
    for (const auto& child : n->getChildren()) {
        if (!child->isVisible()) continue;
        std::optional<engine::Rect> inner = treeBox(child.get());
        if (!inner) continue;
        const engine::Rect r = n->getNodeToParentTransform().applyToRect(*inner);
        box = box ? box->unionWith(r) : r;
    }
    return box;
}

}  // namespace

float roomRightOf(const Node* label, float limit, std::initializer_list<const Node*> skip) {
    const Node* parent = label ? label->getParent() : nullptr;
    if (!parent) return 0;
    const engine::Rect own = label->getBoundingBox();
    float right = limit;
    for (const auto& sibling : parent->getChildren()) {
        const Node* s = sibling.get();
        if (s == label || !s->isVisible() || std::find(skip.begin(), skip.end(), s) != skip.end()) continue;
        const std::optional<engine::Rect> box = treeBox(s);
        if (!box || box->minX() <= own.minX()) continue;
        if (box->maxY() <= own.minY() || box->minY() >= own.maxY()) continue;  // another row
        right = std::min(right, box->minX());
    }
    return std::max(0.0f, right - kGap - own.minX());
}

void fit(Node* label, float room, float scale) {
    if (!label || room <= 0) return;
    const float width = label->getContentSize().width;
    label->setScale(width * scale > room ? room / width : scale);
}

}  // namespace figures

void TextSlot::bind(Node* node, float room) {
    m_node = node;
    m_atlas = dynamic_cast<engine::TextAtlas*>(node);
    m_text = dynamic_cast<engine::Text*>(node);
    m_set = false;
    m_room = room;
    m_scale = node ? node->getScale() : 1;
}

void TextSlot::set(const std::string& text) {
    if (m_set && text == m_shown) return;
    m_shown = text;
    m_set = true;
    if (m_atlas)
        m_atlas->setString(text);
    else if (m_text)
        m_text->setString(text);
    fit(m_room);
}

void TextSlot::fit(float room) { figures::fit(m_node, room, m_scale); }

void TextSlot::set(int value) {
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    if (m_set && m_shown.size() == static_cast<size_t>(end - text) && m_shown.compare(0, m_shown.size(), text, m_shown.size()) == 0)
        return;
    set(std::string(text, end));
}

GameMain::GameMain() : TableGame(static_cast<engine::TimerHost&>(*this)) {
    setScreen({this, this, this, this, this, this});
}

GameMain::~GameMain() {
    // The game's timers live on this node; stop them before the node parts go.
    stopGameTimers();
    if (g_instance == this) g_instance = nullptr;
}

engine::Ptr<GameMain> GameMain::create() { return engine::createInit<GameMain>(); }

engine::Ptr<GameMain> GameMain::scene() {
    // The back key is the home screen's: the table has nothing of its own to do with it.
    return create();
}

GameMain* GameMain::getInstance() { return g_instance; }

Node* GameMain::getNodeByCSB(int a, int b, int c) const {
    Node* root = getChildByTag(kTagLayout);
    return root ? engine::findByTags(root, a, b, c) : nullptr;
}

bool GameMain::init() {
    if (!Layer::init()) return false;
    // The atlases first: the layout's card sprites name frames of the card atlas.
    for (const char* atlas : kAtlases) (void)engine::SpriteFrameCache::instance().addSpriteFramesWithFile(atlas);
    engine::LayoutResult layout = engine::loadLayout(kLayoutFile);
    if (!layout) return false;

    g_instance = this;
    toolsAN::ShowBanner();
    lookUpFaces();
    engine::Ptr<engine::Sprite> bg = engine::Sprite::create("spr_bg_game_scene.jpg");
    addChild(bg, 0, kTagBackground);

    srand48(static_cast<long>(TimeUtil::millisecondNow() & 0xffffffff));
    m_personaPair = static_cast<int>(lrand48() % 4);
    applyVoiceSet();

    addChild(layout.node, 1, kTagLayout);
    cacheNodes();
    // The autoplay switch lies under the cards in the air: the human's played cards pass over
    // it on their way from the hand (the play areas come before the buttons in the layout).
    if (Node* autoPlay = getNodeByCSB(T::AutoPlay)) autoPlay->setLocalZOrder(-1);
    fitToWindow();  // the background and the layout for the window's design size

    auto listener = std::make_unique<engine::TouchListener>();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch& t) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](engine::Touch& t) { onTouchMoved(t); };
    listener->onTouchEnded = [this](engine::Touch& t) { onTouchEnded(t); };
    engine::Director::instance().getEventDispatcher().addTouchListener(std::move(listener), this);
    drawDesktopExtras();
    StoreNotice::attachTo(*this, 100);  // over the dialogs (99)

    m_scoreFontFound = static_cast<bool>(engine::loadBitmapFont(kScoreFont));
    for (int k = 0; k < 54; ++k) m_deck[k] = engine::Sprite::createWithSpriteFrameName("backbig.png");
    return true;
}

void GameMain::cacheNodes() {
    m_topBar = getNodeByCSB(T::TopBar);
    for (int s = 0; s < 3; ++s) {
        m_handArea[s] = getNodeByCSB(T::handArea(s));
        m_playArea[s] = getNodeByCSB(T::playArea(s));
        m_heads[s] = getNodeByCSB(T::head(s));
        m_roles[s] = getNodeByCSB(T::character(s));
        m_roleTimelines[s] = engine::Timeline::of(m_roles[s]);
    }
    for (int i = 0; i < 4; ++i) m_scoreBtn[i] = widgetAt(T::bid(i));
    m_passBtn = widgetAt(T::Pass);
    m_reselectBtn = widgetAt(T::Reselect);
    m_hintBtn = widgetAt(T::Hint);
    m_playBtn = widgetAt(T::Play);
    m_readyBtn = widgetAt(T::Ready);
    for (int s = 1; s < 3; ++s) {
        m_cardCount[s].bind(getNodeByCSB(T::head(s), T::cardCountGroup(s), T::cardCount(s)));
        m_turnMarker[s] = getNodeByCSB(T::head(s), T::turnMarker(s));
    }
    m_jpqPanel = getNodeByCSB(T::CounterPanel);
    for (int i = 0; i < 15; ++i)
        m_jpqLabels[i].bind(m_jpqPanel ? m_jpqPanel->getChildByTag(T::CounterLabel0 + i) : nullptr);
    m_goldUnit = getNodeByCSB(T::TopBar, T::GoldUnit);
    m_levelBadge = dynamic_cast<engine::Sprite*>(getNodeByCSB(T::TopBar, T::LevelBadge));
    m_levelBar = dynamic_cast<engine::LoadingBar*>(getNodeByCSB(T::TopBar, T::LevelBar));
    // Each figure of the top bar keeps to the room before the next caption or picture of the
    // bar; the gold's unit and its (hidden) button move with the gold.
    const float barWidth = m_topBar ? m_topBar->getContentSize().width : 0;
    auto bindFigure = [&](TextSlot& slot, int tag, std::initializer_list<const Node*> skip = {}) {
        Node* n = getNodeByCSB(T::TopBar, tag);
        slot.bind(n, n ? figures::roomRightOf(n, barWidth, skip) : 0);
    };
    bindFigure(m_winLabel, T::WinCount);
    bindFigure(m_loseLabel, T::LoseCount);
    bindFigure(m_baseLabel, T::BaseScore);
    bindFigure(m_multipleLabel, T::Multiple);
    bindFigure(m_goldLabel, T::Gold, {m_goldUnit, getNodeByCSB(T::TopBar, T::GoldButton)});
    // The level's figures are written across its bar.
    m_levelText.bind(getNodeByCSB(T::TopBar, T::LevelText), m_levelBar ? m_levelBar->getContentSize().width : 0);
    m_clockLabel.bind(getNodeByCSB(T::TopBar, T::Clock));
    m_clockDot = getNodeByCSB(T::TopBar, T::ClockDot);
    m_noBigger[0] = getNodeByCSB(T::NoBiggerBar);
    m_noBigger[1] = getNodeByCSB(T::NoBigger);
    for (size_t i = 0; i < std::size(kProps); ++i)
        m_badges[i] = kProps[i].badgeTag ? getNodeByCSB(T::head(0), kProps[i].badgeTag) : nullptr;
    for (int i = 0; i < 3; ++i) {
        m_bottomSlots[i] = getNodeByCSB(T::TopBar, T::BottomSmall0 + i);
        m_bubbles[i] = getNodeByCSB(T::head(i), T::bubble(i));
        m_bubblePictures[i] = dynamic_cast<engine::Sprite*>(getNodeByCSB(T::head(i), T::bubble(i), T::bubblePicture(i)));
    }
}

void GameMain::onExit() {
    Layer::onExit();
    if (g_instance == this) g_instance = nullptr;
}

// ---- Fitting the layout ----------------------------------------------------------------------

void GameMain::suitScreenPosition(Vec2 offset) {
    m_uiScale = 1.0f;
    auto move = [](Node* n, Vec2 by) {
        if (n) n->setPosition(n->getPosition() + by);
    };
    const float ox = offset.x;
    const float oy = offset.y;
    if (oy == 0) {
        const int right[] = {T::head(1), T::playerInfo(1), T::Props, T::SettingsGroup,
                             T::handArea(1), T::playArea(1), T::character(1), T::AutoPlay};
        const int left[] = {T::head(0), T::head(2), T::playerInfo(0), T::playerInfo(2), T::CounterGroup,
                            T::handArea(2), T::playArea(2), T::character(2)};
        for (int tag : right) move(getNodeByCSB(tag), {ox, 0});
        for (int tag : left) move(getNodeByCSB(tag), {-ox, 0});
        m_uiScale = 0.9f;
        return;
    }
    const int up[] = {T::TopBar, T::head(1), T::head(2), T::playerInfo(1), T::playerInfo(2), T::Props};
    for (int tag : up) move(getNodeByCSB(tag), {0, oy});
    // The play buttons keep their row, and the autoplay switch stays on it with them.
    const int down[][2] = {{T::CounterGroup, -1},          {T::SettingsGroup, -1},
                           {T::CounterPanel, -1},          {T::handArea(0), T::TemplateCard},
                           {T::handArea(0), T::MarkGroup}, {T::playArea(0), T::HumanPlayLeft},
                           {T::playArea(0), T::HumanPlayRight}, {T::character(0), -1}};
    for (const auto& path : down) move(getNodeByCSB(path[0], path[1]), {0, -oy});
    move(getNodeByCSB(T::SettingsGroup), {5, 0});
}

// ---- Completing the table when it is first shown ---------------------------------------------

// Where the hand's cards and the plays go, read from the fitted layout.
void GameMain::measureLayout() {
    if (Node* card = getNodeByCSB(T::handArea(0), T::TemplateCard)) {
        m_cardSize = card->getContentSize();
        m_cardWidth = m_cardSize.width;
        const float y = card->getPositionY();
        const float W = m_win.width;
        const float w = m_cardWidth;
        const float a0 = 20 - W / 2;
        const float a1 = W / 2 - 20 - w;
        const float b = (a1 - a0) * 0.5f / 11;
        m_handAnchors = {Vec2{a0, y}, Vec2{a1, y}, Vec2{-b - w / 2, y}, Vec2{b - w / 2, y}};
    }
    auto pos = [this](int a, int b, int c = -1) {
        Node* n = getNodeByCSB(a, b, c);
        return n ? n->getPosition() : Vec2{};
    };
    m_humanMarkers[0] = pos(T::playArea(0), T::HumanPlayLeft);
    m_humanMarkers[1] = pos(T::playArea(0), T::HumanPlayRight);
    for (int i = 0; i < 3; ++i) {
        m_seat1Markers[i] = pos(T::playArea(1), T::Seat1Row0 + i);
        m_seat2Markers[i] = pos(T::playArea(2), T::Seat2Row0 + i);
    }
    m_extraMarker = pos(T::handArea(0), T::MarkGroup, T::MarkPlace);
}

void GameMain::onEnterTransitionDidFinish() {
    if (!m_completed) {
        m_completed = true;
        measureLayout();

        const host::DeviceField fields[] = {
            host::DeviceField::NopID,     host::DeviceField::SystemVersion, host::DeviceField::MechineType,
            host::DeviceField::MechineBrand, host::DeviceField::AndroidIMEI, host::DeviceField::AndroidMAC,
            host::DeviceField::NetType,   host::DeviceField::IsPad,         host::DeviceField::UserAgent,
            host::DeviceField::NetIP,
        };
        for (host::DeviceField f : fields)
            engine::log("get %s is %s", host::deviceFieldName(f), host::deviceValueForLog(f).c_str());

        updataClock(0);
        schedule(kClockKey, 15.0f, [this](float dt) { updataClock(dt); });
        setVibrate(PlayerInfo::getVibratorOn());
        drawDecorate();
        drawButton();
    }
    Layer::onEnterTransitionDidFinish();
}

// ---- Menu buttons ----------------------------------------------------------------------------

void GameMain::_ShowPlayerInfo(engine::Widget* sender, engine::TouchEventType type) {
    if (!ended(type) || !m_showAll || !sender) return;
    const int i = sender->getTag() - T::PlayerInfo0;
    openPlayerInfo(i == 0 ? 0 : i + 2 * m_personaPair);
}

void GameMain::_GameSetUp(engine::Widget*, engine::TouchEventType type) {
    if (!ended(type) || !m_showAll) return;
    openSettings();
}

void GameMain::_GameProp(engine::Widget*, engine::TouchEventType type) {
    if (!ended(type) || !m_showAll) return;
    toolsAN::ShowAd();
    openProps();
}

void GameMain::_ShowJpq(engine::Widget* sender, engine::TouchEventType type) {
    if (!ended(type) || !m_showAll) return;
    if (!toggleJPQPanel()) _GameProp(sender, type);
    toolsAN::ShowAd();
}

void GameMain::_GoHome(engine::Widget*, engine::TouchEventType type) {
    if (!ended(type) || !m_showAll) return;
    pause();
    setShowAll(false);
    toolsAN::askHideBanner();
    toolsAN::CloseBanner();
    if (host::HomeCallbacks* home = host::home()) home->setBtnEnable(true);
    // The layer's own actions stop with it, so the slide runs on a helper child, which a
    // paused parent does not stop, and moves the layer from there.
    engine::Ptr<Node> slider = Node::create();
    addChild(slider);
    slider->runAction(engine::Sequence::create(SlideParent::create(0.3f, {1.2f * m_bgWidth, 0}),
                                               engine::RemoveSelf::create()));
}

void GameMain::_BannerClick(engine::Widget*, engine::TouchEventType) {}
