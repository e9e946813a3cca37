/*
 * Follows whichever table is live, counts its events by kind, plays a seat through an AutoPlayer
 * when asked, and collects load failures from the log. attach() comes first: it registers the
 * observers and makes the player, and the counts and autoplayAct() depend on it. Failures are kept
 * as state (m_logFailed, m_error, m_failures) for the runner to ask about, since the callbacks
 * have no way to stop the run.
 */
#include "apps/ddz/Session.h"

#include <cstdio>

#include "engine/backends/sdl2/SdlSound.h"
#include "engine/core/Log.h"
#include "profile/GameRecords.h"
#include "scenes/GameMain.h"

namespace {

// The order must match enum Kind, because count() uses the position of a name as the index into
// m_counts.
constexpr const char* kEventNames[] = {"game", "deck", "bidStart", "bid", "boss", "play", "pass", "end"};

}  // namespace

// m_table is used only if it is still the live table; otherwise it may already be destroyed, so it
// is compared but not followed.
Session::~Session() {
    if (!m_table || GameMain::getInstance() != m_table) return;
    m_table->removeEvents(this);
    m_table->removeEvents(m_log);
}

void Session::attach() {
    GameMain* live = GameMain::getInstance();
    if (live == m_table) return;
    m_table = live;
    // The player was made for the previous table and goes with it. The old table itself is not
    // touched, as it may be gone.
    m_player.reset();
    if (m_table) {
        // Both observers are in place before a stored game is put back, so that events raised by
        // that reach them.
        m_table->addEvents(m_log);
        m_table->addEvents(this);
        m_player = std::make_unique<AutoPlayer>(*m_table);
        // A game the last run left unfinished (killed) comes back as the table first shows,
        // at the moment it was stored, with a notice; a settled game is never put back.
        if (record::hasGameInProgress() && !m_table->resumeStoredGame())
            engine::log("the stored game in progress could not be put back");
    }
}

// Counts run on across games and tables, so callers compare with an earlier count. An unknown name
// gives 0.
int Session::count(std::string_view event) const {
    for (int k = 0; k < Kinds; ++k)
        if (event == kEventNames[k]) return m_counts[static_cast<size_t>(k)];
    return 0;
}

bool Session::autoplayAct() {
    attach();
    // Autoplay being off, or there being no table, is not a stall, so the answer is true.
    if (!m_autoplay || !m_player) return true;
    if (m_player->act()) return true;
    m_error = m_player->error();
    return false;
}

void Session::onGame(int64_t) { ++m_counts[Game]; }
void Session::onDeck(const int*) { ++m_counts[Deck]; }
void Session::onBidStart(int, int64_t) { ++m_counts[BidStart]; }
void Session::onBid(int, int, int, int64_t) { ++m_counts[Bid]; }
void Session::onBoss(int, int, const int*) { ++m_counts[Boss]; }
void Session::onPlay(int, const Card&, const Card*, int, int64_t) { ++m_counts[Play]; }
void Session::onPass(int, int64_t) { ++m_counts[Pass]; }
void Session::onEnd(const TableGame&, const GameResult&) {
    ++m_counts[End];
    // The flag is not cleared again: one failed write is enough for ScriptRunner::stopRequested()
    // to end the run.
    if (m_gameEnded && !m_gameEnded()) m_logFailed = true;
}

// --- ResourceWatch ---

bool ResourceWatch::isLoadFailure(std::string_view line) {
    // Only the start of a line counts: "layout: x" matches, "bad layout: x" does not. These texts
    // must stay in step with the loaders' messages, or a failure goes unnoticed.
    static constexpr std::string_view kPrefixes[] = {
        "file not found: ", "cannot open file: ", "error reading file: ", "layout: ", "atlas ",
        "bitmap font: ", "picture not found: ", "not a picture: ", "cannot decode picture ", "font: ",
        "skeleton atlas not found: ", "skeleton: ", "property list error: "};
    for (std::string_view p : kPrefixes)
        if (line.substr(0, p.size()) == p) return true;
    return false;
}

ResourceWatch::ResourceWatch(bool verbose) {
    // The sink captures `this`, which is why the destructor replaces it. The view need not end in
    // a zero byte, so its length is passed when printing.
    engine::setLogSink([this, verbose](std::string_view line) {
        if (verbose) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        if (isLoadFailure(line)) m_failures.emplace_back(line);
        // A sound that cannot be loaded is skipped (the game plays on without it) and named
        // once: the sound engine logs each such file once.
        static constexpr std::string_view kSound = engine::SdlSoundEngine::kCannotLoad;
        if (!verbose && line.substr(0, kSound.size()) == kSound)
            std::fprintf(stderr, "ddz: a sound could not be loaded and is skipped: %.*s\n",
                         static_cast<int>(line.size() - kSound.size()), line.data() + kSound.size());
    });
}

ResourceWatch::~ResourceWatch() { engine::setLogSink({}); }

void ResourceWatch::report() {
    if (m_reported) return;
    m_reported = true;
    for (const std::string& f : m_failures) std::fprintf(stderr, "ddz: a resource could not be loaded: %s\n", f.c_str());
}
