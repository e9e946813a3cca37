/*
 * Gives the puzzle screens their shared pieces: atlas loading, buttons, texts, a picture that
 * fills the window, input capture and the two-star display. loadAtlases() has to run before the
 * helpers that look frames up by name, because button() quietly falls back to the normal picture
 * when a variant is not in the cache. Apart from that cache, the helpers keep no state of their
 * own; they work on the nodes they are given or return new ones to the caller.
 */
#include "scenes/PuzzleWidgets.h"

#include <memory>

#include "engine/input/EventDispatcher.h"
#include "engine/input/Events.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextWidgets.h"
#include "engine/scene/Widget.h"
#include "scenes/GameIndex.h"
#include "scenes/StoreNotice.h"

namespace puzzleui {

void loadAtlases() {
    // An atlas loaded again replaces its frames, and the table keeps pointers to its card
    // faces: only an atlas not loaded yet (known by one of its frames) is loaded.
    auto& frames = engine::SpriteFrameCache::instance();
    // The frame beside an atlas must be one it defines, or the lookup would miss on every call and
    // load the atlas again.
    const struct {
        const char* atlas;
        const char* frame;
    } atlases[] = {{GameIndex::kButtonAtlas, "btn_puzzles.png"},
                   {GameIndex::kSpriteAtlas, "spr_puzzle_star_on.png"},
                   {"cardList.plist", "poke0.png"}};
    for (const auto& a : atlases)
        if (!frames.getSpriteFrameByName(a.frame)) (void)frames.addSpriteFramesWithFile(a.atlas);
}

engine::Ptr<engine::Button> button(const std::string& frame, engine::Size fallback, std::function<void()> onClick) {
    // The pressed and greyed pictures beside it ("btn_pass_p.png", "btn_pass_d.png") where the
    // atlas has them.
    auto state = [&frame](const char* suffix) {
        // The suffix goes before the extension; a name without a dot gets it at the end, since
        // substr with npos takes the whole string.
        const size_t dot = frame.rfind('.');
        const std::string name = frame.substr(0, dot) + suffix + (dot == std::string::npos ? "" : frame.substr(dot));
        return engine::SpriteFrameCache::instance().getSpriteFrameByName(name) ? name : frame;
    };
    engine::Ptr<engine::Button> b = engine::Button::create(frame, state("_p"), state("_d"), engine::TextureType::Frame);
    const engine::Size size = b->getContentSize();
    if (size.width <= 0 || size.height <= 0) b->setContentSize(fallback);
    if (onClick) b->addClickEventListener([fn = std::move(onClick)](engine::Widget*) { fn(); });
    return b;
}

engine::Ptr<engine::Text> text(const std::string& s, float size, engine::Color3B colour) {
    engine::Ptr<engine::Text> t = engine::Text::create(s, "", size);
    t->setColor(colour);
    return t;
}

// Takes the larger of the two ratios, so no edge stays bare and the excess is cut off. A 1280 by
// 720 picture in a 1024 by 768 window has ratios 0.8 and 1.067; it is scaled by 1.067 to about
// 1365 by 768.
void cover(engine::Sprite& picture, engine::Size win) {
    picture.setPosition(win.width / 2, win.height / 2);
    const engine::Size s = picture.getContentSize();
    if (s.width > 0 && s.height > 0) {
        const float sx = win.width / s.width, sy = win.height / s.height;
        picture.setScale(sx > sy ? sx : sy);
    }
}

// Claims every touch that reaches the screen and swallows keys, so the layers behind do not react.
void takeScreen(engine::Node& screen, std::function<void(engine::KeyCode)> onKey) {
    engine::EventDispatcher& events = engine::Director::instance().getEventDispatcher();
    auto keys = std::make_unique<engine::KeyboardListener>();
    keys->setSwallowKeys(true);
    keys->onKeyReleased = std::move(onKey);
    events.addKeyboardListener(std::move(keys), &screen);
    auto touches = std::make_unique<engine::TouchListener>();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](engine::Touch&) { return true; };
    events.addTouchListener(std::move(touches), &screen);
    StoreNotice::attachTo(screen, 100);
}

// Lights stars from the left: 1 lights only the first, 0 none. Null sprites are skipped.
void showStars(engine::Sprite* const (&sprites)[2], int stars, bool big) {
    for (int i = 0; i < 2; ++i) {
        if (!sprites[i]) continue;
        const bool lit = i < stars;
        (void)sprites[i]->setSpriteFrame(big ? (lit ? "spr_puzzle_star_big_on.png" : "spr_puzzle_star_big_off.png")
                                             : (lit ? "spr_puzzle_star_on.png" : "spr_puzzle_star_off.png"));
    }
}

}  // namespace puzzleui
