/*
 * Turns a replay into an analysis record, has it analysed on a background thread and draws the
 * resulting chances as a graph. start() builds the record and posts a Pending shared by the node
 * and the worker; poll() later moves the answer out, drops the Pending and draws. The worker's
 * queue has its own mutex, while each Pending has another for its flags and answer. The step shown
 * may change before the answer arrives: it is remembered and applied once the graph exists.
 */
#include "scenes/ReplayAnalysis.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/scene/TextWidgets.h"
#include "rules/AIUtil.h"

using engine::Vec2;

namespace replayanalysis {

// Walks the replay from step 1, since step 0 is the deal, and keeps only plays and passes. With
// three bids and the landlord's choice as steps 1 to 4, the first play is step 5, so stepOf[0] is
// 5.
ForReplay recordOf(const review::ReplayGame& replay) {
    ForReplay f;
    const int landlord = replay.game().landlord();
    if (replay.deck().size() != 54 || landlord < 0) {
        f.why = "the game has no landlord";
        return f;
    }
    std::copy(replay.deck().begin(), replay.deck().end(), f.record.deck);
    f.record.landlord = landlord;
    for (int i = 1; i <= replay.last(); ++i) {
        const review::Step& step = replay.step(i);
        if (step.kind != review::StepKind::Play && step.kind != review::StepKind::Pass) continue;
        PokeList play;
        if (step.kind == review::StepKind::Play)
            for (int code : replay.eventOf(i)->cards) play.push_back(code);
        // A pass goes in as an empty list, which keeps plays and stepOf the same length and index.
        f.record.plays.push_back(play);
        f.stepOf.push_back(i);
    }
    return f;
}

}  // namespace replayanalysis

// ---- The analysis thread -------------------------------------------------------------------------

struct ReplayAnalysis::Pending {
    // Filled in before the job is posted and read by the worker without the mutex, so it must not
    // change after that. Shared ownership keeps the whole job alive for the worker when the node
    // is destroyed first.
    analysis::Record record;
    std::mutex mutex;
    std::condition_variable answered;
    bool abandoned = false;  // under mutex: the replay left, nobody collects the answer
    bool done = false;       // under mutex
    analysis::Analysis answer;
};

namespace {

// One thread for the game's analyses, kept for the whole process so that a replay never waits
// for it; the jobs run in the order asked, an abandoned one not at all. At exit it finishes the
// job it is running (a fraction of a second at most) and drops the rest.
class Worker {
public:
    static Worker& shared() {
        static Worker worker;
        return worker;
    }
    void post(std::shared_ptr<ReplayAnalysis::Pending> job) {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }
    ~Worker() {
        {
            std::lock_guard lock(m_mutex);
            // Set under the mutex, so the worker cannot miss it between testing its wait condition
            // and going to sleep.
            m_stop = true;
            m_jobs.clear();
        }
        m_wake.notify_one();
        if (m_thread.joinable()) m_thread.join();
    }

private:
    Worker() : m_thread([this] { run(); }) {}
    void run() {
        for (;;) {
            std::shared_ptr<ReplayAnalysis::Pending> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
                if (m_stop) return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            {
                std::lock_guard lock(job->mutex);
                // Tested once, before the work begins. A job abandoned later still runs to its
                // end, and its answer goes away with the last owner.
                if (job->abandoned) continue;
            }
            // A new estimator for each job starts from the same seed, so a result does not depend
            // on the games analysed before it. No lock is held during the analysis, so poll() and
            // the node's destructor are not kept waiting by it.
            analysis::PlayoutEstimator estimator(replayanalysis::kSeed, replayanalysis::kDeals);
            analysis::Analysis answer = analysis::analyse(job->record, estimator);
            std::lock_guard lock(job->mutex);
            job->answer = std::move(answer);
            job->done = true;
            job->answered.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<ReplayAnalysis::Pending>> m_jobs;  // under m_mutex
    bool m_stop = false;                                          // under m_mutex
    // Declared last because the thread starts in the constructor's initialiser and uses the
    // members above at once.
    std::thread m_thread;
};

const std::string kPollKey = "replayAnalysisPoll";

// The game's colours: the gold of its labels, a win's green, a blunder's red, a missed win's orange.
constexpr engine::Color3B kGold{255, 226, 150};
constexpr engine::Color4B kPanel{40, 12, 0, 170};
constexpr engine::Color4B kGrid{255, 226, 150, 70};
constexpr engine::Color4B kLine{255, 226, 150, 255};
constexpr engine::Color4B kBlunder{230, 50, 40, 255};
constexpr engine::Color4B kMissed{255, 150, 30, 255};
constexpr engine::Color4B kCursor{255, 255, 255, 150};
constexpr float kPad = 6;
constexpr float kFont = 14;
// The panel from the bottom: the better play's line, the title, the plot.
constexpr float kBetterY = 4;
constexpr float kTitleY = 22;
constexpr float kPlotBottom = 40;
constexpr float kPlotTop = ReplayAnalysis::kHeight - 6;

engine::Ptr<engine::LayerColor> box(engine::Color4B c, float w, float h, Vec2 at) {
    engine::Ptr<engine::LayerColor> b = engine::LayerColor::create(c, w, h);
    b->setPosition(at);
    return b;
}

// A segment `width` thick from a to b.
void segment(engine::Node& into, Vec2 a, Vec2 b, float width, engine::Color4B c) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0) return;
    engine::Ptr<engine::Node> pivot = engine::Node::create();
    pivot->setPosition(a);
    // atan2 gives a counterclockwise angle, hence the minus sign. From (0, 0) to (10, 10) the bar
    // is about 14.1 long and turned by -45.
    pivot->setRotation(-std::atan2(dy, dx) * 180.0f / 3.14159265358979f);  // clockwise degrees
    // Lowered by half the width, so that the line from a to b runs through the middle of the bar.
    pivot->addChild(box(c, length, width, {0, -width / 2}));
    into.addChild(pivot);
}

std::string valueName(int code) {
    static const char* const kNames[] = {"3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A", "2", "小王", "大王"};
    // The table starts at value 3 and has 15 names, so values must lie in 3 to 17: 11 gives "J",
    // 15 gives "2" and 17 the last name.
    return kNames[AIUtil::getPokeValue(code) - 3];
}

// A play's cards by value, highest first, as the table lays them ("2 2 K"); a pass by its word.
std::string cardsText(const PokeList& play) {
    if (play.size() == 0) return "不出";
    std::vector<int> codes(play.begin(), play.end());
    std::sort(codes.begin(), codes.end(), [](int a, int b) { return AIUtil::getPokeValue(a) > AIUtil::getPokeValue(b); });
    std::string s;
    for (int code : codes) s += (s.empty() ? "" : " ") + valueName(code);
    return s;
}

}  // namespace

