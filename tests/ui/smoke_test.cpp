#include <gtest/gtest.h>

#include "ui/gtest_ui.h"
#include "ui/ui.h"

TEST(Smoke, Builds) {
    ui::test::TestUi ui;
    SUCCEED();
}
