#pragma once
// Hands written as text for tests and benchmarks: "3 3 4 10 J Q K A 2 sj bj".
// Each rank token takes the next free card of that rank, lowest code first; "sj" and "bj" are
// the small and big joker. The result is in the order written (not sorted).

#include <cassert>
#include <sstream>
#include <string>

#include "rules/PokeList.h"

namespace testkit {

inline int rankIndexOf(const std::string& token) {
    static const char* const kNames[] = {"3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A", "2"};
    for (int r = 0; r < 13; ++r)
        if (token == kNames[r]) return r;
    if (token == "T") return 7;
    return -1;
}

inline PokeList cards(const std::string& text) {
    PokeList out;
    int used[13] = {};
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        if (token == "sj") {
            out.push_back(52);
        } else if (token == "bj") {
            out.push_back(53);
        } else {
            const int r = rankIndexOf(token);
            assert(r >= 0 && used[r] < 4 && "bad card token");
            out.push_back(4 * r + used[r]++);
        }
    }
    return out;
}

// A list in hand order (descending code), sorted here rather than by the rules under test.
inline PokeList inHandOrder(PokeList h) {
    for (int i = 0; i < h.size(); ++i)
        for (int j = i + 1; j < h.size(); ++j)
            if (h[j] > h[i]) {
                const int t = h[i];
                h[i] = h[j];
                h[j] = t;
            }
    return h;
}

// The same cards in hand order (descending code).
inline PokeList hand(const std::string& text) { return inHandOrder(cards(text)); }

// Poke values of a list, as text: "14 14 5" — readable failure messages.
inline std::string values(const PokeList& list) {
    std::string s;
    for (int c : list) {
        if (!s.empty()) s += ' ';
        s += std::to_string(c >= 52 ? c - 36 : c / 4 + 3);
    }
    return s;
}

}  // namespace testkit
