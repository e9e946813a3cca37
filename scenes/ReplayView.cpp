/*
 * Shows a recorded game one step at a time on a table of its own. build() loads the game and both
 * layouts, binds the figures, places everything for the window and draws step 0. After that the
 * buttons, the keys and the play timer change m_step, and drawStep() redraws the whole table from
 * the replay's view of that step, so going back needs no undo. Only next() asks for sound, and
 * sound() in turn starts the special pictures and the delayed last-cards warning, which the next
 * drawStep() clears first. leave() and playAgain() take the view off its parent and then call
 * back; onExit() wakes the table if this view paused it.
 */
#include "scenes/ReplayView.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "audio/AudioUtil.h"
#include "engine/actions/Animate.h"
#include "engine/actions/BasicActions.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextWidgets.h"
#include "engine/scene/Timeline.h"
#include "engine/scene/Widget.h"
#include "profile/PlayerInfo.h"
#include "profile/ScoreLevel.h"
#include "rules/HandType.h"
#include "scenes/CardSprite.h"
#include "scenes/GameIndex.h"
#include "scenes/GameMain.h"
#include "scenes/GameMainSceneTags.h"
#include "scenes/ReplayAnalysis.h"
#include "table/Props.h"

using engine::Node;
using engine::Vec2;
namespace T = tags::table;

namespace {

// Set in onEnter and cleared in onExit; it does not own the view, whose parent keeps it alive.
ReplayView* g_current = nullptr;

const char* const kAtlases[] = {
    "action_bomb/action_bomb0.plist", "action_plane/action_plane0.plist",
    "action_dbLine/action_dbLine0.plist", "action_rocket/action_rocket0.plist",
    "action_spring/action_spring0.plist", "cardList.plist",
};
// Names of the two timers, so that each can be cancelled without touching the other: the automatic
// stepping, and the last-cards warning that waits to sound.
const std::string kPlayKey = "replayPlay";
const std::string kLastKey = "replayLast";
// The analysis graph's lower left corner in the table layout (scenes/ReplayAnalysis.h).
constexpr Vec2 kGraphAt{192, 592};
constexpr int kTagSpecial = 8;  // the special plays' pictures, children of the view

// Card rows. The computer seats show their hands in two rows of ten beside their heads and
// their plays in a row below; the player's play lies in the middle, over the hand.
constexpr float kSmall = 0.55f;
// Less than a card's width, so the cards of a row overlap; a full row of ten spans 270 from the
// first card's position to the last.
constexpr float kStep = 30;
// Seventeen cards, for example, make a row of ten and a row of seven.
constexpr int kRow = 10;
constexpr float kHandRows[2] = {70, 15};  // from the seat's area
constexpr float kPlayRows[2] = {-78, -133};
constexpr float kHumanPlayY = 330;
constexpr float kBubbleInset = 40;  // a computer seat's bubble, in from the end of its play row
// The size handed to every card sprite, and the width used for the player's spread when the layout
// has no template card.
const Vec2 kFallbackCard{124, 168};

// Cuts the fraction off toward zero, so 61.6 gives 61 and -61.6 gives -61; cards are placed at
// whole coordinates with it.
float whole(float v) { return static_cast<float>(static_cast<int>(v)); }

// Pictures 0 to 3 are the bids and 4 is the pass. A number outside that range falls back to the
// first name, so the array is not read past its end.
const std::string& talkFrame(int picture) {
    static const std::string names[5] = {"ttf_call_score_0.png", "ttf_call_score_1.png", "ttf_call_score_2.png",
                                         "ttf_call_score_3.png", "ttf_pass_card.png"};
    return names[picture < 0 || picture > 4 ? 0 : picture];
}

// Codes run from 0 to 53; one outside that range shows card 0 rather than asking for a frame by a
// name that is not a card's.
std::string smallCardFrame(int code) { return "card" + std::to_string(code < 0 || code > 53 ? 0 : code) + ".png"; }

// Takes either kind of text node. A null node, or one of another type, fails both casts and is
// left alone, so callers pass lookups straight in.
void setText(Node* node, const std::string& text) {
    if (auto* atlas = dynamic_cast<engine::TextAtlas*>(node))
        atlas->setString(text);
    else if (auto* t = dynamic_cast<engine::Text*>(node))
        t->setString(text);
}

void setShown(Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

void setFrame(Node* node, const std::string& frame) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) (void)sprite->setSpriteFrame(frame);
}

// Takes seconds since the Unix epoch and writes the hour and minute in the device's time zone,
// such as 09:05.
std::string clockText(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour, local.tm_min);
    return text;
}

