/*
 * Runs the result dialog from one game to the next. create() builds it from the layout and init()
 * records the starting text, scale and positions that a game changes. Each show() puts those back
 * through startOver(), works out which side the human was on, starts the win or lose animation,
 * fills in the figures and schedules the count-up. The animation delays count from show(), not
 * from the drop-in 4.0 s later. _GoOnCallBack() stops the count and hands control back to the
 * table.
 */
#include "scenes/DialogSucceed.h"

#include <cstdio>
#include <cstdlib>

#include "audio/AudioUtil.h"
#include "engine/actions/Animate.h"
#include "engine/actions/BasicActions.h"
#include "engine/audio/SoundEngine.h"
#include "engine/input/Events.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Widget.h"
#include "host/toolsAN.h"
#include "profile/PlayerInfo.h"
#include "scenes/GameMain.h"

using engine::DelayTime;
using engine::Node;
using engine::Sequence;

namespace {

// show() schedules the count-up under this key, and startOver(), updataScore() and _GoOnCallBack()
// cancel it by the same key, so they must all agree.
const std::string kCountKey = "updataScore";
constexpr const char* kLeafAtlas = "action_wind_leaf/action_wind_leaf.plist";
constexpr float kLeafStart = 4.5f;  // seconds from the show to the leaves' first pass

std::vector<std::string> leafFrames() {
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) names.push_back("action_wind_leaf_" + std::to_string(i) + ".png");
    return names;
}

}  // namespace

engine::Ptr<DialogSucceed> DialogSucceed::create(GameMain& table) {
    engine::Ptr<DialogSucceed> dialog(new DialogSucceed(table));
    if (!dialog->init()) return nullptr;
    return dialog;
}

int DialogSucceed::countStep(int target) {
    // The division comes first and drops the units: 345 gives 34 * 2 = 68, so the count takes six
    // ticks (68, 136, 204, 272, 340, then held at 345). A target of 7 gives 0, which becomes 1, or
    // seven ticks.
    int step = target / 10 * 2;
    if (step < 0) step = -step;
    return step == 0 ? 1 : step;
}

bool DialogSucceed::init() {
    (void)engine::SpriteFrameCache::instance().addSpriteFramesWithFile(kLeafAtlas);
    Options options;
    options.layoutFile = kLayoutFile;
    if (!initDialog(options)) return false;

    setShown(getNodeByCSB(kTagShare), false);
    setEnabled(getNodeByCSB(kTagShare), false);
    Node* next = getNodeByCSB(kTagContinue);
    wire(next, [this] { _GoOnCallBack(); });
    moveBy(next, {-150, 0});
    // The figures sit a little right of their layout places.
    const struct {
        int tag;
        float dx;
    } moves[] = {{kTagScoreChange, 20}, {kTagTotal, 20}, {kTagGoldWon, 20}, {kTagBase, 10},
                 {kTagMultiple, 10},    {kTagBombs, 15}, {kTagSpring, 15}};
    for (const auto& m : moves) moveBy(getNodeByCSB(m.tag), {m.dx, 0});

    // Taken once, before a game has touched the nodes. startOver() returns to these values, so
    // reading them later would pick up an animation's end state instead.
    m_scoreChangeText = textOf(getNodeByCSB(kTagScoreChange));
    if (Node* n = getNodeByCSB(kTagScoreChange)) m_scoreChangeScale = n->getScale();
    for (int i = 0; i < 2; ++i)
        if (Node* n = getNodeByCSB(kTagLose0 + i)) m_loseAt[i] = n->getPosition();
    return true;
}

Node* DialogSucceed::continueButton() const { return getNodeByCSB(kTagContinue); }

