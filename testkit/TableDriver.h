#pragma once
// Whole games at the real table layer for tests and benchmarks: the game's own table runner
// (scenes/TableRunner.h), seat 0 played by the computer through the table's buttons.

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "scenes/DialogSucceed.h"
#include "scenes/GameMain.h"
#include "scenes/TableRunner.h"

namespace testkit {

using TableDriver = ::TableRunner;

}  // namespace testkit
