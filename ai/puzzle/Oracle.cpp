/*
 * Judges open-hand positions by the card rules and by exact search. The free functions settle who
 * has finished and whether a play is legal, without the solver. The public Oracle methods that
 * search clear the solver's table once at the start; the private helpers never clear it, so later
 * searches within one call can reuse what earlier ones stored. Each search adds its node count to
 * m_nodes. A win is found for the seat to move and then turned into an answer for the side asked
 * about.
 */
#include "ai/puzzle/Oracle.h"

#include <algorithm>
#include <tuple>

#include "ai/solver/Plays.h"
#include "rules/HandType.h"

namespace puzzle {

int finishedBy(const solver::Position& p) {
    for (int s = 0; s < p.seats; ++s)
        if (p.hands[s].empty()) return s;
    return -1;
}

bool wonBy(const solver::Position& p, int seat) {
    const int done = finishedBy(p);
    return done >= 0 && solver::sameSide(p, done, seat);
}

std::string illegal(const solver::Position& p, const PokeList& play) {
    if (play.empty()) return p.last.empty() ? "a pass on a lead: the seat to move must lay a play" : "";
    const PokeList& hand = p.hands[p.turn];
    for (int i = 0; i < play.size(); ++i) {
        const int c = play[i];
        if (std::find(hand.begin(), hand.end(), c) == hand.end())
            return "card " + std::to_string(c) + " is not in the hand of seat " + std::to_string(p.turn);
        // Both copies of a repeated card pass the hand test above, so repeats need a test of their
        // own.
        for (int j = 0; j < i; ++j)
            if (play[j] == c) return "card " + std::to_string(c) + " is named twice";
    }
    const solver::Play mine = solver::classify(play);
    if (mine.type == HandType::Invalid) return "the cards are not a play the rules accept";
    if (!p.last.empty() && !solver::beats(mine, solver::classify(p.last)))
        return "the play does not beat the play standing";
    return {};
}

bool sameValues(const PokeList& a, const PokeList& b) {
    return a.size() == b.size() && solver::countsOf(a) == solver::countsOf(b);
}

Oracle::Oracle(int tableBits) : m_solver(solver::Options{tableBits, 0}) {}

bool Oracle::moverWins(const solver::Position& p) {
    const solver::Result r = m_solver.solve(p);
    m_nodes += r.nodes;
    return r.win;
}

// The solver answers for the seat to move in q, which may be on either side, so the result is
// compared with whether that seat shares the mover's side. If an opponent moves next and loses,
// false equals false and the play wins.
bool Oracle::sideWinsAfter(const solver::Position& p, const PokeList& play) {
    const solver::Position q = solver::after(p, play);
    if (finishedBy(q) >= 0) return true;  // only the mover's hand can have emptied
    return moverWins(q) == solver::sameSide(p, p.turn, q.turn);
}

std::vector<PokeList> Oracle::winningPlaysNow(const solver::Position& p) {
    std::vector<PokeList> out;
    // From a lost position no play can win, so one search saves testing each of them.
    if (!moverWins(p)) return out;
    for (const PokeList& play : solver::legalPlays(p))
        if (sideWinsAfter(p, play)) out.push_back(play);
    return out;
}

bool Oracle::wins(const solver::Position& p, int seat) {
    if (finishedBy(p) >= 0) return wonBy(p, seat);
    m_solver.clear();
    return moverWins(p) == solver::sameSide(p, seat, p.turn);
}

std::vector<PokeList> Oracle::winningPlays(const solver::Position& p) {
    if (finishedBy(p) >= 0) return {};
    m_solver.clear();
    return winningPlaysNow(p);
}

std::optional<PokeList> Oracle::hint(const solver::Position& p) {
    if (finishedBy(p) >= 0) return std::nullopt;
    // The whole hand is offered as a single play; when it is legal, the answer needs no search and
    // adds no nodes.
    if (illegal(p, p.hands[p.turn]).empty()) return p.hands[p.turn];  // goes out at once
    m_solver.clear();
    const solver::Result r = m_solver.solve(p);
    m_nodes += r.nodes;
    if (!r.win) return std::nullopt;
    return r.play;
}

namespace {

// How hard the human's side finds the position the defence leaves: the winning plays and
// the plays in all at its next decision, and the cards the defence still holds.
struct Hardness {
    int winning = 0;
    int legal = 0;
    int defenceCards = 0;

