#pragma once
// Touches, keys and the listeners that receive them.

#include <cstdint>
#include <functional>

#include "engine/core/Geometry.h"

namespace engine {

class Node;

// One finger (or the mouse) from press to release, in design units.
class Touch {
public:
    Vec2 getLocation() const { return m_location; }
    Vec2 getPreviousLocation() const { return m_previous; }
    Vec2 getStartLocation() const { return m_start; }
    Vec2 getDelta() const { return m_location - m_previous; }
    int getId() const { return m_id; }

    void begin(int id, Vec2 p) { m_id = id; m_start = m_previous = m_location = p; }
    void moveTo(Vec2 p) { m_previous = m_location; m_location = p; }

private:
    int m_id = 0;
    Vec2 m_location, m_previous, m_start;
};

enum class KeyCode {
    Unknown,
    Back,  // the phone's back key; Escape on a desktop
    Backspace,
    Enter,
    Space,
    Menu,
    Left,
    Right,
    Up,
    Down,
    // Letters and digits, each run in order, so a backend maps a key to A + (letter - 'a').
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
};

// The key of a letter ('a' to 'z', either case) or a digit, or Unknown.
constexpr KeyCode keyForChar(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
    if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'A'));
    if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit0) + (c - '0'));
    return KeyCode::Unknown;
}

class EventListener {
public:
    virtual ~EventListener() = default;
    Node* node() const { return m_node; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool e) { m_enabled = e; }

private:
    friend class EventDispatcher;
    Node* m_node = nullptr;
    bool m_enabled = true;
    bool m_registered = false;
    bool m_touch = false;  // a TouchListener (the kinds are final)
    uint64_t m_serial = 0;
};

// A single-touch listener. onTouchBegan claims the touch by returning true; only a listener
// that claimed it hears of its moves and its end. A swallowing listener that claims a touch
// keeps it from every listener behind it.
class TouchListener final : public EventListener {
public:
    std::function<bool(Touch&)> onTouchBegan;
    std::function<void(Touch&)> onTouchMoved;
    std::function<void(Touch&)> onTouchEnded;
    std::function<void(Touch&)> onTouchCancelled;
    void setSwallowTouches(bool s) { m_swallow = s; }
    bool isSwallowTouches() const { return m_swallow; }

private:
    bool m_swallow = false;
};

// Every enabled keyboard listener hears every key, front-most first, up to the first one that
// swallows keys (a modal dialog keeps the back key from the screens behind it).
class KeyboardListener final : public EventListener {
public:
    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;
    void setSwallowKeys(bool s) { m_swallow = s; }
    bool isSwallowKeys() const { return m_swallow; }

private:
    bool m_swallow = false;
};

}  // namespace engine
