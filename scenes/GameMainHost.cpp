// The table's calls out: voice lines and effects, and the requests to the host activity.

#include "scenes/GameMain.h"

#include "audio/AudioUtil.h"
#include "host/toolsAN.h"

// ---- After the game --------------------------------------------------------------------------

void GameMain::delayShowAd(Node*) { TableGame::delayShowAd(); }

// These four keep no state at the table and do not limit repeats: every call is passed straight on
// to the host.
void GameMain::askChatForGame() { toolsAN::askChatForGame(); }
void GameMain::askInterstitial() { toolsAN::askInterstitial(); }
void GameMain::goShockPhone() { toolsAN::goShockPhone(); }
void GameMain::showCharReward() { toolsAN::showCharReward(); }

// The sound calls hand their arguments on unchanged and in the same order, so what a type, bid or
// voice number means is settled in AudioUtil and not here.
void GameMain::soundCard(int type, int value, int voice, int left, bool leading) {
    AudioUtil::soundCard(type, value, voice, left, leading);
}
void GameMain::soundQDZ(int bid, int voice) { AudioUtil::soundQDZ(bid, voice); }
void GameMain::soundBuYao(int voice) { AudioUtil::soundBuYao(voice); }
void GameMain::soundControl(int which) { AudioUtil::soundControl(which); }
void GameMain::soundLast(int cards, int voice) { AudioUtil::soundLast(cards, voice); }
