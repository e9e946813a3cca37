// The table layer as a screen: creation, the layout and its fit to the window, the top bar,
// the buttons and their states, the wall clock, and the menu buttons.

#include "scenes/GameMain.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>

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
#include "scenes/CardSprite.h"
#include "scenes/DialogSucceed.h"

using engine::Node;
using engine::Vec2;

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

void TextSlot::bind(Node* node) {
    m_node = node;
    m_atlas = dynamic_cast<engine::TextAtlas*>(node);
    m_text = dynamic_cast<engine::Text*>(node);
    m_set = false;
}

void TextSlot::set(const std::string& text) {
    if (m_set && text == m_shown) return;
    m_shown = text;
    m_set = true;
    if (m_atlas)
        m_atlas->setString(text);
    else if (m_text)
        m_text->setString(text);
}

void TextSlot::set(int value) {
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    if (m_set && m_shown.size() == static_cast<size_t>(end - text) && m_shown.compare(0, m_shown.size(), text, m_shown.size()) == 0)
        return;
    set(std::string(text, end));
}

GameMain::GameMain() : TableGame(static_cast<engine::TimerHost&>(*this)) {}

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
    engine::LayoutResult layout = engine::loadLayout(kLayoutFile);
    if (!layout) return false;

    g_instance = this;
    toolsAN::ShowBanner();
    for (const char* atlas : kAtlases) (void)engine::SpriteFrameCache::instance().addSpriteFramesWithFile(atlas);
    lookUpFaces();
    m_win = engine::Director::instance().getWinSize();
    const float W = m_win.width;
    const float H = m_win.height;

    engine::Ptr<engine::Sprite> bg = engine::Sprite::create("spr_bg_game_scene.jpg");
    bg->setPosition(W / 2, H / 2);
    const float s = W / 1334 > H / 844 ? W / 1334 : H / 844;
    bg->setScale(s);
    addChild(bg, 0, kTagBackground);
    m_bgWidth = bg->getBoundingBox().size.width;
    if (m_bgWidth <= 0) m_bgWidth = W;  // without the picture the table still covers the window

    srand48(static_cast<long>(TimeUtil::millisecondNow() & 0xffffffff));
    m_personaPair = static_cast<int>(lrand48() % 4);
    applyVoiceSet();

    Node* root = layout.node.get();
    const engine::Size size = root->getContentSize();
    if (W > size.width)
        m_layoutOffset = {(W - size.width) / 2, 0};
    else if (H > size.height)
        m_layoutOffset = {0, (H - size.height) / 2};
    root->setPosition(m_layoutOffset);
    addChild(layout.node, 1, kTagLayout);
    cacheNodes();
    suitScreenPosition(m_layoutOffset);

    auto listener = std::make_unique<engine::TouchListener>();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch& t) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](engine::Touch& t) { onTouchMoved(t); };
    listener->onTouchEnded = [this](engine::Touch& t) { onTouchEnded(t); };
    engine::Director::instance().getEventDispatcher().addTouchListener(std::move(listener), this);

    m_scoreFontFound = static_cast<bool>(engine::loadBitmapFont(kScoreFont));
    for (int k = 0; k < 54; ++k) m_deck[k] = engine::Sprite::createWithSpriteFrameName("backbig.png");
    return true;
}

