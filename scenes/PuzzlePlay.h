#pragma once
// PuzzlePlay: one endgame puzzle being played. Every hand lies face up; the player (seat 0,
// at the bottom) selects cards with the table's gestures and plays them with the table's
// buttons (pass, reselect, hint, play) or keys; the computer seats (seat 1 on the right, seat
// 2 on the left) answer with the solver's best replies (puzzle::Oracle::reply) a moment later,
// so that the player can follow. The hint raises a play that keeps the win.
//
// When a hand is empty the attempt ends: a win earns one star, or two when the player needed
// no more plays than the puzzle's main line (its difficulty's depth); the stars go into the
// profile (PuzzleProgress). A lost attempt can be tried again from the start or from the last
// position in which the player could still force the win; a won one again, or the next puzzle
// of the list. The restart button starts again at any moment.
//
// The thinking (making the puzzle, the replies, the hint, the last good position) runs on the
// game's PuzzleWorker thread and is collected when it is due, so no frame waits for the solver.
//
// The layer is a child of the home layer beside the list (PuzzleList), which it comes back to.

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ai/puzzle/Oracle.h"
#include "ai/puzzle/Puzzle.h"
#include "engine/scene/Scene.h"
#include "scenes/PuzzleWorker.h"

class GameIndex;
class PuzzleHand;

namespace engine {
class Button;
class Sprite;
class Text;
enum class KeyCode;
}  // namespace engine

class PuzzlePlay final : public engine::Layer {
public:
    static constexpr int kZ = 4;  // over the list
    // How long a computer seat waits before it lays its play.
    static constexpr float kReplyDelay = 1.0f;

    enum class State {
        Loading,   // the puzzle is being made
        Missing,   // the number has no puzzle
        Player,    // the player to move
        Computer,  // a computer seat to move
        Won,
        Lost,
    };

    // Opens puzzle `number` over the home screen, the list hidden behind it. `title` names it
    // in the bar; `place` is its place in the list, for the next puzzle. The puzzle is made on
    // the worker unless it is given (`made`, the list's). A puzzle already open is closed
    // first. Null when the home screen is not up.
    static PuzzlePlay* open(GameIndex& home, uint32_t number, std::string title, std::optional<int> place = {},
                            const puzzle::Puzzle* made = nullptr);
    // The live puzzle screen, or null.
    static PuzzlePlay* instance();

    bool init() override;

    State state() const { return m_state; }
    uint32_t number() const { return m_number; }
    const std::string& title() const { return m_titleText; }
    // Waits until the puzzle is made and dealt (tests and scripts; a frame never calls it).
    // False when the number has no puzzle.
    bool waitUntilLoaded();
    const puzzle::Puzzle& puzzle() const { return m_puzzle; }
    const solver::Position& position() const { return m_pos; }
    // The plays of every seat since the start (passes are empty).
    const std::vector<PokeList>& line() const { return m_line; }
    // The player's plays and passes in the line.
    int playerMoves() const;
    // The stars the last finished attempt won (0 when lost or not finished).
    int starsWon() const { return m_starsWon; }
    // The hand or the last play of a seat, as shown.
    PuzzleHand* hand(int seat) const;
    PuzzleHand* played(int seat) const;

    // What the buttons and keys do. Each does nothing when its button is not shown and enabled.
    void pressPlay();
    void pressPass();
    void pressHint();
    void pressReselect();
    void restart();
    void retryFromLastGood();
    void nextPuzzle();
    // Back to the list.
    void close();
    void relayout();

    PuzzlePlay() = default;

protected:
    ~PuzzlePlay() override;

private:
    void build();
    void placeAll();
    void poll();
    void loaded(std::optional<puzzle::Puzzle> made);
    // Starts an attempt from `from`, the line so far being `line` (a retry from the last good
    // position keeps the plays that led there).
    void begin(const solver::Position& from, std::vector<PokeList> line);
    void nextTurn();
    void lay(const PokeList& play);
    void computerPlays();
    void finish();
    void showResult();
    void paintSeat(int seat);
    void refreshButtons();
    void setStatus(const std::string& text);
    void onKey(engine::KeyCode key);
    std::string seatName(int seat) const;   // under its head
    std::string shortName(int seat) const;  // in sentences
    bool pressable(const engine::Button* button) const;

    GameIndex* m_home = nullptr;
    PuzzleWorker& m_worker = PuzzleWorker::shared();
    engine::Size m_win;

    uint32_t m_number = 0;
    std::string m_titleText;
    std::optional<int> m_place;
    State m_state = State::Loading;
    std::future<std::optional<puzzle::Puzzle>> m_making;
    puzzle::Puzzle m_puzzle;
    solver::Position m_pos;
    std::vector<PokeList> m_line;
    std::future<PokeList> m_reply;
    std::future<std::optional<PokeList>> m_hint;
    std::future<puzzle::LastGood> m_lastGood;
    int m_starsWon = 0;
    int m_attempt = 0;  // counts attempts, so that a reply due for an earlier one is dropped

    engine::Sprite* m_background = nullptr;
    engine::Node* m_bar = nullptr;
    engine::Button* m_back = nullptr;
    engine::Button* m_restart = nullptr;
    engine::Text* m_title = nullptr;
    engine::Text* m_goal = nullptr;
    engine::Text* m_status = nullptr;
    engine::Node* m_stars = nullptr;
    engine::Sprite* m_starSprites[2] = {};
    engine::Text* m_starsText = nullptr;
    PuzzleHand* m_hands[3] = {};
    PuzzleHand* m_plays[3] = {};
    engine::Sprite* m_heads[3] = {};
    engine::Text* m_names[3] = {};
    engine::Sprite* m_passes[3] = {};
    engine::Sprite* m_turnMark = nullptr;
    engine::Button* m_passBtn = nullptr;
    engine::Button* m_reselectBtn = nullptr;
    engine::Button* m_hintBtn = nullptr;
    engine::Button* m_playBtn = nullptr;
    engine::Node* m_result = nullptr;
};
