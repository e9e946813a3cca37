#pragma once
// A table of console requests and the exact response line each must get.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "apps/ddz-engine/Console.h"

struct ConsoleCase {
    std::string request;
    std::string response;  // empty: no response at all
};

inline void expectResponses(std::initializer_list<ConsoleCase> cases) {
    for (const ConsoleCase& c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(console::handleRequest(c.request), c.response);
    }
}
