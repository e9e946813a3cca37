#pragma once
// TableCalls: what the table screen says and asks for outside itself: the voice lines and
// effects (AudioUtil) and the requests to the host activity (vibration, the reward and chat
// screens, the interstitial).

#include "table/TableHooks.h"

class TableCalls final : public TableCallHooks {
public:
    void soundCard(int type, int value, int voice, int left, bool leading) override;
    void soundQDZ(int bid, int voice) override;
    void soundBuYao(int voice) override;
    void soundControl(int which) override;
    void soundLast(int cards, int voice) override;
    void goShockPhone() override;
    void showCharReward() override;
    void askChatForGame() override;
    void askInterstitial() override;
};
