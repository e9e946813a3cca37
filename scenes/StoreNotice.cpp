/*
 * Shows a line at the bottom of a screen while the store reports a problem writing. There is no
 * timer or callback: each draw() calls refresh(), which asks the store for its state and changes
 * the bar and label only when the answer differs from the last one. A problem that goes away
 * therefore clears the line by itself.
 */
#include "scenes/StoreNotice.h"

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

// The no-bigger-card notice's bar, from the table's sprite atlas.
constexpr const char* kBarFrame = "spr_nobigger_bar.png";
constexpr float kFontSize = 17;
constexpr float kPadding = 36;      // on each side of the text
constexpr float kBarHeight = 40;
constexpr float kMargin = 8;        // from the bottom of the window
const engine::Color3B kTextColor{255, 226, 150};  // the warm gold of the game's labels

}  // namespace

StoreNotice* StoreNotice::attachTo(engine::Node& screen, int z) {
    engine::Ptr<StoreNotice> notice = create();
    if (!notice) return nullptr;
    StoreNotice* raw = notice.get();
    // The screen takes ownership here; the pointer returned is for use only while the notice stays
    // attached.
    screen.addChild(notice, z, kTag);
    return raw;
}

engine::Ptr<StoreNotice> StoreNotice::create() { return engine::createInit<StoreNotice>(); }

bool StoreNotice::init() {
    if (!Node::init()) return false;
    engine::Ptr<engine::Node> bar;
    if (engine::SpriteFrameCache::instance().getSpriteFrameByName(kBarFrame))
        bar = engine::Sprite::createWithSpriteFrameName(kBarFrame);
    else
        bar = engine::LayerColor::create({40, 12, 0, 210}, 1, kBarHeight);
    // The bar and label start hidden and are switched separately from the notice itself, whose
    // draw() has to go on running to notice a problem.
    bar->setVisible(false);
    m_bar = bar.get();
    addChild(bar, 0);
    engine::Ptr<engine::Label> label = engine::Label::createWithSystemFont("", "", kFontSize);
    label->setColor(kTextColor);
    label->setVisible(false);
    m_label = label.get();
    addChild(label, 1);
    return true;
}

std::string StoreNotice::textFor(engine::StoreProblem problem) {
    using engine::StoreProblem;
    switch (problem) {
        case StoreProblem::None: return {};
        case StoreProblem::InUse: return "进度未能保存：另一个程序正在使用存档，请关闭它。游戏会自动重试";
        case StoreProblem::NoSpace: return "进度未能保存：磁盘已满，请清理出空间。游戏会自动重试";
        case StoreProblem::ReadOnly: return "进度未能保存：存档文件无法写入（只读）。游戏会自动重试";
        // Catches whatever problem has no wording of its own, so a new StoreProblem value still
        // shows a message.
        default: return "进度未能保存：写入存档出错。游戏会自动重试";
    }
}

void StoreNotice::refresh() {
    const engine::StoreProblem now = engine::Store::current().writeProblem();
    // Makes the usual call cheap: text is set and measured only on a change, though this runs at
    // every draw.
    if (now == m_shown) return;
    m_shown = now;
    // Set before layout(), which copies m_text into the label and measures it.
    m_text = textFor(now);
    m_bar->setVisible(showing());
    m_label->setVisible(showing());
    if (showing()) layout();
}

void StoreNotice::layout() {
    m_label->setString(m_text);
    const engine::Size win = engine::Director::instance().getWinSize();
    const engine::Size text = m_label->getContentSize();
    float width = text.width + 2 * kPadding;
    // Text 500 wide asks for 500 + 2 * 36 = 572; in a window 480 wide the bar stops at 480, and
    // the label itself is not shrunk.
    if (width > win.width) width = win.width;
    // The centre lies at 8 + 40 / 2 = 28, so the bar covers heights 8 to 48.
    const engine::Vec2 centre{win.width / 2, kMargin + kBarHeight / 2};
    m_label->setPosition(centre);
    const engine::Size bar = m_bar->getContentSize();
    if (dynamic_cast<engine::Sprite*>(m_bar)) {
        // The bar's picture stretches across, as the no-bigger-card notice's does.
        m_bar->setPosition(centre);
        if (bar.width > 0) m_bar->setScaleX(width / bar.width);
        if (bar.height > 0) m_bar->setScaleY(kBarHeight / bar.height);
    } else {
        // The plain layer was created 1 wide, so it gets its real size here and is placed by its
        // lower left corner, not its centre.
        m_bar->setContentSize({width, kBarHeight});
        m_bar->setPosition(centre.x - width / 2, centre.y - kBarHeight / 2);
    }
}

void StoreNotice::draw(engine::Renderer& renderer, const engine::AffineTransform& toWorld, engine::Color4B color) {
    // Before the bar and the text are drawn (they are children of z 0 and up).
    refresh();
    Node::draw(renderer, toWorld, color);
}