// A dialog shown again starts from the layout's state: the animations stopped and their nodes
// back in place, the count-up's label with the layout's text.
void DialogSucceed::startOver() {
    // The count-up goes first, so that no late tick can write an old score over the restored
    // label.
    unschedule(kCountKey);
    m_counting = false;
    // The range works because the tags from 10001 to 10019 have no gaps; a new animated node needs
    // a tag inside it. The actions have to stop before the resets below, or they would go on
    // moving the nodes.
    for (int tag = kTagWinBanner; tag <= kTagDoubleBadge; ++tag)
        if (Node* n = getNodeByCSB(tag)) n->stopAllActions();
    for (int i = 0; i < 2; ++i)
        if (Node* n = getNodeByCSB(kTagLose0 + i)) {
            // playLose() lifts these nodes with relative moves, so a second loss would otherwise
            // start from the height where the first one ended.
            n->setPosition(m_loseAt[i]);
            n->setRotation(0);
        }
    for (int i = 0; i < 4; ++i)
        if (Node* n = getNodeByCSB(kTagLight0 + i)) n->setRotation(0);
    if (Node* halo = getNodeByCSB(kTagHalo)) halo->setRotation(0);
    // The pulse in show() ends at scale 1.5, not at the layout's scale.
    if (Node* n = getNodeByCSB(kTagScoreChange)) n->setScale(m_scoreChangeScale);
    setText(getNodeByCSB(kTagScoreChange), m_scoreChangeText);
    while (Node* leaf = getChildByTag(kTagLeaf)) removeChild(leaf, true);
}

void DialogSucceed::show(bool landlordWon, int* record, int boss, int bombs, int spring, const char* /*name0*/,
                         const char* /*name1*/, const char* /*name2*/) {
    // Every game's result comes with its advertisement request.
    toolsAN::ShowAd();
    startOver();

    const bool humanBoss = boss == 0;
    // The human sits at seat 0 and wins with their side. With boss 2 and landlordWon false, both
    // sides of the comparison are false, so the human, a farmer here, has won.
    m_humanWon = landlordWon == humanBoss;
    if (landlordWon)
        m_title = humanBoss ? "account_spr_dz_win.png" : "account_spr_nm_lose.png";
    else
        m_title = humanBoss ? "account_spr_dz_lose.png" : "account_spr_nm_win.png";
    // A title node that is not a sprite is passed over, while titleFrame() still reports the
    // chosen name.
    if (auto* title = dynamic_cast<engine::Sprite*>(getNodeByCSB(kTagTitle))) (void)title->setSpriteFrame(m_title);
    // The record is copied, so the caller's array need not outlive this call, and a null record
    // shows as zeros. A non-null one must hold at least seven values.
    for (int i = 0; i < 7; ++i) m_record[i] = record ? record[i] : 0;

    if (m_humanWon)
        playWin();
    else
        playLose();

    setText(getNodeByCSB(kTagTotal), atlasNumber(m_record[5]));
    setText(getNodeByCSB(kTagBase), std::to_string(m_record[0]));
    setText(getNodeByCSB(kTagBombs), std::to_string(bombs));
    setText(getNodeByCSB(kTagMultiple), std::to_string(m_record[1]));
    setText(getNodeByCSB(kTagSpring), std::to_string(spring));
    setText(getNodeByCSB(kTagGoldWon), std::to_string(m_record[6]));

    // The one credit of the game's gold; the table refreshes its badge and gold display.
    m_goldCredited = m_table.creditResultGold();

    const bool reduced = PlayerInfo::getReducedMotion();
    // The pulse lasts 4.0 + 0.8 + 0.2 = 5.0 s, so the label reaches its final size just as the
    // count-up is due to start.
    if (Node* change = getNodeByCSB(kTagScoreChange); change && !reduced)
        change->runAction(Sequence::create(DelayTime::create(4.0f), engine::ScaleTo::create(0.8f, 1.7f),
                                           engine::ScaleTo::create(0.2f, 1.5f)));
    // The count runs on the size of the score change alone; updataScore() puts the sign back when
    // it writes the label.
    m_target = m_record[2];
    m_step = countStep(m_target);
    m_shown = 0;
    m_counting = true;
    // First 5.0 s after the show, then every 0.1 s until the target is reached.
    schedule(kCountKey, 0.1f, engine::Scheduler::kRepeatForever, 5.0f, [this](float dt) { updataScore(dt); });

    dropIn(4.0f);
}