void GameMain::cacheNodes() {
    m_topBar = getNodeByCSB(10000);
    for (int s = 0; s < 3; ++s) {
        m_handArea[s] = getNodeByCSB(10068 + 2 * s);
        m_playArea[s] = getNodeByCSB(10069 + 2 * s);
        m_heads[s] = getNodeByCSB(10012 + s);
        m_roles[s] = getNodeByCSB(10087 + s);
        m_roleTimelines[s] = engine::Timeline::of(m_roles[s]);
    }
    for (int i = 0; i < 4; ++i) m_scoreBtn[i] = widgetAt(10018 + i);
    m_passBtn = widgetAt(10022);
    m_reselectBtn = widgetAt(10023);
    m_hintBtn = widgetAt(10024);
    m_playBtn = widgetAt(10025);
    m_readyBtn = widgetAt(10085);
    m_cardCount[1].bind(getNodeByCSB(10013, 10008, 10009));
    m_cardCount[2].bind(getNodeByCSB(10014, 10010, 10011));
    m_turnMarker[1] = getNodeByCSB(10013, 10077);
    m_turnMarker[2] = getNodeByCSB(10014, 10078);
    m_jpqPanel = getNodeByCSB(10040);
    for (int i = 0; i < 15; ++i) m_jpqLabels[i].bind(m_jpqPanel ? m_jpqPanel->getChildByTag(10041 + i) : nullptr);
    m_winLabel.bind(getNodeByCSB(10000, 10001));
    m_loseLabel.bind(getNodeByCSB(10000, 10002));
    m_baseLabel.bind(getNodeByCSB(10000, 10003));
    m_multipleLabel.bind(getNodeByCSB(10000, 10004));
    m_goldLabel.bind(getNodeByCSB(10000, 10028));
    m_levelText.bind(getNodeByCSB(10000, 10084));
    m_clockLabel.bind(getNodeByCSB(10000, 10031));
    m_goldUnit = getNodeByCSB(10000, 10090);
    m_levelBadge = dynamic_cast<engine::Sprite*>(getNodeByCSB(10000, 10082));
    m_levelBar = dynamic_cast<engine::LoadingBar*>(getNodeByCSB(10000, 10083));
    m_clockDot = getNodeByCSB(10000, 10032);
    m_noBigger[0] = getNodeByCSB(10060);
    m_noBigger[1] = getNodeByCSB(10061);
    for (int i = 0; i < 3; ++i) {
        m_badges[i] = getNodeByCSB(10012, 10074 + i);
        m_bottomSlots[i] = getNodeByCSB(10000, 10005 + i);
        m_bubbles[i] = getNodeByCSB(10012 + i, 10062 + 2 * i);
        m_bubblePictures[i] = dynamic_cast<engine::Sprite*>(getNodeByCSB(10012 + i, 10062 + 2 * i, 10063 + 2 * i));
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
        const int right[] = {10013, 10016, 10026, 10030, 10070, 10071, 10088};
        const int left[] = {10012, 10014, 10015, 10017, 10027, 10072, 10073, 10089};
        for (int tag : right) move(getNodeByCSB(tag), {ox, 0});
        for (int tag : left) move(getNodeByCSB(tag), {-ox, 0});
        m_uiScale = 0.9f;
        return;
    }
    const int up[] = {10000, 10013, 10014, 10016, 10017, 10026};
    for (int tag : up) move(getNodeByCSB(tag), {0, oy});
    const int down[][2] = {{10027, -1}, {10030, -1}, {10040, -1}, {10068, 10056}, {10068, 10057},
                           {10069, 10058}, {10069, 10059}, {10087, -1}};
    for (const auto& path : down) move(getNodeByCSB(path[0], path[1]), {0, -oy});
    move(getNodeByCSB(10030), {5, 0});
}

// ---- Completing the table when it is first shown ---------------------------------------------

void GameMain::onEnterTransitionDidFinish() {
    if (!m_completed) {
        m_completed = true;
        if (Node* card = getNodeByCSB(10068, 10056)) {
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
        m_humanMarkers[0] = pos(10069, 10058);
        m_humanMarkers[1] = pos(10069, 10059);
        for (int i = 0; i < 3; ++i) {
            m_seat1Markers[i] = pos(10071, 10037 + i);
            m_seat2Markers[i] = pos(10073, 10034 + i);
        }
        m_extraMarker = pos(10068, 10057, 10086);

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
        m_vibrate = PlayerInfo::getVibratorOn();
        drawDecorate();
        drawButton();
    }
    Layer::onEnterTransitionDidFinish();
}

// ---- Top bar ---------------------------------------------------------------------------------

void GameMain::drawDecorate() {
    drawWinLose(PlayerInfo::getWinCount(), PlayerInfo::getLoseCount());
    const int64_t now = TimeUtil::millisecondNow();
    if (now < PlayerInfo::getDoubleTime()) showDoubleState();
    if (now < PlayerInfo::getJPQTime()) showJPQState();
    if (Node* bar = getNodeByCSB(10060); bar && bar->getContentSize().width > 0)
        bar->setScaleX(m_win.width / bar->getContentSize().width);
    if (Node* n = getNodeByCSB(10000, 10032)) n->setVisible(false);
    if (Node* n = getNodeByCSB(10000, 90031)) n->setVisible(false);
    if (m_jpqPanel) m_jpqPanel->setLocalZOrder(100);
    updataScoreLevel();
    updataGold();
}

void GameMain::drawWinLose(int win, int lose) {
    m_winLabel.set(win);
    m_loseLabel.set(lose);
}

void GameMain::drawMultiple(int shown) { m_multipleLabel.set(shown); }

void GameMain::drawBaseScore(int value) { m_baseLabel.set(value); }

void GameMain::updataGold() {
    const GoldDisplay shown = goldDisplay(PlayerInfo::getGold());
    Node* label = m_goldLabel.node();
    m_goldLabel.set(static_cast<int>(shown.shown));
    if (Node* unit = m_goldUnit) {
        unit->setVisible(shown.tenThousandUnit);
        if (shown.tenThousandUnit && label) {
            const engine::Rect box = label->getBoundingBox();
            unit->setPositionX(box.maxX() + 5 + unit->getAnchorPoint().x * unit->getContentSize().width);
        }
    }
}

void GameMain::updataScoreLevel() {
    const int score = PlayerInfo::getScore();
    const ScoreLevel level = currentScoreLevel();
    if (m_levelBadge && level.level != m_levelShown) {
        m_levelShown = level.level;
        engine::Sprite* badge = m_levelBadge;
        char frame[40];
        std::snprintf(frame, sizeof frame, "spr_socre_level_%d.png", level.level);
        changeSpriteImg(*badge, frame);
    }
    engine::LoadingBar* bar = m_levelBar;
    if (level.level == kScoreLevels) {
        m_levelText.set(std::string("MAX"));
        if (bar) bar->setPercent(100);
        return;
    }
    char shown[48];
    std::snprintf(shown, sizeof shown, "%d/%lld", score, static_cast<long long>(level.threshold));
    m_levelText.set(std::string(shown));
    if (bar) bar->setPercent(scoreLevelPercent(score, level));
}

void GameMain::changeSpriteImg(engine::Sprite& sprite, const std::string& frame) {
    (void)sprite.setSpriteFrame(frame);
}

std::string GameMain::getNowTime() {
    const std::time_t now = static_cast<std::time_t>(TimeUtil::millisecondNow());
    std::tm local{};
    localtime_r(&now, &local);
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour % 24, local.tm_min % 60);
    return text;
}

