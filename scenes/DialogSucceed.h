#pragma once
// DialogSucceed: the result dialog over the table at the end of a game. Its show() credits the
// gold the game won (once per game, through the table) and refreshes the table's level badge
// and gold; 4.0 s later the dialog drops in from above with the outcome, and its continue
// button puts the table back in its ready state and closes the dialog.
//
// This is the dialog's working core: the outcome title, the credit, the entrance timing and
// the continue button. The figures, the count-up and the win and lose animations belong to its
// full look.
//
// Ownership: added to the table as a child (z order 99) for each game's result; the table keeps
// it between games and outlives it. show() may be called again for the next game.

#include <string>

#include "engine/scene/Scene.h"

class GameMain;

namespace engine {
class Node;
class LayerColor;
}  // namespace engine

class DialogSucceed final : public engine::Layer {
public:
    static constexpr int kTagTitle = 90002;
    static constexpr int kTagContinue = 10003;

    static engine::Ptr<DialogSucceed> create(GameMain& table);

    void show(bool landlordWon, int* record, int boss, int bombs, int spring, const char* name0,
              const char* name1, const char* name2);
    // The dim layer is up: the dialog has started to drop in and takes its continue.
    bool isShown() const;
    bool humanWon() const { return m_humanWon; }
    const int* record() const { return m_record; }
    // Gold the show credited to the profile.
    int goldCredited() const { return m_goldCredited; }
    const std::string& titleFrame() const { return m_title; }
    engine::Node* layout() const { return m_root; }
    engine::Node* continueButton() const;

    void showLayer();
    void _GoOnCallBack();

    explicit DialogSucceed(GameMain& table) : m_table(table) {}

protected:
    ~DialogSucceed() override = default;
    bool init() override;

private:
    GameMain& m_table;
    engine::LayerColor* m_dim = nullptr;
    engine::Node* m_root = nullptr;
    bool m_humanWon = false;
    int m_record[7] = {};
    int m_goldCredited = 0;
    std::string m_title;
};
