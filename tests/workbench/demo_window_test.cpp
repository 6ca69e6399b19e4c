// The main window on the demo database: start-up as the demo user, every kind's lines aligned
// on their columns. With BOXWELL_SCREENSHOT_DIR set (by hand) it also saves a picture per kind.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <string>
#include <vector>

#include "session/FormUtils.h"
#include "session/TextUtils.h"
#include "ui/gtest_ui.h"
#include "ui/metrics.h"
#include "ui/text1252.h"
#include "ui/ui.h"
#include "workbench/Archiving.h"
#include "workbench/demo_support.h"

namespace {

using demo_support::Columns;

TEST(DemoWindow, StartsAsTheDemoUserWithEveryKindsColumnsAligned) {
    ui::test::TestUi ui;
    demo_support::DemoOffice office;
    ASSERT_TRUE(office.Started());
    Archiving& w = office.Window();
    const char* shots = std::getenv("BOXWELL_SCREENSHOT_DIR");
    const QFontMetrics metrics(w.List.Font());
    struct Kind {
        ui::OptionButton& option;
        const char* name;
    };
    for (const Kind& k : {Kind{w.OptF, "files"}, Kind{w.OptB, "boxes"}, Kind{w.OptLD, "loose"},
                          Kind{w.OptOC, "content"}, Kind{w.OptAD, "attached"}}) {
        SCOPED_TRACE(k.name);
        ui::test::Click(k.option);
        EXPECT_GT(w.List.ListCount(), 0);
        // Every column but the last ends before the next column's tab stop.
        int lines = 0;
        for (int i = 0; i < w.List.ListCount(); ++i) {
            const std::vector<std::string> columns = Columns(w.List.List(i));
            int start = 0;
            for (std::size_t c = 0; c + 1 < columns.size(); ++c) {
                const int stop = ui::DialogUnitsToPixels(w.List.Font(), General::TabStops[c]);
                EXPECT_LT(start + metrics.horizontalAdvance(ui::ToQString(General::RTrim(columns[c]))), stop)
                    << "line " << i << " column " << c << ": " << columns[c];
                start = stop;
            }
            ++lines;
        }
        EXPECT_EQ(lines, w.List.ListCount());
        if (shots) ui::test::SaveScreenshot(w, std::string(shots) + "/boxwell-" + k.name + ".png");
    }
}

}  // namespace