// The frames of a special play's picture as an animation, or a wait of its length when the
// atlas is not loaded (headless).
engine::ActionPtr frames(const char* pattern, int count, float delay, bool forever) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, pattern, i);
        names.push_back(name);
    }
    engine::Animation a = engine::Animation::fromFrameNames(names, delay);
    // A short list means that some frames were not found. A picture that plays once then becomes a
    // wait, 13 frames at 0.1 giving 1.3 seconds, so the step that removes it still comes in its
    // time. A loop gives null, which special() tests for before running it.
    if (static_cast<int>(a.frames.size()) != count)
        return forever ? nullptr : engine::DelayTime::create(static_cast<float>(count) * delay);
    engine::ActionPtr once = engine::Animate::create(std::move(a));
    return forever ? engine::RepeatForever::create(std::move(once)) : std::move(once);
}

}  // namespace

// ---- Creation --------------------------------------------------------------------------------

engine::Ptr<ReplayView> ReplayView::create(const review::Game& game, std::string* why) {
    engine::Ptr<ReplayView> view(new ReplayView());
    // The pointer already owns the view here, so a failed build releases the half-made view on
    // return.
    if (!view->build(game, why)) return nullptr;
    return view;
}

ReplayView* ReplayView::current() { return g_current; }

ReplayView* ReplayView::open(const review::Game& game, std::string* why) {
    // The old view goes before the new one is built. Its leave callback runs, and the table it had
    // paused is resumed, so the isPaused() test below sees the table's own state. If the new view
    // then fails, the old one is gone all the same.
    if (ReplayView* before = current()) before->leave();
    engine::Ptr<ReplayView> view = create(game, why);
    if (!view) return nullptr;
    Node* host = GameIndex::getInstance();
    if (!host) host = engine::Director::instance().getRunningScene();
    if (!host) {
        if (why) *why = "no screen is shown";
        return nullptr;
    }
    // The table below waits while the replay is shown; a table slid out to the home screen
    // is paused already and stays so.
    if (GameMain* table = GameMain::getInstance(); table && !table->isPaused()) {
        table->pause();
        // Remembered only when this view did the pausing, since onExit resumes whatever stands
        // here.
        view->m_hostPaused = table;
    }
    host->addChild(view, kZ);
    // The host now holds the view, so the plain pointer stays good after the local one goes, until
    // the view leaves.
    return view.get();
}

// The order matters: the game is loaded before the analysis is made from it, the layouts are added
// before anything is looked up by tag, and the window is fitted before the first drawing, which
// reads m_window. Each failure that returns here leaves the view unshown.
bool ReplayView::build(const review::Game& game, std::string* why) {
    if (!Layer::init()) return false;
    if (!m_replay.load(game, why)) return false;
    // A failed load does not stop the replay; frames() copes when the pictures are not there.
    for (const char* atlas : kAtlases) (void)engine::SpriteFrameCache::instance().addSpriteFramesWithFile(atlas);
    engine::LayoutResult table = engine::loadLayout(GameMain::kLayoutFile);
    if (!table) {
        if (why) *why = std::string("the table's layout could not be loaded (") + GameMain::kLayoutFile + ")";
        return false;
    }
    engine::LayoutResult controls = engine::loadLayout(kControlsFile);
    if (!controls) {
        if (why) *why = std::string("the replay's controls could not be loaded (") + kControlsFile + ")";
        return false;
    }
    addChild(engine::Sprite::create("spr_bg_game_scene.jpg"), 0, T::LayerBackground);
    addChild(table.node, 1, T::LayerLayout);
    // Added under the table's root, so that getNodeByCSB finds the controls by the same kind of
    // path as the table's nodes and they shift with the layout.
    table.node->addChild(controls.node, 50, kTagControls);
    // The heads (and their bubbles) over the cards beside them.
    for (int s = 0; s < 3; ++s)
        if (Node* head = getNodeByCSB(T::head(s))) head->setLocalZOrder(5);
    hideTableControls();
    // The analysis is optional: without it m_analysis stays null and drawStep passes it by.
    if (engine::Ptr<ReplayAnalysis> graph = ReplayAnalysis::create(m_replay)) {
        // Between the top bar and the left computer's hand, right of its head.
        graph->setPosition(kGraphAt);
        m_analysis = graph.get();
        table.node->addChild(graph, 40, ReplayAnalysis::kTag);
    }
    bindFigures();
    fitToWindow();
    wireControls();
    listen();
    m_step = 0;
    drawStep(false);
    return true;
}

void ReplayView::onEnter() {
    Layer::onEnter();
    g_current = this;
}

void ReplayView::onExit() {
    // Compared first, so that a view going off after another has entered does not wipe out the
    // newer one.
    if (g_current == this) g_current = nullptr;
    // Cleared after the resume, so a second exit cannot resume a table that something else has
    // paused since.
    if (m_hostPaused) {
        m_hostPaused->resume();
        m_hostPaused = nullptr;
    }
    Layer::onExit();
}

// Null until build has added the table layout, and null when the path does not exist; the callers
// or the small helpers above check for it.
Node* ReplayView::getNodeByCSB(int a, int b, int c) const {
    Node* root = getChildByTag(T::LayerLayout);
    return root ? engine::findByTags(root, a, b, c) : nullptr;
}

