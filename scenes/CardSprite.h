#pragma once
// A face-up card: a sprite showing the frame "poke<code>.png" of the card atlas. Without the
// atlas (a headless run) the sprite keeps the size it is given, so that the hand keeps its
// geometry and its touch areas.
//
// Card sprites are reused from game to game by the table: reset() brings one back to a fresh
// card's state (no actions, no children, untinted, unscaled, visible, the given anchor).

#include <memory>
#include <string>

#include "engine/actions/Action.h"

#include "engine/scene/Sprite.h"

class CardSprite final : public engine::Sprite {
public:
    static engine::Ptr<CardSprite> create() { return engine::createInit<CardSprite>(); }

    // The face frame name of a card code, 0..53.
    static const std::string& faceFrame(int code);

    // Shows `code` with its face frame (looked up by the caller; null when the atlas lacks it,
    // and then the card keeps the size `fallback`).
    void setCard(int code, const engine::SpriteFrame* face, engine::Size fallback);
    void setCard(int code, engine::Size fallback) {
        setCard(code, engine::SpriteFrameCache::instance().getSpriteFrameByName(faceFrame(code)), fallback);
    }
    int code() const { return m_code; }
    const std::string& faceName() const { return faceFrame(m_code); }

    void reset(engine::Vec2 anchor = {0.5f, 0.5f});
    // Moves the card to `to` over `seconds`, scaling it to `scale` on the way (a negative scale
    // keeps it). reset() stops a flight still under way. Returns the action, for its tag.
    engine::Action* fly(float seconds, engine::Vec2 to, float scale = -1);

    CardSprite() = default;

protected:
    ~CardSprite() override = default;

private:
    friend class CardFlight;
    int m_code = -1;
    int m_flying = 0;  // flights under way
};
