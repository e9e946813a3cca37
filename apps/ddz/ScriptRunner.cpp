/*
 * Carries out the lines of a parsed script against the running game, in one of two ways: headless,
 * advance() steps the director's clock between lines, while in a window windowedFrame() does as
 * much as it can in a frame and picks up there in the next. Both keep their place in m_next, stop
 * on m_status or m_quit, and hand the lines that take no time to perform(). A line that opens
 * something slow leaves a check in m_gate, which must be settled before the following line runs.
 * Event counts and autoplay come from the Session, which has to be attached to the live table for
 * them to work.
 */
#include "apps/ddz/ScriptRunner.h"

#include <cstdio>

#include "apps/ddz/Session.h"
#include "apps/ddz/StopSignal.h"
#include "engine/scene/Platform.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchInjector.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/core/Files.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Widget.h"
#include "scenes/GameIndex.h"
#include "scenes/GameMain.h"
#include "scenes/PuzzleCatalogue.h"
#include "scenes/PuzzleList.h"
#include "scenes/PuzzlePlay.h"
#include "scenes/ReplayAnalysis.h"
#include "scenes/ReplayView.h"
#include "scenes/ReviewDialog.h"
#include "scenes/TableRunner.h"

namespace {

engine::Director& director() { return engine::Director::instance(); }

// Takes one child step per tag: {3, 7} is the child tagged 3 of `from`, then the child tagged 7 of
// that one. A tag without a child gives null, and an empty path gives `from` itself.
engine::Node* follow(engine::Node* from, const std::vector<int>& path) {
    engine::Node* n = from;
    for (int tag : path) {
        if (!n) return nullptr;
        n = n->getChildByTag(tag);
    }
    return n;
}

// Screens and dialogs: the layers of the running scene, front-most first.
void collectLayers(engine::Node* node, std::vector<engine::Node*>& out) {
    // Nodes are appended from back to front: the children with a negative z-order, then the node
    // itself, then the rest. With children at -1, 0 and 2 the node lands between -1 and 0. The
    // first loop stops at the first child that is not negative, so it relies on children sorted by
    // z-order. findTapTarget() walks the result from its end to meet the front layer first.
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collectLayers(children[i].get(), out);
    if (dynamic_cast<engine::Layer*>(node)) out.push_back(node);
    for (; i < children.size(); ++i) collectLayers(children[i].get(), out);
}

// The release follows at once, so the key is not left held down for later lines.
void pressKey(engine::KeyCode k) {
    director().getEventDispatcher().keyPressed(k);
    director().getEventDispatcher().keyReleased(k);
}

// `review ...`: the recent games dialog, and a kept game replayed or dealt again. Empty when
// done, else why not.
std::string reviewLine(const script::Line& line) {
    ReviewDialog* dialog = ReviewDialog::current();
    // Script counts start at 1 and the dialog's at 0, so `page 1` shows page 0. For a bare
    // `review` the count is not used.
    const int index = line.count - 1;  // 0 the newest
    std::string why;
    if (line.word.empty()) {
        if (dialog) return "the recent games are open already";
        return ReviewDialog::open() ? std::string() : "the recent games cannot be opened now (another dialog is open)";
    }
    if (line.word == "page") {
        if (!dialog) return "the recent games are not open";
        if (line.count > dialog->pages()) return "there are " + std::to_string(dialog->pages()) + " pages";
        dialog->showPage(index);
        return {};
    }
    if (line.word == "open") {
        // An open dialog replays from its own list; without one the kept game is fetched and
        // replayed directly. The && keeps `game` from being used unless keptGame() filled it, and
        // both calls get `why`, so whichever fails can give the reason.
        if (dialog) return dialog->replay(index, &why) ? std::string() : why;
        review::Game game;
        return ReviewDialog::keptGame(index, game, &why) && ReviewDialog::replayGame(game, -1, &why) ? std::string() : why;
    }
    // What is left after the bare form, `page` and `open` is `again`, which deals the game anew,
    // with the same split between an open dialog and none.
    if (dialog) return dialog->playAgain(index, &why) ? std::string() : why;
    review::Game game;
    return ReviewDialog::keptGame(index, game, &why) && ReviewDialog::dealGame(game, &why) ? std::string() : why;
}

// `replay ...`: the controls of the replay on the screen.
std::string replayLine(const script::Line& line) {
    ReplayView* view = ReplayView::current();
    if (!view) return "no replay is shown";
    const std::string& w = line.word;
    // This is the number of the last step, not a count of steps: with last 40, `goto 40` is
    // accepted, `goto 41` is refused, and `next` at step 40 fails the line.
    const int last = view->replay().last();
    if (w == "next") {
        if (view->step() >= last) return "the replay is at its end";
        view->next();
    } else if (w == "back") {
        if (view->step() <= 0) return "the replay is at its start";
        view->back();
    } else if (w == "goto") {
        if (line.count > last) return "the replay has steps 0 to " + std::to_string(last);
        view->goTo(line.count);
    } else if (w == "play") {
        view->play();
    } else if (w == "pause") {
        view->pause();
    } else if (w == "end") {
        view->toEnd();
    } else if (w == "leave") {
        view->leave();
    } else {
        // The remaining word plays the game again. `analysis` does not get here, because perform()
        // passes it to awaitAnalysis() first.
        view->playAgain();
    }
    return {};
}

// `table FILE`: what the table holds now, as one JSON line.
std::string tableLine(const TableGame& table) {
    const TableState& t = table.state();
    // A size above 1 means that something already follows the bracket, so a comma is due: cards 5
    // and 9 give [5,9], and an empty range gives [].
    auto cards = [](auto begin, auto end) {
        std::string out = "[";
        for (auto c = begin; c != end; ++c) out += (out.size() > 1 ? "," : "") + std::to_string(*c);
        return out + "]";
    };
    // The state goes out as the number of its enum value, so reordering that enum changes what
    // readers of the file see.
    std::string out = "{\"waiting\":" + std::string(t.m_bReadyShown ? "true" : "false") +
                      ",\"state\":" + std::to_string(static_cast<int>(t.m_nGameState)) +
                      ",\"turn\":" + std::to_string(t.m_nCurrentPerson) + ",\"landlord\":" + std::to_string(t.m_nBoss) +
                      ",\"base\":" + std::to_string(t.m_nBaseScore) + ",\"multiple\":" + std::to_string(t.m_nMultiple) +
                      ",\"bombs\":" + std::to_string(t.m_nBombCount) +
                      ",\"bottom\":" + cards(t.m_nTopThreeCards, t.m_nTopThreeCards + 3) + ",\"hands\":[";
    for (int s = 0; s < 3; ++s) out += (s ? "," : "") + cards(t.m_vPersonPokes[s].begin(), t.m_vPersonPokes[s].end());
    out += "],\"onTable\":[";
    for (int s = 0; s < 3; ++s)
        out += (s ? "," : "") + cards(t.m_person[s].card.pokes.begin(), t.m_person[s].card.pokes.end());
    // With no play to beat the pointer is null and -1 is written, which cannot be mistaken for one
    // of the seats 0 to 2.
    out += "],\"toBeat\":" + std::to_string(t.m_cCurrentCard ? t.m_cCurrentCard->personID : -1) + "}\n";
    return out;
}

}  // namespace

