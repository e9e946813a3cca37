// Ops over the endgame puzzles and the review of a finished game.

#include <cstdint>
#include <string>
#include <vector>

#include "ai/analysis/Analysis.h"
#include "ai/puzzle/Puzzle.h"
#include "ai/solver/Plays.h"
#include "apps/ddz-engine/Ops.h"

namespace console {
namespace {

// The most events a game can have: every play is followed by at most two passes.
constexpr std::size_t kMaxEvents = 3 * 54;
constexpr int kMaxDeals = 10000;

const char* sizeName(puzzle::Size s) {
    switch (s) {
    case puzzle::Size::Small: return "small";
    case puzzle::Size::Medium: return "medium";
    case puzzle::Size::Large: return "large";
    }
    return "small";
}

// {"number"} -> the puzzle as a position of `solve`, with its difficulty.
void puzzleOp(Request& req, Reply& reply) {
    int number = 0;
    if (!req.int32("number", number)) return;
    if (number < 0 || static_cast<uint32_t>(number) >= puzzle::kNumbers) {
        req.fail("field \"number\" must be 0.." + std::to_string(puzzle::kNumbers - 1));
        return;
    }
    thread_local puzzle::Generator generator;
    const std::optional<puzzle::Puzzle> made = generator.make(static_cast<uint32_t>(number));
    if (!made) {
        req.fail("no puzzle could be made for number " + std::to_string(number));
        return;
    }
    const puzzle::Puzzle& p = *made;
    reply.key("hands");
    reply.writer().startArray();
    for (int s = 0; s < p.start.seats; ++s) reply.list(p.start.hands[s]);
    reply.writer().endArray();
    // With two seats there is no landlord: null, which `solve` reads as absent, so that the
    // answer is a request of `solve` as it stands.
    if (p.start.seats == 3) {
        reply.integer("landlord", p.start.landlord);
    } else {
        reply.key("landlord");
        reply.writer().null();
    }
    reply.integer("turn", p.start.turn);
    reply.integer("human", p.human);
    reply.integer("difficulty", p.difficulty.score);
    reply.key("size");
    reply.writer().string(sizeName(p.size));
    reply.integer("legal", p.difficulty.legal);
    reply.integer("winning", p.difficulty.winning);
    reply.integer("depth", p.difficulty.depth);
}

// {"year", "month", "day"} -> {"number"}: the puzzle of that day.
void dailyPuzzle(Request& req, Reply& reply) {
    int year = 0, month = 0, day = 0;
    if (!req.int32("year", year) || !req.int32("month", month) || !req.int32("day", day)) return;
    const std::optional<uint32_t> n = puzzle::dailyNumber(year, month, day);
    if (!n) {
        req.fail("no such date: " + std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day));
        return;
    }
    reply.integer("number", static_cast<int>(*n));
}

const char* markName(analysis::Mark m) {
    switch (m) {
    case analysis::Mark::None: return "";
    case analysis::Mark::Blunder: return "blunder";
    case analysis::Mark::MissedWin: return "missedWin";
    }
    return "";
}

// {"deck", "landlord", "bottom", "history", "seed"?, "deals"?} -> the review of seat 0's
// decisions. The history lists every play and pass from the landlord's first lead, in turn
// order, a pass as an empty list.
void analyse(Request& req, Reply& reply) {
    analysis::Record record;
    PokeList bottom;
    int deals = 200;
    bool hasDeals = false;
    int64_t seed = 0;
    bool hasSeed = false;
    if (!req.deck("deck", record.deck) || !req.int32("landlord", record.landlord) || !req.cards("bottom", bottom) ||
        !req.cardLists("history", record.plays, kMaxEvents) || !req.optionalInt64("seed", seed, hasSeed) ||
        !req.optionalInt32("deals", deals, hasDeals))
        return;
    if (hasDeals && (deals < 1 || deals > kMaxDeals)) {
        req.fail("field \"deals\" must be 1.." + std::to_string(kMaxDeals));
        return;
    }
    // The log names the bottom cards apart from the deck: a deck given in another order than
    // the dealing order shows here rather than as a strange review.
    if (bottom.size() != 3 || solver::countsOf(bottom) != solver::countsOf(analysis::bottomOf(record))) {
        req.fail("field \"bottom\" must hold the deck's last three cards, the bottom cards");
        return;
    }
    analysis::PlayoutEstimator estimator(static_cast<uint64_t>(seed), deals);
    const analysis::Analysis a = analysis::analyse(record, estimator);
    if (!a.error.empty()) {
        req.fail("bad record: " + a.error);
        return;
    }
    engine::JsonWriter& w = reply.writer();
    reply.key("estimator");
    w.string(a.estimator);
    reply.key("steps");
    w.startArray();
    for (const analysis::Step& s : a.steps) {
        w.startObject();
        reply.integer("at", static_cast<int>(s.at));
        reply.cards("play", s.play);
        reply.integer("cards", s.cardsLeft);
        reply.key("chance");
        w.number(s.chance);
        reply.boolean("exact", s.exact);
        if (s.exact) {
            reply.boolean("wonBefore", s.wonBefore);
            reply.boolean("wonAfter", s.wonAfter);
        }
        if (s.mark != analysis::Mark::None) {
            reply.key("mark");
            w.string(markName(s.mark));
            reply.cards("better", s.better);
        }
        w.endObject();
    }
    w.endArray();
}

constexpr Op kOps[] = {
    {"puzzle", puzzleOp},
    {"dailyPuzzle", dailyPuzzle},
    {"analyse", analyse},
};

}  // namespace

std::span<const Op> puzzleOps() { return kOps; }

}  // namespace console
