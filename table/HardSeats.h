#pragma once
// The hard and expert levels of the computer seats at the table: the public record of the game
// (every play and pass since the landlord's first lead) and the decisions of the hard or the
// expert player, taken from what the deciding seat may know.
//
// A play decision starts on a worker thread as soon as the turn reaches a computer seat, and
// the seat's turn timer collects it when it fires 2.0 s later, as the table always waits; the
// engine thread never waits for the thinking (a decision takes well under a second, an
// expert one a few hundred milliseconds at most).

#include <cstdint>
#include <future>
#include <vector>

#include "ai/hard/SeatView.h"
#include "rules/PokeList.h"

class HardSeats {
public:
    HardSeats() = default;
    ~HardSeats();
    HardSeats(const HardSeats&) = delete;
    HardSeats& operator=(const HardSeats&) = delete;

    // The record: a new deal clears it; every play and pass goes in as it happens.
    void newDeal(int dealNumber);
    void played(int seat, const PokeList& cards) { m_history.push_back(hard::Event{seat, cards}); }
    void passed(int seat) { m_history.push_back(hard::Event{seat, {}}); }

    // What `seat` may know now: its hand, the bottom cards, the record, the landlord.
    hard::SeatView viewFor(int seat, int landlord, const PokeList& hand, const int* bottom3) const;

    // Starts the decision for `seat` from `view`, by the expert player when `expert`, else by
    // the hard player; a decision still running is dropped.
    void think(int seat, const hard::SeatView& view, bool expert = false);
    // The decision for `seat`, if one was started for it: true and the play in `out` (empty: a
    // pass). Waits for the worker only if it has not finished yet.
    bool collect(int seat, PokeList* out);
    // Drops any decision in progress (a redeal, the end of the table).
    void cancel();

    // The bid of a seat from its 17 cards, by the expert or the hard player; quick enough to
    // take on the spot.
    int bid(int seat, const PokeList& hand, int highestBid, bool expert = false) const;

    // The seed of a decision for `seat` now: from the deal and the length of the record.
    uint64_t seed(int seat) const;

private:

    std::vector<hard::Event> m_history;
    int m_dealNumber = 0;
    int m_thinkingSeat = -1;
    std::future<PokeList> m_decision;
    // Dropped decisions still finishing; released once done, so dropping never waits.
    std::vector<std::future<PokeList>> m_dropped;
};
