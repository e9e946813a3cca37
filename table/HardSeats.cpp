#include "table/HardSeats.h"

#include <chrono>
#include <utility>

#include "ai/expert/ExpertPlayer.h"
#include "ai/hard/HardPlayer.h"
#include "ai/hard/Rng.h"

namespace {

// A page in the browser has no threads: there the decision is taken when the turn timer
// collects it, and the engine waits for it once.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr std::launch kThinking = std::launch::deferred;
#else
constexpr std::launch kThinking = std::launch::async;
#endif

}  // namespace

HardSeats::~HardSeats() { cancel(); }

void HardSeats::newDeal(int dealNumber) {
    cancel();
    m_history.clear();
    m_dealNumber = dealNumber;
}

hard::SeatView HardSeats::viewFor(int seat, int landlord, const PokeList& hand, const int* bottom3) const {
    hard::SeatView v(seat, landlord, hand);
    v.showBottom(bottom3);
    for (const hard::Event& e : m_history) {
        if (e.cards.empty())
            v.addPass(e.seat);
        else
            v.addPlay(e.seat, e.cards);
    }
    return v;
}

uint64_t HardSeats::seed(int seat) const {
    return hard::mix(hard::mix(static_cast<uint64_t>(m_dealNumber), m_history.size()), static_cast<uint64_t>(seat));
}

void HardSeats::think(int seat, const hard::SeatView& view, bool expert) {
    cancel();
    m_thinkingSeat = seat;
    const uint64_t s = seed(seat);
    // The worker owns its copy of the view: it shares nothing with the table.
    m_decision = std::async(kThinking, [view, s, expert] {
        return expert ? expert::decidePlay(view, s) : hard::decidePlay(view, s);
    });
}

bool HardSeats::collect(int seat, PokeList* out) {
    if (seat != m_thinkingSeat || !m_decision.valid()) return false;
    *out = m_decision.get();
    m_thinkingSeat = -1;
    return true;
}

void HardSeats::cancel() {
    m_thinkingSeat = -1;
    if (m_decision.valid()) m_dropped.push_back(std::move(m_decision));
    // Release the dropped decisions that have finished (or, deferred, never started); the rest
    // finish in the background and are released later (or waited for when the table goes).
    for (size_t i = 0; i < m_dropped.size();) {
        if (m_dropped[i].wait_for(std::chrono::seconds(0)) != std::future_status::timeout) {
            m_dropped.erase(m_dropped.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

int HardSeats::bid(int seat, const PokeList& hand, int highestBid, bool expert) const {
    hard::BidView v;
    v.seat = seat;
    v.hand = hand;
    v.highestBid = highestBid;
    return expert ? expert::decideBid(v, seed(seat)) : hard::decideBid(v, seed(seat));
}
