// The analysis drawn over a replay: a game with a known blunder is marked at that play with a
// play that kept the win, the graph's points are the analysis's own estimates, a game that
// cannot be analysed says so, and a replay that leaves while its analysis runs neither waits
// nor breaks the next one.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <string>

#include "ai/analysis/Analysis.h"
#include "scenes/ReplayAnalysis.h"
#include "scenes/ReplayView.h"
#include "tests/scenes/review/BlunderGame.h"
#include "tests/scenes/review/ReviewFixture.h"

namespace reviewtest {
namespace {

class ReplayAnalysisTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.launch({1024, 768}));
        game.advance(1);
    }
    Game game;
};

TEST_F(ReplayAnalysisTest, ABlunderIsMarkedAtItsPlayAndThePointsAreTheEstimates) {
    const std::optional<BlunderGame> b = blunderGame(1, 30);
    ASSERT_TRUE(b);
    std::string why;
    ReplayView* view = ReplayView::open(b->game, &why);
    ASSERT_NE(view, nullptr) << why;
    ReplayAnalysis* graph = view->analysis();
    ASSERT_NE(graph, nullptr);
    graph->waitReady();
    ASSERT_TRUE(graph->ready());
    ASSERT_FALSE(graph->failed()) << graph->error();

    // The same record, analysed here with the replay's estimate.
    const replayanalysis::ForReplay f = replayanalysis::recordOf(view->replay());
    ASSERT_EQ(f.record.plays.size(), b->record.plays.size());
    analysis::PlayoutEstimator estimator(replayanalysis::kSeed, replayanalysis::kDeals);
    const analysis::Analysis expected = analysis::analyse(f.record, estimator);
    ASSERT_EQ(expected.error, "");
    ASSERT_EQ(graph->points().size(), expected.steps.size());
    ASSERT_GE(graph->points().size(), 3u);

    // Each point at the replay step of its decision, at the height of its chance, left to right.
    const ReplayAnalysis::Point* low = nullptr;
    const ReplayAnalysis::Point* high = nullptr;
    for (size_t i = 0; i < expected.steps.size(); ++i) {
        const ReplayAnalysis::Point& p = graph->points()[i];
        EXPECT_EQ(p.chance, expected.steps[i].chance);
        EXPECT_EQ(p.mark, expected.steps[i].mark);
        const review::Step& step = view->replay().step(p.step);
        EXPECT_EQ(step.seat, 0);
        EXPECT_EQ(step.event, view->replay().step(f.stepOf[expected.steps[i].at]).event);
        if (i > 0) {
            EXPECT_GT(p.at.x, graph->points()[i - 1].at.x);
        }
        if (!low || p.chance < low->chance) low = &p;
        if (!high || p.chance > high->chance) high = &p;
    }
    ASSERT_LT(low->chance, high->chance);
    for (const ReplayAnalysis::Point& p : graph->points()) {
        const double y = low->at.y + (high->at.y - low->at.y) * (p.chance - low->chance) / (high->chance - low->chance);
        EXPECT_NEAR(p.at.y, y, 0.01);
        EXPECT_GE(p.at.y, 0);
        EXPECT_LE(p.at.y, ReplayAnalysis::kHeight);
    }

    // The one mark is the blunder, and at its step the line names the better play.
    const int blunderStep = f.stepOf[b->blunder];
    int marks = 0;
    for (const ReplayAnalysis::Point& p : graph->points()) {
        if (p.mark == analysis::Mark::None) continue;
        ++marks;
        EXPECT_EQ(p.mark, analysis::Mark::Blunder);
        EXPECT_EQ(p.step, blunderStep);
    }
    EXPECT_EQ(marks, 1);
    view->goTo(blunderStep);
    const std::string line = graph->betterLine();
    EXPECT_NE(line.find("失误"), std::string::npos) << line;
    EXPECT_NE(line.find("胜着"), std::string::npos) << line;
    view->goTo(blunderStep - 1);
    EXPECT_EQ(graph->betterLine(), "");
    view->leave();
}

TEST_F(ReplayAnalysisTest, AGameWithNoLandlordSaysItCannotBeAnalysed) {
    std::optional<BlunderGame> b = blunderGame(1, 30);
    ASSERT_TRUE(b);
    review::Game g = b->game;
    g.events.resize(3);  // the deal and the start of the bidding only
    ReplayView* view = ReplayView::open(g, nullptr);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->analysis(), nullptr);
    view->analysis()->waitReady();
    EXPECT_TRUE(view->analysis()->failed());
    EXPECT_TRUE(view->analysis()->points().empty());
    view->leave();
}

TEST_F(ReplayAnalysisTest, LeavingWhileTheAnalysisRunsNeitherWaitsNorBreaksTheNext) {
    std::optional<BlunderGame> b = blunderGame(1, 30);
    ASSERT_TRUE(b);
    // Replays opened and left at once, some before their analysis started, some during it.
    for (int i = 0; i < 8; ++i) {
        ReplayView* view = ReplayView::open(b->game, nullptr);
        ASSERT_NE(view, nullptr);
        ASSERT_FALSE(view->analysis()->ready());
        if (i % 2) game.advance(0.02);
        view->leave();
        game.advance(0.02);
        EXPECT_EQ(ReplayView::current(), nullptr);
    }
    // The worker goes on: the next replay's analysis comes in, by the frames alone.
    ReplayView* view = ReplayView::open(b->game, nullptr);
    ASSERT_NE(view, nullptr);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!view->analysis()->ready() && std::chrono::steady_clock::now() < limit) {
        game.advance(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(view->analysis()->ready());
    EXPECT_FALSE(view->analysis()->points().empty());
    view->leave();
}

}  // namespace
}  // namespace reviewtest
