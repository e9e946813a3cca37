// The puzzle list: its tiles, pages, the day's puzzle and the way in from the home screen.

#include "scenes/PuzzleList.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

#include "engine/input/EventDispatcher.h"
#include "engine/input/Events.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextWidgets.h"
#include "engine/scene/Widget.h"
#include "profile/PuzzleProgress.h"
#include "profile/TimeUtil.h"
#include "scenes/GameIndex.h"
#include "scenes/PuzzleCatalogue.h"
#include "scenes/PuzzlePlay.h"
#include "scenes/PuzzleTags.h"
#include "scenes/PuzzleWidgets.h"
#include "scenes/StoreNotice.h"

using engine::Vec2;
namespace T = tags::puzzles::list;

namespace {

// Does not own the list. init() sets it and the destructor clears it.
PuzzleList* g_list = nullptr;

const std::string kTickKey = "puzzleListTick";
constexpr float kTick = 0.1f;  // the progress, then the date, are looked at this often
constexpr engine::Size kCellSize{120, 120};
constexpr float kPitch = 124;  // from one tile to the next
constexpr int kColumns = 5;
// kColumns * kRows equals PuzzleList::kPerPage (20). relayout() places tiles by kColumns and sizes
// the block by kRows, so a change to one of the three needs the others to follow.
constexpr int kRows = 4;
constexpr engine::Size kDailySize{300, 210};
constexpr float kGap = 44;  // between the day's puzzle and the tiles

// The third of the list a place falls in: its tile's colour.
int tier(int place, int size) { return size > 0 ? std::min(2, place * 3 / size) : 0; }

}  // namespace

PuzzleList* PuzzleList::instance() { return g_list; }

PuzzleList::~PuzzleList() {
    // A newer list may have taken the pointer over already; it must not be cleared by an older one
    // going away.
    if (g_list == this) g_list = nullptr;
}

engine::Ptr<PuzzleList> PuzzleList::create() { return engine::createInit<PuzzleList>(); }

// Reuses the live list if there is one, so its page is kept. create() alone neither starts the
// catalogue nor sets m_home; both are done here.
PuzzleList* PuzzleList::open(GameIndex& home) {
    if (GameIndex::getInstance() != &home) return nullptr;
    PuzzleCatalogue::shared().start();
    PuzzleList* list = g_list;
    if (!list) {
        engine::Ptr<PuzzleList> made = create();
        if (!made) return nullptr;
        // openPlace() and openDaily() return null while this is unset.
        made->m_home = &home;
        // The home layer holds the list from here on, which keeps the plain pointer valid after
        // `made` goes out of scope.
        home.addChild(made, kZ);
        list = made.get();
    }
    home.setBtnEnable(false);
    home.setCovered(true);
    list->setVisible(true);
    list->comeBack();
    return list;
}

void PuzzleList::relayoutAll() {
    if (g_list) g_list->relayout();
    if (PuzzlePlay* play = PuzzlePlay::instance()) play->relayout();
}

PuzzleDate PuzzleList::today() {
    const std::time_t now = static_cast<std::time_t>(TimeUtil::millisecondNow());
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0: tm_year 124 with tm_mon 0 is January
    // 2024.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string PuzzleList::dateText(const PuzzleDate& date) {
    char text[32];
    std::snprintf(text, sizeof text, "%d月%d日", date.month, date.day);
    return text;
}

// The order matters: the atlases are loaded before build() asks for frames by name, and relayout()
// and tick() use the nodes that build() makes. The direct call to tick() fills in the date and the
// progress without waiting for the first interval.
bool PuzzleList::init() {
    if (!Layer::init()) return false;
    g_list = this;
    puzzleui::loadAtlases();
    build();
    relayout();
    puzzleui::takeScreen(*this, [this](engine::KeyCode key) { onKey(key); });
    schedule(kTickKey, kTick, [this](float) { tick(); });
    tick();
    return true;
}

