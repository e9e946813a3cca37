// The table layer's life: creation, the layout and its components, the completion when it
// first shows, and the menu buttons (player info, settings, props, card counter, home).

#include "scenes/GameMain.h"

#include <cstdlib>

#include "engine/actions/BasicActions.h"
#include "engine/core/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Widget.h"
#include "host/toolsAN.h"
#include "profile/PlayerInfo.h"
#include "profile/TimeUtil.h"
#include "scenes/GameMainSceneTags.h"
#include "scenes/StoreNotice.h"

using engine::Node;
using engine::Vec2;
namespace T = tags::table;

namespace {

// Set by init() only after the layout has loaded, so a creation that fails never leaves a pointer
// to a dead layer here.
GameMain* g_instance = nullptr;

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
    // Forgets the distance of an earlier run. Without this a second run would begin by taking that
    // distance off the parent's position.
    void startWithTarget(Node* target) override {
        IntervalAction::startWithTarget(target);
        m_moved = {};
    }
    // The copy carries only the duration and the delta, so it starts with no progress of its own.
    engine::ActionPtr clone() const override {
        return create(static_cast<float>(m_duration.toSeconds()), m_delta);
    }

private:
    SlideParent(float seconds, Vec2 delta) : IntervalAction(seconds), m_delta(delta) {}
    // Adds only the difference from the last step, so the parent may start anywhere and other
    // moves of it are kept. With a delta of 1200, t = 0.25 moves it by 300 and t = 0.5 by another
    // 300. Without a parent the step does nothing.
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

GameMain::GameMain() : TableGame(static_cast<engine::TimerHost&>(*this)) {
    setScreen({&m_hands, &m_buttons, &m_board, &m_effects, &m_calls, &m_dialogs});
}

GameMain::~GameMain() {
    // The game's timers live on this node; stop them before the node parts go.
    stopGameTimers();
    // Compared first, so that destroying an older table does not wipe the pointer to a newer one.
    if (g_instance == this) g_instance = nullptr;
}

engine::Ptr<GameMain> GameMain::create() { return engine::createInit<GameMain>(); }

engine::Ptr<GameMain> GameMain::scene() {
    // The back key is the home screen's: the table has nothing of its own to do with it.
    return create();
}

GameMain* GameMain::getInstance() { return g_instance; }

// Null until init() has added the layout as a child, so anything that looks up nodes must run
// after that. Callers also get null for a tag path that the layout lacks.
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
    m_hands.lookUpFaces();
    engine::Ptr<engine::Sprite> bg = engine::Sprite::create("spr_bg_game_scene.jpg");
    addChild(bg, 0, kTagBackground);

    srand48(static_cast<long>(TimeUtil::millisecondNow() & 0xffffffff));
    m_personaPair = static_cast<int>(lrand48() % 4);
    applyVoiceSet();

    addChild(layout.node, 1, kTagLayout);
    m_hands.bind();
    m_buttons.bind();
    m_board.bind();
    m_effects.bind();
    // The autoplay switch lies under the cards in the air: the human's played cards pass over
    // it on their way from the hand (the play areas come before the buttons in the layout).
    if (Node* autoPlay = getNodeByCSB(T::AutoPlay)) autoPlay->setLocalZOrder(-1);
    fitToWindow();  // the background and the layout for the window's design size

    m_hands.listen();
    m_desktop.bind();
    StoreNotice::attachTo(*this, 100);  // over the dialogs (99)
    m_effects.makeSprites();
    return true;
}

void GameMain::onExit() {
    Layer::onExit();
    if (g_instance == this) g_instance = nullptr;
}

// ---- Completing the table when it is first shown ---------------------------------------------

void GameMain::onEnterTransitionDidFinish() {
    if (!m_completed) {
        m_completed = true;
        m_hands.measure();

        const host::DeviceField fields[] = {
            host::DeviceField::NopID,     host::DeviceField::SystemVersion, host::DeviceField::MechineType,
            host::DeviceField::MechineBrand, host::DeviceField::AndroidIMEI, host::DeviceField::AndroidMAC,
            host::DeviceField::NetType,   host::DeviceField::IsPad,         host::DeviceField::UserAgent,
            host::DeviceField::NetIP,
        };
        for (host::DeviceField f : fields)
            engine::log("get %s is %s", host::deviceFieldName(f), host::deviceValueForLog(f).c_str());

        m_board.startClock();
        setVibrate(PlayerInfo::getVibratorOn());
        m_board.drawDecorate();
        m_buttons.wire();
    }
    Layer::onEnterTransitionDidFinish();
}

void GameMain::applyVoiceSet() { setVoiceSet(PlayerInfo::getVoiceSet()); }

void GameMain::updataGold() { m_board.updataGold(); }

// ---- Menu buttons ----------------------------------------------------------------------------

void GameMain::_ShowPlayerInfo(engine::Widget* sender, engine::TouchEventType type) {
    if (!ended(type) || !m_showAll || !sender) return;
    const int i = sender->getTag() - T::PlayerInfo0;
    m_dialogs.openPlayerInfo(i == 0 ? 0 : i + 2 * m_personaPair);
}

void GameMain::_GameSetUp(engine::Widget*, engine::TouchEventType type) {
    if (!ended(type) || !m_showAll) return;
    m_dialogs.openSettings();
}

void GameMain::_GameProp(engine::Widget*, engine::TouchEventType type) {
    if (!ended(type) || !m_showAll) return;
    toolsAN::ShowAd();
    m_dialogs.openProps();
}

void GameMain::_ShowJpq(engine::Widget* sender, engine::TouchEventType type) {
    if (!ended(type) || !m_showAll) return;
    // When the counter panel cannot be toggled, the press opens the props dialog instead; the same
    // touch type is passed on so that it gets through that handler's own check.
    if (!toggleJPQPanel()) _GameProp(sender, type);
    toolsAN::ShowAd();
}

void GameMain::_GoHome(engine::Widget*, engine::TouchEventType type) {
    if (!ended(type) || !m_showAll) return;
    // Pausing the layer stops the game's timers, which are armed on it, so the game stands still
    // while the home screen shows. Clearing the shown flag then makes the menu handlers ignore
    // further presses during the slide.
    pause();
    setShowAll(false);
    toolsAN::askHideBanner();
    toolsAN::CloseBanner();
    if (host::HomeCallbacks* home = host::home()) home->setBtnEnable(true);
    // The layer's own actions stop with it, so the slide runs on a helper child, which a
    // paused parent does not stop, and moves the layer from there.
    engine::Ptr<Node> slider = Node::create();
    addChild(slider);
    // Moves right by 1.2 background widths, enough to clear the window: 1920 units for a width of
    // 1600. The helper then removes itself, so repeated trips home leave no children behind.
    slider->runAction(engine::Sequence::create(SlideParent::create(0.3f, {1.2f * m_bgWidth, 0}),
                                               engine::RemoveSelf::create()));
}

void GameMain::_BannerClick(engine::Widget*, engine::TouchEventType) {}

void GameMain::_AutoPlay(engine::Widget*, engine::TouchEventType type) {
    if (!ended(type) || !m_showAll) return;
    m_desktop.setAutoPlay(!m_desktop.autoPlay());
}