// The session and the platform are held by reference and must outlive the runner; `watch` may be
// null, and then resources are not checked. m_lines must not change during a run, since a puzzle's
// gate keeps a reference to its line.
ScriptRunner::ScriptRunner(std::vector<script::Line> lines, Session& session, engine::Platform& platform,
                           ResourceWatch* watch)
    : m_lines(std::move(lines)), m_session(session), m_platform(platform), m_watch(watch) {}

// The target exists only after startWindowed(); in a headless run the pointer is still null and
// the delete does nothing.
ScriptRunner::~ScriptRunner() { delete m_frameTarget; }

// `why` may be null here. It is written only when null is returned.
engine::Node* ScriptRunner::findTapTarget(const std::vector<int>& path, std::string* why) {
    engine::Scene* scene = director().getRunningScene();
    if (!scene || path.empty()) {
        if (why) *why = "no screen is shown";
        return nullptr;
    }
    std::vector<engine::Node*> layers;
    collectLayers(scene, layers);
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        engine::Node* layer = *it;
        // Only hidden layers are passed over. A hidden node inside a shown layer is still
        // returned, so that perform() can say it is hidden instead of not found.
        if (!layer->isVisibleInTree()) continue;
        // First as the screen's getNodeByCSB looks it up, from its layout root (child 0)...
        if (engine::Node* root = layer->getChildByTag(0))
            if (engine::Node* n = follow(root, path)) return n;
        // ... then among the screen layer's own children.
        if (engine::Node* n = follow(layer, path)) return n;
    }
    if (why) *why = "no shown screen or dialog has a node at that tag path";
    return nullptr;
}

