#include "ai/solver/Solver.h"

#include <algorithm>
#include <array>
#include <bit>

#include "ai/solver/Plays.h"
#include "ai/solver/Table.h"
#include "rules/AIUtil.h"
#include "rules/HandType.h"

namespace solver {

namespace {

constexpr int kSmallJokerRank = 13;
constexpr int kBigJokerRank = 14;
constexpr int kNoOwner = -1;
// Steps the test for a hand that goes out on unbeatable plays may take at one position.
constexpr int kCoverBudget = 64;
// Every turn lays a card or passes, and at most two passes come in a row: no line of play is
// longer than three turns per card.
constexpr std::size_t kMaxDepth = 3 * 54 + 3;
// Children whose table entries are fetched, and looked up, before the first is searched.
constexpr std::size_t kAhead = 4;

// Thresholds of the points search: a side to move "reaches t" when its outcome is at least
// t, where a win with b doublings is 1 + b and a loss with b doublings is -(1 + b). The plain
// win-or-loss search asks for t = 1.
constexpr int kWinThreshold = 1;
constexpr int kMaxThreshold = 15;

bool isBomb(const Play& p) { return p.type == HandType::Bomb || p.type == HandType::Rocket; }

// A play's class and value in 15 bits: what the table keeps as the best play's hint, and what
// the key holds of the play to beat. Plays of one class and value are alike to a follower.
uint16_t hintOf(const Play& p) {
    return static_cast<uint16_t>((p.type & 0x1F) << 10 | (p.size & 0x1F) << 5 | (p.value & 0x1F));
}

// The plays of one seat's hand at the root: every later hand of the seat is part of it, so
// its plays are among these. Sorted by class and value, with the ranges a follower reads.
struct SeatPlays {
    std::vector<Play> plays;
    // [begin, end) of the plays of each type (up to 16) and size (up to 20), in rising value.
    std::array<std::array<uint16_t, 2>, 17 * 32> byClass{};
    int rocket = -1;
    // The plays by their counts, for "this hand goes out in one play".
    std::vector<int32_t> slots;  // open addressing over play indices, -1 empty
    uint64_t slotMask = 0;
    // The plays by their lowest rank: a hand's part that holds its lowest card is among them.
    std::array<std::vector<uint16_t>, kRanks> byLowest;

    void build(Counts hand) {
        plays = allPlays(hand);
        std::sort(plays.begin(), plays.end(), [](const Play& a, const Play& b) {
            if (a.type != b.type) return a.type < b.type;
            if (a.size != b.size) return a.size < b.size;
            if (a.value != b.value) return a.value < b.value;
            return a.counts < b.counts;
        });
        for (auto& r : byClass) r = {0, 0};
        rocket = -1;
        for (int i = 0; i < static_cast<int>(plays.size()); ++i) {
            auto& r = byClass[classOf(plays[i])];
            if (r[1] == 0) r[0] = static_cast<uint16_t>(i);
            r[1] = static_cast<uint16_t>(i + 1);
            if (plays[i].type == HandType::Rocket) rocket = i;
        }
        buildRadix(hand);
        for (auto& l : byLowest) l.clear();
        for (int i = 0; i < static_cast<int>(plays.size()); ++i)
            byLowest[std::countr_zero(plays[i].counts) / 4].push_back(static_cast<uint16_t>(i));
        std::size_t n = 16;
        while (n < plays.size() * 2) n *= 2;
        slots.assign(n, -1);
        slotMask = n - 1;
        for (int i = 0; i < static_cast<int>(plays.size()); ++i) {
            uint64_t s = slotOf(plays[i].counts);
            while (slots[s] >= 0) s = (s + 1) & slotMask;
            slots[s] = i;
        }
    }

