#pragma once
// Small helpers for the computer-player tests: plays to beat written as text, and the
// expected answers compared as rank text.

#include <string>

#include "ai/AIUtil.h"
#include "rules/Card.h"
#include "testkit/Hands.h"

namespace aitest {

// A play laid by seat `owner`, written as text; in hand order like every play on the table.
inline Card play(const std::string& text, int owner = 0) {
    Card c;
    c.setPokes(testkit::hand(text));
    c.setPersonID(owner);
    return c;
}

inline std::string text(const PokeList& cards) { return testkit::ranks(cards); }

}  // namespace aitest
