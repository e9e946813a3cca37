#include "table/PropsShop.h"

#include "engine/core/Log.h"
#include "profile/PlayerInfo.h"

int PropsShop::price(int prop) {
    switch (prop) {
    case TableGame::kPropDoubleScore:
    case TableGame::kPropCardCounter:
        return 200;
    case TableGame::kPropLuckyCard:
        return 100;
    case TableGame::kPropRedeal:
        return 50;
    default:
        return -1;
    }
}

int PropsShop::count(int prop) {
    switch (prop) {
    case TableGame::kPropDoubleScore:
        return PlayerInfo::getDoubleProp();
    case TableGame::kPropCardCounter:
        return PlayerInfo::getJPQProp();
    case TableGame::kPropLuckyCard:
        return PlayerInfo::getLuckyProp();
    case TableGame::kPropRedeal:
        return PlayerInfo::getRedealProp();
    default:
        return 0;
    }
}

void PropsShop::setCount(int prop, int n) {
    switch (prop) {
    case TableGame::kPropDoubleScore:
        PlayerInfo::setDoubleProp(n);
        break;
    case TableGame::kPropCardCounter:
        PlayerInfo::setJPQProp(n);
        break;
    case TableGame::kPropLuckyCard:
        PlayerInfo::setLuckyProp(n);
        break;
    case TableGame::kPropRedeal:
        PlayerInfo::setRedealProp(n);
        break;
    default:
        break;
    }
}

PropsShop::Buttons PropsShop::buttons(int prop) const {
    Buttons b;
    const int cost = price(prop);
    if (cost < 0) return b;
    b.count = count(prop);
    if (b.count < 1) {
        b.buyShown = true;
        b.buyEnabled = PlayerInfo::getGold() >= cost;
    } else {
        b.useShown = true;
        b.useEnabled = !(prop == TableGame::kPropLuckyCard && m_table.state().m_bLucky) &&
                       !(prop == TableGame::kPropRedeal && !m_table.canRedeal());
    }
    return b;
}

bool PropsShop::buy(int prop) {
    const Buttons b = buttons(prop);
    if (!b.buyShown || !b.buyEnabled) return false;
    // A buy is only offered with none owned: it sets the count to 1.
    return PlayerInfo::transaction([&] {
        PlayerInfo::setGold(PlayerInfo::getGold() - price(prop));
        setCount(prop, 1);
    });
}

bool PropsShop::use(int prop) {
    const Buttons b = buttons(prop);
    if (!b.useShown || !b.useEnabled) return false;
    switch (prop) {
    case TableGame::kPropDoubleScore:
        engine::log("_UseScoreDouble");
        break;
    case TableGame::kPropCardCounter:
        engine::log("_UseCardCompute");
        break;
    case TableGame::kPropLuckyCard:
        engine::log("_UseLuckyCard");
        break;
    default:
        engine::log("_UseRedeal");
        break;
    }
    // The count is spent first and the prop acts only once the store has taken it; the effect's
    // writes (an expiry) go in the same group, so that a crash keeps both or neither.
    bool used = false;
    PlayerInfo::transaction([&] {
        setCount(prop, b.count - 1);
        if (count(prop) != b.count - 1) return false;
        used = m_table.usePropsById(prop);
        return used;
    });
    PlayerInfo::flush();
    return used;
}