// Creates every node once and keeps plain pointers to those that change later; the parent's
// addChild() holds the nodes. Only positions inside a parent are set here, while relayout() places
// the top-level nodes and the refresh methods fill in the texts and stars.
void PuzzleList::build() {
    engine::Ptr<engine::Sprite> bg = engine::Sprite::create("spr_bg_puzzle.jpg");
    m_background = bg.get();
    addChild(bg, 0);

    engine::Ptr<engine::Button> back = puzzleui::button("btn_puzzle_back.png", {72, 72}, [this] { close(); });
    m_back = back.get();
    addChild(back, 2, T::Back);
    engine::Ptr<engine::Sprite> title = engine::Sprite::createWithSpriteFrameName("spr_puzzle_title.png");
    m_title = title.get();
    addChild(title, 2, T::Title);

    engine::Ptr<engine::Node> total = engine::Node::create();
    engine::Ptr<engine::Sprite> star = engine::Sprite::createWithSpriteFrameName("spr_puzzle_star_on.png");
    star->setPosition(-20, 0);
    total->addChild(star);
    engine::Ptr<engine::Text> count = puzzleui::text("", 28);
    // Anchored at its left edge, so the count grows to the right, away from the star, as it gets
    // longer.
    count->setAnchorPoint({0, 0.5f});
    m_totalText = count.get();
    total->addChild(count);
    m_total = total.get();
    addChild(total, 2, T::TotalStars);

    engine::Ptr<engine::Button> daily = puzzleui::button("btn_puzzle_daily.png", kDailySize, [this] { (void)openDaily(); });
    m_daily = daily.get();
    const engine::Size ds = daily->getContentSize();
    engine::Ptr<engine::Text> date = puzzleui::text("", 40, puzzleui::kBrown);
    date->setPosition(ds.width / 2, 0.5f * ds.height);
    m_dailyDate = date.get();
    daily->addChild(date);
    engine::Ptr<engine::Text> number = puzzleui::text("", 20, {150, 110, 80});
    number->setPosition(ds.width / 2, 0.32f * ds.height);
    m_dailyNumberText = number.get();
    daily->addChild(number);
    for (int k = 0; k < 2; ++k) {
        engine::Ptr<engine::Sprite> s = engine::Sprite::createWithSpriteFrameName("spr_puzzle_star_off.png");
        s->setPosition(ds.width / 2 + (k == 0 ? -24.0f : 24.0f), 0.15f * ds.height);
        m_dailyStars[k] = s.get();
        daily->addChild(s);
    }
    addChild(daily, 2, T::Daily);

    for (int i = 0; i < kPerPage; ++i) {
        // The callback captures the tile's index but reads m_page when tapped, so the same twenty
        // buttons serve every page: tile 3 with m_page 2 opens place 43.
        engine::Ptr<engine::Button> cell =
            puzzleui::button("btn_puzzle_cell_0.png", kCellSize, [this, i] { (void)openPlace(m_page * kPerPage + i); });
        const engine::Size cs = cell->getContentSize();
        engine::Ptr<engine::TextAtlas> n = engine::TextAtlas::create("0", "font/num_puzzle.png", 30, 42, "/");
        n->setAnchorPoint({0.5f, 0.5f});
        n->setPosition(cs.width / 2, 0.6f * cs.height);
        m_cellNumbers[i] = n.get();
        cell->addChild(n);
        for (int k = 0; k < 2; ++k) {
            engine::Ptr<engine::Sprite> s = engine::Sprite::createWithSpriteFrameName("spr_puzzle_star_off.png");
            s->setScale(0.8f);
            s->setPosition(cs.width / 2 + (k == 0 ? -18.0f : 18.0f), 0.24f * cs.height);
            m_cellStars[i][k] = s.get();
            cell->addChild(s);
        }
        // Stays hidden until fillPage() has a puzzle for it.
        cell->setVisible(false);
        m_cells[i] = cell.get();
        addChild(cell, 2, T::cell(i));
    }

    engine::Ptr<engine::Button> prev = puzzleui::button("btn_puzzle_page_prev.png", {72, 96}, [this] { showPage(m_page - 1); });
    m_prev = prev.get();
    addChild(prev, 2, T::PrevPage);
    engine::Ptr<engine::Button> next = puzzleui::button("btn_puzzle_page_next.png", {72, 96}, [this] { showPage(m_page + 1); });
    m_next = next.get();
    addChild(next, 2, T::NextPage);
    engine::Ptr<engine::Text> pageText = puzzleui::text("", 28);
    m_pageText = pageText.get();
    addChild(pageText, 2, T::PageText);

    // The track, bar and text share one node, so that tick() shows or hides them together and
    // relayout() moves them as one.
    engine::Ptr<engine::Node> progress = engine::Node::create();
    engine::Ptr<engine::Sprite> track = engine::Sprite::createWithSpriteFrameName("bar_puzzle_track.png");
    progress->addChild(track);
    engine::Ptr<engine::LoadingBar> bar = engine::LoadingBar::create("bar_puzzle.png", 0, engine::TextureType::Frame);
    bar->setAnchorPoint({0.5f, 0.5f});
    m_progressBar = bar.get();
    progress->addChild(bar);
    engine::Ptr<engine::Text> progressText = puzzleui::text("", 26);
    progressText->setPosition(0, 46);
    m_progressText = progressText.get();
    progress->addChild(progressText);
    m_progress = progress.get();
    addChild(progress, 2, T::Progress);
}