void DialogSucceed::updataScore(float) {
    m_shown += m_step;
    const int limit = std::abs(m_target);
    // The last step is cut to the exact target, as the step rarely divides it evenly. A target of
    // 0 ends on the first tick: 1 is past the limit, so 0 is shown.
    if (m_shown >= limit) {
        m_shown = limit;
        m_counting = false;
        unschedule(kCountKey);
    }
    setText(getNodeByCSB(kTagScoreChange), atlasNumber(m_target < 0 ? -static_cast<long long>(m_shown) : m_shown));
}

void DialogSucceed::playWin() {
    const bool reduced = PlayerInfo::getReducedMotion();
    for (int tag : {kTagWinBanner, kTagHalo, kTagWinGround}) setShown(getNodeByCSB(tag), true);
    for (int i = 0; i < 2; ++i) setShown(getNodeByCSB(kTagLose0 + i), false);
    if (Node* banner = getNodeByCSB(kTagWinBanner)) {
        // At scale 0 the banner stays unseen until 4.3 s, then it jumps to three times its size,
        // shrinks and settles at 1 about 5.11 s after the show. Reduced motion sets that final
        // scale at once.
        banner->setScale(reduced ? 1 : 0);
        if (!reduced)
            banner->runAction(Sequence::create(DelayTime::create(4.3f), engine::ScaleTo::create(0.01f, 3),
                                               engine::ScaleTo::create(0.6f, 1), engine::ScaleTo::create(0.1f, 1.1f),
                                               engine::ScaleTo::create(0.1f, 1)));
    }
    if (Node* halo = getNodeByCSB(kTagHalo); halo && !reduced)
        halo->runAction(engine::RepeatForever::create(engine::RotateBy::create(10.0f, 360)));
    for (int i = 0; i < 4; ++i) {
        Node* light = getNodeByCSB(kTagLight0 + i);
        if (!light) continue;
        light->setVisible(!reduced);
        light->setScale(0);
        if (reduced) continue;
        // One pass lasts 4.03 s, with the light turning for 0.8 s of it. It ends at scale 0 and
        // rotation 0, so that the next pass starts from the same state.
        auto loop = engine::RepeatForever::create(Sequence::create(
            DelayTime::create(1.0f), engine::ScaleTo::create(0.01f, 1), engine::RotateTo::create(0.8f, 100),
            engine::ScaleTo::create(0.01f, 0), engine::RotateTo::create(0.01f, 0), DelayTime::create(2.2f)));
        if (i == 0)
            light->runAction(std::move(loop));
        else
            light->runAction(Sequence::create(DelayTime::create(0.2f * static_cast<float>(i)), std::move(loop)));
    }
    Node* badge = getNodeByCSB(kTagDoubleBadge);
    setShown(badge, m_table.state().m_bDoubleScore);
    if (badge && m_table.state().m_bDoubleScore) {
        badge->setScale(reduced ? 1 : 0);
        if (!reduced)
            badge->runAction(Sequence::create(DelayTime::create(4.5f), engine::ScaleTo::create(0.01f, 3),
                                              engine::ScaleTo::create(0.3f, 1), engine::ScaleTo::create(0.05f, 1.1f),
                                              engine::ScaleTo::create(0.05f, 1)));
    }
}

