#pragma once
// Tests that make or read the game's own profile files (ddz.db, ~/.local/share/ddz) beside the
// game's commands include this: it names the application "ddz" before any test runs, as the
// commands' mains do.

#include <gtest/gtest.h>

#include "engine/core/AppInfo.h"

namespace testkit {

class GameNameEnvironment : public ::testing::Environment {
public:
    void SetUp() override { engine::setApplicationName("ddz"); }
};

inline const ::testing::Environment* const kGameName = ::testing::AddGlobalTestEnvironment(new GameNameEnvironment);

}  // namespace testkit