// Needs the nodes from build(), and may run again at any time after it, as it works only from the
// current window size and constants.
void PuzzleList::relayout() {
    m_win = engine::Director::instance().getWinSize();
    const float W = m_win.width, H = m_win.height;
    setContentSize(m_win);
    if (m_background) puzzleui::cover(*m_background, m_win);
    const float top = H - 56;
    m_back->setPosition(56, top);
    m_title->setPosition(W / 2, top);
    m_total->setPosition(W - 170, top);

    // The day's puzzle on the left, the tiles on the right and their pages under them: one
    // block, centred in the window below the bar.
    const float gridW = kColumns * kPitch, gridH = kRows * kPitch;
    const float navH = 100;
    const float blockW = kDailySize.width + kGap + gridW;
    // The block is 300 + 44 + 620 = 964 wide; in a window 1280 wide it starts at 158, and the
    // tiles start at 502.
    const float left = (W - blockW) / 2;
    const float areaTop = H - 100;
    const float blockH = gridH + navH;
    // Spare height is shared above and below. In a window 720 high the area's top is 620 and the
    // block is 496 + 100 = 596 high, so blockTop is 620 - 12 = 608. When the block does not fit,
    // it hangs from the area's top and runs off below rather than over the bar.
    const float blockTop = areaTop - std::max(0.0f, (areaTop - blockH) / 2);
    const float gridLeft = left + kDailySize.width + kGap;
    m_daily->setPosition(left + kDailySize.width / 2, blockTop - gridH / 2);
    for (int i = 0; i < kPerPage; ++i) {
        const int row = i / kColumns, col = i % kColumns;
        // Rows run downwards while y grows upwards. With gridLeft 502 and blockTop 608, tile 7
        // (row 1, column 2) is centred at 502 + 2.5 * 124 = 812 and 608 - 1.5 * 124 = 422.
        m_cells[i]->setPosition(gridLeft + (static_cast<float>(col) + 0.5f) * kPitch,
                                blockTop - (static_cast<float>(row) + 0.5f) * kPitch);
    }
    const float navY = blockTop - gridH - navH / 2;
    const float gridMid = gridLeft + gridW / 2;
    m_prev->setPosition(gridMid - 150, navY);
    m_next->setPosition(gridMid + 150, navY);
    m_pageText->setPosition(gridMid, navY);
    // Centred over the tiles' area, which is empty while the progress is showing.
    m_progress->setPosition(gridMid, blockTop - gridH / 2);
    if (auto* notice = dynamic_cast<StoreNotice*>(getChildByTag(StoreNotice::kTag))) notice->relayout();
}

