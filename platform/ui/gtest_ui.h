// Scripted services for GoogleTest suites: every failure of the script is a test failure.
// Header only: the suite links GoogleTest itself.
#pragma once

#include <gtest/gtest.h>

#include "ui/testing.h"

namespace ui::test {

class TestUi : public ScriptedServices {
  public:
    TestUi() {
        EnsureApplication();
        SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    }
};

}  // namespace ui::test
