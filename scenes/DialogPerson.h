#pragma once
// DialogPerson: the player info dialog. For the human (persona 0) it shows the profile: score,
// gold, win rate, wins and losses, the days left on the timed props, whether the lucky card is
// armed and the way to the next score level, and a line of its records over the games kept (the
// win rates as landlord and as farmer, the longest winning streak) beside the button to the
// recent games, which closes this dialog and opens that one. For a computer seat it shows one of the eight
// personas of the text table ("introduce_%d", "score_%d", "win_%d", "content_%d"). The figures
// are read once, when show() runs. The table is paused while the dialog is open; the close
// button, a touch that ends outside the panel and the back key close it.
//
// Ownership: added to the table (z order 99) by the table's head buttons; the table outlives
// it.

#include "scenes/DialogLayer.h"

class GameMain;

class DialogPerson final : public DialogLayer {
public:
    static constexpr const char* kLayoutFile = "res/GamePlayerInfo.csb";
    static constexpr int kTagScore = 10001;
    static constexpr int kTagGold = 10002;
    static constexpr int kTagRate = 10003;
    static constexpr int kTagLucky = 10004;
    static constexpr int kTagInfo = 10005;
    static constexpr int kTagClose = 10006;
    static constexpr int kTagJPQDays = 10007;
    static constexpr int kTagDoubleDays = 10008;
    static constexpr int kTagWinLose = 10009;
    static constexpr int kTagGoldUnit = 10010;
    static constexpr int kTagPortrait = 10011;
    static constexpr int kTagRecords = 10012;  // to the recent games (scenes/ReviewDialog.h)
    static constexpr int kTagRecordsLine = 10013;
    static constexpr int kPersonas = 8;

    static engine::Ptr<DialogPerson> create(GameMain& table);

    // 0 the human, 1 to 8 a computer persona; anything else shows nothing but the layout. The
    // portrait is the touched seat's: the right-hand seat (odd personas) is a woman's.
    void show(int persona);
    int persona() const { return m_persona; }
    void _closeSetUp() { close(); }

    // Days shown for a timed prop with `left` seconds to run: none left shows 0, otherwise the
    // started days (one second left is 1 day, exactly 86400 seconds is 2), at most the largest int.
    static int propDays(int64_t left);
    // Wins over games played, in whole percent, truncated; 0 before the first game.
    static int winRate(int wins, int losses);
    // The text of the next score level with the points still missing, or the top level's text.
    static std::string nextLevelText(int score);
    // The records line: "地主胜率 60%  农民胜率 57%  最长连胜 4", a "-" for a role never played.
    static std::string recordsLine(int landlordGames, double landlordRate, int farmerGames, double farmerRate,
                                   int longestStreak);
    void _openRecords();

    explicit DialogPerson(GameMain& table) : m_table(table) {}

protected:
    ~DialogPerson() override = default;
    bool init() override;

private:
    void showHuman();
    void showPersona(int persona);
    // Long figures are drawn smaller to keep inside the panel and clear of the next column.
    void fitFigures();

    GameMain& m_table;
    int m_persona = -1;
};