int PuzzleList::pages() const {
    const int n = static_cast<int>(PuzzleCatalogue::shared().ordered().size());
    // Rounds up, so 190 puzzles need (190 + 19) / 20 = 10 pages. An empty list still counts as one
    // page, which keeps the upper bound in showPage() from falling below 0.
    return std::max(1, (n + kPerPage - 1) / kPerPage);
}

void PuzzleList::showPage(int page) {
    if (!m_ready) return;
    // Out-of-range pages are clamped, so the buttons and keys can ask for m_page - 1 or m_page + 1
    // without checking.
    m_page = std::clamp(page, 0, pages() - 1);
    fillPage();
}

// Runs on the timer, from init() and from refreshNow(). The date is checked on every call; the
// catalogue only until m_ready is set, which happens once, on the first call that finds it
// complete.
void PuzzleList::tick() {
    const PuzzleDate now = today();
    // A missing number also counts as a change: it makes the first call fill in the day's puzzle,
    // and repeats the lookup on later ticks for as long as a day has none.
    if (now.year != m_today.year || now.month != m_today.month || now.day != m_today.day || !m_dailyNumber) {
        m_today = now;
        refreshDaily();
    }
    PuzzleCatalogue& catalogue = PuzzleCatalogue::shared();
    if (m_ready) return;
    if (!catalogue.complete()) {
        // Read separately from complete(), so the workers may finish in between and the text can
        // show the full count for one tick before the tiles appear.
        const int done = catalogue.progress();
        char text[64];
        std::snprintf(text, sizeof text, "正在准备残局… %d / %d", done, PuzzleCatalogue::kSize);
        m_progressText->setString(text);
        m_progressBar->setPercent(100.0f * static_cast<float>(done) / PuzzleCatalogue::kSize);
        m_progress->setVisible(true);
        // The pages and the star total depend on the finished list, so they stay hidden until
        // then. The casts give the braced list one element type, which the loop needs to deduce
        // it.
        for (engine::Node* n : {static_cast<engine::Node*>(m_prev), static_cast<engine::Node*>(m_next),
                                static_cast<engine::Node*>(m_pageText), m_total})
            n->setVisible(false);
        return;
    }
    m_ready = true;
    m_progress->setVisible(false);
    for (engine::Node* n : {static_cast<engine::Node*>(m_prev), static_cast<engine::Node*>(m_next),
                            static_cast<engine::Node*>(m_pageText), m_total})
        n->setVisible(true);
    fillPage();
}

// Shows the current page from the ordered list, and also the page text, the arrows and the star
// total. Tiles past the end of the list are hidden, as on a last page that is not full.
void PuzzleList::fillPage() {
    const std::vector<puzzle::Puzzle>& all = PuzzleCatalogue::shared().ordered();
    const int size = static_cast<int>(all.size());
    for (int i = 0; i < kPerPage; ++i) {
        const int place = m_page * kPerPage + i;
        engine::Button* cell = m_cells[i];
        cell->setVisible(place < size);
        if (place >= size) continue;
        // With 200 puzzles, places 0 to 66 get tier 0, 67 to 133 tier 1 and 134 to 199 tier 2.
        const std::string frame = "btn_puzzle_cell_" + std::to_string(tier(place, size)) + ".png";
        // Textures are loaded again only when the tile's tier differs from the one it already
        // shows.
        if (cell->getNormalImage() != frame) cell->loadTextures(frame, frame, frame, engine::TextureType::Frame);
        // The tile shows the place in the list counted from 1, while the stars are looked up by
        // the puzzle's own number. Progress thus belongs to the puzzle and not to its place.
        m_cellNumbers[i]->setString(std::to_string(place + 1));
        puzzleui::showStars(m_cellStars[i], PuzzleProgress::stars(all[static_cast<size_t>(place)].number));
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d / %d", m_page + 1, pages());
    m_pageText->setString(text);
    m_prev->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < pages());
    m_prev->setOpacity(m_page > 0 ? 255 : 90);
    m_next->setOpacity(m_page + 1 < pages() ? 255 : 90);
    refreshStars();
}

