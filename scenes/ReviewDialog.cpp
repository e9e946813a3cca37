/*
 * Lists the kept games page by page and hands a chosen one to the replay view or back to the
 * table. open() picks the screen below, adds the dialog and calls show(), which reads the games
 * once, works out the statistics and draws a page; page turns redraw the rows from that same list.
 * Indexes count from the newest game while the vector runs oldest first, so gameAt() and
 * keptGame() turn them round. Both row actions copy the game, close the dialog and go on through
 * static helpers that also work without it.
 */
#include "scenes/ReviewDialog.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/TextWidgets.h"
#include "scenes/GameIndex.h"
#include "scenes/GameMain.h"
#include "scenes/ReplayView.h"
#include "scenes/ReviewAgain.h"
#include "scenes/ShortNotice.h"

namespace {

// Set in onEnter() and cleared in onExit(); it owns nothing.
ReviewDialog* g_current = nullptr;

const engine::Color3B kWon{40, 130, 40};
const engine::Color3B kLost{190, 50, 40};
const engine::Color3B kPlain{110, 50, 10};

std::string signedText(long long v) {
    char text[24];
    std::snprintf(text, sizeof text, "%+lld", v);
    // Zero is handled apart because %+lld would print it as "+0"; 120 gives "+120" and -40 gives
    // "-40".
    return v == 0 ? std::string("0") : std::string(text);
}

// The screen the review opens over: the table while it is shown, else the home screen.
engine::Node* screenForReview(int& z) {
    GameMain* table = GameMain::getInstance();
    if (table && table->showAll()) {
        z = ReviewDialog::kTableZ;
        return table;
    }
    z = ReviewDialog::kHomeZ;
    if (GameIndex* home = GameIndex::getInstance()) return home;
    return engine::Director::instance().getRunningScene();
}

}  // namespace

engine::Ptr<ReviewDialog> ReviewDialog::create() {
    engine::Ptr<ReviewDialog> dialog(new ReviewDialog());
    if (!dialog->init()) return nullptr;
    return dialog;
}

ReviewDialog* ReviewDialog::current() { return g_current; }

ReviewDialog* ReviewDialog::open(int page) {
    int z = 0;
    engine::Node* screen = screenForReview(z);
    if (!screen || current()) return nullptr;
    if (auto* table = dynamic_cast<GameMain*>(screen); table && table->dialogs().dialogOpen()) return nullptr;
    engine::Ptr<ReviewDialog> dialog = create();
    if (!dialog) {
        engine::log("review dialog: its layout could not be loaded (%s)", kLayoutFile);
        return nullptr;
    }
    // The screen holds the dialog from here on; the caller gets a plain pointer and no ownership.
    screen->addChild(dialog, z);
    dialog->show(page);
    return dialog.get();
}

bool ReviewDialog::init() {
    Options options;
    options.layoutFile = kLayoutFile;
    options.closesOnTouchOutside = true;
    options.pausesParent = true;
    if (!initDialog(options)) return false;
    wire(getNodeByCSB(kTagPanel, kTagClose), [this] { close(); });
    wire(getNodeByCSB(kTagPanel, kTagFirstPage), [this] { showPage(0); });
    wire(getNodeByCSB(kTagPanel, kTagPrevious), [this] { showPage(m_page - 1); });
    wire(getNodeByCSB(kTagPanel, kTagNext), [this] { showPage(m_page + 1); });
    wire(getNodeByCSB(kTagPanel, kTagLastPage), [this] { showPage(pages() - 1); });
    for (int r = 0; r < kRows; ++r) {
        // r is fixed at wiring but m_page is read at the touch, so one wiring serves every page:
        // row 2 on page 1 is game 1 * 6 + 2 = 8.
        wire(getNodeByCSB(kTagPanel, kTagRow0 + r, kRowReplay), [this, r] { (void)replay(m_page * kRows + r); });
        wire(getNodeByCSB(kTagPanel, kTagRow0 + r, kRowAgain), [this, r] { (void)playAgain(m_page * kRows + r); });
    }
    return true;
}

void ReviewDialog::onEnter() {
    DialogLayer::onEnter();
    g_current = this;
}