void GameMain::updataClock(float) {
    m_clockLabel.set(getNowTime());
    if (m_clockDot) m_clockDot->setScaleX(0);
    engine::log("clock effect is %f", static_cast<double>(engine::soundEngine().effectsVolume()));
}

// ---- Buttons ---------------------------------------------------------------------------------

void GameMain::wireButton(Node* node, std::function<void()> onEnded) {
    auto* widget = dynamic_cast<engine::Widget*>(node);
    if (!widget) return;
    widget->addTouchEventListener([fn = std::move(onEnded)](engine::Widget*, engine::TouchEventType type) {
        if (ended(type)) fn();
    });
}

void GameMain::wireButton(Node* node, void (GameMain::*handler)(engine::Widget*, engine::TouchEventType)) {
    auto* widget = dynamic_cast<engine::Widget*>(node);
    if (!widget) return;
    widget->addTouchEventListener(
        [this, handler](engine::Widget* sender, engine::TouchEventType type) { (this->*handler)(sender, type); });
}

void GameMain::drawButton() {
    for (int tag = 10015; tag <= 10017; ++tag) wireButton(getNodeByCSB(tag), &GameMain::_ShowPlayerInfo);
    for (int i = 0; i < 4; ++i) wireButton(m_scoreBtn[i], [this, i] { _CallScore(i); });
    wireButton(m_passBtn, [this] { _GiveUpNowTurn(kTagPass); });
    wireButton(m_reselectBtn, [this] { _GiveUpNowTurn(kTagReselect); });
    wireButton(m_hintBtn, [this] { _PromptSendCard(); });
    wireButton(m_playBtn, [this] { _SendCard(); });
    if (Node* settings = getNodeByCSB(10030, 10033)) {
        wireButton(settings, &GameMain::_GameSetUp);
        settings->setPositionX(settings->getPositionX() - 40);
    }
    if (Node* community = getNodeByCSB(10030, 10081)) {
        community->setVisible(false);
        setButtonEnabled(community, false);
    }
    wireButton(getNodeByCSB(10026), &GameMain::_GameProp);
    if (Node* gold = getNodeByCSB(10000, 10029)) gold->setVisible(false);
    wireButton(getNodeByCSB(10027, 10079), &GameMain::_ShowJpq);
    wireButton(getNodeByCSB(10027, 10080), &GameMain::_GoHome);
    wireButton(m_readyBtn, [this] { _GameReady(); });

    engine::Ptr<engine::Button> guard = engine::Button::create("btn_transparent.png");
    guard->setOpacity(0);
    guard->setPosition(m_win.width / 2, guard->getContentSize().height / 2);
    guard->addTouchEventListener([this](engine::Widget* w, engine::TouchEventType t) { _BannerClick(w, t); });
    addChild(guard, 30001);
}

