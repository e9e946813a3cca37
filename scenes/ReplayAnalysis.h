#pragma once
// ReplayAnalysis: the review of the player's decisions in a replay (ai/analysis/Analysis.h),
// drawn over the replay's table. When the replay opens, the game is analysed on a worker thread;
// once the answer is in, a small graph across the game shows the player's side's chance to win
// after each of the player's plays and passes (the estimate before the solver's reach, 0 or 1
// after it), with a red mark where a won game was thrown away (a blunder) and an orange one
// where a win handed over by an opponent was given back (a missed win). At a marked step a
// line under the graph names the play that would have kept the win.
//
// The graph lies in the band between the top bar and the left computer seat's hand, right of
// its head: clear of every card and control on any window shape (the replay places it again
// when the window changes, place()).
//
// The analysis never stalls the replay: the view only polls for the answer, once a frame. The
// game has one analysis thread for the whole process; a replay that leaves before its answer
// is in drops it (a job not started is skipped), so leaving never waits.

#include <memory>
#include <string>
#include <vector>

#include "ai/analysis/Analysis.h"
#include "engine/scene/Scene.h"
#include "scenes/ReplayGame.h"

namespace engine {
class Text;
}

namespace replayanalysis {

// The record of a replay's game for the analysis, and for each of its plays the replay step
// that shows it. Empty `why` when the record could be made; else the reason (no landlord).
struct ForReplay {
    analysis::Record record;
    std::vector<int> stepOf;  // record.plays[k] is shown at replay step stepOf[k]
    std::string why;
};
[[nodiscard]] ForReplay recordOf(const review::ReplayGame& replay);

// The estimate behind the chances before the solver's reach: the hard player's playouts, with
// a fixed seed so that a game always shows the same graph.
inline constexpr int kDeals = 200;
inline constexpr uint64_t kSeed = 0;

}  // namespace replayanalysis

class ReplayAnalysis final : public engine::Node {
public:
    static constexpr int kTag = 20100;  // a child of the replay view
    // The graph's size in design pixels.
    static constexpr float kWidth = 270;
    static constexpr float kHeight = 96;

    // One point of the graph, as drawn.
    struct Point {
        int step = 0;           // the replay step that shows the decision
        double chance = 0;      // the analysis's chance after it
        analysis::Mark mark = analysis::Mark::None;
        engine::Vec2 at;        // where its dot is drawn, in the graph's own space
    };

    // Starts the analysis of `replay` (which the caller keeps while the node lives).
    static engine::Ptr<ReplayAnalysis> create(const review::ReplayGame& replay);

    // The answer is in and drawn (also when the game could not be analysed: failed()).
    bool ready() const { return m_ready; }
    bool failed() const { return m_ready && !m_error.empty(); }
    const std::string& error() const { return m_error; }
    const analysis::Analysis& result() const { return m_result; }
    const std::vector<Point>& points() const { return m_points; }
    // The line under the graph at the step shown (the better play at a marked step), or empty.
    std::string betterLine() const;

    // The replay shows `step`: the cursor moves to it, and the better play shows at a mark.
    void showStep(int step);

    // Polls for the answer; the view's frames call it through the scheduler.
    void poll();
    // Waits for the answer and draws it (for scripts and tests, which step the frames
    // themselves); the replay's own frames never wait.
    void waitReady();

    ReplayAnalysis() = default;
    struct Pending;

protected:
    ~ReplayAnalysis() override;

private:
    bool start(const review::ReplayGame& replay);
    void drawGraph();
    void drawCursor();

    std::shared_ptr<Pending> m_pending;
    std::vector<int> m_stepOf;
    int m_last = 1;
    int m_step = 0;
    bool m_ready = false;
    std::string m_error;
    analysis::Analysis m_result;
    std::vector<Point> m_points;
    engine::Node* m_cursor = nullptr;
    engine::Text* m_status = nullptr;
    engine::Text* m_better = nullptr;
};