void ReviewDialog::onExit() {
    // The test keeps a dialog that leaves late from wiping out the entry of a newer one.
    if (g_current == this) g_current = nullptr;
    DialogLayer::onExit();
}

// Rounds up: 13 games give (13 + 5) / 6 = 3 pages. With no games the division gives 0 and max()
// makes it 1, which keeps the clamp range in showPage() valid.
int ReviewDialog::pages() const { return std::max(1, (count() + kRows - 1) / kRows); }

void ReviewDialog::show(int page) {
    review::Loaded loaded = review::loadGames();
    m_games = std::move(loaded.games);
    m_skipped = static_cast<int>(loaded.skipped.size());
    // Taken over the whole list, not the page, so it must follow the move into m_games and come
    // before drawStats().
    m_stats = review::statistics(m_games);
    drawStats();
    setShown(getNodeByCSB(kTagPanel, kTagNothing), m_games.empty());
    engine::Node* skipped = getNodeByCSB(kTagPanel, kTagSkipped);
    setShown(skipped, m_skipped > 0);
    if (m_skipped > 0) setText(skipped, "有" + std::to_string(m_skipped) + "局记录无法读取，已略过");
    m_page = -1;
    showPage(page);
    dropIn();
}

void ReviewDialog::drawStats() {
    const review::Statistics& s = m_stats;
    // The order must match the nodes numbered from kTagStat0, and the count the loop's 7. A role
    // never played shows "-", so it is not mistaken for a rate of 0%.
    const std::string figures[] = {
        std::to_string(s.games),
        s.landlordGames ? percentText(s.landlordWinRate()) : std::string("-"),
        s.farmerGames ? percentText(s.farmerWinRate()) : std::string("-"),
        std::to_string(s.bombs),
        std::to_string(s.springs),
        std::to_string(s.longestStreak),
        s.bestGame ? signedText(s.bestPoints) : std::string("-"),
    };
    for (int i = 0; i < 7; ++i) setText(getNodeByCSB(kTagPanel, kTagStat0 + i), figures[i]);
}

void ReviewDialog::showPage(int page) {
    // The buttons pass m_page - 1 or m_page + 1 unchecked and rely on this clamp at both ends.
    page = std::clamp(page, 0, pages() - 1);
    m_page = page;
    for (int r = 0; r < kRows; ++r) {
        const int index = page * kRows + r;
        // Slots past the end get null, which hides the row: with 8 games, page 1 fills rows 0 and
        // 1 and hides the other four.
        drawRow(getNodeByCSB(kTagPanel, kTagRow0 + r), index < count() ? &gameAt(index) : nullptr);
    }
    setText(getNodeByCSB(kTagPanel, kTagPage), std::to_string(page + 1) + " / " + std::to_string(pages()));
    setEnabled(getNodeByCSB(kTagPanel, kTagFirstPage), page > 0);
    setEnabled(getNodeByCSB(kTagPanel, kTagPrevious), page > 0);
    setEnabled(getNodeByCSB(kTagPanel, kTagNext), page < pages() - 1);
    setEnabled(getNodeByCSB(kTagPanel, kTagLastPage), page < pages() - 1);
}

void ReviewDialog::drawRow(engine::Node* row, const review::Game* game) {
    if (!row) return;
    setShown(row, game != nullptr);
    if (!game) return;
    auto child = [row](int tag) { return row->getChildByTag(tag); };
    const review::Event* end = game->find(review::Kind::End);
    // Seat 0 is the player; another landlord seat, or -1 for none, makes the row a farmer's.
    const bool landlord = game->landlord() == 0;
    const bool won = review::playerWon(*game);
    setText(child(kRowDate), dateText(game->header.date));
    setText(child(kRowRole), landlord ? "地主" : "农民");
    setText(child(kRowResult), won ? "胜" : "负");
    if (engine::Node* result = child(kRowResult)) result->setColor(won ? kWon : kLost);
    const int points = end ? end->result[2] : 0;
    const int gold = end ? end->result[6] : 0;
    setText(child(kRowPoints), signedText(points));
    if (engine::Node* p = child(kRowPoints)) p->setColor(points > 0 ? kWon : points < 0 ? kLost : kPlain);
    setText(child(kRowGold), signedText(gold));
    const int bombs = end ? end->bombs : 0;
    // No bomb hides both nodes, one bomb shows the mark alone, and three show it with "×3".
    setShown(child(kRowBomb), bombs > 0);
    setShown(child(kRowBombs), bombs > 1);
    if (bombs > 1) setText(child(kRowBombs), "×" + std::to_string(bombs));
    setShown(child(kRowSpring), end && end->spring);
    setShown(child(kRowReplayed), game->header.replay);
}

