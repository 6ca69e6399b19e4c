// The pickers as the main window leaves them: its document kind decides what the document picker
// lists, with the pickers installed as start-up installs them.
#include <string>

#include "picker_support.h"
#include "workbench/Neighbours.h"
#include "workbench/window_support.h"

namespace {

class FromTheMainWindow : public window_support::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        fx().Open(Tbl::UCFG);
        modDnolist::MultiSelect = true;
    }
    // The document picker's rows, opened as the disposition dialog's document button opens it.
    std::string DocumentsListed() {
        std::string rows;
        ui.OnModal<DocNumberList>([&](DocNumberList& f) {
            rows = picker_support::Items(f.lsvTable);
            ui::test::Click(f.Cancel);
        });
        modMain::PickAccepted = 0;
        contracts::Picking().ShowDocNumberList(true);
        return rows;
    }
};

TEST_F(FromTheMainWindow, TheDocumentKindDecidesWhatTheDocumentPickerLists) {
    AddFile("F1", "0001", "001");
    AddDoc("L1", "");
    AddDoc("L2", "");
    AddDoc("A1", "", "", "F1", "0001");
    Archiving& w = Window();
    ui::test::Click(w.OptAD);
    EXPECT_EQ(DocumentsListed(), "A1");
    ui::test::Click(w.OptLD);
    EXPECT_EQ(DocumentsListed(), "L1 L2");  // the same picker, its page filled anew
    ui::test::Click(w.OptB);
    EXPECT_EQ(DocumentsListed(), "L1 L2");  // the other kinds leave it
}

}  // namespace
