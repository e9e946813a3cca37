// The home screen: its layout, buttons, sound switch, decorations, the back key and the slide
// that brings the table in.

#include "scenes/GameIndex.h"

#include <algorithm>
#include <memory>

#include "audio/AudioUtil.h"
#include "engine/actions/BasicActions.h"
#include "engine/audio/SoundEngine.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Widget.h"
#include "host/toolsAN.h"
#include "profile/PlayerInfo.h"
#include "scenes/GameIndexTags.h"
#include "scenes/GameMain.h"
#include "scenes/ReplayView.h"
#include "scenes/ReviewDialog.h"
#include "scenes/PuzzleList.h"
#include "scenes/StoreNotice.h"

using engine::Node;
using engine::Vec2;
namespace T = tags::home;

namespace {

// init() sets this and the destructor clears it; it is a plain pointer and does not keep the layer
// alive.
GameIndex* g_home = nullptr;

// _GameStart() schedules under this key and changeGameShowAllState() cancels it, which turns a
// repeating timer into a single call.
const std::string kShowAllKey = "changeGameShowAllState";

// One picture serves the normal, pressed and disabled states, so the buttons do not change their
// look when setBtnEnable() turns them off.
engine::Ptr<engine::Button> frameButton(const char* frame) {
    return engine::Button::create(frame, frame, frame, engine::TextureType::Frame);
}

}  // namespace