// The result is false in every case, so that callers can write `return fail(...)`. Setting
// m_status is what ends the run: both runners test it before they take another line.
bool ScriptRunner::fail(const script::Line& line, const std::string& why) {
    std::fprintf(stderr, "ddz: script line %d: %s: %s\n", line.number, line.text.c_str(), why.c_str());
    m_status = 1;
    return false;
}

// The log is looked at first, so a failed log gives status 1 even when a stop signal is pending
// too. A signal alone leaves m_status as it was.
bool ScriptRunner::stopRequested() {
    if (m_session.logFailed()) {
        m_status = 1;
        return true;
    }
    return stopsignal::pending() != 0;
}

// With no watch there is nothing to check and the run goes on.
bool ScriptRunner::checkResources() {
    if (!m_watch || !m_watch->failed()) return true;
    m_watch->report();
    m_status = 1;
    return false;
}

// True means that the action was carried out, though what it opened may still be loading behind
// m_gate. On false, fail() has already printed the reason and set the status.
bool ScriptRunner::perform(const script::Line& line) {
    using script::Op;
    engine::EventDispatcher& input = director().getEventDispatcher();
    switch (line.op) {
        case Op::Click:
            // Both touches are sent within one call, with no frame between them. A drag is written
            // as separate press, move and release lines.
            input.touchBegan(line.point);
            input.touchEnded(line.point);
            return true;
        case Op::Press: input.touchBegan(line.point); return true;
        case Op::Move: input.touchMoved(line.point); return true;
        case Op::Release: input.touchEnded(line.point); return true;
        case Op::Tap: {
            std::string why;
            engine::Node* n = findTapTarget(line.path, &why);
            if (!n) return fail(line, why);
            // findTapTarget() has checked only that the layer is shown, so the node's own
            // visibility is tested here. Without these two tests a tap on a hidden node or a
            // disabled button would not be reported as a script error.
            if (!n->isVisibleInTree()) return fail(line, "the node is hidden");
            if (auto* w = dynamic_cast<engine::Widget*>(n); w && !w->isEnabled())
                return fail(line, "the button is disabled");
            engine::tapNode(*n);
            return true;
        }
        case Op::Key: {
            const std::string& k = line.word;
            // Fullscreen and screenshot are the platform's keys and bypass the event dispatcher. A
            // name of one character is looked up by that character, and any other name is sent as
            // Unknown.
            if (k == "back") pressKey(engine::KeyCode::Back);
            else if (k == "backspace") pressKey(engine::KeyCode::Backspace);
            else if (k == "space") pressKey(engine::KeyCode::Space);
            else if (k == "return") pressKey(engine::KeyCode::Enter);
            else if (k == "f11") m_platform.platformKey(engine::PlatformKey::ToggleFullscreen);
            else if (k == "f12") m_platform.platformKey(engine::PlatformKey::Screenshot);
            else pressKey(k.size() == 1 ? engine::keyForChar(k[0]) : engine::KeyCode::Unknown);
            return true;
        }
        case Op::Screenshot: {
            std::string why;
            if (!m_platform.screenshot(line.word, &why)) return fail(line, "cannot write the screenshot: " + why);
            return true;
        }
        case Op::Table: {
            const GameMain* table = GameMain::getInstance();
            if (!table) return fail(line, "there is no table");
            std::string why;
            if (!engine::writeWholeFile(line.word, tableLine(*table), why)) return fail(line, "cannot write " + line.word + ": " + why);
            return true;
        }
        case Op::Autoplay:
            m_session.setAutoplay(line.on);
            return true;
        case Op::Puzzles: return openPuzzles(line);
        case Op::Puzzle: return openPuzzle(line);
        case Op::Quit:
            // The flag stops the lines in both runners, and end() stops the director's own loop.
            m_quit = true;
            director().end();
            return true;
        case Op::Review:
            if (std::string why = reviewLine(line); !why.empty()) return fail(line, why);
            return true;
        case Op::Replay:
            // This word is kept apart from the other replay controls because it has to wait, which
            // it does through m_gate; the others finish at once.
            if (line.word == "analysis") return awaitAnalysis(line);
            if (std::string why = replayLine(line); !why.empty()) return fail(line, why);
            return true;
        case Op::Wait:
        case Op::Until: return true;  // timed: the runners handle them
    }
    return true;
}

