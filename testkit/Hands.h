#pragma once
// Arranged hands and seats for tests and benchmarks of the computer players.
//
// Cards are written as in testkit/CardText.h ("3 5 5 9 9 9 K sj bj"). `ranks` prints a list
// back in that notation, so that a table of cases can state the expected play as text.

#include <cstdint>
#include <string>

#include "ai/Person.h"
#include "rules/PokeList.h"
#include "testkit/CardText.h"

namespace testkit {

// A list written back as rank tokens, in its own order: "9 9 9 4".
inline std::string ranks(const PokeList& list) {
    static const char* const kNames[] = {"3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A", "2"};
    std::string s;
    for (int c : list) {
        if (!s.empty()) s += ' ';
        s += c == 52 ? "sj" : c == 53 ? "bj" : (c >= 0 && c < 52) ? kNames[c / 4] : "?";
    }
    return s;
}

// `count` cards with no four of a kind and no joker, for seats whose hand matters only by its
// size and bombs: one card of each rank from three to two, then a second round, and so on.
// Five or more of them analyse as one straight plus leftovers, so give a seat whose
// decomposition matters an explicit hand.
inline PokeList filler(int count) {
    PokeList out;
    for (int i = 0; i < count && i < 39; ++i) out.push_back(4 * (i % 13) + i / 13);
    return out;
}

// Three seats wired as at the table: seat s plays after seat s - 1 and before seat s + 1.
// Three seats over three hands, in turn order: the computer players' seats, or the table's
// (BasicSeats<TablePerson>) where a test calls the seats' own operations. Not copyable: the
// seats point at each other and at the hands.
template <class P = Person>
struct BasicSeats {
    PokeList hands[3];
    P seat[3];

    BasicSeats() {
        for (int s = 0; s < 3; ++s) {
            seat[s].setId(s);
            seat[s].setPokes(&hands[s]);
            seat[s].setPosition(&seat[(s + 2) % 3], &seat[(s + 1) % 3]);
        }
    }
    BasicSeats(const BasicSeats&) = delete;
    BasicSeats& operator=(const BasicSeats&) = delete;

    const Person* up(int s) const { return &seat[(s + 2) % 3]; }
    const Person* down(int s) const { return &seat[(s + 1) % 3]; }
};
using Seats = BasicSeats<>;

// A reproducible shuffle of the 54 cards: Fisher-Yates over a 64-bit linear congruential
// generator, so that a seed gives the same deal with every compiler and standard library.
struct Deck {
    int cards[54];

    explicit Deck(uint64_t seed) {
        for (int i = 0; i < 54; ++i) cards[i] = i;
        uint64_t x = seed * 2862933555777941757ULL + 3037000493ULL;
        for (int i = 53; i > 0; --i) {
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
            const int j = static_cast<int>((x >> 33) % static_cast<uint64_t>(i + 1));
            const int t = cards[i];
            cards[i] = cards[j];
            cards[j] = t;
        }
    }

    // Seat s's 17 cards as the table deals them (entries s, s + 3, ..., s + 48), in hand order.
    PokeList seatHand(int s) const {
        PokeList h;
        for (int i = s; i < 51; i += 3) h.push_back(cards[i]);
        return sorted(h);
    }
    PokeList bottom() const { return PokeList(cards + 51, cards + 54); }

    static PokeList sorted(PokeList h) { return inHandOrder(h); }
};

}  // namespace testkit