// The table's own buttons, its card counter and its notices have no part in a replay.
void ReplayView::hideTableControls() {
    const int hidden[] = {T::Pass,         T::Reselect,      T::Hint,        T::Play,        T::Props,
                          T::CounterGroup, T::SettingsGroup, T::Ready,       T::AutoPlay,    T::CounterPanel,
                          T::NoBiggerBar,  T::NoBigger,      T::playerInfo(0), T::playerInfo(1), T::playerInfo(2)};
    for (int tag : hidden) setShown(getNodeByCSB(tag), false);
    for (int b = 0; b < 4; ++b) setShown(getNodeByCSB(T::bid(b)), false);
    // A badgeTag of zero marks a prop without a badge on the player's head.
    for (const PropInfo& prop : kProps)
        if (prop.badgeTag) setShown(getNodeByCSB(T::head(0), prop.badgeTag), false);
    setShown(getNodeByCSB(T::TopBar, T::GoldButton), false);
    setShown(getNodeByCSB(T::TopBar, T::ClockDot), false);
    setShown(getNodeByCSB(T::TopBar, T::Signal), false);
    if (auto* help = getNodeByCSB(T::TopBar, T::HelpLine))
        setText(help, "← → 单步   空格 播放/暂停   E 到结尾   Esc 离开");
}

void ReplayView::bindFigures() {
    Node* bar = getNodeByCSB(T::TopBar);
    const float width = bar ? bar->getContentSize().width : 0;
    auto bind = [&](TextSlot& slot, int tag, std::initializer_list<const Node*> skip = {}) {
        Node* n = getNodeByCSB(T::TopBar, tag);
        slot.bind(n, n ? figures::roomRightOf(n, width, skip) : 0);
    };
    bind(m_win, T::WinCount);
    bind(m_lose, T::LoseCount);
    bind(m_base, T::BaseScore);
    bind(m_multiple, T::Multiple);
    // The sign and the button are passed as nodes to skip: drawTopBar puts the sign inside the
    // gold's own room, and the button is hidden in a replay.
    bind(m_gold, T::Gold, {getNodeByCSB(T::TopBar, T::GoldUnit), getNodeByCSB(T::TopBar, T::GoldButton)});
    Node* levelBar = getNodeByCSB(T::TopBar, T::LevelBar);
    m_level.bind(getNodeByCSB(T::TopBar, T::LevelText), levelBar ? levelBar->getContentSize().width : 0);
    m_clock.bind(getNodeByCSB(T::TopBar, T::Clock));
}

// ---- Fitting the window: the table's own fit --------------------------------------------------

void ReplayView::fitToWindow() {
    // Kept for later: relayout compares against it, and the player's spread and the special
    // pictures are placed by it.
    m_window = engine::Director::instance().getWinSize();
    setContentSize(m_window);
    const float W = m_window.width;
    const float H = m_window.height;
    if (Node* bg = getChildByTag(T::LayerBackground)) {
        bg->setPosition(W / 2, H / 2);
        // The larger of the two ratios, so the picture covers the window both ways and the excess
        // hangs over. A window of 1600 by 844 gives about 1.2 by width and 1 by height, and 1.2 is
        // used.
        bg->setScale(std::max(W / 1334, H / 844));
    }
    Node* root = getChildByTag(T::LayerLayout);
    if (!root) return;
    // Takes back the shifts of the last fit before new ones are made. Without this they would add
    // up: a shift of 100 followed by one of 60 would leave a seat 160 out.
    for (const auto& [node, by] : m_fitMoves) node->setPosition(node->getPosition() - by);
    m_fitMoves.clear();
    const engine::Size size = root->getContentSize();
    m_offset = {};
    // Extra width is looked at first, so a window larger both ways is treated as wide. The offset
    // is half the spare room, which centres the layout.
    if (W > size.width)
        m_offset = {(W - size.width) / 2, 0};
    else if (H > size.height)
        m_offset = {0, (H - size.height) / 2};
    root->setPosition(m_offset);
    // Shifts a node and records by how much, so that the next fit can undo it. Nodes the layout
    // lacks are passed over.
    auto move = [this](Node* n, Vec2 by) {
        if (!n) return;
        n->setPosition(n->getPosition() + by);
        m_fitMoves.emplace_back(n, by);
    };
    // The root has already moved by the offset, so a second shift brings a seat to its edge. With
    // a layout 1334 wide in a window of 1534 the offset is 100: a right seat at 1300 ends at 1500,
    // still 34 from the edge, and a left one at 30 stays at 30. A window that fits exactly comes
    // here too, with shifts of zero.
    if (m_offset.y == 0) {
        // A wide window: each side's seats go out to their edge, as at the table.
        const int right[] = {T::head(1), T::handArea(1), T::playArea(1), T::character(1)};
        const int left[] = {T::head(0),      T::head(2),      T::handArea(2), T::playArea(2),
                            T::character(0), T::character(2), ReplayAnalysis::kTag};
        for (int tag : right) move(getNodeByCSB(tag), {m_offset.x, 0});
        for (int tag : left) move(getNodeByCSB(tag), {-m_offset.x, 0});
    } else {
        // A tall one: the top bar and the computer seats up, the player's cards down.
        const int up[] = {T::TopBar, T::head(1), T::head(2), T::handArea(1), T::handArea(2),
                          T::playArea(1), T::playArea(2), T::character(1), T::character(2), ReplayAnalysis::kTag};
        for (int tag : up) move(getNodeByCSB(tag), {0, m_offset.y});
        move(getNodeByCSB(kTagControls, kTagResult), {0, m_offset.y});  // under the top bar
        move(getNodeByCSB(T::handArea(0)), {0, -m_offset.y});
    }
    // A seat's bubble (a bid, a pass) lies where its play would: the computers' hands are
    // shown where their bubbles are at the table.
    for (int seat = 0; seat < 3; ++seat) {
        Node* head = getNodeByCSB(T::head(seat));
        Node* bubble = getNodeByCSB(T::head(seat), T::bubble(seat));
        Node* area = getNodeByCSB(T::playArea(seat));
        if (!head || !bubble || !area) continue;
        const Vec2 inArea = seat == 0 ? Vec2{0, kHumanPlayY} : Vec2{seat == 1 ? -kBubbleInset : kBubbleInset, kPlayRows[0]};
        // The bubble belongs to the head and the spot to the play area, so the point goes through
        // world coordinates. This must follow the moves above, which shift both. The position is
        // set outright rather than added to, so it needs no entry in m_fitMoves.
        bubble->setPosition(head->convertToNodeSpace(area->convertToWorldSpace(inArea)));
    }
    // The top bar's backing spans the window.
    if (Node* strip = getNodeByCSB(T::TopBar, T::TopBarStrip)) {
        // Cancels the root's shift to the right in a wide window; in a tall one the offset's x is
        // zero.
        strip->setPositionX(-m_offset.x);
        strip->setContentSize({W, strip->getContentSize().height});
    }
}