// ---- The node ------------------------------------------------------------------------------------

engine::Ptr<ReplayAnalysis> ReplayAnalysis::create(const review::ReplayGame& replay) {
    engine::Ptr<ReplayAnalysis> node(new ReplayAnalysis());
    if (!node->init() || !node->start(replay)) return nullptr;
    return node;
}

ReplayAnalysis::~ReplayAnalysis() {
    // Null when the answer was already collected or no job was posted. Otherwise the lock is
    // brief, as the worker holds this mutex only to test the flag or to store the answer.
    if (!m_pending) return;
    std::lock_guard lock(m_pending->mutex);
    m_pending->abandoned = true;
}

bool ReplayAnalysis::start(const review::ReplayGame& replay) {
    setContentSize({kWidth, kHeight});
    // At least 1, because the graph and the cursor divide by it, and a replay holding only the
    // deal has last() equal to 0.
    m_last = std::max(1, replay.last());
    addChild(box(kPanel, kWidth, kHeight, {0, 0}));
    engine::Ptr<engine::Text> status = engine::Text::create("分析中…", "", kFont);
    status->setColor(kGold);
    status->setPosition({kWidth / 2, (kPlotBottom + kPlotTop) / 2});
    m_status = status.get();
    addChild(status);
    engine::Ptr<engine::Text> better = engine::Text::create("", "", kFont);
    better->setColor(kGold);
    better->setAnchorPoint({0, 0});
    better->setPosition({kPad, kBetterY});
    m_better = better.get();
    addChild(better);

    replayanalysis::ForReplay f = replayanalysis::recordOf(replay);
    m_stepOf = f.stepOf;
    if (!f.why.empty()) {
        // A game that cannot be recorded is ready at once with an error: no job is posted and no
        // polling is scheduled.
        m_ready = true;
        m_error = f.why;
        m_status->setString("无法分析：" + m_error);
        return true;
    }
    m_pending = std::make_shared<Pending>();
    m_pending->record = std::move(f.record);
    Worker::shared().post(m_pending);
    schedule(kPollKey, 0, [this](float) { poll(); });
    return true;
}

