#pragma once
// DialogSetting: the settings dialog. Two sliders set the music and the effects volumes live;
// the volumes are stored when the dialog leaves. Beside them two switches, stored at each
// press: the voice set the seats speak with (male, the default, or female) and reduced
// motion (shorter decorative animations at the table; the game's timing is unchanged). Below
// them the level of the computer seats, three buttons side by side (normal, hard, expert),
// the chosen one drawn lit; a press stores the level at once. The
// layout's vibration switch, more-games and community buttons stay hidden. The table is paused
// while the dialog is open; the close button, a touch that ends outside the panel and the
// back key close it.
//
// Ownership: added to the table (z order 99) by the table's settings button; the table
// outlives it.

#include "scenes/DialogLayer.h"

class GameMain;

namespace engine {
class Widget;
enum class TouchEventType;
}  // namespace engine

class DialogSetting final : public DialogLayer {
public:
    static constexpr const char* kLayoutFile = "res/GameSetting.csb";
    static constexpr int kTagMusic = 10001;
    static constexpr int kTagSound = 10002;
    static constexpr int kTagVibrateOn = 10003;
    static constexpr int kTagVibrateOff = 10004;
    static constexpr int kTagMoreGames = 10005;
    static constexpr int kTagCommunity = 10006;
    static constexpr int kTagClose = 10007;
    static constexpr int kTagVoiceSet = 10008;
    static constexpr int kTagReducedMotion = 10009;
    // The computer level buttons, in the order of TableGame's levels (normal, hard, expert).
    static constexpr int kTagLevelNormal = 10010;
    static constexpr int kTagLevelHard = 10011;
    static constexpr int kTagLevelExpert = 10012;
    static constexpr int kLevelTags[] = {kTagLevelNormal, kTagLevelHard, kTagLevelExpert};
    static constexpr const char* kLevelLit = "dialog/btn_level_on.png";

    static engine::Ptr<DialogSetting> create(GameMain& table);

    void show() { dropIn(); }
    void drawButton();

    void _SliderMusic(engine::Widget* sender, engine::TouchEventType type);
    void _SliderSound(engine::Widget* sender, engine::TouchEventType type);
    void _closeSetUp() { close(); }
    void _VoiceSet();
    void _ReducedMotion();
    void _ComputerLevel(int level);

    void onExit() override;

    explicit DialogSetting(GameMain& table) : m_table(table) {}

protected:
    ~DialogSetting() override = default;
    bool init() override;

private:
    void drawSwitches();

    GameMain& m_table;
};
