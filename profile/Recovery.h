#pragma once
// What a program does once it has opened the profile and made it the current store, before it
// plays: it finishes what a killed run left half done. A game settled but killed before its
// result dialog credited the gold has that gold credited now; purchases the host confirmed but
// the profile's file never took are credited from their journal (profile/Purchases.h). Each is
// credited exactly once. The game in progress, if any, is left for the table to put back.

namespace profile {

struct Recovered {
    int purchases = 0;  // credited from the journal
    int gold = 0;       // gold of settled games credited now
};

Recovered finishInterruptedWork();

}  // namespace profile