void ReplayAnalysis::poll() {
    // Makes repeated calls harmless: once the answer is taken, or when there was no job, nothing
    // is drawn a second time.
    if (m_ready || !m_pending) return;
    {
        std::lock_guard lock(m_pending->mutex);
        if (!m_pending->done) return;
        m_result = std::move(m_pending->answer);
    }
    m_pending.reset();
    unschedule(kPollKey);
    m_ready = true;
    m_error = m_result.error;
    drawGraph();
    // Applies the step chosen while the analysis was running, now that the cursor and the marks
    // exist.
    showStep(m_step);
}

void ReplayAnalysis::waitReady() {
    if (m_pending) {
        std::unique_lock lock(m_pending->mutex);
        // Returns at once if the answer is already stored. The lock ends with this block, which it
        // must, because poll() locks the same mutex.
        m_pending->answered.wait(lock, [this] { return m_pending->done; });
    }
    poll();
}

void ReplayAnalysis::drawGraph() {
    if (!m_error.empty()) {
        m_status->setString("无法分析：" + m_error);
        return;
    }
    const float left = kPad;
    const float bottom = kPlotBottom;
    const float w = kWidth - 2 * kPad;
    const float h = kPlotTop - kPlotBottom;
    // The text that said the analysis was running moves from the middle of the panel to become the
    // graph's title.
    m_status->setAnchorPoint({0, 0});
    m_status->setPosition({left, kTitleY});
    m_status->setString("胜率 · " + std::string(m_result.estimator == "hard-playouts" ? "模拟估算" : m_result.estimator) +
                        " · 残局精算");
    m_status->setFontSize(kFont - 2);
    // The frame of the plot: its floor, its ceiling and the even line.
    addChild(box(kGrid, w, 1, {left, bottom}));
    addChild(box(kGrid, w, 1, {left, bottom + h / 2}));
    addChild(box(kGrid, w, 1, {left, bottom + h}));
    m_points.clear();
    for (const analysis::Step& s : m_result.steps) {
        Point p;
        // s.at indexes the recorded plays, and stepOf turns it into a replay step; an index past
        // the last play falls on the replay's final step.
        p.step = s.at < m_stepOf.size() ? m_stepOf[s.at] : m_last;
        p.chance = s.chance;
        p.mark = s.mark;
        // The plot is 258 wide and 50 high, starting at (6, 40). Step 30 of 60 with a chance of
        // 0.5 lands at (135, 65).
        p.at = {left + w * static_cast<float>(p.step) / static_cast<float>(m_last),
                bottom + h * static_cast<float>(std::clamp(s.chance, 0.0, 1.0))};
        // One point for each result step, in the same order: betterLine() relies on this to use
        // one index for both lists.
        m_points.push_back(p);
    }
    for (size_t i = 1; i < m_points.size(); ++i) segment(*this, m_points[i - 1].at, m_points[i].at, 2, kLine);
    for (const Point& p : m_points) {
        const bool marked = p.mark != analysis::Mark::None;
        // Half the side of the dot's square: 10 by 10 for a marked decision, which also gets a
        // vertical bar, and 4 by 4 for a plain one.
        const float r = marked ? 5 : 2;
        if (marked) addChild(box(p.mark == analysis::Mark::Blunder ? kBlunder : kMissed, 2, h, {p.at.x - 1, bottom}));
        addChild(box(marked ? (p.mark == analysis::Mark::Blunder ? kBlunder : kMissed) : kLine, 2 * r, 2 * r,
                     {p.at.x - r, p.at.y - r}));
    }
    engine::Ptr<engine::LayerColor> cursor = box(kCursor, 1, h, {left, bottom});
    m_cursor = cursor.get();
    addChild(cursor);
}

void ReplayAnalysis::drawCursor() {
    // There is no cursor until the graph is drawn, and none at all after a failed analysis.
    if (!m_cursor) return;
    const float w = kWidth - 2 * kPad;
    // The same mapping from step to x as the points use, so the cursor passes through the dot of
    // the step shown. Steps beyond the last stay at the right edge.
    m_cursor->setPositionX(kPad + w * static_cast<float>(std::min(m_step, m_last)) / static_cast<float>(m_last));
}

std::string ReplayAnalysis::betterLine() const {
    if (!m_ready || !m_error.empty()) return {};
    for (size_t i = 0; i < m_points.size(); ++i) {
        if (m_points[i].step != m_step || m_points[i].mark == analysis::Mark::None) continue;
        const analysis::Step& s = m_result.steps[i];
        return std::string(s.mark == analysis::Mark::Blunder ? "失误" : "错失胜局") + "：" + cardsText(s.play) +
               "　胜着：" + cardsText(s.better);
    }
    return {};
}

void ReplayAnalysis::showStep(int step) {
    m_step = step;
    drawCursor();
    if (m_better) m_better->setString(betterLine());
}