void ReplayView::relayout() {
    const engine::Size win = engine::Director::instance().getWinSize();
    if (win == m_window) return;
    fitToWindow();
    // The player's spread depends on the window's width, so the cards must be laid out again. It
    // is drawn silently, as the step has not changed.
    drawStep(false);
}

// ---- Controls ----------------------------------------------------------------------------------

void ReplayView::wireControls() {
    // Ties a control's tag to a method. The method runs when the touch ends on the control, not
    // when it starts, and a tag the layout lacks is skipped.
    auto wire = [this](int tag, void (ReplayView::*fn)()) {
        auto* widget = dynamic_cast<engine::Widget*>(getNodeByCSB(kTagControls, tag));
        if (!widget) return;
        widget->addTouchEventListener([this, fn](engine::Widget*, engine::TouchEventType type) {
            if (type == engine::TouchEventType::ENDED) (this->*fn)();
        });
    };
    wire(kTagBack, &ReplayView::back);
    wire(kTagPlay, &ReplayView::play);
    wire(kTagPause, &ReplayView::pause);
    wire(kTagNext, &ReplayView::next);
    wire(kTagEnd, &ReplayView::toEnd);
    wire(kTagAgain, &ReplayView::playAgain);
    wire(kTagLeave, &ReplayView::leave);
}

void ReplayView::listen() {
    engine::EventDispatcher& events = engine::Director::instance().getEventDispatcher();
    // Every touch and key stays with the replay: the screens below hear nothing.
    auto touches = std::make_unique<engine::TouchListener>();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](engine::Touch&) { return true; };
    events.addTouchListener(std::move(touches), this);
    auto keys = std::make_unique<engine::KeyboardListener>();
    keys->setSwallowKeys(true);
    // Steps are taken on release, so holding a key down does not run through the game.
    keys->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
    events.addKeyboardListener(std::move(keys), this);
}

void ReplayView::onKeyReleased(engine::KeyCode key) {
    using engine::KeyCode;
    switch (key) {
    case KeyCode::Right: next(); break;
    case KeyCode::Left: back(); break;
    // The same key does both, by the state at the moment of release.
    case KeyCode::Space: m_playing ? pause() : play(); break;
    case KeyCode::E: toEnd(); break;
    case KeyCode::Back: leave(); break;
    default: break;
    }
}

// The one step that is drawn with sound, used by the button, the key and the timer alike. On
// reaching the last step it pauses, which ends the timer and brings the play button back.
void ReplayView::next() {
    if (m_step >= m_replay.last()) return;
    ++m_step;
    drawStep(true);
    if (m_step >= m_replay.last()) pause();
}

void ReplayView::back() {
    // Returns before the pause, so at step 0 this changes nothing, not even a running playback.
    if (m_step <= 0) return;
    pause();
    --m_step;
    drawStep(false);
}