// Totals the stars over the listed puzzles only; the second figure is the most that this list can
// give.
void PuzzleList::refreshStars() {
    const std::vector<puzzle::Puzzle>& all = PuzzleCatalogue::shared().ordered();
    std::vector<uint32_t> numbers;
    numbers.reserve(all.size());
    for (const puzzle::Puzzle& p : all) numbers.push_back(p.number);
    char text[32];
    std::snprintf(text, sizeof text, "%d / %d", PuzzleProgress::total(numbers),
                  PuzzleProgress::kMaxStars * static_cast<int>(numbers.size()));
    m_totalText->setString(text);
}

// Works from m_today alone, so it does not need the catalogue. On a day without a number the text
// is blank, no stars are shown and the button is disabled.
void PuzzleList::refreshDaily() {
    m_dailyNumber = puzzle::dailyNumber(m_today.year, m_today.month, m_today.day);
    m_dailyDate->setString(dateText(m_today));
    m_dailyNumberText->setString(m_dailyNumber ? "残局 No." + std::to_string(*m_dailyNumber) : "");
    puzzleui::showStars(m_dailyStars, m_dailyNumber ? PuzzleProgress::stars(*m_dailyNumber) : 0);
    m_daily->setEnabled(m_dailyNumber.has_value());
}

// Setting m_today here as well keeps the next tick from doing the same refresh again. Making the
// list visible is left to the caller.
void PuzzleList::comeBack() {
    m_today = today();
    refreshDaily();
    if (m_ready) fillPage();
    relayout();
}

PuzzlePlay* PuzzleList::openPlace(int place) {
    const std::vector<puzzle::Puzzle>& all = PuzzleCatalogue::shared().ordered();
    if (!m_ready || place < 0 || place >= static_cast<int>(all.size()) || !m_home) return nullptr;
    // Turns to the puzzle's page, so that the list comes back on it even if the puzzle was opened
    // by place from elsewhere: place 47 is on page 2.
    m_page = place / kPerPage;
    const puzzle::Puzzle& p = all[static_cast<size_t>(place)];
    // The pointer to the puzzle refers into the catalogue's list, which is written once and kept
    // for the process, so it outlasts this call.
    return PuzzlePlay::open(*m_home, p.number, "第 " + std::to_string(place + 1) + " 关", place, &p);
}

PuzzlePlay* PuzzleList::openDaily() {
    if (!m_home) return nullptr;
    // Reads the date again, so a tap just after midnight opens the new day's puzzle even if no
    // tick has run since. Unlike openPlace(), this does not wait for m_ready.
    m_today = today();
    refreshDaily();
    if (!m_dailyNumber) return nullptr;
    return PuzzlePlay::open(*m_home, *m_dailyNumber, "每日残局 · " + dateText(m_today));
}

void PuzzleList::close() {
    // Copied first, because the list may be gone after removeFromParent(); no member may be
    // touched from there on.
    GameIndex* home = m_home;
    unschedule(kTickKey);
    removeFromParent();  // may destroy this
    if (home) home->setBtnEnable(true);
}

void PuzzleList::onKey(engine::KeyCode key) {
    switch (key) {
        case engine::KeyCode::Back: close(); break;
        // The arrow keys go through showPage(), so they do nothing before the list is ready and
        // stop at the first and last page.
        case engine::KeyCode::Left: showPage(m_page - 1); break;
        case engine::KeyCode::Right: showPage(m_page + 1); break;
        default: break;
    }
}
