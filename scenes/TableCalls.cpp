/*
 * Passes each call the table makes for sound or to the host straight on to AudioUtil or toolsAN,
 * with the arguments unchanged and in the same order. It keeps no state and returns nothing to the
 * caller.
 */
#include "scenes/TableCalls.h"

#include "audio/AudioUtil.h"
#include "host/toolsAN.h"

void TableCalls::askChatForGame() { toolsAN::askChatForGame(); }
void TableCalls::askInterstitial() { toolsAN::askInterstitial(); }
void TableCalls::goShockPhone() { toolsAN::goShockPhone(); }
void TableCalls::showCharReward() { toolsAN::showCharReward(); }

void TableCalls::soundCard(int type, int value, int voice, int left, bool leading) {
    AudioUtil::soundCard(type, value, voice, left, leading);
}
void TableCalls::soundQDZ(int bid, int voice) { AudioUtil::soundQDZ(bid, voice); }
void TableCalls::soundBuYao(int voice) { AudioUtil::soundBuYao(voice); }
void TableCalls::soundControl(int which) { AudioUtil::soundControl(which); }
void TableCalls::soundLast(int cards, int voice) { AudioUtil::soundLast(cards, voice); }
