// The exact solver's op: whether the side to move wins a position where every hand is known,
// and a best play.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ai/solver/Solver.h"
#include "apps/ddz-engine/Ops.h"
#include "rules/AIUtil.h"
#include "rules/HandType.h"

namespace console {
namespace {

// Positions searched before a request is refused as too large: a few seconds on one core,
// beyond what the open endgames of a real game need (a few million).
constexpr int64_t kDefaultMaxNodes = 20'000'000;

// 64 MiB of table, kept for the console's life: later requests that meet positions of earlier
// ones are faster, and their answers are the same.
solver::Solver& consoleSolver() {
    thread_local solver::Solver s(solver::Options{.tableBits = 22, .maxNodes = 0});
    return s;
}

std::string seatRange(int seats) { return seats == 2 ? "0 or 1" : "0, 1 or 2"; }

// Reads the position; false (with the request's error set) when it is not one a game could
// reach.
bool readPosition(Request& req, solver::Position& p) {
    std::vector<PokeList> hands;
    if (!req.cardLists("hands", hands, 54)) return false;
    if (hands.size() != 2 && hands.size() != 3)
        return req.fail("field \"hands\" must hold two or three hands, not " + std::to_string(hands.size()));
    p.seats = static_cast<int>(hands.size());
    int holder[54];
    std::fill(holder, holder + 54, -1);
    for (int s = 0; s < p.seats; ++s) {
        if (hands[s].empty())
            return req.fail("field \"hands[" + std::to_string(s) + "]\" is empty: that seat has gone out, the game is over");
        for (int c : hands[s]) {
            if (holder[c] >= 0)
                return req.fail("card " + std::to_string(c) + " is in hands[" + std::to_string(holder[c]) + "] and hands[" +
                                std::to_string(s) + "]");
            holder[c] = s;
        }
        p.hands[s] = hands[s];
        AIUtil::sort(p.hands[s].begin(), p.hands[s].end());
    }

    bool hasLandlord = false;
    if (!req.optionalInt32("landlord", p.landlord, hasLandlord)) return false;
    if (p.seats == 3 && !hasLandlord) return req.fail("missing field \"landlord\"");
    if (p.seats == 3 && (p.landlord < 0 || p.landlord > 2)) return req.fail("field \"landlord\" must be 0, 1 or 2");
    if (p.seats == 2 && hasLandlord)
        return req.fail("field \"landlord\" is for three seats: with two, seat 0 plays against seat 1");
    if (p.seats == 2) p.landlord = 0;

    if (!req.int32("turn", p.turn)) return false;
    if (p.turn < 0 || p.turn >= p.seats) return req.fail("field \"turn\" must be " + seatRange(p.seats));

    // "last" may be absent, null or [] for a lead.
    bool hasLast = false;
    if (!req.optionalCards("last", p.last, hasLast)) return false;
    AIUtil::sort(p.last.begin(), p.last.end());
    if (p.last.empty()) {
        p.lastOwner = -1;  // a lead: "lastOwner" is not read, as any field an op does not use
        return true;
    }
    bool hasOwner = false;
    if (!req.optionalInt32("lastOwner", p.lastOwner, hasOwner)) return false;
    for (int c : p.last)
        if (holder[c] >= 0)
            return req.fail("card " + std::to_string(c) + " of \"last\" is in hands[" + std::to_string(holder[c]) + "]");
    if (AIUtil::getPokeType(p.last.begin(), p.last.end()) == HandType::Invalid)
        return req.fail("field \"last\" is not a play the rules accept");
    if (!hasOwner) return req.fail("missing field \"lastOwner\": the seat that laid \"last\"");
    if (p.lastOwner < 0 || p.lastOwner >= p.seats) return req.fail("field \"lastOwner\" must be " + seatRange(p.seats));
    if (p.lastOwner == p.turn)
        return req.fail("field \"lastOwner\" is the seat to move: when every other seat has passed it leads, so "
                        "\"last\" must be empty");
    return true;
}

// {"hands", "landlord" (three seats), "turn", "last"?, "lastOwner"?, "maxNodes"?}
void solve(Request& req, Reply& reply) {
    solver::Position p;
    if (!readPosition(req, p)) return;
    int64_t maxNodes = kDefaultMaxNodes;
    bool hasMax = false;
    if (!req.optionalInt64("maxNodes", maxNodes, hasMax)) return;
    if (!hasMax) maxNodes = kDefaultMaxNodes;
    if (maxNodes < 1) {
        req.fail("field \"maxNodes\" must be at least 1");
        return;
    }
    if (const std::string wrong = solver::check(p); !wrong.empty()) {
        req.fail("bad position: " + wrong);
        return;
    }
    solver::Solver& s = consoleSolver();
    s.setMaxNodes(static_cast<uint64_t>(maxNodes));
    const solver::Result r = s.solve(p);
    if (!r.solved) {
        req.fail("the position needs more than " + std::to_string(maxNodes) +
                 " positions searched (field \"maxNodes\" raises the limit)");
        return;
    }
    reply.boolean("win", r.win);
    reply.cards("play", r.play);
}

constexpr Op kOps[] = {
    {"solve", solve},
};

}  // namespace

std::span<const Op> solverOps() { return kOps; }

}  // namespace console