    // True when `a` leaves the human a harder position than `b`.
    friend bool harder(const Hardness& a, const Hardness& b) {
        // The winning count is negated so that fewer ranks higher: 1 winning play of 5 is harder
        // than 2 of 20, since -1 > -2 settles it before the other fields count. Equal positions
        // are not harder than each other.
        return std::make_tuple(-a.winning, a.legal, a.defenceCards) >
               std::make_tuple(-b.winning, b.legal, b.defenceCards);
    }
};

// A human's side that wins without another decision of the human: the easiest of all.
constexpr Hardness kNoDecision{1 << 20, 0, 0};

int defenceCards(const solver::Position& p, int human) {
    int n = 0;
    for (int s = 0; s < p.seats; ++s)
        if (!solver::sameSide(p, s, human)) n += p.hands[s].size();
    return n;
}

}  // namespace

PokeList Oracle::reply(const solver::Position& p, int human) {
    m_solver.clear();
    const solver::Result r = m_solver.solve(p);
    m_nodes += r.nodes;
    if (solver::sameSide(p, p.turn, human)) {
        // A lost side cannot have a hand that goes out at once, so that test is made only after a
        // win.
        if (!r.win) return r.play;
        if (illegal(p, p.hands[p.turn]).empty()) return p.hands[p.turn];
        return r.play;
    }
    if (r.win) return r.play;

    // Every play of the defence loses: follow each to the human's next decision, the other
    // defender (if any) taking its hardest play and the partner its winning one on the way.
    struct Walk {
        Oracle& o;
        int human;
        Hardness at(const solver::Position& q) {
            // The walk starts from positions the human's side wins and the partner keeps that win,
            // so a hand emptied on the way belongs to the human's side.
            if (finishedBy(q) >= 0) return kNoDecision;
            if (q.turn == human) {
                const std::vector<PokeList> all = solver::legalPlays(q);
                int winning = 0;
                // Uses the table reply() has been filling; a public method such as winningPlays()
                // would clear it at each step of the walk.
                for (const PokeList& play : all) winning += o.sideWinsAfter(q, play) ? 1 : 0;
                return {winning, static_cast<int>(all.size()), defenceCards(q, human)};
            }
            if (solver::sameSide(q, q.turn, human)) {
                const solver::Result pr = o.m_solver.solve(q);
                o.m_nodes += pr.nodes;
                const PokeList play = illegal(q, q.hands[q.turn]).empty() ? q.hands[q.turn] : pr.play;
                return at(solver::after(q, play));
            }
            Hardness best = kNoDecision;
            bool first = true;
            for (const PokeList& play : solver::legalPlays(q)) {
                const Hardness h = at(solver::after(q, play));
                if (first || harder(h, best)) best = h;
                first = false;
            }
            return best;
        }
    } walk{*this, human};

    const std::vector<PokeList> plays = solver::legalPlays(p);
    std::size_t best = 0;
    Hardness bestHardness;
    for (std::size_t i = 0; i < plays.size(); ++i) {
        const Hardness h = walk.at(solver::after(p, plays[i]));
        // The first play is taken unconditionally: a default Hardness has 0 winning plays and
        // would outrank any real position, which has at least 1. On a tie the earlier play stays,
        // so the order of legalPlays decides.
        if (i == 0 || harder(h, bestHardness)) {
            best = i;
            bestHardness = h;
        }
    }
    return plays[best];
}

// A later won position overwrites an earlier one. If the human is to move and winning after 0 and
// 2 plays but no longer after 4, kept is 2 and position is the one after two plays.
LastGood Oracle::lastGood(const solver::Position& start, int human, std::span<const PokeList> line) {
    LastGood out;
    m_solver.clear();
    solver::Position pos = start;
    for (std::size_t k = 0;; ++k) {
        if (finishedBy(pos) >= 0) break;
        if (pos.turn == human && moverWins(pos)) {
            out.kept = static_cast<int>(k);
            out.position = pos;
        }
        // Tested after the position is judged, so the one reached by the last play of the line
        // counts too; the size test comes first to keep line[k] in range.
        if (k == line.size() || !illegal(pos, line[k]).empty()) break;
        pos = solver::after(pos, line[k]);
    }
    return out;
}

}  // namespace puzzle