void ReplayView::play() {
    // Keeps a second call from scheduling the timer again.
    if (m_playing) return;
    if (m_step >= m_replay.last()) goTo(0);  // from the start again
    m_playing = true;
    schedule(kPlayKey, kPlaySeconds, [this](float) { next(); });
    drawControls();
}

void ReplayView::pause() {
    if (!m_playing) return;
    m_playing = false;
    unschedule(kPlayKey);
    drawControls();
}

void ReplayView::toEnd() {
    // goTo leaves the playing state alone, so the timer has to be stopped here.
    pause();
    goTo(m_replay.last());
}

void ReplayView::goTo(int step) {
    // A step out of range goes to the nearest end: -3 gives 0, and 99 in a replay whose last step
    // is 40 gives 40. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp requires.
    step = std::clamp(step, 0, std::max(0, m_replay.last()));
    if (step == m_step) return;
    m_step = step;
    drawStep(false);
}

void ReplayView::leave() {
    // The flag is shared with playAgain and is not reset, so a view leaves once and just one of
    // the two callbacks can run.
    if (m_leaving) return;
    m_leaving = true;
    pause();
    engine::Ptr<ReplayView> keep(this);  // the parent lets go of the view below
    removeFromParent(true);
    if (m_onLeave) m_onLeave();
}

void ReplayView::playAgain() {
    if (m_leaving) return;
    m_leaving = true;
    pause();
    // The callback below gets a reference to m_replay, a member of this view, so the view must
    // outlive its removal from the parent.
    engine::Ptr<ReplayView> keep(this);
    removeFromParent(true);
    if (m_onAgain) m_onAgain(m_replay);
}

// ---- Drawing a step ----------------------------------------------------------------------------

void ReplayView::drawStep(bool sounded) {
    const review::TableView& v = m_replay.view(m_step);
    // The last step's picture and its waiting warning go before sound() may start new ones; done
    // after it, this would remove those of the present step.
    stopSpecials();
    unschedule(kLastKey);
    drawHands(v);
    drawSeats(v);
    drawTopBar(v);
    drawControls();
    if (m_analysis) m_analysis->showStep(m_step);
    if (sounded) sound(m_step);
}

void ReplayView::drawHands(const review::TableView& v) {
    drawHuman(v.seats[0].hand);
    for (int s = 1; s < 3; ++s) drawRow(getNodeByCSB(T::handArea(s)), m_hand[s], v.seats[s].hand, s, false);
    for (int s = 0; s < 3; ++s) drawRow(getNodeByCSB(T::playArea(s)), m_play[s], v.seats[s].played, s, true);
    // The landlord's mark on the last card of its hand.
    if (m_bossMark && m_bossMark->getParent()) m_bossMark->getParent()->removeChild(m_bossMark.get(), false);
    // A negative landlord means that nobody has taken the role at this step, and a landlord who
    // has played every card has none to carry the mark.
    if (v.landlord >= 0 && !v.seats[v.landlord].hand.empty()) {
        if (!m_bossMark) m_bossMark = engine::Sprite::createWithSpriteFrameName("spr_dz_log.png");
        std::vector<engine::Ptr<CardSprite>>& pool = m_hand[v.landlord];
        const size_t n = v.seats[v.landlord].hand.size();
        // The pool can be shorter than the hand when the layout has no area for the seat, because
        // the drawing then returns before filling it.
        if (n <= pool.size()) {
            CardSprite* card = pool[n - 1].get();
            const engine::Size size = card->getContentSize();
            // A child of the card, so it follows the card's place and scale, and the position is a
            // share of the card's own size.
            m_bossMark->setPosition(size.width * 0.7f, size.height * 0.35f);
            card->addChild(m_bossMark);
        }
    }
}

// Puts the first cards.size() sprites of `pool` into `area`, in order, and hides the rest.
static void showPool(Node* area, std::vector<engine::Ptr<CardSprite>>& pool, const std::vector<int>& cards,
                     Vec2 anchor) {
    while (pool.size() < cards.size()) pool.push_back(CardSprite::create());
    // Pools grow but do not shrink: after a hand of 17, a hand of 5 uses the first five sprites
    // and hides the other twelve, ready for a step back.
    for (size_t i = 0; i < pool.size(); ++i) {
        CardSprite* card = pool[i].get();
        card->reset(anchor);
        if (card->getParent() != area) {
            if (Node* parent = card->getParent()) parent->removeChild(card, false);
            // The index as drawing order lets each card lie over the one before it.
            area->addChild(card, static_cast<int>(i));
        }
        card->setVisible(i < cards.size());
        if (i < cards.size()) card->setCard(cards[i], {kFallbackCard.x, kFallbackCard.y});
    }
}

