#include "scenes/DialogSucceed.h"

#include "audio/AudioUtil.h"
#include "engine/actions/BasicActions.h"
#include "engine/audio/SoundEngine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Widget.h"
#include "host/toolsAN.h"
#include "scenes/GameMain.h"

engine::Ptr<DialogSucceed> DialogSucceed::create(GameMain& table) {
    engine::Ptr<DialogSucceed> dialog(new DialogSucceed(table));
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool DialogSucceed::init() {
    if (!Layer::init()) return false;
    toolsAN::ShowAd();
    const engine::Size win = engine::Director::instance().getWinSize();

    engine::Ptr<engine::LayerColor> dim = engine::LayerColor::create({0, 0, 0, 100});
    dim->setVisible(false);
    m_dim = dim.get();
    addChild(dim);

    // The panel starts one window height above its place and drops in.
    engine::Ptr<engine::Node> root = engine::Node::create();
    root->setContentSize(win);
    root->setPosition(0, win.height);
    m_root = root.get();
    addChild(root);

    engine::Ptr<engine::Sprite> title = engine::Sprite::create();
    title->setPosition(win.width / 2, win.height * 0.75f);
    root->addChild(title, 1, kTagTitle);

    engine::Ptr<engine::Button> next = engine::Button::create();
    next->setContentSize({220, 80});
    next->setPosition(win.width / 2 - 150, win.height * 0.2f);
    next->addTouchEventListener([this](engine::Widget*, engine::TouchEventType type) {
        if (type == engine::TouchEventType::ENDED) _GoOnCallBack();
    });
    root->addChild(next, 2, kTagContinue);

    // Nothing under the dialog takes a touch while it is up.
    auto swallow = std::make_unique<engine::TouchListener>();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](engine::Touch&) { return true; };
    engine::Director::instance().getEventDispatcher().addTouchListener(std::move(swallow), this);
    return true;
}

engine::Node* DialogSucceed::continueButton() const { return m_root ? m_root->getChildByTag(kTagContinue) : nullptr; }

bool DialogSucceed::isShown() const { return m_dim && m_dim->isVisible(); }

void DialogSucceed::show(bool landlordWon, int* record, int boss, int /*bombs*/, int /*spring*/,
                         const char* /*name0*/, const char* /*name1*/, const char* /*name2*/) {
    // A dialog shown again starts over: above the window, the dim layer down.
    const engine::Size win = engine::Director::instance().getWinSize();
    m_root->stopAllActions();
    m_root->setPosition(0, win.height);
    m_dim->setVisible(false);
    const bool humanBoss = boss == 0;
    m_humanWon = landlordWon == humanBoss;
    if (landlordWon)
        m_title = humanBoss ? "account_spr_dz_win.png" : "account_spr_nm_lose.png";
    else
        m_title = humanBoss ? "account_spr_dz_lose.png" : "account_spr_nm_win.png";
    if (auto* title = dynamic_cast<engine::Sprite*>(m_root->getChildByTag(kTagTitle)))
        (void)title->setSpriteFrame(m_title);
    for (int i = 0; i < 7; ++i) m_record[i] = record ? record[i] : 0;

    // The one credit of the game's gold; the table refreshes its badge and gold display.
    m_goldCredited = m_table.creditResultGold();

    const float h = win.height;
    m_root->runAction(engine::Sequence::create(
        engine::DelayTime::create(4.0f), engine::CallFunc::create([this] { showLayer(); }),
        engine::MoveBy::create(0.15f, {0, -h}), engine::MoveBy::create(0.05f, {0, -h / 10}),
        engine::MoveBy::create(0.05f, {0, h / 10})));
}

void DialogSucceed::showLayer() {
    m_dim->setVisible(true);
    AudioUtil::soundWin(m_humanWon);
    engine::soundEngine().pauseBackgroundMusic();
}

void DialogSucceed::_GoOnCallBack() {
    engine::Ptr<DialogSucceed> keep(this);  // the table lets go of the dialog below
    m_table.showReadyBtn(true);
    m_table.dialogClosed(this);
    removeFromParent(false);  // kept for the next game
    engine::soundEngine().resumeBackgroundMusic();
}
