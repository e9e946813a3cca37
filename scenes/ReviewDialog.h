#pragma once
// ReviewDialog: the recent games. Over the table (from the player info dialog) or over the home
// screen (its button under the start button) it lists the games kept (scenes/ReviewRecords.h),
// the newest first, six to a page: the date, the player's role (landlord or farmer), the
// result, the points and the gold won or lost, and marks for a game with bombs (with their
// count), a spring or an anti-spring, and a deal that was dealt again. Above them stand the
// player's statistics over the games kept: games, win rates as landlord and as farmer, bombs,
// springs, the longest winning streak and the best game.
//
// A row's replay button closes the dialog and replays the game (scenes/ReplayView.h); leaving
// the replay opens the dialog again at the same page. Its "play again" button closes it and
// deals the game's deal again at the table (scenes/ReviewAgain.h). The games are read once,
// when the dialog is shown; a game that cannot be read is left out and counted in a line at
// the bottom. The close button, a touch outside the panel and the back key close it; it pauses
// the screen below while it is open.
//
// Ownership: added to the screen it is opened over (z order 99 on the table, 5 on the home
// screen), which outlives it.

#include <string>
#include <vector>

#include "scenes/DialogLayer.h"
#include "scenes/ReviewRecords.h"

class ReviewDialog final : public DialogLayer {
public:
    static constexpr const char* kLayoutFile = "res/GameReview.csb";
    static constexpr int kTagClose = 10009;
    static constexpr int kTagFirstPage = 10011;
    static constexpr int kTagPrevious = 10012;
    static constexpr int kTagNext = 10013;
    static constexpr int kTagLastPage = 10014;
    static constexpr int kTagPage = 10015;
    static constexpr int kTagNothing = 10016;
    static constexpr int kTagSkipped = 10017;
    static constexpr int kTagStat0 = 10101;  // games, landlord rate, farmer rate, bombs, springs, streak, best
    static constexpr int kTagRow0 = 10201;   // the rows, top to bottom
    // Children of a row.
    static constexpr int kRowDate = 1, kRowRole = 2, kRowResult = 3, kRowPoints = 4, kRowGold = 5, kRowBomb = 6,
                         kRowBombs = 7, kRowSpring = 8, kRowReplayed = 9, kRowReplay = 10, kRowAgain = 11;
    static constexpr int kRows = 6;
    static constexpr int kHomeZ = 5;
    static constexpr int kTableZ = 99;

    static engine::Ptr<ReviewDialog> create();
    // The dialog shown over the table when it is on the screen, else over the home screen, at
    // `page`; null when its layout cannot be loaded, no screen is shown or a dialog is open on
    // the table already.
    static ReviewDialog* open(int page = 0);
    // The dialog on the screen, or null.
    static ReviewDialog* current();

    // Reads the games and drops the dialog in at `page` (clamped to the pages there are).
    void show(int page);
    void showPage(int page);
    int page() const { return m_page; }
    int pages() const;
    // The games listed, the newest first.
    int count() const { return static_cast<int>(m_games.size()); }
    const review::Game& gameAt(int index) const { return m_games[static_cast<size_t>(m_games.size()) - 1 - static_cast<size_t>(index)]; }
    const review::Statistics& stats() const { return m_stats; }

    // The game at `index` of the list (0 the newest): replayed (the dialog closes, and comes
    // back at this page when the replay leaves), or its deal dealt again (the dialog closes).
    // False, with the reason, when there is no such game or it cannot be replayed or dealt.
    bool replay(int index, std::string* why = nullptr);
    bool playAgain(int index, std::string* why = nullptr);

    // The same without the dialog: the kept game at `index` (0 the newest), its replay (the
    // dialog opened again at `page` when it leaves, unless `page` is -1) and its deal again.
    static bool keptGame(int index, review::Game& out, std::string* why);
    static bool replayGame(const review::Game& game, int page, std::string* why);
    static bool dealGame(const review::Game& game, std::string* why);

    void onEnter() override;
    void onExit() override;

    // "Date" as the list shows it: 2023-11-14 22:13, local time.
    static std::string dateText(int64_t seconds);
    // A rate of 0 to 1 as whole percent, truncated: "58%".
    static std::string percentText(double rate);

    ReviewDialog() = default;

protected:
    ~ReviewDialog() override = default;
    bool init() override;

private:
    void drawStats();
    void drawRow(engine::Node* row, const review::Game* game);

    std::vector<review::Game> m_games;  // oldest first
    review::Statistics m_stats;
    int m_skipped = 0;
    int m_page = 0;
};
