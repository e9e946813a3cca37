#pragma once
// The game launched on the virtual clock with an in-memory profile and the generated pictures
// (the build tree's res), for the puzzle screens' tests; and the moves a test makes on them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ai/puzzle/Oracle.h"
#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/Store.h"
#include "engine/input/TouchInjector.h"
#include "engine/scene/Director.h"
#include "engine/scene/Widget.h"
#include "scenes/AppDelegate.h"
#include "scenes/CardSprite.h"
#include "scenes/GameIndex.h"
#include "scenes/PuzzleCatalogue.h"
#include "scenes/PuzzleHand.h"
#include "scenes/PuzzleList.h"
#include "scenes/PuzzlePlay.h"
#include "scenes/PuzzleTags.h"

namespace puzzletest {

// 2023-11-14 22:13:20 UTC.
constexpr int64_t kStart = 1700000000;

class Launched {
public:
    explicit Launched(engine::Size frame = {1125, 750}) : m_clock(engine::TimePoint::fromSeconds(kStart)) {
        m_paths = engine::FileUtils::instance().searchPaths();
        const char* src = std::getenv("DDZ_SOURCE_DIR");
        const std::string source = src ? src : ".";
        const std::string build = DDZ_BUILD_DIR;
        engine::FileUtils::instance().setSearchPaths({build, build + "/res", source, source + "/res"});
        engine::Store::setCurrent(m_store.get());
        engine::Director& d = engine::Director::instance();
        d.reset();
        d.setVirtualClock(&m_clock);
        d.setFrameSize(frame);
        launched = m_app.applicationDidFinishLaunching();
    }
    ~Launched() {
        engine::Director& d = engine::Director::instance();
        d.reset();
        d.setVirtualClock(nullptr);
        engine::Store::setCurrent(nullptr);
        engine::FileUtils::instance().setSearchPaths(m_paths);
    }
    Launched(const Launched&) = delete;
    Launched& operator=(const Launched&) = delete;

    GameIndex& home() { return *GameIndex::getInstance(); }
    engine::VirtualClock& clock() { return m_clock; }
    void advance(double seconds) { engine::Director::instance().advance(engine::Duration::seconds(seconds)); }
    // The window takes another shape, as a resized window tells the director.
    void resize(engine::Size frame) {
        engine::Director::instance().setFrameSize(frame);
        m_app.applicationScreenSizeChanged(frame);
    }

    // The list from the home screen's button, with the catalogue made.
    PuzzleList& openList() {
        engine::tapNode(*home().getChildByTag(6));
        PuzzleCatalogue::shared().waitUntilComplete();
        advance(0.2);
        return *PuzzleList::instance();
    }

    bool launched = false;

private:
    std::unique_ptr<engine::Store> m_store = engine::Store::inMemory();
    engine::VirtualClock m_clock;
    std::vector<std::string> m_paths;
    AppDelegate m_app;
};

namespace P = tags::puzzles::play;

inline engine::Node* child(engine::Node* n, int tag) { return n ? n->getChildByTag(tag) : nullptr; }

// Taps a button of the puzzle screen when it is shown and enabled; false otherwise.
inline bool press(PuzzlePlay& play, int tag, int inner = -1) {
    engine::Node* n = play.getChildByTag(tag);
    if (inner >= 0) n = child(n, inner);
    auto* w = dynamic_cast<engine::Widget*>(n);
    if (!w || !w->isVisibleInTree() || !w->isEnabled()) return false;
    engine::tapNode(*w);
    return true;
}

// Taps the card of the player's hand that holds `code`.
inline bool tapCard(PuzzlePlay& play, int code) {
    PuzzleHand* hand = play.hand(0);
    for (int i = 0; i < hand->count(); ++i)
        if (hand->cards()[i] == code) {
            // The middle of the card's uncovered strip: a card's left part is never covered.
            const engine::Node* c = hand->card(i);
            const engine::Rect box = c->getBoundingBox();
            engine::injectTap(hand->convertToWorldSpace({box.origin.x + 20, box.origin.y + box.size.height / 2}));
            return true;
        }
    return false;
}

// Makes the player's move `play` with the screen's gestures and buttons: the cards tapped up
// one by one and the play button, or the pass button.
inline bool move(PuzzlePlay& play, const PokeList& cards) {
    if (play.state() != PuzzlePlay::State::Player) return false;
    if (cards.empty()) return press(play, P::Pass);
    (void)press(play, P::Reselect);
    for (int c : cards)
        if (!tapCard(play, c)) return false;
    return press(play, P::Play);
}

// Lets the computer seats play until the player is to move or the attempt is over.
inline void untilPlayer(Launched& app, PuzzlePlay& play) {
    for (int i = 0; i < 40 && play.state() == PuzzlePlay::State::Computer; ++i) app.advance(0.25);
}

// Plays the hint's line to the end: the hint button, then the play (or pass) button.
inline void playHints(Launched& app, PuzzlePlay& play) {
    for (int turn = 0; turn < 40; ++turn) {
        untilPlayer(app, play);
        if (play.state() != PuzzlePlay::State::Player) return;
        ASSERT_TRUE(press(play, P::Hint));
        if (!press(play, P::Play)) {
            ASSERT_TRUE(press(play, P::Pass)) << "the hint raised no play and gave no pass";
        }
    }
}

}  // namespace puzzletest