void ReplayView::drawHuman(const std::vector<int>& hand) {
    Node* area = getNodeByCSB(T::handArea(0));
    if (!area) return;
    showPool(area, m_hand[0], hand, {0, 0.5f});
    // The table's spread: the hand across the window, or, below twelve cards, at the twelve
    // cards' spacing round the middle.
    Node* model = getNodeByCSB(T::handArea(0), T::TemplateCard);
    const float w = model ? model->getContentSize().width : kFallbackCard.x;
    const float y = whole(model ? model->getPositionY() : 127);
    const float a0 = 20 - m_window.width / 2;
    const float a1 = m_window.width / 2 - 20 - w;
    const int n = static_cast<int>(hand.size());
    // Positions count from the middle. In a window 1334 wide with cards 124 wide, a0 is -647 and
    // a1 is 523, so 1170 is shared out: 20 cards lie about 61.6 apart, and 12 or fewer about
    // 106.4. The lower bound of 11 gaps keeps a short hand from spreading out, and a single card
    // from dividing by zero.
    const float step = (a1 - a0) / static_cast<float>(std::max(n - 1, 11));
    // The cards are anchored at their left edge, hence the half width taken off: one card of width
    // 124 starts at -62 and so lies centred.
    const float first = n >= 12 ? a0 : -w / 2 - step * static_cast<float>(n - 1) / 2;
    for (int i = 0; i < n; ++i)
        m_hand[0][static_cast<size_t>(i)]->setPosition(whole(first + step * static_cast<float>(i)), y);
}

void ReplayView::drawRow(Node* area, std::vector<engine::Ptr<CardSprite>>& pool, const std::vector<int>& cards,
                         int seat, bool play) {
    if (!area) return;
    showPool(area, pool, cards, {0.5f, 0.5f});
    const int n = static_cast<int>(cards.size());
    for (int i = 0; i < n; ++i) {
        CardSprite* card = pool[static_cast<size_t>(i)].get();
        card->setScale(kSmall);
        Vec2 at;
        if (seat == 0) {
            // The player's play, centred over the hand.
            at = {(static_cast<float>(i) - static_cast<float>(n - 1) / 2) * kStep, kHumanPlayY};
        } else {
            const int row = i / kRow;
            const int inRow = std::min(kRow, n - row * kRow);
            const int col = i % kRow;
            // The row index is held to 1, as both tables have two entries.
            const float y = play ? kPlayRows[std::min(row, 1)] : kHandRows[std::min(row, 1)];
            // The right seat's rows end at its area, the left seat's start there.
            const float x = seat == 1 ? -static_cast<float>(inRow - 1 - col) * kStep : static_cast<float>(col) * kStep;
            at = {x, y};
        }
        card->setPosition(whole(at.x), whole(at.y));
    }
}

void ReplayView::drawSeats(const review::TableView& v) {
    for (int s = 0; s < 3; ++s) {
        if (auto* head = dynamic_cast<engine::Sprite*>(getNodeByCSB(T::head(s)))) {
            const bool boss = s == v.landlord;
            (void)head->setSpriteFrame(boss ? (s == 1 ? "spr_head_LL_1.png" : "spr_head_LL.png")
                                            : (s == 1 ? "spr_head_FR_1.png" : "spr_head_FR.png"));
        }
        Node* bubble = getNodeByCSB(T::head(s), T::bubble(s));
        // A negative talk means the seat has nothing to say at this step, so the bubble left by
        // another step is hidden.
        setShown(bubble, v.seats[s].talk >= 0);
        if (v.seats[s].talk >= 0) setFrame(getNodeByCSB(T::head(s), T::bubble(s), T::bubblePicture(s)), talkFrame(v.seats[s].talk));
        // Just the computer seats get a card count and a turn marker here.
        if (s > 0) {
            setText(getNodeByCSB(T::head(s), T::cardCountGroup(s), T::cardCount(s)),
                    std::to_string(v.seats[s].hand.size()));
            setShown(getNodeByCSB(T::head(s), T::turnMarker(s)), v.turn == s);
        }
    }
}

