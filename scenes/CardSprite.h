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

    // Shows `code`; `fallback` is the size kept when the atlas lacks the frame.
    void setCard(int code, engine::Size fallback);
    int code() const { return m_code; }
    const std::string& faceName() const { return faceFrame(m_code); }

    void reset(engine::Vec2 anchor = {0.5f, 0.5f});
    // Runs an action that reset() must stop; cheaper than asking the action manager.
    void run(std::unique_ptr<engine::Action> action);

    CardSprite() = default;

protected:
    ~CardSprite() override = default;

private:
    int m_code = -1;
    bool m_animated = false;
};