    // The fewest plays the hand `h` (part of the root hand) splits into, ignoring what the
    // others hold: how far the seat is from going out. Remembered per hand.
    int minPlays(Counts h) const {
        if (h == 0) return 0;
        uint8_t& memo = fewestMemo[subIndex(h)];  // the vector never grows while searched
        if (memo) return memo - 1;
        int fewest = kMaxHand;
        for (const uint16_t i : byLowest[std::countr_zero(h) / 4]) {
            if (!fits(h, plays[i].counts)) continue;
            fewest = std::min(fewest, 1 + minPlays(h - plays[i].counts));
            if (fewest == 1) break;
        }
        memo = static_cast<uint8_t>(fewest + 1);
        return fewest;
    }

    // A part of the root hand as a number below the count of its parts: the counts in mixed
    // radix, summed from a table per byte of the packed counts.
    uint32_t subIndex(Counts h) const {
        uint32_t i = 0;
        for (int k = 0; k < 8; ++k) i += radix[k][(h >> (8 * k)) & 0xFF];
        return i;
    }

    void buildRadix(Counts hand) {
        uint32_t stride[16] = {};
        uint32_t parts = 1;
        for (int r = 0; r < kRanks; ++r) {
            stride[r] = parts;
            parts *= static_cast<uint32_t>(countOf(hand, r) + 1);
        }
        for (int k = 0; k < 8; ++k)
            for (int b = 0; b < 256; ++b)
                radix[k][b] = (b & 0xF) * stride[2 * k] + (b >> 4) * stride[2 * k + 1];
        fewestMemo.assign(parts, 0);
    }

    std::array<std::array<uint32_t, 256>, 8> radix{};
    mutable std::vector<uint8_t> fewestMemo;  // fewest plays + 1 per part, 0 not known yet

    // Type and size: the plays one play may be laid on, bombs and the rocket aside.
    static constexpr int classOf(const Play& p) { return p.type * 32 + p.size; }

    uint64_t slotOf(Counts c) const { return ((c * 0x9E3779B97F4A7C15ULL) >> 20) & slotMask; }

    // The play whose counts are exactly `hand`, or null.
    const Play* whole(Counts hand) const {
        for (uint64_t s = slotOf(hand);; s = (s + 1) & slotMask) {
            const int i = slots[s];
            if (i < 0) return nullptr;
            if (plays[i].counts == hand) return &plays[i];
        }
    }
};

constexpr int kBombClass = HandType::Bomb * 32 + 4;

struct Node {
    Counts hand[3] = {};
    int turn = 0;
    int owner = kNoOwner;  // the seat whose play stands; kNoOwner when the mover leads
    Play last;             // the play to beat, while owner is a seat
};

struct Move {
    int index;  // into the mover's SeatPlays, -1 for a pass
    int score;
};

// The rank codes of the key: how one value's four cards lie over three hands.
constexpr auto kRankCode = [] {
    std::array<std::array<std::array<uint8_t, 5>, 5>, 5> t{};
    int next = 0;
    for (int a = 0; a <= 4; ++a)
        for (int b = 0; a + b <= 4; ++b)
            for (int c = 0; a + b + c <= 4; ++c) t[a][b][c] = static_cast<uint8_t>(next++);
    return t;
}();

}  // namespace

struct Solver::Impl {
    explicit Impl(const Options& o) : options(o), table(o.tableBits) {}

    Options options;
    Table table;

    // Set up per search.
    int seats = 3;
    int side[3] = {};
    int modeCode = 3;  // the landlord's seat, or 3 with two seats
    SeatPlays plays[3];
    std::vector<std::vector<Move>> moves;
    std::vector<Node> aheadNodes = std::vector<Node>(kMaxDepth * kAhead);
    std::vector<Key> aheadKeys = std::vector<Key>(kMaxDepth * kAhead);
    uint64_t nodes = 0;
    uint64_t limit = 0;
    bool aborted = false;