void GameMain::setButtonShown(Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

void GameMain::setButtonEnabled(Node* node, bool enabled) {
    if (auto* widget = dynamic_cast<engine::Widget*>(node)) widget->setEnabled(enabled);
}

void GameMain::setButtonEnabled(engine::Widget* widget, bool enabled) {
    if (widget) widget->setEnabled(enabled);
}

engine::Widget* GameMain::widgetAt(int a, int b) const { return dynamic_cast<engine::Widget*>(getNodeByCSB(a, b)); }

void GameMain::displayScoreBtn(int highest) {
    if (highest < 0) {
        for (engine::Widget* b : m_scoreBtn) setButtonShown(b, false);
        setButtonEnabled(m_scoreBtn[1], true);
        setButtonEnabled(m_scoreBtn[2], true);
        return;
    }
    for (engine::Widget* b : m_scoreBtn) setButtonShown(b, true);
    setButtonEnabled(m_scoreBtn[1], highest <= 0);
    setButtonEnabled(m_scoreBtn[2], highest < 2);
}

void GameMain::displayPlayBtn(bool shown) {
    for (engine::Widget* b : {m_passBtn, m_reselectBtn, m_hintBtn, m_playBtn}) setButtonShown(b, shown);
    setButtonEnabled(m_passBtn, m_nCurrentCircle != 0);
}

void GameMain::setPassBtnEnable(bool enabled) { setButtonEnabled(m_passBtn, enabled); }

void GameMain::setReselectEnable(const bool* selected) {
    if (!m_reselectBtn || !m_reselectBtn->isVisible()) return;
    bool any = false;
    for (int i = 0; i < 20; ++i) any = any || selected[i];
    setButtonEnabled(m_reselectBtn, any);
}

void GameMain::setBtnSendCardEnable(const bool* selected) {
    if (!m_playBtn || !m_playBtn->isVisible()) return;
    setButtonEnabled(m_playBtn, m_person[0].enableChupai(m_cCurrentCard, selected));
}

void GameMain::showNoBigger(bool shown) {
    setButtonShown(m_noBigger[0], shown);
    setButtonShown(m_noBigger[1], shown);
}

void GameMain::updataPlayerCardCount(int seat, int count) {
    if (seat < 1 || seat > 2) return;
    m_cardCount[seat].set(count);
}

void GameMain::showDoubleState() { setButtonShown(m_badges[0], true); }
void GameMain::showJPQState() { setButtonShown(m_badges[1], true); }
void GameMain::showLuckyState(bool shown) { setButtonShown(m_badges[2], shown); }

void GameMain::showTurnMarker(int seat) {
    setButtonShown(m_turnMarker[1], seat == 1);
    setButtonShown(m_turnMarker[2], seat == 2);
}

void GameMain::drawHeadPictures(int boss) {
    for (int s = 0; s < 3; ++s) {
        auto* head = dynamic_cast<engine::Sprite*>(m_heads[s]);
        if (!head) continue;
        if (s == boss)
            changeSpriteImg(*head, s == 1 ? "spr_head_LL_1.png" : "spr_head_LL.png");
        else
            changeSpriteImg(*head, s == 1 ? "spr_head_FR_1.png" : "spr_head_FR.png");
    }
}

// ---- Card counter ----------------------------------------------------------------------------

void GameMain::showJPQPanel(bool shown) { setButtonShown(m_jpqPanel, shown); }

void GameMain::drawJPQCount(int row, int count) {
    if (row >= 0 && row < 15) m_jpqLabels[row].set(count);
}

// ---- Menu buttons ----------------------------------------------------------------------------

void GameMain::_ShowPlayerInfo(engine::Widget* sender, engine::TouchEventType type) {
    if (!ended(type) || !m_showAll || !sender) return;
    const int i = sender->getTag() - 10015;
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

// ---- After the game --------------------------------------------------------------------------

void GameMain::delayShowAd(Node*) { TableGame::delayShowAd(); }

void GameMain::askChatForGame() { toolsAN::askChatForGame(); }
void GameMain::askInterstitial() { toolsAN::askInterstitial(); }
void GameMain::goShockPhone() { toolsAN::goShockPhone(); }
void GameMain::showCharReward() { toolsAN::showCharReward(); }

void GameMain::soundCard(int type, int value, int voice, int left, bool leading) {
    AudioUtil::soundCard(type, value, voice, left, leading);
}
void GameMain::soundQDZ(int bid, int voice) { AudioUtil::soundQDZ(bid, voice); }
void GameMain::soundBuYao(int voice) { AudioUtil::soundBuYao(voice); }
void GameMain::soundControl(int which) { AudioUtil::soundControl(which); }
void GameMain::soundLast(int cards, int voice) { AudioUtil::soundLast(cards, voice); }
