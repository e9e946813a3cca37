#pragma once
// PropsShop: what the props dialog does, without its screen (the props are the rows of
// table/Props.h). It tells each prop's buttons
// apart by the owned count, the gold and the table's state, and buys and uses props on the
// profile and the table. The dialog draws what it says and calls buy() and use() from its
// buttons.
//
// Counts and gold are read from the profile at every call, so the shop holds no copy that
// could go stale. The table must outlive the shop.

#include "table/Props.h"
#include "table/TableGame.h"

class PropsShop {
public:
    struct Buttons {
        int count = 0;  // owned and not taken by the table (an armed lucky card)
        bool buyShown = false;
        bool buyEnabled = false;
        bool useShown = false;
        bool useEnabled = false;
    };

    explicit PropsShop(TableGame& table) : m_table(table) {}

    // Price in gold; -1 for an id that names no prop.
    static int price(int prop);
    // Owned count from the profile; 0 for an id that names no prop.
    static int count(int prop);

    // A prop with none owned offers its buy button, enabled when the gold pays for it; one
    // owned offers its use button, disabled for the lucky card while it is armed and for the
    // redeal while no game is in progress.
    Buttons buttons(int prop) const;

    // Pays the price and makes one owned, in one group of profile writes. False, with
    // nothing changed, when the buy button is not offered or enabled or the write fails.
    bool buy(int prop);
    // Uses one owned prop on the table and counts it (a lucky card is counted when the deal it
    // arranges is settled). False, with nothing changed, when the use button is not offered or
    // enabled.
    bool use(int prop);

private:
    // The owned cards of the prop that the table has taken already (lucky cards).
    int taken(const PropInfo& info) const;

    TableGame& m_table;
};
