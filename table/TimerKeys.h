#pragma once
// Names of the table's timed callbacks on its TimerHost. Kept as strings built once, so that
// arming a timer copies nothing per call.

#include <string>

namespace table_timers {

inline const std::string kSendCard = "sendCardAction";
inline const std::string kGetCardSound = "getCardSound";
inline const std::string kPersonAI1 = "PersonAI1";
inline const std::string kPersonAI2 = "PersonAI2";
inline const std::string kDelayShowPlayBtn = "delayShowPlayBtn";
inline const std::string kDelayAutoSendCard = "delayAutoSendCard";
inline const std::string kUpdataPoker = "updataPoker";
inline const std::string kDelayHideTalk = "delayHideTalk";
inline const std::string kPokerLast1M = "pokerLast1M";
inline const std::string kPokerLast1W = "pokerLast1W";
inline const std::string kPokerLast2M = "pokerLast2M";
inline const std::string kPokerLast2W = "pokerLast2W";
inline const std::string kDelayShowAllCard = "delayShowAllCard";
inline const std::string kDelayShowAd = "delayShowAd";
inline const std::string kDelayGetRataGold = "delayGetRataGold";

// Every callback that belongs to one game (the rating reward does not).
inline const std::string* const kGameTimers[] = {
    &kSendCard,         &kGetCardSound, &kPersonAI1,     &kPersonAI2,         &kDelayShowPlayBtn,
    &kDelayAutoSendCard, &kUpdataPoker, &kDelayHideTalk, &kPokerLast1M,       &kPokerLast1W,
    &kPokerLast2M,      &kPokerLast2W,  &kDelayShowAllCard, &kDelayShowAd,
};

}  // namespace table_timers
