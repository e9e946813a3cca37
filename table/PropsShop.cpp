#include "table/PropsShop.h"

#include "engine/core/Log.h"
#include "profile/PlayerInfo.h"

int PropsShop::price(int prop) {
    const PropInfo* info = findProp(prop);
    return info ? info->price : -1;
}

int PropsShop::count(int prop) {
    const PropInfo* info = findProp(prop);
    return info ? info->count() : 0;
}

int PropsShop::taken(const PropInfo& info) const {
    return info.effect == PropEffect::LuckyCard ? m_table.luckyCardsTaken() : 0;
}

PropsShop::Buttons PropsShop::buttons(int prop) const {
    Buttons b;
    const PropInfo* info = findProp(prop);
    if (!info) return b;
    // An armed lucky card, or one whose deal is being played, is taken, though the profile
    // counts it until that deal is settled.
    b.count = info->count() - taken(*info);
    if (b.count < 0) b.count = 0;
    if (b.count < 1) {
        b.buyShown = true;
        b.buyEnabled = PlayerInfo::getGold() >= info->price;
    } else {
        b.useShown = true;
        b.useEnabled = !(info->effect == PropEffect::LuckyCard && m_table.state().m_bLucky) &&
                       !(info->effect == PropEffect::Redeal && !m_table.canRedeal());
    }
    return b;
}

bool PropsShop::buy(int prop) {
    const Buttons b = buttons(prop);
    if (!b.buyShown || !b.buyEnabled) return false;
    const PropInfo& info = *findProp(prop);
    // A buy is only offered with none owned (the taken lucky cards aside): one more is owned.
    return PlayerInfo::transaction([&] {
        PlayerInfo::setGold(PlayerInfo::getGold() - info.price);
        info.setCount(taken(info) + 1);
    });
}

bool PropsShop::use(int prop) {
    const Buttons b = buttons(prop);
    if (!b.useShown || !b.useEnabled) return false;
    const PropInfo& info = *findProp(prop);
    engine::log("_Use%s", info.name);
    // The lucky card only arms the next deal here: the table spends it with that deal's
    // settlement (TableGame::luckyCardsTaken).
    if (info.effect == PropEffect::LuckyCard) return m_table.usePropsById(prop);
    // The count is spent first and the prop acts only once the store has taken it; the effect's
    // writes (an expiry) go in the same group, so that a crash keeps both or neither.
    bool used = false;
    PlayerInfo::transaction([&] {
        info.setCount(b.count - 1);
        if (info.count() != b.count - 1) return false;
        used = m_table.usePropsById(prop);
        return used;
    });
    PlayerInfo::flush();
    return used;
}
