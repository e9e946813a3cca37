#include "ai/puzzle/Puzzle.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "ai/puzzle/Random.h"
#include "rules/AIUtil.h"

namespace puzzle {

namespace {

// Mixed into every puzzle's seed, so that the puzzles do not share their stream with any
// other user of the same generator.
constexpr uint64_t kPuzzleSalt = 0x70757a7a6c657331ULL;
constexpr int64_t kDailyStride = 618033;  // odd and not a multiple of 5
constexpr int64_t kDailyOffset = 271828;
constexpr int kMaxAttempts = 20000;
// Deals with few winning first plays are rare among large hands, and some small shapes have
// none with a single one: after every so many deals tried a quarter more of the first plays
// may win. The count of deals, not the solver's effort, decides, so that which deal becomes
// the puzzle of a number depends on the rules alone (a win is a win however it was found),
// never on how the solver searches.
constexpr int kStageAttempts[3] = {400, 100, 25};
// The main line is walked to the end of the game; no game lasts longer than this.
constexpr int kMaxLine = 3 * 54;

struct Shape {
    int seats = 2;
    int landlord = 0;  // with three seats
    int cards[3] = {};
    Size size = Size::Small;
    // Winning first plays allowed: at most legal * share / 12, and at least one.
    int share12 = 6;
};

// The card counts of each size: the human's, then the computer seats'.
struct SizeRange {
    int humanLo, humanHi, otherLo, otherHi;
};
constexpr SizeRange kTwoSeats[3] = {{3, 5, 2, 5}, {6, 8, 4, 8}, {9, 11, 6, 10}};
constexpr SizeRange kThreeSeats[3] = {{2, 4, 2, 4}, {4, 6, 4, 6}, {6, 7, 5, 7}};
// Shares of the legal first plays that may win, in twelfths: a half, a third, a quarter, one.
constexpr int kShares12[4] = {6, 4, 3, 0};

Shape shapeOf(Random& rng) {
    Shape s;
    const int tier = rng.below(10);
    s.size = tier < 4 ? Size::Small : tier < 8 ? Size::Medium : Size::Large;
    s.seats = rng.below(2) == 0 ? 2 : 3;
    const SizeRange& c = (s.seats == 2 ? kTwoSeats : kThreeSeats)[static_cast<int>(s.size)];
    s.cards[0] = rng.between(c.humanLo, c.humanHi);
    for (int k = 1; k < s.seats; ++k) s.cards[k] = rng.between(c.otherLo, c.otherHi);
    // With three seats the human is the landlord half the time, else a farmer whose landlord
    // sits on either side.
    s.landlord = s.seats == 3 && rng.below(2) == 1 ? 1 + rng.below(2) : 0;
    s.share12 = kShares12[rng.below(4)];
    return s;
}

solver::Position deal(const Shape& s, Random& rng) {
    int deck[54];
    std::iota(deck, deck + 54, 0);
    for (int i = 53; i > 0; --i) {
        const int j = rng.below(i + 1);
        const int x = deck[i];
        deck[i] = deck[j];
        deck[j] = x;
    }
    solver::Position p;
    p.seats = s.seats;
    p.landlord = s.landlord;
    p.turn = 0;
    int at = 0;
    for (int seat = 0; seat < s.seats; ++seat) {
        for (int k = 0; k < s.cards[seat]; ++k) p.hands[seat].push_back(deck[at++]);
        AIUtil::sort(p.hands[seat].begin(), p.hands[seat].end());
    }
    return p;
}

int scoreOf(const Difficulty& d) {
    const double v = 100.0 * std::log2(static_cast<double>(d.legal) / d.winning) + 40.0 * d.depth +
                     10.0 * std::log2(1.0 + static_cast<double>(d.nodes));
    return static_cast<int>(std::lround(v));
}

}  // namespace

Generator::Generator() : m_solver(solver::Options{18, 0}) {}

std::optional<Puzzle> Generator::make(uint32_t number) {
    m_attempts = 0;
    if (number >= kNumbers) return std::nullopt;
    Random rng(kPuzzleSalt ^ number);
    const Shape shape = shapeOf(rng);
    m_solver.clear();
    for (m_attempts = 1; m_attempts <= kMaxAttempts; ++m_attempts) {
        const solver::Position p = deal(shape, rng);
        if (illegal(p, p.hands[0]).empty()) continue;  // the human would go out at once
        if (!m_solver.solve(p).win) continue;
        const std::vector<PokeList> plays = solver::legalPlays(p);
        const int legal = static_cast<int>(plays.size());
        const int stage = (m_attempts - 1) / kStageAttempts[static_cast<int>(shape.size)];
        const int share12 = shape.share12 + 3 * stage;
        const int allowed = std::max(1, legal * share12 / 12);
        int winning = 0;
        for (const PokeList& play : plays) {
            const solver::Position q = solver::after(p, play);
            // The human cannot empty its hand in one play here, so q goes on.
            if (m_solver.solve(q).win == solver::sameSide(p, 0, q.turn)) ++winning;
            if (winning > allowed) break;
        }
        if (winning > allowed || winning == legal) continue;

        Puzzle out;
        out.number = number;
        out.start = p;
        out.human = 0;
        out.size = shape.size;
        Difficulty& d = out.difficulty;
        d.legal = legal;
        d.winning = winning;
        m_solver.clear();
        d.nodes = m_solver.solve(p).nodes;
        solver::Position line = p;
        for (int k = 0; k < kMaxLine && finishedBy(line) < 0; ++k) {
            if (line.turn == out.human) {
                const std::optional<PokeList> hint = m_oracle.hint(line);
                if (!hint) break;  // cannot happen: the hint keeps the win
                ++d.depth;
                line = solver::after(line, *hint);
            } else {
                line = solver::after(line, m_oracle.reply(line, out.human));
            }
        }
        d.score = scoreOf(d);
        return out;
    }
    return std::nullopt;
}

std::string Generator::verify(const Puzzle& pz) {
    const solver::Position& p = pz.start;
    if (std::string e = solver::check(p); !e.empty()) return "not a position: " + e;
    if (p.turn != pz.human || !p.last.empty()) return "the human is not to lead";
    if (illegal(p, p.hands[p.turn]).empty()) return "the human goes out in one play";
    m_solver.clear();
    if (!m_solver.solve(p).win) return "the human's side does not win under best play";
    const std::vector<PokeList> plays = solver::legalPlays(p);
    int winning = 0;
    for (const PokeList& play : plays) {
        const solver::Position q = solver::after(p, play);
        if (m_solver.solve(q).win == solver::sameSide(p, pz.human, q.turn)) ++winning;
    }
    if (static_cast<int>(plays.size()) != pz.difficulty.legal)
        return "the human has " + std::to_string(plays.size()) + " first plays, not " +
               std::to_string(pz.difficulty.legal);
    if (winning != pz.difficulty.winning)
        return std::to_string(winning) + " first plays win, not " + std::to_string(pz.difficulty.winning);
    if (winning == static_cast<int>(plays.size())) return "every first play wins";
    return {};
}

namespace {

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days from 1970-01-01 to the date (proleptic Gregorian), counting over eras of 400 years.
int64_t daysFromCivil(int y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<int64_t>(era) * 146097 + doe - 719468;
}

}  // namespace

std::optional<uint32_t> dailyNumber(int year, int month, int day) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return std::nullopt;
    const int last = kDays[month - 1] + (month == 2 && leapYear(year) ? 1 : 0);
    if (day > last) return std::nullopt;
    // A step of kDailyStride numbers a day: coprime with kNumbers, so no number comes back
    // as the daily puzzle for kNumbers days, and neighbouring days are far apart.
    const int64_t n = static_cast<int64_t>(kNumbers);
    const int64_t days = (daysFromCivil(year, month, day) % n + n) % n;
    return static_cast<uint32_t>((days * kDailyStride + kDailyOffset) % n);
}

}  // namespace puzzle