// The next line waits until the shown replay's analysis is in and drawn.
bool ScriptRunner::awaitAnalysis(const script::Line& line) {
    ReplayView* view = ReplayView::current();
    if (!view) return fail(line, "no replay is shown");
    if (!view->analysis()) return fail(line, "the replay has no analysis");
    // The view is looked up afresh on each call, as it may have been closed between two frames; a
    // kept pointer could be stale. Headless the gate is called just once and its result is
    // dropped, so the wait has to come before poll().
    m_gate = [](bool block) {
        ReplayView* shown = ReplayView::current();
        ReplayAnalysis* graph = shown ? shown->analysis() : nullptr;
        if (!graph) return true;  // gone: nothing to wait for
        if (block) graph->waitReady();
        graph->poll();
        return graph->ready();
    };
    return true;
}

// --- Puzzles ---

namespace {

// The home screen, when it is what the player sees (not the table over it).
GameIndex* homeShown(std::string* why) {
    // Unlike in findTapTarget(), `why` must not be null here: it is written without a test.
    GameIndex* home = GameIndex::getInstance();
    if (!home) {
        *why = "no home screen";
        return nullptr;
    }
    if (GameMain* table = GameMain::getInstance(); table && table->showAll()) {
        *why = "the puzzles open from the home screen, and the table is shown";
        return nullptr;
    }
    return home;
}

}  // namespace

bool ScriptRunner::openPuzzles(const script::Line& line) {
    std::string why;
    GameIndex* home = homeShown(&why);
    if (!home) return fail(line, why);
    if (PuzzlePlay* play = PuzzlePlay::instance()) play->close();  // back to the list
    if (!PuzzleList::open(*home)) return fail(line, "the puzzle list could not be opened");
    // In the window this is asked once a frame until refreshNow() returns true. Headless it first
    // waits for the whole catalogue, so that the one refresh it gets sees every puzzle.
    m_gate = [](bool block) {
        PuzzleList* list = PuzzleList::instance();
        if (!list) return true;  // gone again: nothing to wait for
        if (block) PuzzleCatalogue::shared().waitUntilComplete();
        return list->refreshNow();
    };
    return true;
}

bool ScriptRunner::openPuzzle(const script::Line& line) {
    std::string why;
    GameIndex* home = homeShown(&why);
    if (!home) return fail(line, why);
    PuzzlePlay* play = nullptr;
    // A negative number asks for the day's puzzle, which is opened through the list, so the list
    // is opened first if it is not there. If that fails, `play` stays null and the common check
    // below reports it.
    if (line.puzzle < 0) {
        PuzzleList* list = PuzzleList::instance() ? PuzzleList::instance() : PuzzleList::open(*home);
        play = list ? list->openDaily() : nullptr;
    } else {
        const auto number = static_cast<uint32_t>(line.puzzle);
        // Named as the list names it, when the list's puzzles are made and hold it.
        const std::optional<int> place = PuzzleCatalogue::shared().placeOf(number);
        // `made` points into the shared catalogue and is not owned here. It is null when the
        // catalogue gives no place for the number.
        const puzzle::Puzzle* made = place ? &PuzzleCatalogue::shared().ordered()[static_cast<size_t>(*place)] : nullptr;
        // The place counts from 0 and the title from 1: place 4 is shown as "第 5 关". A puzzle
        // numbered 123 without a place is shown as "残局 No.123".
        play = PuzzlePlay::open(*home, number,
                                place ? "第 " + std::to_string(*place + 1) + " 关" : "残局 No." + std::to_string(number),
                                place, made);
    }
    if (!play) return fail(line, "the puzzle could not be opened");
    // `line` is an element of m_lines in both runners, so this reference stays good after the call
    // returns, when the gate may still need it to report a failure.
    const script::Line& at = line;
    // While the puzzle is loading a window frame gets false and is not held up; otherwise
    // waitUntilLoaded() gives the outcome. A failure also returns true, to end the waiting, so
    // callers must look at m_status after the gate opens.
    m_gate = [this, &at](bool block) {
        PuzzlePlay* p = PuzzlePlay::instance();
        if (!p) return true;
        if (p->state() == PuzzlePlay::State::Loading && !block) return false;
        if (!p->waitUntilLoaded()) {
            fail(at, "puzzle " + std::to_string(p->number()) + " could not be made");
            return true;
        }
        return true;
    };
    return true;
}

