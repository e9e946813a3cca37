/*
 * Keeps card sprites cheap to reuse by skipping work whose result is already in place. setCard()
 * changes the picture, fly() starts a CardFlight, and reset() undoes what a game did to the
 * sprite. CardFlight and the card share m_flying, which tells reset() whether there is a flight to
 * stop.
 */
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
    // A code outside 0 to 53, such as the -1 of a card not yet set, gets the name of card 0.
    return faceFrames()[static_cast<size_t>(code < 0 || code > 53 ? 0 : code)];
}

void CardSprite::setCard(int code, const engine::SpriteFrame* face, engine::Size fallback) {
    // The width test lets a sprite that has no size yet go through even when the code matches.
    if (code == m_code && getContentSize().width > 0) return;  // already shows it
    m_code = code;
    if (face)
        setSpriteFrame(*face);
    else
        setContentSize(fallback);
}

// A card's move (and scale) in one action; it keeps its card's count of flights under way.
class CardFlight final : public engine::IntervalAction {
public:
    // The target must be a CardSprite, as startWithTarget() casts it without a check.
    CardFlight(float seconds, engine::Vec2 to, float scale) : IntervalAction(seconds), m_to(to), m_scale(scale) {}
    void startWithTarget(engine::Node* target) override {
        IntervalAction::startWithTarget(target);
        // Gives back the count from an earlier start, so that restarting the same action does not
        // count the card twice.
        release();
        m_card = static_cast<CardSprite*>(target);
        ++m_card->m_flying;
        m_from = target->getPosition();
        m_fromScale = target->getScaleX();
    }
    void stop() override {
        release();
        IntervalAction::stop();
    }
    ~CardFlight() override { release(); }
    engine::ActionPtr clone() const override {
        return std::make_unique<CardFlight>(static_cast<float>(m_duration.toSeconds()), m_to, m_scale);
    }

private:
    // Clearing m_card makes this harmless to repeat: stop() followed by the destructor lowers the
    // count once, and an action destroyed without stop() still lowers it.
    void release() {
        if (m_card) --m_card->m_flying;
        m_card = nullptr;
    }
    void update(float t) override {
        m_target->setPosition(m_from + (m_to - m_from) * t);
        // Going from scale 1 to 0.5, t = 0.5 gives 0.75. Both axes start from the x scale read at
        // the start.
        if (m_scale >= 0) m_target->setScale(m_fromScale + (m_scale - m_fromScale) * t);
    }
    engine::Vec2 m_to, m_from;
    float m_scale, m_fromScale = 1;
    CardSprite* m_card = nullptr;
};

engine::Action* CardSprite::fly(float seconds, engine::Vec2 to, float scale) {
    return runAction(std::make_unique<CardFlight>(seconds, to, scale));
}

void CardSprite::reset(engine::Vec2 anchor) {
    if (m_flying > 0) stopAllActions();
    // Only what differs: a repaint resets every card of a hand.
    if (getChildrenCount() > 0) removeAllChildren();
    const engine::Color3B white{255, 255, 255};
    if (getColor() != white) setColor(white);
    if (getScaleX() != 1 || getScaleY() != 1) setScale(1);
    if (!isVisible()) setVisible(true);
    if (getOpacity() != 255) setOpacity(255);
    if (getAnchorPoint() != anchor) setAnchorPoint(anchor);
}