engine::Ptr<engine::Scene> GameIndex::scene() {
    engine::Ptr<GameIndex> layer = create();
    if (!layer) return nullptr;
    engine::Ptr<engine::Scene> scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

engine::Ptr<GameIndex> GameIndex::create() { return engine::createInit<GameIndex>(); }

GameIndex* GameIndex::getInstance() { return g_home; }

GameIndex::~GameIndex() {
    // init() registers the layer before it knows whether the layout loads, so a layer that failed
    // to build also passes through here. The comparison keeps an old layer from wiping out the
    // entry of a newer one.
    if (g_home == this) g_home = nullptr;
}

// Gives null while no layout is loaded, so callers have to check the result.
Node* GameIndex::getNodeByCSB(int a, int b, int c) const {
    Node* root = getChildByTag(T::LayerLayout);
    return root ? engine::findByTags(root, a, b, c) : nullptr;
}

engine::Widget* GameIndex::button(int tag) const { return dynamic_cast<engine::Widget*>(getChildByTag(tag)); }

bool GameIndex::init() {
    if (!Layer::init()) return false;
    // Set before the rest is built, so getInstance() already answers while the children are being
    // created.
    g_home = this;
    auto& frames = engine::SpriteFrameCache::instance();
    (void)frames.addSpriteFramesWithFile(kButtonAtlas);
    (void)frames.addSpriteFramesWithFile(kSpriteAtlas);

    const engine::Size win = engine::Director::instance().getWinSize();
    m_layoutFile = layoutFor(win.width);
    engine::LayoutResult layout = engine::loadLayout(m_layoutFile);
    // A missing layout makes init() fail, but only at the end. Until then m_btnEnable stays false,
    // so the key handler ignores what it receives.
    bool built = static_cast<bool>(layout);
    if (built) {
        // The layout shares z order 1 with the buttons and is added before them, which keeps it
        // underneath.
        addChild(layout.node, 1, T::LayerLayout);
        placeLayout();
        m_btnEnable = true;
        drawButton();
        drawDecorate(dynamic_cast<engine::Sprite*>(getNodeByCSB(T::Background)));
    }

    auto keys = std::make_unique<engine::KeyboardListener>();
    keys->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
    engine::Director::instance().getEventDispatcher().addKeyboardListener(std::move(keys), this);
    StoreNotice::attachTo(*this, 1);  // under the table, which has its own
    return built;
}

// The layout root centred in the window, its background covering it.
void GameIndex::placeLayout() {
    const engine::Size win = engine::Director::instance().getWinSize();
    Node* root = getChildByTag(T::LayerLayout);
    if (!root) return;
    const engine::Size size = root->getContentSize();
    // Half of the spare room goes on each side: a root of 1136 x 640 in a window of 1280 x 720
    // sits at (72, 40). A root larger than the window gets a negative position and sticks out
    // evenly.
    root->setPosition((win.width - size.width) / 2, (win.height - size.height) / 2);
    if (Node* background = getNodeByCSB(T::Background)) {
        const engine::Size bg = background->getContentSize();
        // An empty background would make the divisions below divide by zero, so it keeps its
        // scale.
        if (bg.width > 0 && bg.height > 0) {
            const float sx = win.width / bg.width;
            const float sy = win.height / bg.height;
            // The larger ratio fills both directions and lets the other one overhang. For a 1136 x
            // 640 picture in a 1280 x 800 window the ratios are about 1.13 and 1.25; 1.25 covers
            // the height and makes the width 1420.
            background->setScale(sx > sy ? sx : sy);
        }
    }
}

// The buttons and the version where the window's shape puts them.
void GameIndex::placeButtons() {
    const engine::Size win = engine::Director::instance().getWinSize();
    // Each button is looked up and skipped when absent, because drawButton() calls this before the
    // version sprite exists and drawDecorate() calls it again afterwards.
    if (Node* start = getChildByTag(T::Start)) {
        start->setPosition(0.75f * win.width, 0.35f * win.height);
        if (Node* more = getChildByTag(T::MoreGames))
            more->setPosition(0.75f * win.width, start->getPositionY() - 1.05f * start->getContentSize().height);
        // The puzzles take the place of the more-games button, which stays hidden; a button
        // height below the start button even without its picture, so that neither covers the other.
        if (Node* puzzles = getChildByTag(T::Puzzles)) {
            // With a start button 80 high, the floor of 104 applies and the puzzles sit 109.2
            // below it instead of 84.
            const float below = std::max(start->getContentSize().height, 104.0f);
            puzzles->setPosition(0.75f * win.width, start->getPositionY() - 1.05f * below);
        }
    }
    if (Node* on = getChildByTag(T::SoundOn)) {
        const engine::Size size = on->getContentSize();
        // A centre 0.6 of the size from the edges leaves a margin of a tenth: a button 100 wide
        // has its centre at 60 and its left edge at 10.
        on->setPosition(0.6f * size.width, win.height - 0.6f * size.height);
        // The recent games in the other top corner.
        if (Node* review = getChildByTag(T::Review)) {
            const engine::Size rs = review->getContentSize();
            review->setPosition(win.width - 0.6f * std::max(rs.width, 180.0f), on->getPositionY());
        }
        // Both switch pictures share one place, since only one of them is visible at a time.
        if (Node* off = getChildByTag(T::SoundOff)) off->setPosition(on->getPosition());
    }
    if (Node* version = getChildByTag(T::Version)) {
        const engine::Size vs = version->getContentSize();
        // Half the sprite's own size from the edges puts it flush in the bottom right corner.
        version->setPosition(win.width - vs.width / 2, vs.height / 2);
    }
}

void GameIndex::relayout() {
    const engine::Size win = engine::Director::instance().getWinSize();
    setContentSize(win);  // a layer covers the window
    // Across the width that chooses the other layout, the other one is loaded, under the
    // buttons and the table as the first one was.
    if (const char* file = layoutFor(win.width); getChildByTag(T::LayerLayout) && file != m_layoutFile) {
        // The new layout is loaded before the old one is removed, so a failed load leaves the
        // present screen in place and m_layoutFile unchanged.
        if (engine::LayoutResult layout = engine::loadLayout(file)) {
            removeChildByTag(T::LayerLayout, true);
            // This root arrives after the buttons, so at their z order of 1 it would be drawn over
            // them; 0 keeps it below.
            addChild(layout.node, 0, T::LayerLayout);
            m_layoutFile = file;
            // decorate() and not drawDecorate(), which would add a second version sprite.
            decorate(dynamic_cast<engine::Sprite*>(getNodeByCSB(T::Background)));
            // A freshly loaded layout is visible, and setCovered() returns early when its state
            // does not change, so the hiding has to be done here.
            if (m_covered) layout.node->setVisible(false);
        }
    }
    // Runs after a possible swap, so that it centres the layout now in use. The table, dialogs and
    // replays follow, each placing its own content.
    placeLayout();
    placeButtons();
    if (auto* notice = dynamic_cast<StoreNotice*>(getChildByTag(StoreNotice::kTag))) notice->relayout();
    if (GameMain* table = GameMain::getInstance()) table->relayout();
    for (const auto& child : getChildren()) {
        if (auto* dialog = dynamic_cast<DialogLayer*>(child.get())) dialog->relayout();
        if (auto* replay = dynamic_cast<ReplayView*>(child.get())) replay->relayout();
    }
    PuzzleList::relayoutAll();
}

void GameIndex::drawButton() {
    engine::Ptr<engine::Button> review = frameButton("btn_review.png");
    review->addClickEventListener([this](engine::Widget*) {
        // The flag is tested as well as the widget's enabled state, so the list opens only while
        // the home screen has control.
        if (m_btnEnable) (void)ReviewDialog::open();
    });
    addChild(review, 1, T::Review);

    engine::Ptr<engine::Button> start = frameButton("btn_start_game.png");
    start->addClickEventListener([this](engine::Widget*) { _GameStart(); });
    addChild(start, 1, T::Start);

    engine::Ptr<engine::Button> more = frameButton("btn_more_games.png");
    more->setVisible(false);
    more->setEnabled(false);
    addChild(more, 1, T::MoreGames);

    engine::Ptr<engine::Button> puzzles = frameButton("btn_puzzles.png");
    puzzles->addClickEventListener([this](engine::Widget*) {
        if (m_btnEnable) (void)PuzzleList::open(*this);
    });
    addChild(puzzles, 1, T::Puzzles);

    engine::Ptr<engine::Button> on = frameButton("btn_open_sound.png");
    on->addClickEventListener([this](engine::Widget*) { _SoundSet(); });
    addChild(on, 1, T::SoundOn);

    engine::Ptr<engine::Button> off = frameButton("btn_close_sound.png");
    off->addClickEventListener([this](engine::Widget*) { _SoundSet(); });
    addChild(off, 1, T::SoundOff);
    // Called once all the buttons exist, since the places of some depend on the size and position
    // of others.
    placeButtons();

    // The stored volume decides which switch shows, and _SoundSet() later reads the state back
    // from that visibility.
    if (PlayerInfo::getMusicVolume() > 0)
        off->setVisible(false);
    else
        on->setVisible(false);
}

void GameIndex::_SoundSet() {
    // The switch sits under the table while a game is shown; it answers only at home.
    if (!m_btnEnable) return;
    Node* on = getChildByTag(T::SoundOn);
    Node* off = getChildByTag(T::SoundOff);
    if (!on || !off) return;
    engine::SoundEngine& sound = engine::soundEngine();
    // The visible picture is the state itself. A press goes from on to volume 0, or from off to
    // 0.5, so a different earlier volume is not restored.
    const bool soundOn = on->isVisible();
    const float volume = soundOn ? 0.0f : 0.5f;
    sound.setBackgroundMusicVolume(volume);
    sound.setEffectsVolume(volume);
    // The volume is stored too, because drawButton() and setCovered() choose the picture from it.
    PlayerInfo::setMusicVolume(volume);
    PlayerInfo::setEffectVolume(volume);
    PlayerInfo::setMusicOn(!soundOn);
    on->setVisible(!soundOn);
    off->setVisible(soundOn);
}

void GameIndex::setBtnEnable(bool enable) {
    // The sound switches are not in this list; _SoundSet() checks m_btnEnable for them instead.
    for (int tag : {T::Start, T::MoreGames, T::Puzzles, T::Review})
        if (engine::Widget* w = button(tag)) w->setEnabled(enable);
    m_btnEnable = enable;
    // The table is leaving: the home screen shows under it as it slides out.
    if (enable) setCovered(false);
}

void GameIndex::setCovered(bool covered) {
    // Repeated calls with the same state change nothing, so setBtnEnable(true) may call this even
    // when the screen was not covered.
    if (covered == m_covered) return;
    m_covered = covered;
    for (const auto& child : getChildren()) {
        // The screens over the home screen (the table, the puzzles) show themselves.
        if (dynamic_cast<engine::Layer*>(child.get())) continue;
        // The more-games button stays hidden for good.
        if (child->getTag() == T::MoreGames) continue;
        if (child->getTag() == T::SoundOn || child->getTag() == T::SoundOff) {
            // Exactly one of the two shows at home: the one that matches the stored volume.
            const bool on = PlayerInfo::getMusicVolume() > 0;
            // With volume 0, on is false: uncovering gives SoundOn true == false, hidden, and
            // SoundOff false == false, shown. While covered, both are hidden.
            child->setVisible(!covered && (child->getTag() == T::SoundOn) == on);
            continue;
        }
        child->setVisible(!covered);
    }
}

// ---- Decorations -----------------------------------------------------------------------------

void GameIndex::fluctuate(Node* node, float f, float t1, float t2) {
    if (!node) return;
    // The travel follows the picture's height: f = 0.2 on a node 100 high moves it 20 down and 20
    // back up. The two moves cancel out, so the node does not drift however long it repeats.
    const float h = node->getContentSize().height;
    node->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::MoveBy::create(t1, {0, -f * h}), engine::MoveBy::create(t2, {0, f * h}))));
}