// --- Headless ---

bool ScriptRunner::advance(engine::Duration limit, const std::function<bool()>& done, bool* timedOut) {
    // Each round handles stop, autoplay and resources before it looks at `done` and the limit.
    // With a limit of zero it therefore returns before any step, after letting autoplay act once.
    // True also covers a director that has ended; only *timedOut tells that `done` never held.
    engine::Director& d = director();
    engine::Duration elapsed{};
    int zeroSteps = 0;
    if (timedOut) *timedOut = false;
    for (;;) {
        if (stopRequested()) return false;
        m_session.attach();
        if (!m_session.autoplayAct()) {
            std::fprintf(stderr, "ddz: script line %d: %s: autoplay: %s\n", m_lines[m_next].number,
                         m_lines[m_next].text.c_str(), m_session.error().c_str());
            m_status = 1;
            return false;
        }
        if (!checkResources()) return false;
        if (done && done()) return true;
        if (d.isEnded()) return true;
        engine::Duration remaining = limit - elapsed;
        // `done` was tested just above, so an event raised by the step that used up the limit
        // still counts. A plain wait passes no `done` and is not marked as timed out.
        if (remaining.us <= 0) {
            if (timedOut) *timedOut = done != nullptr;
            return true;
        }
        // The same steps as the table runner's: to the next due event, none longer than what
        // is left of the line.
        const auto timer = d.getScheduler().timeToNextDue();
        const auto action = d.getActionManager().timeToNextEvent();
        // A negative value means that no later event is known. With a timer due in 300 and an
        // action in 120, `next` becomes 120; with only 100 of the limit left, the step is cut to
        // 100.
        engine::Duration next{-1};
        bool dueNow = false;
        for (const auto& due : {timer, action}) {
            if (!due) continue;
            if (due->us <= 0) dueNow = true;
            else if (next.us < 0 || *due < next) next = *due;
        }
        // Something due at once gets a step of no time; something due at every step (a node's
        // per-frame update) and nothing else gets ordinary frames, so time still passes.
        engine::Duration len = remaining;
        // A later event sets the length even if something else is due now. When only due-now work
        // exists, zeroSteps makes the first step empty and the second a normal frame, which resets
        // it, so the two alternate. Without this, a per-frame update would keep the clock at zero
        // for ever.
        if (next.us > 0) len = next;
        else if (dueNow) len = zeroSteps++ == 0 ? engine::Duration{} : d.getAnimationInterval();
        if (len > remaining) len = remaining;
        if (len.us > 0) zeroSteps = 0;
        d.stepFrame(len);
        elapsed = elapsed + len;
    }
}