void DialogSucceed::playLose() {
    const bool reduced = PlayerInfo::getReducedMotion();
    for (int tag : {kTagWinBanner, kTagHalo, kTagWinGround, kTagDoubleBadge}) setShown(getNodeByCSB(tag), false);
    for (int i = 0; i < 4; ++i) setShown(getNodeByCSB(kTagLight0 + i), false);
    Node* banner = getNodeByCSB(kTagWinBanner);
    // The distance from the first lose picture to the banner's height. Both pictures use it and so
    // keep their offset: with the banner at 400 and the pictures at 150 and 170, the rise is 250
    // and they end at 400 and 420.
    const float rise = banner && getNodeByCSB(kTagLose0) ? banner->getPositionY() - m_loseAt[0].y : 0;
    for (int i = 0; i < 2; ++i) {
        Node* n = getNodeByCSB(kTagLose0 + i);
        if (!n) continue;
        n->setVisible(true);
        if (reduced) {
            // The same end state as the animated path: the small bounces there add up to 0 (30 -
            // 30 + 15 - 15), and the last turn stops at 28.
            n->setPosition(m_loseAt[i] + engine::Vec2{0, rise});
            if (i == 1) n->setRotation(28);
            continue;
        }
        std::vector<engine::ActionPtr> steps;
        steps.push_back(DelayTime::create(4.3f));
        steps.push_back(engine::MoveBy::create(0.7f, {0, rise}));
        steps.push_back(engine::MoveBy::create(0.1f, {0, 30}));
        steps.push_back(engine::MoveBy::create(0.06f, {0, -30}));
        steps.push_back(engine::MoveBy::create(0.04f, {0, 15}));
        steps.push_back(engine::MoveBy::create(0.02f, {0, -15}));
        if (i == 1) {
            steps.push_back(engine::RotateTo::create(0.17f, 30));
            steps.push_back(engine::RotateTo::create(0.08f, 25));
            steps.push_back(engine::RotateTo::create(0.05f, 28));
        }
        n->runAction(Sequence::create(std::move(steps)));
    }
    if (reduced) return;
    engine::Animation frames = engine::Animation::fromFrameNames(leafFrames(), 0.1f);
    engine::Ptr<engine::Sprite> leaf = engine::Sprite::create();
    if (!frames.frames.empty()) leaf->setSpriteFrame(frames.frames.front());
    leaf->setPosition(m_win.width / 2, m_win.height / 2);
    // The dialog is on the table from the game's end, 4 s before it drops in: the leaves stay
    // hidden until their first pass starts, as the win's banner waits at scale 0.
    leaf->setVisible(false);
    // The tag is how startOver() finds this sprite and removes it before the next game.
    addChild(leaf, 199, kTagLeaf);
    // Ten frames at 0.1 s make a pass of 1.0 s. If the set is incomplete, a plain wait of the same
    // length keeps the loop at 5.5 s.
    engine::ActionPtr pass = frames.frames.size() == 10 ? engine::ActionPtr(engine::Animate::create(std::move(frames)))
                                                        : engine::ActionPtr(DelayTime::create(1.0f));
    leaf->runAction(engine::RepeatForever::create(Sequence::create(DelayTime::create(kLeafStart), std::move(pass))));
    leaf->runAction(Sequence::create(DelayTime::create(kLeafStart), engine::Show::create()));
}

void DialogSucceed::showLayer() {
    DialogLayer::showLayer();
    // Relies on m_humanWon, so show() must have run before the dialog appears. The music paused
    // here starts again in _GoOnCallBack().
    AudioUtil::soundWin(m_humanWon);
    engine::soundEngine().pauseBackgroundMusic();
}

void DialogSucceed::onKeyReleased(engine::KeyCode key) {
    using engine::KeyCode;
    if (isShown() && (key == KeyCode::Back || key == KeyCode::Enter || key == KeyCode::Space)) _GoOnCallBack();
}

void DialogSucceed::_GoOnCallBack() {
    engine::Ptr<DialogSucceed> keep(this);  // the table lets go of the dialog below
    // The removal below does no clean-up, so a count cut short by an early continue has to be
    // cancelled here.
    unschedule(kCountKey);
    m_table.showReadyBtn(true);
    m_table.dialogs().dialogClosed(this);
    removeFromParent(false);  // kept for the next game
    engine::soundEngine().resumeBackgroundMusic();
}
