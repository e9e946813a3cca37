#pragma once
// TableDesktop: what the table screen offers a desktop player beyond touches: keys that press
// the buttons shown, the line naming them, and the switch that lets the computer play seat 0.

#include <memory>

#include "scenes/TablePart.h"

class AutoPlayer;

namespace engine {
class Widget;
enum class KeyCode;
}  // namespace engine

class TableDesktop final : public TablePart {
public:
    explicit TableDesktop(GameMain& table);
    ~TableDesktop();

    // Takes the keys and wires the autoplay switch (to GameMain::_AutoPlay).
    void bind();

    // The table's keys press the buttons shown: H hint, Space or Return play, P pass,
    // R reselect, 0 to 3 bid, A the autoplay switch. They answer while the table is shown, as
    // its buttons do.
    void onKeyReleased(engine::KeyCode key);
    // The line that names the keys, or null.
    engine::Node* helpLine() const;

    // "Let the computer play for me": while on, seat 0 bids and plays as the hard computer
    // player decides for seat 0's own view (AutoPlayer's hard policy), through the same buttons,
    // once the decision is ready after they show; off by default. The switch button and the A
    // key turn it on and off at any moment.
    void setAutoPlay(bool on);
    bool autoPlay() const { return m_autoPlay; }
    // The switch's player, made when the switch first goes on; null before.
    AutoPlayer* autoPlayer() const { return m_autoPlayer.get(); }
    // Seat 0's buttons have just been shown: with the switch on, they are pressed in the next
    // frame.
    void armAutoPlay();

private:
    static bool pressable(const engine::Widget* button);
    void autoPlayFrame();

    bool m_autoPlay = false;
    std::unique_ptr<AutoPlayer> m_autoPlayer;
};