// Every way out of the loop passes the end of this function, where the renderer is put back; a
// return from inside the loop would leave the director without one.
int ScriptRunner::runHeadless() {
    engine::Director& d = director();
    engine::Renderer* renderer = d.getRenderer();
    d.setRenderer(nullptr);  // stepping draws nothing; each line ends with a frame
    for (m_next = 0; m_next < m_lines.size() && m_status == 0 && !m_quit && !d.isEnded() && !stopRequested();
         ++m_next) {
        const script::Line& line = m_lines[m_next];
        bool timedOut = false;
        if (line.op == script::Op::Wait) {
            if (!advance(engine::Duration::seconds(line.seconds), nullptr, &timedOut)) break;
        } else if (line.op == script::Op::Until) {
            // Only events after this point count: if 3 plays have happened, `until play` waits for
            // the fourth, and a second `until play` for the one after that.
            const int target = m_session.count(line.word) + 1;
            if (!advance(engine::Duration::seconds(line.seconds),
                         [&] { return m_session.count(line.word) >= target; }, &timedOut))
                break;
            // If the director ends during the wait, timedOut stays false: the line is not reported
            // as failed, and the loop condition ends the run.
            if (timedOut) {
                char why[96];
                std::snprintf(why, sizeof why, "no %s event within %g s", line.word.c_str(), line.seconds);
                fail(line, why);
                break;
            }
        } else {
            // Whatever a press leads to straight away happens before the action.
            if (!advance({}, nullptr, nullptr)) break;
            // The renderer is lent to the action because a screenshot has to draw.
            d.setRenderer(renderer);
            bool ok = perform(line);
            d.setRenderer(nullptr);
            // The gate's result is dropped, since a blocking call has done its waiting by the time
            // it returns; a failure inside it shows in m_status.
            if (ok && m_gate) {
                (void)m_gate(true);
                m_gate = nullptr;
                ok = m_status == 0;
            }
            if (!ok) break;
            // The action may have brought up a new table. Hooking it now lets the session count
            // its events from here on, not only from the next advance().
            m_session.attach();
        }
        if (!checkResources()) break;
        if (renderer) {
            d.setRenderer(renderer);
            d.drawScene();
            d.setRenderer(nullptr);
        }
    }
    d.setRenderer(renderer);
    return m_status;
}

// --- Windowed ---

void ScriptRunner::startWindowed() {
    // An interval of 0 runs the callback every frame. It captures `this`, so the runner must stay
    // alive while the director's loop runs.
    m_frameTarget = new engine::SchedulerTarget(director().getScheduler());
    m_frameTarget->schedule("script", 0.0f, [this](float) { windowedFrame(); });
}

// Several lines can run in one frame: the loop goes on until a line has to wait, fails or quits.
void ScriptRunner::windowedFrame() {
    engine::Director& d = director();
    if (stopRequested()) {
        d.end();
        return;
    }
    m_session.attach();
    if (!m_session.autoplayAct()) {
        std::fprintf(stderr, "ddz: script: autoplay: %s\n", m_session.error().c_str());
        // There is no return here: the status skips the loop below, and finished() at the end then
        // stops the director.
        m_status = 1;
    }
    if (m_status == 0) (void)checkResources();
    while (m_status == 0 && !m_quit && m_next < m_lines.size()) {
        // The gate belongs to the line before, as m_next has already moved on. It is cleared only
        // once it opens, and the status is checked again because it also opens on failure.
        if (m_gate) {
            if (!m_gate(false)) break;
            m_gate = nullptr;
            if (m_status != 0) break;
        }
        const script::Line& line = m_lines[m_next];
        if (line.op == script::Op::Wait || line.op == script::Op::Until) {
            // Start time and event count are taken once, in the first frame that reaches the line;
            // the flag is cleared when the line is done, so that the next timed line takes its
            // own.
            if (!m_lineStarted) {
                m_lineStarted = true;
                m_lineStart = d.totalTime();
                m_untilCount = m_session.count(line.word);
            }
            engine::Duration waited = d.totalTime() - m_lineStart;
            bool reached = waited >= engine::Duration::seconds(line.seconds);
            if (line.op == script::Op::Until) {
                // The event is tested before the limit, so when both come in the same frame the
                // line succeeds.
                if (m_session.count(line.word) > m_untilCount) {
                    m_lineStarted = false;
                    ++m_next;
                    continue;
                }
                if (reached) {
                    char why[96];
                    std::snprintf(why, sizeof why, "no %s event within %g s", line.word.c_str(), line.seconds);
                    fail(line, why);
                }
                break;
            }
            if (!reached) break;
            m_lineStarted = false;
            ++m_next;
            continue;
        }
        if (!perform(line)) break;
        ++m_next;
    }
    // Breaks out of the loop lead here too, so a failed line ends the director in the same frame,
    // while a line that is only waiting leaves it running.
    if (finished()) d.end();
}
