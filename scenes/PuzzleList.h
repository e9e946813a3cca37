#pragma once
// PuzzleList: the puzzle mode's first screen, over the home screen. It shows the catalogue's
// puzzles (PuzzleCatalogue: the first numbers ordered by difficulty, easiest first) in pages
// of twenty numbered tiles with the stars won on each, the puzzle of the day (chosen by the
// date the game's clock gives), and the stars won in all. While the catalogue is still being
// made it shows how far that has got and the day's puzzle, which can already be played.
//
// The list is a child of the home layer (which stays under it, covered and with its buttons
// off); a puzzle opens as a PuzzlePlay beside it while the list waits hidden, and comes back
// to it. The back button or key goes home. Everything is placed from the window's design size,
// again when the window takes another shape (relayout).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

class GameIndex;
class PuzzlePlay;

namespace engine {
class Button;
class LoadingBar;
class Sprite;
class Text;
class TextAtlas;
enum class KeyCode;
}  // namespace engine

// A day of the calendar.
struct PuzzleDate {
    int year = 1970, month = 1, day = 1;
};

class PuzzleList final : public engine::Layer {
public:
    // Over the home screen's own nodes and the table (z 2).
    static constexpr int kZ = 3;
    static constexpr int kPerPage = 20;

    // Shows the list over the home screen: the one already there, or a new one. Starts the
    // catalogue if it has not started. Null when the home screen is not up.
    static PuzzleList* open(GameIndex& home);
    // The live list, or null.
    static PuzzleList* instance();
    // The window took another shape: the puzzle screens are laid out again.
    static void relayoutAll();

    static engine::Ptr<PuzzleList> create();
    bool init() override;

    // Today, by the game's clock, in local time.
    static PuzzleDate today();
    // "1月3日".
    static std::string dateText(const PuzzleDate& date);

    // The catalogue is complete and its tiles are shown.
    bool ready() const { return m_ready; }
    // Looks at the catalogue now rather than at the next tick; true when the list is ready.
    bool refreshNow() {
        tick();
        return m_ready;
    }
    int page() const { return m_page; }
    int pages() const;
    void showPage(int page);
    // Opens the puzzle at this place of the list (0-based); null before the list is ready or
    // for a place beyond it.
    PuzzlePlay* openPlace(int place);
    PuzzlePlay* openDaily();
    // Home: the list goes and the home screen's buttons come back.
    void close();
    // Shown again after a puzzle: stars and the day's puzzle read anew.
    void comeBack();
    void relayout();

    PuzzleList() = default;

protected:
    ~PuzzleList() override;

private:
    void build();
    void tick();
    void fillPage();
    void refreshStars();
    void refreshDaily();
    void onKey(engine::KeyCode key);

    GameIndex* m_home = nullptr;
    engine::Size m_win;
    bool m_ready = false;
    int m_page = 0;
    PuzzleDate m_today;
    std::optional<uint32_t> m_dailyNumber;

    engine::Sprite* m_background = nullptr;
    engine::Button* m_back = nullptr;
    engine::Sprite* m_title = nullptr;
    engine::Node* m_total = nullptr;  // the star and its count
    engine::Text* m_totalText = nullptr;
    engine::Button* m_daily = nullptr;
    engine::Text* m_dailyDate = nullptr;
    engine::Text* m_dailyNumberText = nullptr;
    engine::Sprite* m_dailyStars[2] = {};
    engine::Button* m_cells[kPerPage] = {};
    engine::TextAtlas* m_cellNumbers[kPerPage] = {};
    engine::Sprite* m_cellStars[kPerPage][2] = {};
    engine::Button* m_prev = nullptr;
    engine::Button* m_next = nullptr;
    engine::Text* m_pageText = nullptr;
    engine::Node* m_progress = nullptr;
    engine::LoadingBar* m_progressBar = nullptr;
    engine::Text* m_progressText = nullptr;
};
