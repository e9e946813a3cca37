#include "scenes/ReviewAgain.h"

#include "engine/core/Log.h"
#include "profile/GameRecords.h"
#include "scenes/GameIndex.h"
#include "scenes/GameMain.h"
#include "scenes/ShortNotice.h"

namespace review {

bool dealAgain(const std::vector<int>& deck, int firstBidder, std::string* why) {
    auto refuse = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    if (deck.size() != 54 || firstBidder < 0 || firstBidder > 2) return refuse("the game holds no whole deal");
    GameIndex* home = GameIndex::getInstance();
    GameMain* table = GameMain::getInstance();
    // A game in progress (or its result still shown) is never abandoned for a deal again.
    if (table && !table->state().m_bReadyShown) {
        if (table->showAll()) ShortNotice::show(*table, "请先打完这一局，再来重打", 101);
        else if (home) ShortNotice::show(*home, "牌桌上还有一局没打完，请先打完这一局", 6);
        return refuse("a game is in progress at the table, or its result is shown");
    }
    if (!table || !table->showAll()) {
        if (!home) return refuse("no home screen to bring the table in from");
        home->_GameStart();
        table = GameMain::getInstance();
        if (!table) return refuse("the table could not be built");
        if (!table->state().m_bReadyShown) return refuse("a game is in progress at the table, or its result is shown");
    }
    // A game a killed run left comes back before any other: the new deal would drop it.
    if (record::hasGameInProgress() && table->resumeStoredGame())
        return refuse("the game in progress of the profile was put back first");
    if (!table->dealAgain(deck.data(), firstBidder)) return refuse("the table refused the deal");
    return true;
}

}  // namespace review
