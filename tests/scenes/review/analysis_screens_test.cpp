// The analysed replay drawn off screen by the desktop renderer with the generated pictures, on
// a wide and a narrow window: the graph clear of every card and control at every step, and a
// screenshot at the blunder, written to <build>/screenshots/review/.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/backends/sdl2/SdlPlatform.h"
#include "engine/backends/sdl2/SdlText.h"
#include "scenes/CardSprite.h"
#include "scenes/GameMainSceneTags.h"
#include "scenes/ReplayAnalysis.h"
#include "scenes/ReplayView.h"
#include "tests/scenes/review/BlunderGame.h"
#include "tests/scenes/review/ReviewFixture.h"
#include "tests/scenes/table/TableFixture.h"

namespace reviewtest {
namespace {

// The source folder, or the working directory when the variable is unset. The null check comes
// first because a std::string must not be built from a null pointer.
std::string source() {
    const char* src = std::getenv("DDZ_SOURCE_DIR");
    return src ? src : ".";
}

class AnalysisScreens : public testing::TestWithParam<engine::Size> {};

TEST_P(AnalysisScreens, TheGraphStaysClearOfTheCardsAndControlsAndIsDrawn) {
    const engine::Size frame = GetParam();
    // Paths given here replace the fixture's defaults, so the source folders are listed again
    // after the build's own.
    Game game({DDZ_BUILD_DIR, std::string(DDZ_BUILD_DIR) + "/res", source(), source() + "/res"});
    std::string why;
    std::unique_ptr<engine::SdlPlatform> platform =
        engine::SdlPlatform::openOffscreen(static_cast<int>(frame.width), static_cast<int>(frame.height), &why);
    ASSERT_TRUE(platform) << why;
    platform->fonts().setDefaultFont(engine::findDefaultCjkFont());
    const std::string folder = std::string(DDZ_BUILD_DIR) + "/screenshots/review";
    std::filesystem::create_directories(folder);
    const std::string name = std::to_string(static_cast<int>(frame.width)) + "x" + std::to_string(static_cast<int>(frame.height));
    ASSERT_TRUE(game.launch(platform->frameSize()));
    game.advance(1);

    // Tries seeds 1 to 60. With a reach of 30, the normal players lay the first 24 or more of the
    // 54 cards before the solver takes over.
    const std::optional<BlunderGame> b = blunderGame(1, 30);
    ASSERT_TRUE(b);
    ReplayView* view = ReplayView::open(b->game, &why);
    ASSERT_NE(view, nullptr) << why;
    ReplayAnalysis* graph = view->analysis();
    // The analysis has to finish before its failure flag and its layout mean anything.
    graph->waitReady();
    ASSERT_FALSE(graph->failed()) << graph->error();

    // The blunder is an index into the plays, while the replay also steps through what comes
    // before them: keptGame writes five events ahead of the first play. stepOf turns one count
    // into the other.
    const int blunderStep = replayanalysis::recordOf(view->replay()).stepOf[b->blunder];
    engine::Director& d = engine::Director::instance();
    const engine::Size win = d.getWinSize();
    // The last step is included, so the graph is also checked against the table as the game ends.
    for (int k = 0; k <= view->replay().last(); ++k) {
        view->goTo(k);
        const engine::Rect box = scenetest::worldBox(graph);
        EXPECT_GE(box.origin.x, 0);
        EXPECT_GE(box.origin.y, 0);
        EXPECT_LE(box.origin.x + box.size.width, win.width);
        EXPECT_LE(box.origin.y + box.size.height, win.height);
        // Collected afresh at each step, since the cards on the table change with goTo.
        std::vector<engine::Node*> others;
        for (int s = 0; s < 3; ++s) {
            // Only the visible cards count, not the areas holding them, whose own boxes say
            // nothing about where cards lie.
            for (int area : {tags::table::handArea(s), tags::table::playArea(s)})
                if (engine::Node* a = view->getNodeByCSB(area))
                    for (const auto& child : a->getChildren())
                        if (dynamic_cast<CardSprite*>(child.get()) && child->isVisible()) others.push_back(child.get());
            others.push_back(view->getNodeByCSB(tags::table::head(s)));
        }
        others.push_back(view->getNodeByCSB(tags::table::TopBar, tags::table::TopBarStrip));
        others.push_back(view->getNodeByCSB(tags::table::TopBar, tags::table::HelpLine));
        for (int j = 0; j < 3; ++j) others.push_back(view->getNodeByCSB(tags::table::TopBar, tags::table::BottomSmall0 + j));
        // Walks the control tags as one unbroken range from back to leave; a tag without a node is
        // skipped by the null check below.
        for (int tag = ReplayView::kTagBack; tag <= ReplayView::kTagLeave; ++tag)
            others.push_back(view->getNodeByCSB(ReplayView::kTagControls, tag));
        for (engine::Node* n : others)
            if (n && n->isVisible()) {
                EXPECT_FALSE(scenetest::overlap(box, scenetest::worldBox(n))) << "step " << k << ": the graph over node " << n->getTag();
            }
    }

    // The loop ended on the last step, so the view goes back to the blunder for the picture.
    view->goTo(blunderStep);
    game.advance(0.3);
    d.setRenderer(&platform->renderer());
    // Drawn twice because a scaled picture uses its prescaled copy only from the second frame on.
    d.drawScene();
    d.drawScene();
    // The platform is declared after the game and so destroyed before it; the director must not
    // keep a renderer that is gone.
    d.setRenderer(nullptr);
    EXPECT_TRUE(platform->screenshot(folder + "/replay-analysis-" + name + ".png", &why)) << why;
    view->leave();
}

INSTANTIATE_TEST_SUITE_P(Windows, AnalysisScreens, testing::Values(engine::Size{1624, 750}, engine::Size{1024, 768}),
                         [](const auto& shape) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the sizes are cast to whole numbers: 1624x750, without a
                             // decimal point.
                             return std::to_string(static_cast<int>(shape.param.width)) + "x" +
                                    std::to_string(static_cast<int>(shape.param.height));
                         });

}  // namespace
}  // namespace reviewtest
