#include "scenes/CardSprite.h"

#include <array>
#include <cstdio>

#include "engine/core/Log.h"

namespace {

// Built once: a repaint names every card it draws.
const std::array<std::string, 54>& faceFrames() {
    static const std::array<std::string, 54> names = [] {
        std::array<std::string, 54> out;
        for (int i = 0; i < 54; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "poke%d.png", i);
            out[static_cast<size_t>(i)] = name;
        }
        return out;
    }();
    return names;
}

}  // namespace

const std::string& CardSprite::faceFrame(int code) {
    return faceFrames()[static_cast<size_t>(code < 0 || code > 53 ? 0 : code)];
}

void CardSprite::setCard(int code, engine::Size fallback) {
    if (code == m_code && getContentSize().width > 0) return;  // already shows it
    m_code = code;
    const engine::SpriteFrame* frame =
        engine::SpriteFrameCache::instance().getSpriteFrameByName(faceFrame(code));
    if (frame)
        setSpriteFrame(*frame);
    else
        setContentSize(fallback);
}

void CardSprite::run(std::unique_ptr<engine::Action> action) {
    m_animated = true;
    runAction(std::move(action));
}

void CardSprite::reset(engine::Vec2 anchor) {
    if (m_animated) {
        stopAllActions();
        m_animated = false;
    }
    // Only what differs: a repaint resets every card of a hand.
    if (getChildrenCount() > 0) removeAllChildren();
    const engine::Color3B white{255, 255, 255};
    if (getColor() != white) setColor(white);
    if (getScaleX() != 1 || getScaleY() != 1) setScale(1);
    if (!isVisible()) setVisible(true);
    if (getOpacity() != 255) setOpacity(255);
    if (getAnchorPoint() != anchor) setAnchorPoint(anchor);
}
