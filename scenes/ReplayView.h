#pragma once
// ReplayView: a recorded game played back on a table of its own, every hand face up. It is the
// table's own layout ("res/GameMainScene.csb", with the table's heads, bubbles, top bar and
// card areas) with the game's buttons taken away and a row of replay controls of its own
// ("res/GameReplay.csb") in their place: a step back, play and pause, a step forward, to the
// end, "play this deal again" and leave.
//
// Each step shows the table as it was once the step had happened (scenes/ReplayGame.h): the
// three hands, the plays still lying in front of their seats, the bubbles of the bids and
// passes, whose turn it was, the landlord's head and the bottom cards, the base score and the
// multiple, and on the top bar the player's figures before the game (after it, at its end) and
// the time of the step. A step forward sounds as the game did (the bid, the play or the pass in
// the seat's voice, the last-cards warning) and shows a special play's picture; a step back, a
// jump to the end and the first drawing are silent. Playing steps forward once a second and
// stops at the end.
//
// Keys: Left and Right step, Space plays and pauses, E goes to the end, the back key leaves.
//
// Ownership: the view is a child of the home screen over the table (or of the running scene
// where there is no home screen) and removes itself when it leaves; while it is shown the
// table is paused (unless it was already) and takes no touch or key.

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Events.h"
#include "engine/scene/Scene.h"
#include "scenes/ReplayGame.h"
#include "scenes/TextSlot.h"

class CardSprite;
class ReplayAnalysis;

namespace engine {
class Sprite;
class Touch;
}  // namespace engine

class ReplayView final : public engine::Layer {
public:
    static constexpr const char* kControlsFile = "res/GameReplay.csb";
    // The controls' tags: their row is a child of the table layout's root (child 0 of the
    // view), so a script taps them as 20000/20001 ...
    static constexpr int kTagControls = 20000;
    static constexpr int kTagBack = 20001;
    static constexpr int kTagPlay = 20002;
    static constexpr int kTagPause = 20003;
    static constexpr int kTagNext = 20004;
    static constexpr int kTagEnd = 20005;
    static constexpr int kTagAgain = 20006;
    static constexpr int kTagLeave = 20007;
    static constexpr int kTagResult = 20008;  // the result line, shown at the end
    static constexpr int kTagResultText = 20010;
    static constexpr int kZ = 10;             // over the table (2) and the home screen's dialogs
    static constexpr float kPlaySeconds = 1.0f;

    // Null, with the reason, when the game cannot be replayed or a layout cannot be loaded.
    static engine::Ptr<ReplayView> create(const review::Game& game, std::string* why);
    // The view shown over the home screen (or the running scene), or null; the view before,
    // if any, leaves first.
    static ReplayView* open(const review::Game& game, std::string* why);
    // The replay on the screen, or null.
    static ReplayView* current();

    // Called as the view leaves by its leave control or key (not by "play again").
    void setOnLeave(std::function<void()> onLeave) { m_onLeave = std::move(onLeave); }
    // "Play this deal again": the view leaves, then calls this with the game.
    void setOnPlayAgain(std::function<void(const review::ReplayGame&)> onAgain) { m_onAgain = std::move(onAgain); }

    const review::ReplayGame& replay() const { return m_replay; }
    int step() const { return m_step; }
    bool playing() const { return m_playing; }

    void next();
    void back();
    void play();
    void pause();
    void toEnd();
    void goTo(int step);
    void leave();
    void playAgain();

    // Child 0 of the view (the table layout's root), then tags a, b, c; -1 ends the path.
    engine::Node* getNodeByCSB(int a, int b = -1, int c = -1) const;
    // The card sprites shown in the seat's hand or play: their codes, in the order shown.
    std::vector<int> handShown(int seat) const;
    std::vector<int> playShown(int seat) const;
    // The analysis of the player's decisions drawn over the table (scenes/ReplayAnalysis.h).
    ReplayAnalysis* analysis() const { return m_analysis; }

    // The window took another shape: everything placed again for it.
    void relayout();

    void onEnter() override;
    void onExit() override;

    ReplayView() = default;

protected:
    ~ReplayView() override = default;

private:
    bool build(const review::Game& game, std::string* why);
    void fitToWindow();
    void hideTableControls();
    void wireControls();
    void bindFigures();
    void listen();
    void onKeyReleased(engine::KeyCode key);
    void drawStep(bool sounded);
    void drawHands(const review::TableView& v);
    void drawRow(engine::Node* area, std::vector<engine::Ptr<CardSprite>>& pool, const std::vector<int>& cards,
                 int seat, bool play);
    void drawHuman(const std::vector<int>& hand);
    void drawSeats(const review::TableView& v);
    void drawTopBar(const review::TableView& v);
    void drawControls();
    void sound(int step);
    void special(int handType);
    void stopSpecials();

    review::ReplayGame m_replay;
    int m_step = 0;
    bool m_playing = false;
    engine::Size m_window;
    engine::Vec2 m_offset;
    std::vector<std::pair<engine::Node*, engine::Vec2>> m_fitMoves;
    engine::Node* m_hostPaused = nullptr;  // the table, paused by the view
    std::vector<engine::Ptr<CardSprite>> m_hand[3];
    std::vector<engine::Ptr<CardSprite>> m_play[3];
    engine::Ptr<engine::Sprite> m_bossMark;
    // The top bar's figures, each in its room as at the table.
    TextSlot m_win, m_lose, m_base, m_multiple, m_gold, m_level, m_clock;
    std::function<void()> m_onLeave;
    std::function<void(const review::ReplayGame&)> m_onAgain;
    bool m_leaving = false;
    ReplayAnalysis* m_analysis = nullptr;  // a child of the layout root
};