    void setUp(const Position& p) {
        seats = p.seats;
        for (int s = 0; s < 3; ++s) side[s] = seats == 2 ? s : (s == p.landlord ? 0 : 1);
        modeCode = seats == 2 ? 3 : p.landlord;
        for (int s = 0; s < seats; ++s) plays[s].build(countsOf(p.hands[s]));
        nodes = 0;
        limit = options.maxNodes;
        if (moves.size() < kMaxDepth) moves.resize(kMaxDepth);
        aborted = false;
    }

    Node rootOf(const Position& p) const {
        Node n;
        for (int s = 0; s < seats; ++s) n.hand[s] = countsOf(p.hands[s]);
        n.turn = p.turn;
        if (!p.last.empty()) {
            n.owner = p.lastOwner;
            n.last = classify(p.last);
        }
        return n;
    }

    int nextSeat(int s) const { return s + 1 == seats ? 0 : s + 1; }

    Key keyOf(const Node& n, int threshold) const {
        Key k;
        for (int r = 0; r < 10; ++r)
            k.lo |= uint64_t{kRankCode[countOf(n.hand[0], r)][countOf(n.hand[1], r)][countOf(n.hand[2], r)]} << (6 * r);
        for (int r = kSmallJokerRank; r <= kBigJokerRank; ++r) {
            int where = 0;
            for (int s = 0; s < seats; ++s)
                if (countOf(n.hand[s], r)) where = s + 1;
            k.lo |= uint64_t(where) << (60 + 2 * (r - kSmallJokerRank));
        }
        for (int r = 10; r < 13; ++r)
            k.hi |= uint64_t{kRankCode[countOf(n.hand[0], r)][countOf(n.hand[1], r)][countOf(n.hand[2], r)]}
                    << (6 * (r - 10));
        k.hi |= uint64_t(n.turn) << 18;
        k.hi |= uint64_t(n.owner == kNoOwner ? 3 : n.owner) << 20;
        k.hi |= uint64_t(modeCode) << 22;
        if (n.owner != kNoOwner) k.hi |= uint64_t{hintOf(n.last)} << 24;
        k.hi |= uint64_t(threshold + 16) << 39;
        return k;
    }

    // The child after the mover lays play `index` (-1: passes), and after every pass that
    // follows for want of a play: a seat that cannot beat the play standing has no choice.
    Node child(const Node& n, int index) const {
        Node c = n;
        const int s = n.turn;
        c.turn = nextSeat(s);
        if (index >= 0) {
            const Play& p = plays[s].plays[index];
            c.hand[s] -= p.counts;
            c.owner = s;
            c.last = p;
            if (c.hand[s] == 0) return c;
        }
        while (c.turn != c.owner && c.owner != kNoOwner && !canBeat(c.turn, c.last, c.hand[c.turn]))
            c.turn = nextSeat(c.turn);
        if (c.turn == c.owner) c.owner = kNoOwner;  // every other seat passed
        return c;
    }

    // The most bombs and rockets that can still be laid: the fours and the pair of jokers
    // that one hand holds (cards only leave hands).
    int bombsLeft(const Node& n) const {
        constexpr Counts kFours = 0x0004444444444444ULL;  // count 4 sets bit 2, ranks 0..12
        constexpr Counts kJokers = Counts{0x11} << (4 * kSmallJokerRank);
        int b = 0;
        for (int s = 0; s < seats; ++s) {
            b += std::popcount(n.hand[s] & kFours);
            b += (n.hand[s] & kJokers) == kJokers;
        }
        return b;
    }

    // True when seat `o` could lay a play on `p`.
    bool canBeat(int o, const Play& p, Counts h) const {
        const SeatPlays& sp = plays[o];
        if (sp.rocket >= 0 && fits(h, sp.plays[sp.rocket].counts)) return p.type != HandType::Rocket;
        if (p.type == HandType::Rocket) return false;
        const auto& same = sp.byClass[SeatPlays::classOf(p)];
        for (int i = same[1] - 1; i >= same[0] && sp.plays[i].value > p.value; --i)
            if (fits(h, sp.plays[i].counts)) return true;
        if (p.type != HandType::Bomb) {
            const auto& bombs = sp.byClass[kBombClass];
            for (int i = bombs[0]; i < bombs[1]; ++i)
                if (fits(h, sp.plays[i].counts)) return true;
        }
        return false;
    }

