#pragma once
// DialogSucceed: the result dialog over the table at the end of a game. Its show() asks the
// host for the after-game advertisement, credits the gold the game won (once per game, through
// the table) and refreshes the table's level badge and gold; 4.0 s later the dialog drops in
// from above with the jingle, the music paused, the outcome title, the win or lose animation
// and the settlement figures, and counts the score change up from 5.0 s on. Its continue
// button (or, once the dialog is shown, the back key, Return or Space) puts the table back in its ready state,
// closes the dialog and resumes the music.
//
// Ownership: the table builds one dialog, the first time a game ends, and adds it (z order
// 99) for each game's result; continue takes it off the table without clean-up, and the next
// show() starts it over.

#include <string>

#include "scenes/DialogLayer.h"

class GameMain;

namespace engine {
class Sprite;
}  // namespace engine

class DialogSucceed final : public DialogLayer {
public:
    static constexpr const char* kLayoutFile = "res/GameAccount.csb";
    static constexpr int kTagTitle = 90002;
    static constexpr int kTagWinBanner = 10001;
    static constexpr int kTagShare = 10002;
    static constexpr int kTagContinue = 10003;
    static constexpr int kTagScoreChange = 10004;
    static constexpr int kTagTotal = 10005;
    static constexpr int kTagBase = 10006;
    static constexpr int kTagBombs = 10007;
    static constexpr int kTagMultiple = 10008;
    static constexpr int kTagSpring = 10009;
    static constexpr int kTagGoldWon = 10010;
    static constexpr int kTagHalo = 10011;
    static constexpr int kTagWinGround = 10012;
    static constexpr int kTagLight0 = 10013;  // 10013 ... 10016
    static constexpr int kTagLose0 = 10017;   // 10017, 10018
    static constexpr int kTagDoubleBadge = 10019;
    static constexpr int kTagLeaf = 199;      // the falling leaves, a child of the dialog

    static engine::Ptr<DialogSucceed> create(GameMain& table);

    void show(bool landlordWon, int* record, int boss, int bombs, int spring, const char* name0,
              const char* name1, const char* name2);
    bool humanWon() const { return m_humanWon; }
    const int* record() const { return m_record; }
    // Gold the show credited to the profile.
    int goldCredited() const { return m_goldCredited; }
    const std::string& titleFrame() const { return m_title; }
    engine::Node* continueButton() const;
    // The count-up's step and the value it shows.
    int step() const { return m_step; }
    int shown() const { return m_shown; }

    void showLayer() override;
    void _GoOnCallBack();

    // The count-up step for a score change: twice its tenth (each truncated toward zero), made
    // positive, at least 1.
    static int countStep(int target);

    explicit DialogSucceed(GameMain& table) : m_table(table) {}

protected:
    ~DialogSucceed() override = default;
    bool init() override;
    // Once the dialog is shown, the back key, Return and Space continue.
    void onKeyReleased(engine::KeyCode key) override;

private:
    void startOver();
    void playWin();
    void playLose();
    void updataScore(float dt);

    GameMain& m_table;
    bool m_humanWon = false;
    int m_record[7] = {};
    int m_goldCredited = 0;
    int m_target = 0;
    int m_step = 1;
    int m_shown = 0;
    bool m_counting = false;
    std::string m_title;
    // What the layout gave the nodes a game changes, to start every game from.
    std::string m_scoreChangeText;
    engine::Vec2 m_loseAt[2];
    float m_scoreChangeScale = 1;
};
