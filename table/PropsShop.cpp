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

PropsShop::Buttons PropsShop::buttons(int prop) const {
    Buttons b;
    const PropInfo* info = findProp(prop);
    if (!info) return b;
    b.count = info->count();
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
    // A buy is only offered with none owned: it sets the count to 1.
    return PlayerInfo::transaction([&] {
        PlayerInfo::setGold(PlayerInfo::getGold() - info.price);
        info.setCount(1);
    });
}

bool PropsShop::use(int prop) {
    const Buttons b = buttons(prop);
    if (!b.useShown || !b.useEnabled) return false;
    const PropInfo& info = *findProp(prop);
    engine::log("_Use%s", info.name);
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