// A pass takes wait + turn + rest + 0.03 s, so 4.03 s for the first light. Each pass ends at scale
// 0, but until the first wait is over the node keeps the scale the layout gave it.
void GameIndex::flash(Node* node, float wait, float scale, float turn, float rest) {
    if (!node) return;
    node->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(wait), engine::ScaleTo::create(0.01f, scale), engine::RotateTo::create(turn, 100),
        engine::ScaleTo::create(0.01f, 0), engine::RotateTo::create(0.01f, 0), engine::DelayTime::create(rest))));
}

void GameIndex::drawDecorate(engine::Sprite* background) {
    engine::Ptr<engine::Sprite> version = engine::Sprite::createWithSpriteFrameName("spr_version.png");
    addChild(version, 2, T::Version);
    // Called again because the version sprite did not exist when drawButton() placed the rest.
    placeButtons();
    decorate(background);
}

void GameIndex::decorate(engine::Sprite* background) {
    // Covers both a layout without a background and one whose background is not a sprite; the
    // screen then simply has no moving decorations.
    if (!background) return;

    auto child = [background](int tag) { return background->getChildByTag(tag); };
    const Vec2 origin = child(T::FlyOrigin) ? child(T::FlyOrigin)->getPosition() : Vec2{};
    using Bob = void (GameIndex::*)(Node*);
    // Entry i moves decoration i. If kFloats grows, a function has to be added here, as the
    // missing entries would be null member pointers.
    static constexpr Bob kBobs[T::kFloats] = {
        &GameIndex::delayPlayFluctuate0, &GameIndex::delayPlayFluctuate1, &GameIndex::delayPlayFluctuate2,
        &GameIndex::delayPlayFluctuate3, &GameIndex::delayPlayFluctuate4, &GameIndex::delayPlayFluctuate5,
        &GameIndex::delayPlayFluctuate6,
    };
    for (int i = 0; i < T::kFloats; ++i) {
        Node* deco = child(T::Float0 + i);
        if (!deco) continue;
        // Read before the node is moved to the common origin, since this is the place it flies
        // back to.
        const Vec2 home = deco->getPosition();
        deco->setPosition(origin);
        deco->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::MoveTo::create(0.5f, home)));
        deco->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::ScaleTo::create(0.5f, 1)));
        const Bob bob = kBobs[i];
        // Starts at 1.0 s, when the flight (0.5 s wait plus 0.5 s move) has ended. Started sooner,
        // the relative bobbing would mix with the move to its place.
        deco->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f),
                                                 engine::CallFunc::create([this, bob](Node* n) { (this->*bob)(n); })));
    }
    if (Node* glow = child(T::Glow))
        glow->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeOut::create(2.5f), engine::FadeIn::create(2.5f))));
    flash(child(T::FirstFlash), 1.0f, 1.0f, 0.8f, 2.2f);
    using Light = void (GameIndex::*)(Node*);
    static constexpr Light kLights[3] = {&GameIndex::delayPlayLight1, &GameIndex::delayPlayLight2,
                                         &GameIndex::delayPlayLight3};
    for (int i = 0; i < 3; ++i) {
        Node* light = child(T::Flash1 + i);
        if (!light) continue;
        const Light start = kLights[i];
        // The starts are 0.2, 0.4 and 0.6 s, and flash() then waits 1.0 s, so these lights appear
        // at about 1.2, 1.4 and 1.6 s, after the first one at 1.0 s. All four have the same 4.03 s
        // period and keep that order.
        light->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f * static_cast<float>(i + 1)),
                                                  engine::CallFunc::create([this, start](Node* n) { (this->*start)(n); })));
    }
    flash(child(T::LastFlash), 1.5f, 0.5f, 0.5f, 2.5f);
}

