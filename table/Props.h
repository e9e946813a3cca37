#pragma once
// The props, described once: what the shop sells them for and counts, where the props dialog
// shows each one, what using one does at the table and how long a timed one runs. The shop
// (PropsShop), the props dialog, the table (TableGame::usePropsById) and the table screen's
// badges read this table and nothing else about a prop.
//
// A new prop is a new row: its owned count (and expiry, if timed) in the profile, its row of
// nodes in the dialog's layout (res/GameProp.csb) and, when it has one, its badge in the
// table's layout. Only a new kind of effect needs code at the table (usePropsById).

#include <cstdint>
#include <span>

#include "profile/PlayerInfo.h"
#include "table/TableGame.h"

enum class PropEffect {
    Redeal,       // deals a new game at once, abandoning the one in progress
    DoubleScore,  // timed: the human's wins count twice
    CardCounter,  // timed: the panel counting the cards the human cannot see
    LuckyCard,    // the next deal gives the human the four cards of one value
};

struct PropInfo {
    int id;            // the digit at the end of the profile key of the owned count
    const char* name;  // in the log lines of the dialog's buttons ("_Use<name>")
    int price;         // in gold
    PropEffect effect;
    int64_t seconds;  // a timed prop's run from one use (added to a run still going); 0 untimed
    // The props dialog's nodes for the prop, children of its panel: the buy and use buttons and
    // the owned count. Every tag of the dialog is its own (checked where the dialog is built).
    int buyTag, useTag, countTag;
    // The badge beside the human's head (a child of the head in the table's layout) while the
    // prop runs or is armed; 0 for none.
    int badgeTag;
    int (*count)();
    void (*setCount)(int);
    // The stored expiry of a timed prop (null for an untimed one).
    int64_t (*expiry)();
    void (*setExpiry)(int64_t);
};

// In the dialog's order.
inline constexpr PropInfo kProps[] = {
    {TableGame::kPropDoubleScore, "ScoreDouble", 200, PropEffect::DoubleScore, TableGame::kTimedPropSeconds,
     10001, 10005, 10010, 10074, &PlayerInfo::getDoubleProp, &PlayerInfo::setDoubleProp,
     &PlayerInfo::getDoubleTime, &PlayerInfo::setDoubleTime},
    {TableGame::kPropCardCounter, "CardCompute", 200, PropEffect::CardCounter, TableGame::kTimedPropSeconds,
     10002, 10006, 10011, 10075, &PlayerInfo::getJPQProp, &PlayerInfo::setJPQProp, &PlayerInfo::getJPQTime,
     &PlayerInfo::setJPQTime},
    {TableGame::kPropLuckyCard, "LuckyCard", 100, PropEffect::LuckyCard, 0, 10003, 10007, 10012, 10076,
     &PlayerInfo::getLuckyProp, &PlayerInfo::setLuckyProp, nullptr, nullptr},
    {TableGame::kPropRedeal, "Redeal", 50, PropEffect::Redeal, 0, 10004, 10008, 10013, 0,
     &PlayerInfo::getRedealProp, &PlayerInfo::setRedealProp, nullptr, nullptr},
};

// The row of a prop id, or null for an id that names no prop.
constexpr const PropInfo* findProp(int id) {
    for (const PropInfo& p : kProps)
        if (p.id == id) return &p;
    return nullptr;
}

// Whether no two of the rows' dialog tags are the same and none is one of `others` (the
// dialog's own nodes).
constexpr bool propTagsDistinct(std::span<const PropInfo> props, std::span<const int> others) {
    const size_t rows = 3 * props.size();
    auto tag = [&](size_t k) {
        if (k >= rows) return others[k - rows];
        const PropInfo& p = props[k / 3];
        return k % 3 == 0 ? p.buyTag : k % 3 == 1 ? p.useTag : p.countTag;
    };
    for (size_t i = 0; i < rows + others.size(); ++i)
        for (size_t j = i + 1; j < rows + others.size(); ++j)
            if (tag(i) == tag(j)) return false;
    return true;
}
