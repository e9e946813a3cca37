/*
 * Replays the purchase journal, then moves any gold still due into the balance, and reports both
 * results.
 */
#include "profile/Recovery.h"

#include "engine/core/Log.h"
#include "profile/PlayerInfo.h"
#include "profile/Purchases.h"
#include "profile/Saturating.h"

namespace profile {

Recovered finishInterruptedWork() {
    Recovered r;
    r.purchases = purchases::applyJournal();
    const int due = PlayerInfo::getGoldDue();
    if (due != 0) {
        // Both writes share one transaction: a kill between separate ones could lose the gold or
        // credit it twice.
        const bool credited = PlayerInfo::transaction([&] {
            PlayerInfo::setGold(addSaturating(PlayerInfo::getGold(), due));
            PlayerInfo::setGoldDue(0);
        });
        if (credited) {
            r.gold = due;
            engine::log("profile: %d gold won by a settled game whose result was never shown is credited now", due);
        }
    }
    return r;
}

}  // namespace profile