    // True when some opponent of the mover could lay a play on `p`.
    bool beatable(const Node& n, const Play& p) const {
        for (int o = 0; o < seats; ++o)
            if (side[o] != side[n.turn] && canBeat(o, p, n.hand[o])) return true;
        return false;
    }

    // A play on the standing one that no opponent can beat, after which the mover's cards
    // go out as covers() tells; -1 when none is found.
    int coveringAnswer(const Node& n) const {
        const SeatPlays& sp = plays[n.turn];
        const Counts h = n.hand[n.turn];
        const Play& last = n.last;
        if (last.type == HandType::Rocket) return -1;
        const auto tryPlay = [&](int i) {
            const Play& y = sp.plays[i];
            if (!fits(h, y.counts) || beatable(n, y)) return false;
            int budget = kCoverBudget;
            return covers(n, h - y.counts, true, budget, nullptr);
        };
        const auto& same = sp.byClass[SeatPlays::classOf(last)];
        for (int i = same[1] - 1; i >= same[0] && sp.plays[i].value > last.value; --i)
            if (tryPlay(i)) return i;
        if (last.type != HandType::Bomb) {
            const auto& bombs = sp.byClass[kBombClass];
            for (int i = bombs[1] - 1; i >= bombs[0]; --i)
                if (tryPlay(i)) return i;
        }
        if (sp.rocket >= 0 && tryPlay(sp.rocket)) return sp.rocket;
        return -1;
    }

    // Whether the mover's cards `h` split into plays no opponent can beat, but for at most one
    // (when `loose`) laid last: then the mover, leading, lays them one by one and goes out.
    // A sufficient test only: it gives up (false) when `budget` runs out. `first` receives
    // the play to lead.
    bool covers(const Node& n, Counts h, bool loose, int& budget, int* first) const {
        if (h == 0) return true;
        const SeatPlays& sp = plays[n.turn];
        if (loose) {
            if (const Play* w = sp.whole(h)) {
                if (first) *first = static_cast<int>(w - sp.plays.data());
                return true;
            }
        }
        const int lowest = std::countr_zero(h) / 4;
        for (const uint16_t i : sp.byLowest[lowest]) {
            const Play& x = sp.plays[i];
            if (!fits(h, x.counts)) continue;
            if (--budget < 0) return false;
            if (!beatable(n, x)) {
                if (!covers(n, h - x.counts, loose, budget, nullptr)) continue;
                if (first) *first = i;
                return true;
            }
            // Laid last, after all the others: the rest must split into unbeatable plays.
            if (loose && x.counts != h && covers(n, h - x.counts, false, budget, first)) return true;
        }
        return false;
    }

    // The moves at `n`, scored for the order of the search. What the scores favour was found
    // by measuring the positions searched over games: plays that leave the mover's hand in
    // fewer plays, then long plays, then low ones; bombs late; a pass last, or, over a
    // partner's play, before the bombs. Preferring plays nobody can beat, or passing a partner
    // at once, searches more, not less.
    void generate(const Node& n, std::vector<Move>& out) const {
        out.clear();
        const int s = n.turn;
        const SeatPlays& sp = plays[s];
        const Counts h = n.hand[s];
        if (n.owner == kNoOwner) {
            for (int i = 0; i < static_cast<int>(sp.plays.size()); ++i) {
                const Play& p = sp.plays[i];
                if (!fits(h, p.counts)) continue;
                int score = 64 * (kMaxHand - sp.minPlays(h - p.counts)) + 12 * p.size - p.value;
                if (isBomb(p)) score -= 500;
                out.push_back({i, score});
            }
            return;
        }
        const Play& last = n.last;
        if (last.type != HandType::Rocket) {
            const auto& same = sp.byClass[SeatPlays::classOf(last)];
            for (int i = same[0]; i < same[1]; ++i) {
                const Play& p = sp.plays[i];
                if (p.value <= last.value || !fits(h, p.counts)) continue;
                int score = 64 * (kMaxHand - sp.minPlays(h - p.counts)) - p.value;
                if (isBomb(p)) score -= 500;
                out.push_back({i, score});
            }
            if (last.type != HandType::Bomb) {
                const auto& bombs = sp.byClass[kBombClass];
                for (int i = bombs[0]; i < bombs[1]; ++i)
                    if (fits(h, sp.plays[i].counts)) out.push_back({i, -500 - sp.plays[i].value});
            }
            if (sp.rocket >= 0 && fits(h, sp.plays[sp.rocket].counts)) out.push_back({sp.rocket, -600});
        }
        // Passing a partner's play: after the ordinary plays, before bombs.
        // Passing an opponent's: last.
        out.push_back({-1, side[n.owner] == side[s] ? 0 : -(1 << 20)});
    }