void ReplayView::drawTopBar(const review::TableView& v) {
    m_base.set(v.baseScore);
    m_multiple.set(v.multiple);
    // The bottom cards lie face up from the deal on, greyed until the landlord takes them.
    for (int j = 0; j < 3; ++j) {
        Node* slot = getNodeByCSB(T::TopBar, T::BottomSmall0 + j);
        if (!slot) continue;
        setFrame(slot, smallCardFrame(v.bottom[j]));
        slot->setVisible(true);
        slot->setColor(v.bottomShown ? engine::Color3B(255, 255, 255) : engine::Color3B(150, 150, 150));
    }
    // The player's figures before the game, and after it at its end.
    const review::Event* end = m_replay.game().find(review::Kind::End);
    int64_t win = 0, lose = 0, score = 0, gold = 0;
    if (end) {
        win = end->win;
        lose = end->lose;
        score = end->score;
        gold = end->gold;
        // The End event holds the figures after the game, so this game's share is taken off until
        // the game is over. A gold of 12000 after winning 600 shows as 11400 before. The choice
        // between win and lose yields the variable itself, so the one that applies is lowered in
        // place. Without an End event all four stay zero.
        if (!v.over) {
            (review::playerWon(m_replay.game()) ? win : lose) -= 1;
            score -= end->result[2];
            gold -= end->result[6];
        }
    }
    m_win.set(std::to_string(std::max<int64_t>(0, win)));
    m_lose.set(std::to_string(std::max<int64_t>(0, lose)));
    // The gold as the table writes it: ten-thousands beside their sign from 10000 on, the sign
    // inside the figure's room.
    const GoldDisplay shown = goldDisplay(gold);
    m_gold.set(std::to_string(shown.shown));
    if (Node* unit = getNodeByCSB(T::TopBar, T::GoldUnit)) {
        unit->setVisible(shown.tenThousandUnit);
        const float unitWidth = unit->getContentSize().width * unit->getScaleX();
        // The figure gives up room for the sign and a gap of 5. The fit must come before the
        // label's box is read below, because the sign is placed from the label's right edge.
        m_gold.fit(shown.tenThousandUnit ? m_gold.room() - 5 - unitWidth : m_gold.room());
        if (Node* label = m_gold.node(); label && shown.tenThousandUnit)
            unit->setPositionX(label->getBoundingBox().maxX() + 5 + unit->getAnchorPoint().x * unit->getContentSize().width);
    }
    const ScoreLevel level = scoreLevelFor(score, ladderThresholds());
    setFrame(getNodeByCSB(T::TopBar, T::LevelBadge), "spr_socre_level_" + std::to_string(level.level) + ".png");
    if (auto* bar = dynamic_cast<engine::LoadingBar*>(getNodeByCSB(T::TopBar, T::LevelBar)))
        bar->setPercent(scoreLevelPercent(score, level));
    // The top level has no next threshold to show progress toward, so it reads MAX; below it the
    // text is score and threshold, such as 120/200.
    m_level.set(level.level == kScoreLevels ? std::string("MAX")
                                            : std::to_string(score) + "/" + std::to_string(level.threshold));
    m_clock.set(clockText(v.time));
}

void ReplayView::drawControls() {
    const int last = m_replay.last();
    auto enable = [this](int tag, bool on) {
        if (auto* w = dynamic_cast<engine::Widget*>(getNodeByCSB(kTagControls, tag))) w->setEnabled(on);
    };
    enable(kTagBack, m_step > 0);
    enable(kTagNext, m_step < last);
    enable(kTagEnd, m_step < last);
    // The two buttons swap, so one of them is shown at any time.
    setShown(getNodeByCSB(kTagControls, kTagPlay), !m_playing);
    setShown(getNodeByCSB(kTagControls, kTagPause), m_playing);
    const review::TableView& v = m_replay.view(m_step);
    Node* result = getNodeByCSB(kTagControls, kTagResult);
    setShown(result, v.over);
    if (v.over && result) {
        const review::Event* end = m_replay.game().find(review::Kind::End);
        // Whether the player's side won, which is apart from v.landlordWon: a player who was a
        // farmer loses when the landlord wins.
        const bool won = review::playerWon(m_replay.game());
        std::string text = v.landlordWon ? "地主胜" : "农民胜";
        if (v.spring) text += v.landlordWon ? " · 春天" : " · 反春";
        if (end) {
            char figures[64];
            // The plus flag writes the sign of gains too, such as +30 and -20.
            std::snprintf(figures, sizeof figures, "   %s %+d 积分   %+d 金币", won ? "你赢了" : "你输了", end->result[2],
                          end->result[6]);
            text += figures;
        }
        setText(result->getChildByTag(kTagResultText), text);
    }
}

// ---- Sounds and pictures of a step forward -----------------------------------------------------

void ReplayView::sound(int step) {
    const review::Step& s = m_replay.step(step);
    const review::Event* e = m_replay.eventOf(step);
    // A step with no event behind it makes no sound.
    if (!e) return;
    const int voice = PlayerInfo::getVoiceSet();
    switch (s.kind) {
    case review::StepKind::Bid: AudioUtil::soundQDZ(e->effective, voice); break;
    case review::StepKind::Pass: AudioUtil::soundBuYao(voice); break;
    case review::StepKind::Play:
        AudioUtil::soundCard(e->type, e->value, voice, e->left, s.leading);
        special(e->type);
        if (e->left == 1 || e->left == 2) {
            const int left = e->left;
            // The wait lets the play itself be heard first and, at 0.8 seconds, still falls before
            // the next automatic step at 1.0. The values are copied into the callback, and
            // drawStep cancels it if the step changes sooner.
            scheduleOnce(kLastKey, 0.8f, [left, voice](float) { AudioUtil::soundLast(left, voice); });
        }
        if (m_replay.view(step).over) {
            // Comes on top of the picture of the last play, so two pictures can be up at once.
            if (m_replay.view(step).spring) special(HandType::Spring);
            AudioUtil::soundWin(review::playerWon(m_replay.game()));
        }
        break;
    default: break;
    }
}

