/*
 * Puts a one-line message on a screen and takes it off again after a set time. show() removes any
 * earlier notice, builds a new one, sets its text, places it and starts the timed removal. The
 * text must be set before layout(), which measures the label to size the bar.
 */
#include "scenes/ShortNotice.h"

#include "engine/actions/BasicActions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

constexpr const char* kBarFrame = "spr_nobigger_bar.png";  // the table's notice bar
constexpr float kFontSize = 22;
constexpr float kPadding = 48;
constexpr float kBarHeight = 44;
const engine::Color3B kTextColor{255, 226, 150};

}  // namespace

ShortNotice* ShortNotice::on(const engine::Node& screen) {
    return dynamic_cast<ShortNotice*>(screen.getChildByTag(kTag));
}

ShortNotice* ShortNotice::show(engine::Node& screen, const std::string& text, int z, float seconds, float height) {
    // Both notices would carry kTag, so the old one goes first and on() can find only the new one.
    if (ShortNotice* before = on(screen)) screen.removeChild(before, true);
    engine::Ptr<ShortNotice> notice = engine::createInit<ShortNotice>();
    if (!notice) return nullptr;
    notice->m_text = text;
    notice->m_label->setString(text);
    notice->layout(height);
    screen.addChild(notice, z, kTag);
    notice->runAction(engine::Sequence::create(engine::DelayTime::create(seconds), engine::RemoveSelf::create()));
    // The screen owns the notice, and it removes itself when the delay ends, so callers should not
    // keep this pointer.
    return notice.get();
}

bool ShortNotice::init() {
    if (!Node::init()) return false;
    engine::Ptr<engine::Node> bar;
    if (engine::SpriteFrameCache::instance().getSpriteFrameByName(kBarFrame))
        bar = engine::Sprite::createWithSpriteFrameName(kBarFrame);
    else
        bar = engine::LayerColor::create({40, 12, 0, 210}, 1, kBarHeight);
    m_bar = bar.get();
    addChild(bar, 0);
    engine::Ptr<engine::Label> label = engine::Label::createWithSystemFont("", "", kFontSize);
    label->setColor(kTextColor);
    m_label = label.get();
    addChild(label, 1);
    return true;
}

void ShortNotice::layout(float height) {
    const engine::Size win = engine::Director::instance().getWinSize();
    const engine::Size text = m_label->getContentSize();
    // Text 300 wide gives a bar of 300 + 2 * 48 = 396, cut to the window's width if that is less.
    const float width = std::min(win.width, text.width + 2 * kPadding);
    const engine::Vec2 centre{win.width / 2, win.height * height};
    m_label->setPosition(centre);
    const engine::Size bar = m_bar->getContentSize();
    // The sprite is placed by its centre and scaled from its picture size; the plain layer is
    // resized and placed by its lower left corner. The zero checks avoid a division by zero.
    if (dynamic_cast<engine::Sprite*>(m_bar)) {
        m_bar->setPosition(centre);
        if (bar.width > 0) m_bar->setScaleX(width / bar.width);
        if (bar.height > 0) m_bar->setScaleY(kBarHeight / bar.height);
    } else {
        m_bar->setContentSize({width, kBarHeight});
        m_bar->setPosition(centre.x - width / 2, centre.y - kBarHeight / 2);
    }
}