    // Whether the side to move at `n` reaches `threshold` (see kWinThreshold); `best`, when
    // given, receives the move that does (or the first move when none does).
    bool search(const Node& n, int threshold, int depth, int* best, const Key* known = nullptr) {
        ++nodes;
        if (limit && nodes > limit) {
            aborted = true;
            return false;
        }
        const int s = n.turn;
        const SeatPlays& sp = plays[s];
        // Outcomes that need more doublings than bombs and rockets are left, or allow as many
        // (not at the root, which must name a play).
        if (threshold != kWinThreshold && !best) {
            const int most = bombsLeft(n);
            if (threshold > 1 + most) return false;
            if (threshold < 0 && -threshold - 1 >= most) return true;
        }
        // A hand that goes out in one play.
        if (const Play* w = sp.whole(n.hand[s]); w && (n.owner == kNoOwner || beats(*w, n.last))) {
            if (1 + (isBomb(*w) ? 1 : 0) >= threshold) {
                if (best) *best = static_cast<int>(w - sp.plays.data());
                return true;
            }
        }
        const Key key = known ? *known : keyOf(n, threshold);
        const Table::Hit hit = table.probe(key);
        if (hit.found && !best) return hit.win;
        if (n.owner == kNoOwner && threshold == kWinThreshold) {
            int budget = kCoverBudget;
            int first = -1;
            if (covers(n, n.hand[s], true, budget, &first)) {
                if (best) *best = first;
                table.store(key, true, hintOf(sp.plays[first]), 0);
                return true;
            }
        }
        if (n.owner != kNoOwner && threshold == kWinThreshold) {
            // An answer nobody can beat keeps the lead: then the rest may go out as above.
            const int answer = coveringAnswer(n);
            if (answer >= 0) {
                if (best) *best = answer;
                table.store(key, true, hintOf(sp.plays[answer]), 0);
                return true;
            }
        }

        std::vector<Move>& list = moves[depth];
        generate(n, list);
        // At the root the table's hint is not taken, nor its answers for the children below:
        // the play found is then the first winning one in the fixed order, whatever the table
        // holds from earlier calls.
        bool hinted = best || !(hit.found && hit.hint != Table::kNoHint);
        for (Move& m : list) {
            const uint16_t h = m.index < 0 ? 0 : hintOf(sp.plays[m.index]);
            if (!hinted && h == hit.hint) {
                m.score += 1 << 26;
                hinted = true;
            }
        }
        // Highest score first; ties in list order, so that the search is the same everywhere.
        std::sort(list.begin(), list.end(),
                  [](const Move& a, const Move& b) { return a.score != b.score ? a.score > b.score : a.index < b.index; });

        const uint64_t before = nodes;
        bool reached = false;
        uint16_t hint = Table::kNoHint;
        if (best) *best = list.empty() ? -1 : list[0].index;
        // The first children's table entries are fetched together, and a child the table
        // already knows to be won for the mover ends the search before any is searched.
        const std::size_t ahead = threshold == kWinThreshold && !best ? std::min<std::size_t>(list.size(), kAhead) : 0;
        Node* kids = &aheadNodes[depth * kAhead];
        Key* keys = &aheadKeys[depth * kAhead];
        for (std::size_t i = 0; i < ahead; ++i) {
            kids[i] = child(n, list[i].index);
            keys[i] = keyOf(kids[i], kWinThreshold);
            table.prefetch(keys[i]);
        }
        for (std::size_t i = 0; i < ahead; ++i) {
            const Table::Hit h = table.probe(keys[i]);
            if (h.found && (side[kids[i].turn] == side[s]) == h.win) {
                const int index = list[i].index;
                if (best) *best = index;
                table.store(key, true, index < 0 ? 0 : hintOf(sp.plays[index]), 0);
                return true;
            }
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const int index = list[i].index;
            const Node c = i < ahead ? kids[i] : child(n, index);
            const int d = index >= 0 && isBomb(sp.plays[index]) ? 1 : 0;
            if (index >= 0 && c.hand[s] == 0) {
                // Goes out (the one-play test above did not take it: too few doublings).
                reached = 1 + d >= threshold;
            } else if (i < ahead) {
                const bool v = search(c, kWinThreshold, depth + 1, nullptr, &keys[i]);
                reached = side[c.turn] == side[s] ? v : !v;
            } else {
                reached = reaches(c, side[c.turn] == side[s], threshold, d, depth);
            }
            if (aborted) return false;
            if (reached) {
                hint = index < 0 ? 0 : hintOf(sp.plays[index]);
                if (best) *best = index;
                break;
            }
        }
        const uint64_t spent = nodes - before;
        table.store(key, reached, hint, std::bit_width(spent) / 2);
        return reached;
    }