// ---- The table -------------------------------------------------------------------------------

void GameIndex::_GameStart() {
    // Done first, so that a second press during the slide cannot start this again.
    setBtnEnable(false);
    const engine::Size win = engine::Director::instance().getWinSize();
    GameMain* table = GameMain::getInstance();
    if (!table) {
        engine::Ptr<GameMain> made = GameMain::scene();
        if (!made) {
            // Without its layout there is no table to show: stay at home.
            engine::log("the table could not be built");
            // Undoes the disabling above, as otherwise the home screen would stay visible but
            // dead.
            setBtnEnable(true);
            return;
        }
        // A new table starts beyond the right edge, at x = 1536 for a window 1280 wide, and slides
        // left from there. A table that already exists starts from wherever it was left.
        made->setPosition(1.2f * win.width, 0);
        addChild(made, 2);
        table = made.get();
    }
    // To its place whatever the window's shape was when it left (a resize at home moves it).
    table->runAction(engine::MoveTo::create(0.3f, {0, 0}));
    // The 0.5 s outlasts the 0.3 s slide, so the home screen is hidden only after the table has
    // had time to cover it.
    schedule(kShowAllKey, 0.5f, [this](float dt) { changeGameShowAllState(dt); });
    table->resume();
}

void GameIndex::changeGameShowAllState(float) {
    // The timer would otherwise fire every 0.5 s and ask for the banner each time.
    unschedule(kShowAllKey);
    toolsAN::askBanner();
    if (GameMain* table = GameMain::getInstance()) {
        table->setShowAll(true);
        setCovered(true);
    }
}

void GameIndex::onKeyReleased(engine::KeyCode key) {
    if (!m_btnEnable) return;
    if (key == engine::KeyCode::Back) {
        // Cleared before the end is requested, so that further keys arriving before the
        // application stops are ignored.
        m_btnEnable = false;
        engine::log("back back back1111");
        engine::Director::instance().end();
    } else if (key == engine::KeyCode::Backspace) {
        engine::log("back back back22222");
        engine::Director::instance().end();
    }
}
