#pragma once
// Purchases the host reports, credited to the profile exactly once whatever moment the process
// is killed at: the gold of a pack and the pack's first-purchase flag.
//
// A credit is first appended to a journal beside the store ("ddz.db-purchases") and synced to
// the disk, then applied to the profile in one group of writes that also records its serial
// number (PlayerInfo::getPurchaseSerial). The journal is emptied once the profile's file holds
// everything. At the next open, applyJournal() applies, in order, the credits of the journal
// whose serial is above the one the profile records: those the file never took (the process was
// killed while the file refused them). A journal line that does not read whole (the process
// was killed while writing it, before the credit was confirmed to the host) is skipped and
// named in the log. A store in memory keeps no journal.

#include <cstdint>
#include <string>

namespace purchases {

struct Credit {
    int pack = 0;   // 0 .. PlayerInfo::kGoldPacks - 1
    int gold = 0;   // the gold credited, the first purchase's doubling included
    bool first = false;  // the pack's first purchase: its flag is cleared with the gold
};

// Journals and applies the credit. False when the profile refused the group outright (a
// fault); the journal then still holds it and the next open applies it.
bool credit(const Credit& credit);

// Applies the journal's credits the profile lacks; how many it applied.
int applyJournal();

// The journal's file, or empty for a store in memory.
std::string journalPath();

}  // namespace purchases