    // Whether the mover reaches `threshold` through the child `c`, after laying `d` doublings.
    bool reaches(const Node& c, bool sameSide, int threshold, int d, int depth) {
        if (threshold >= 1) {
            const int k = threshold - 1 - d;  // doublings still wanted after this play
            if (sameSide) return search(c, std::max(1, k + 1), depth + 1, nullptr);
            // The child side must lose with at least k doublings.
            return !search(c, k >= 1 ? -k : 1, depth + 1, nullptr);
        }
        const int room = -threshold - 1 - d;  // doublings the mover may still lose with
        if (sameSide) return search(c, room < 0 ? 1 : -(1 + room), depth + 1, nullptr);
        // The child side must lose, or win with at most `room` doublings.
        return !search(c, room < 0 ? 1 : room + 2, depth + 1, nullptr);
    }
};

Solver::Solver(const Options& options) : m_impl(std::make_unique<Impl>(options)) {}
Solver::~Solver() = default;

void Solver::setMaxNodes(uint64_t maxNodes) { m_impl->options.maxNodes = maxNodes; }
void Solver::clear() { m_impl->table.clear(); }
std::size_t Solver::tableBytes() const { return m_impl->table.bytes(); }

Result Solver::solve(const Position& p) {
    Impl& m = *m_impl;
    m.setUp(p);
    const Node root = m.rootOf(p);
    int best = -1;
    const bool win = m.search(root, kWinThreshold, 0, &best);
    Result r;
    r.nodes = m.nodes;
    if (m.aborted) return r;
    r.solved = true;
    r.win = win;
    if (best >= 0) r.play = takeFrom(p.hands[p.turn], m.plays[p.turn].plays[best].counts);
    return r;
}

PointsResult Solver::solvePoints(const Position& p) {
    Impl& m = *m_impl;
    m.setUp(p);
    const Node root = m.rootOf(p);
    PointsResult r;
    uint64_t total = 0;
    int best = -1;
    const auto run = [&](int threshold, int& move) {
        m.nodes = 0;
        const bool ok = m.search(root, threshold, 0, &move);
        total += m.nodes;
        return ok;
    };
    const bool win = run(kWinThreshold, best);
    if (m.aborted) {
        r.nodes = total;
        return r;
    }
    int doublings = 0;
    if (win) {
        // The most doublings the winner can force.
        for (int b = 1; b + 1 <= kMaxThreshold; ++b) {
            int move = -1;
            if (!run(1 + b, move)) break;
            doublings = b;
            best = move;
        }
    } else {
        // The fewest doublings the loser can hold the game to.
        for (int b = 0; b + 1 <= kMaxThreshold; ++b) {
            int move = -1;
            if (run(-(1 + b), move)) {
                doublings = b;
                best = move;
                break;
            }
            if (m.aborted) break;
        }
    }
    r.nodes = total;
    if (m.aborted) return r;
    r.solved = true;
    r.win = win;
    r.doublings = doublings;
    if (best >= 0) r.play = takeFrom(p.hands[p.turn], m.plays[p.turn].plays[best].counts);
    return r;
}

bool sameSide(const Position& p, int a, int b) {
    if (a == b) return true;
    return p.seats == 3 && a != p.landlord && b != p.landlord;
}

std::string check(const Position& p) {
    if (p.seats != 2 && p.seats != 3) return "the seats must be 2 or 3";
    if (p.turn < 0 || p.turn >= p.seats) return "the seat to move is out of range";
    if (p.seats == 3 && (p.landlord < 0 || p.landlord > 2)) return "the landlord's seat is out of range";
    if (p.seats == 2 && !p.hands[2].empty()) return "a third hand is given with two seats";
    bool seen[54] = {};
    const auto mark = [&](const PokeList& cards, const std::string& what) -> std::string {
        for (int c : cards) {
            if (c < 0 || c > 53) return what + " holds card " + std::to_string(c) + ", not a card code 0..53";
            if (seen[c]) return "card " + std::to_string(c) + " is held twice";
            seen[c] = true;
        }
        return {};
    };
    for (int s = 0; s < p.seats; ++s) {
        const std::string what = "hand " + std::to_string(s);
        if (p.hands[s].empty()) return what + " is empty: the game is over";
        if (std::string e = mark(p.hands[s], what); !e.empty()) return e;
    }
    if (std::string e = mark(p.last, "the play to beat"); !e.empty()) return e;
    if (!p.last.empty()) {
        if (classify(p.last).type == HandType::Invalid) return "the play to beat is not a play the rules accept";
        if (p.lastOwner < 0 || p.lastOwner >= p.seats) return "the seat of the play to beat is out of range";
        if (p.lastOwner == p.turn)
            return "the play to beat is the mover's own: every other seat passed, so the mover leads";
    }
    return {};
}

std::vector<PokeList> legalPlays(const Position& p) {
    const PokeList& hand = p.hands[p.turn];
    const Play last = p.last.empty() ? Play{} : classify(p.last);
    std::vector<Play> all = allPlays(countsOf(hand));
    std::sort(all.begin(), all.end(), [](const Play& a, const Play& b) { return a.counts < b.counts; });
    std::vector<PokeList> out;
    for (const Play& play : all)
        if (p.last.empty() || beats(play, last)) out.push_back(takeFrom(hand, play.counts));
    if (!p.last.empty()) out.push_back(PokeList{});
    return out;
}

Position after(const Position& p, const PokeList& play) {
    Position n = p;
    const int s = p.turn;
    n.turn = (s + 1) % p.seats;
    if (!play.empty()) {
        PokeList& hand = n.hands[s];
        for (int c : play)
            for (int i = 0; i < hand.size(); ++i)
                if (hand[i] == c) {
                    hand.erase(i);
                    break;
                }
        n.last = play;
        AIUtil::sort(n.last.begin(), n.last.end());
        n.lastOwner = s;
    }
    if (!n.last.empty() && n.lastOwner == n.turn) {
        n.last.clear();
        n.lastOwner = -1;
    }
    return n;
}

}  // namespace solver
