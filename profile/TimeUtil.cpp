/*
 * Asks the game clock afresh on each call, keeping nothing.
 */
#include "profile/TimeUtil.h"

#include "engine/core/Clock.h"

int64_t TimeUtil::millisecondNow() { return engine::gameClock().now().wholeSeconds(); }
