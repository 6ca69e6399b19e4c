// The store fails in the middle of a run from the main window: on SQLite its disk fills up, on
// PostgreSQL the server goes away. The run stops after the item it met the failure in, says once
// what failed, why (the database's own reason) and how many items were done, and traces it; the
// items after it are left as they were, still selected, and the basket stays, as the run did not
// come to its end.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "disposition/disposition_support.h"

namespace {

using disposition_support::DispositionTest;
using Texts = std::vector<std::string>;

class StoreFailsMidRun : public disposition_support::FailingStore<DispositionTest> {
  protected:
    // The lines of the trace file that hold `text`.
    int TraceLinesWith(const std::string& text) {
        std::ifstream trace(fx().Folder() + "/trace.log");
        int n = 0;
        for (std::string line; std::getline(trace, line);)
            n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
};

TEST_P(StoreFailsMidRun, StopsTheRunAndSaysOnceWhatFailedAndWhy) {
    for (const char* f : {"F1", "F2", "F3", "F4", "F5"})
        AddFilePart(f, "0001", "002");
    Archiving& w = Window();
    Vb_io::InitTrace();
    // While the second item's banner stands.
    Disposition::BannerWait = [this] {
        if (++banners == 2) Fail();
    };
    ui.AnswerMsgBox(ui::vbOK, "The run was stopped: 2 of 5 items were done.");
    RunAction(w, w.ArchiveBtn, {0, 1, 2, 3, 4}, [](ArchDlg& d) { ui::test::Click(d.Ok); });
    Recover();

    const Texts told = Messages();
    ASSERT_EQ(told.size(), 1u) << testing::PrintToString(told);
    const std::string& m = told[0];
    // The database's own reason: the disk, or the connection to the server that went.
    EXPECT_NE(m.find("the database failed ("), std::string::npos) << m;
    EXPECT_NE(m.find(Reason()), std::string::npos) << m;
    EXPECT_EQ(ui.MsgBoxes().back().style, ui::vbCritical);
    EXPECT_EQ(TraceLinesWith(m), 2) << "the message box and the program's own line";
    for (const char* f : {"F1", "F2"})
        EXPECT_EQ(FileState(f, "0001").substr(0, 3), "003") << f;
    for (const char* f : {"F3", "F4", "F5"})
        EXPECT_EQ(FileState(f, "0001").substr(0, 3), "002") << f;
    EXPECT_EQ(AuditEvents(), (Texts{"44", "D", "44", "D"}));
    Texts selected;
    for (int i = 0; i < w.List.ListCount(); ++i)
        if (w.List.Selected(i)) selected.push_back(General::RTrim(w.List.List(i).substr(0, 20)));
    EXPECT_EQ(selected, (Texts{"F3", "F4", "F5"})) << "the selection of the items left stays";
    EXPECT_EQ(pickers.calls, Texts{}) << "the basket stays";
    EXPECT_TRUE(modMain::IsIdle);
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreFailsMidRun, testing::ValuesIn(storetest::Engines()),
                         disposition_support::EngineName);

}  // namespace
