/*
 * Walks a recorded game and grades one seat's decisions. The record is checked first, then
 * replayed into a list of positions, and each decision of the reviewed seat is judged from the
 * positions on either side of it. With few enough cards left, one solver shared by the whole walk
 * judges both; otherwise, or when a search ends unsolved, the estimator rates a view built from
 * what the seat knew.
 */
#include "ai/analysis/Analysis.h"

#include "ai/puzzle/Oracle.h"

namespace analysis {

namespace {

int cardsIn(const solver::Position& p) { return p.hands[0].size() + p.hands[1].size() + p.hands[2].size(); }

// What the seat knows after the first `played` plays of the record: its hand then, the
// bottom cards, the plays and passes in turn order from the landlord.
hard::SeatView viewAfter(const Record& r, const solver::Position& now, int seat, std::size_t played) {
    // `now` must be the position after `played` plays: the seat's hand is taken from it, while the
    // history is rebuilt from the record.
    hard::SeatView v(seat, r.landlord, now.hands[seat]);
    v.showBottom(r.deck + 51);
    int mover = r.landlord;
    for (std::size_t k = 0; k < played; ++k) {
        if (r.plays[k].empty())
            v.addPass(mover);
        else
            v.addPlay(mover, r.plays[k]);
        mover = (mover + 1) % 3;
    }
    return v;
}

}  // namespace

Analysis analyse(const Record& record, Estimator& estimator, const Options& o) {
    Analysis out;
    out.estimator = std::string(estimator.name());
    out.error = check(record);
    if (out.error.empty() && (o.seat < 0 || o.seat > 2)) out.error = "the reviewed seat must be 0, 1 or 2";
    if (!out.error.empty()) return out;

    const std::vector<solver::Position> at = replay(record);
    solver::Solver solver(solver::Options{o.tableBits, o.maxNodes});
    bool judgedBefore = false;  // some earlier decision of the seat was judged exactly
    bool lastWonAfter = false;  // ... and its side stood won after it
    for (std::size_t k = 0; k < record.plays.size(); ++k) {
        const solver::Position& before = at[k];
        if (before.turn != o.seat) continue;
        const solver::Position& after = at[k + 1];
        Step st;
        st.at = k;
        st.play = record.plays[k];
        st.cardsLeft = cardsIn(before);
        const bool over = puzzle::finishedBy(after) >= 0;

        if (st.cardsLeft <= o.solveCards) {
            const solver::Result r = solver.solve(before);
            out.nodes += r.nodes;
            // A finished position is not given to the solver; its winner is read directly, so only
            // the first solve has to succeed.
            bool afterSolved = r.solved;
            bool wonAfter = over && puzzle::wonBy(after, o.seat);
            if (r.solved && !over) {
                const solver::Result next = solver.solve(after);
                out.nodes += next.nodes;
                afterSolved = next.solved;
                // `next.win` speaks for the side to move in `after`, so it is flipped when that is
                // the other side: an opponent to move who loses gives false == false, a win for
                // the seat.
                wonAfter = next.win == solver::sameSide(after, o.seat, after.turn);
            }
            if (afterSolved) {
                st.exact = true;
                st.wonBefore = r.win;  // the seat is the one to move
                st.wonAfter = wonAfter;
                if (st.wonBefore && !st.wonAfter) {
                    st.mark = judgedBefore && !lastWonAfter ? Mark::MissedWin : Mark::Blunder;
                    st.better = r.play;
                }
                // Unsolved steps skip this, so the two flags describe the last judged decision,
                // not necessarily the one just before.
                judgedBefore = true;
                lastWonAfter = wonAfter;
            }
        }
        if (st.exact)
            st.chance = st.wonAfter ? 1.0 : 0.0;
        else if (over)
            st.chance = puzzle::wonBy(after, o.seat) ? 1.0 : 0.0;
        else
            st.chance = estimator.chance(viewAfter(record, after, o.seat, k + 1));
        out.steps.push_back(std::move(st));
    }
    return out;
}

}  // namespace analysis