// Loops because several pictures may carry the same tag, as when a spring ends the game on a bomb.
void ReplayView::stopSpecials() {
    while (Node* picture = getChildByTag(kTagSpecial)) removeChild(picture, true);
}

// Each case sets up a node and an action, run, that lasts as long as the picture should stay; the
// common end adds the node and removes it when run is over. Types without a picture return before
// anything is added.
void ReplayView::special(int handType) {
    const float W = m_window.width;
    const float H = m_window.height;
    engine::Ptr<Node> node;
    engine::ActionPtr run;
    auto sprite = [&](const char* frame, Vec2 at) {
        engine::Ptr<engine::Sprite> s = engine::Sprite::createWithSpriteFrameName(frame);
        s->setPosition(at);
        node = s;
        return s;
    };
    switch (handType) {
    case HandType::Straight: {
        engine::Ptr<engine::SkeletonAnimation> straight =
            engine::SkeletonAnimation::create("action_straight/skeleton.json", "action_straight/skeleton.atlas", 1.0f);
        straight->setPosition(W / 2, H / 2);
        (void)straight->setAnimation(0, "animation", false);
        node = straight;
        // The skeleton plays by itself, so run is just the time until it is removed.
        run = engine::DelayTime::create(1.2f);
        break;
    }
    case HandType::PairStraight:
        sprite("spr_action_dbLine_0.png", {W / 2, H / 2});
        run = frames("spr_action_dbLine_%i.png", 13, 0.1f, false);
        break;
    case HandType::TripleStraight:
    case HandType::PlaneWithSingles:
    case HandType::PlaneWithPairs: {
        engine::Ptr<engine::Sprite> s = sprite("spr_action_plane_0.png", {});
        const float w = s->getContentSize().width;
        // Placed once its width is known: it starts one width beyond the right edge and flies to
        // one width beyond the left. At a width of 300 in a window of 1334 that is from 1634 to
        // -300.
        s->setPosition(W + w, H / 2);
        run = engine::MoveTo::create(3.0f, {-w, H / 2});
        // The loop runs beside the flight and has no end of its own; it stops when the picture is
        // removed.
        if (engine::ActionPtr loop = frames("spr_action_plane_%i.png", 4, 0.05f, true)) s->runAction(std::move(loop));
        break;
    }
    case HandType::Bomb: {
        engine::Ptr<engine::Sprite> s = sprite("spr_action_bomb_0.png", {W / 2, H / 2});
        s->setAnchorPoint({0.5f, 0.1f});
        run = frames("spr_action_bomb_%i.png", 26, 0.1f, false);
        break;
    }
    case HandType::Rocket: {
        engine::Ptr<engine::Sprite> s = sprite("spr_action_rocket_0.png", {W / 2, -0.3f * H});
        // From 0.3 of the height below the window to 0.3 above it, since -0.3 + 1.6 = 1.3.
        run = engine::MoveBy::create(2.0f, {0, 1.6f * H});
        if (engine::ActionPtr loop = frames("spr_action_rocket_%i.png", 3, 0.1f, true)) s->runAction(std::move(loop));
        break;
    }
    case HandType::Spring:
        sprite("spr_action_spring_0.png", {W / 2, H / 2});
        // Holds the first frame for half a second, then shows twelve frames at 0.1, 1.7 seconds in
        // all.
        run = engine::Sequence::create(engine::DelayTime::create(0.5f), frames("spr_action_spring_%i.png", 12, 0.1f, false));
        break;
    default: return;
    }
    if (PlayerInfo::getReducedMotion())
        run = engine::DelayTime::create(std::min(0.5f, static_cast<float>(run->duration().toSeconds())));
    // A child of the view and not of the layout, so it is placed in window coordinates and lies
    // over the whole table.
    addChild(node, 99, kTagSpecial);
    node->runAction(engine::Sequence::create(std::move(run), engine::RemoveSelf::create()));
}

// ---- For the tests and the scripts ----------------------------------------------------------------

static std::vector<int> shownIn(const std::vector<engine::Ptr<CardSprite>>& pool) {
    // Reads the sprites and not the replay, so it tells what was really drawn; the spare sprites
    // of the pool are hidden and drop out.
    std::vector<int> out;
    for (const auto& card : pool)
        if (card->getParent() && card->isVisible()) out.push_back(card->code());
    return out;
}

// A seat outside 0 to 2 gives an empty list.
std::vector<int> ReplayView::handShown(int seat) const { return seat < 0 || seat > 2 ? std::vector<int>{} : shownIn(m_hand[seat]); }

std::vector<int> ReplayView::playShown(int seat) const { return seat < 0 || seat > 2 ? std::vector<int>{} : shownIn(m_play[seat]); }