bool ReviewDialog::keptGame(int index, review::Game& out, std::string* why) {
    review::Loaded loaded = review::loadGames();
    const int n = static_cast<int>(loaded.games.size());
    if (index < 0 || index >= n) {
        if (why) *why = "there is no game " + std::to_string(index + 1) + " among the " + std::to_string(n) + " kept";
        return false;
    }
    // The list is oldest first: with 10 games, index 0 takes element 9 and index 9 takes element
    // 0.
    out = std::move(loaded.games[static_cast<size_t>(n - 1 - index)]);
    return true;
}

bool ReviewDialog::replayGame(const review::Game& game, int page, std::string* why) {
    // A local string, so that the log has the reason even when the caller passes a null why.
    std::string reason;
    ReplayView* view = ReplayView::open(game, &reason);
    if (!view) {
        engine::log("review: game %lld cannot be replayed: %s", static_cast<long long>(game.number), reason.c_str());
        if (why) *why = reason;
        return false;
    }
    // page is captured by value, because the dialog that showed it may be gone when the replay
    // leaves.
    if (page >= 0) view->setOnLeave([page] { (void)ReviewDialog::open(page); });
    view->setOnPlayAgain([](const review::ReplayGame& replay) {
        std::string refused;
        if (!review::dealAgain(replay.deck(), replay.firstBidder(), &refused)) engine::log("review: %s", refused.c_str());
    });
    return true;
}

bool ReviewDialog::dealGame(const review::Game& game, std::string* why) {
    review::ReplayGame replay;
    std::string reason;
    // The deal is tried only after load() succeeds, so reason comes from whichever step refused.
    if (!replay.load(game, &reason) || !review::dealAgain(replay.deck(), replay.firstBidder(), &reason)) {
        engine::log("review: game %lld cannot be dealt again: %s", static_cast<long long>(game.number), reason.c_str());
        if (why) *why = reason;
        return false;
    }
    return true;
}

bool ReviewDialog::replay(int index, std::string* why) {
    if (index < 0 || index >= count()) {
        if (why) *why = "there is no game " + std::to_string(index + 1) + " in the list";
        return false;
    }
    // Copied before close(), since gameAt() refers into this dialog's own list.
    const review::Game game = gameAt(index);
    const int page = m_page;
    // Closing can drop the screen's hold on the dialog; this one keeps it alive until the function
    // returns.
    engine::Ptr<ReviewDialog> keep(this);
    close();  // the screen below goes on until the replay pauses it
    // When the replay cannot open, the list is opened again at the page it was on.
    if (replayGame(game, page, why)) return true;
    (void)open(page);
    return false;
}

bool ReviewDialog::playAgain(int index, std::string* why) {
    if (index < 0 || index >= count()) {
        if (why) *why = "there is no game " + std::to_string(index + 1) + " in the list";
        return false;
    }
    const review::Game game = gameAt(index);
    engine::Ptr<ReviewDialog> keep(this);
    // A refused deal does not bring the list back, unlike a failed replay; the reason goes to the
    // log and to why.
    close();
    return dealGame(game, why);
}

std::string ReviewDialog::dateText(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min);
    return text;
}

std::string ReviewDialog::percentText(double rate) {
    // The small addition offsets binary rounding: 0.29 * 100 comes out just under 29 and would be
    // cut to 28. A rate of 2/3 still gives 66%.
    const int whole = static_cast<int>(std::clamp(rate, 0.0, 1.0) * 100 + 1e-9);
    return std::to_string(whole) + "%";
}
