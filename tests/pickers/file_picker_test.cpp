// The file-folder picker: its paging, its type-ahead and its OK, driven as the user drives it.
#include <functional>
#include <string>
#include <vector>

#include "picker_support.h"
#include "pickers/Common.h"
#include "session/TextUtils.h"

namespace {

using namespace picker_support;

class FilePicker : public PickerTest {
  protected:
    // F01..F30 the user may see, with withheld file folders between them and after them.
    void AddThirty() {
        InOneGo([&] {
            for (int i = 1; i <= 30; ++i)
                AddFile(Numbered("F", i, 2), "0001");
            AddFile("F05X", "0001", kDenied);
            AddFile("F20X", "0001", kDenied);
            AddFile("F31", "0001", kDenied);
        });
    }
    static std::string Entry(FileNumberList& f) { return f.file_no.Text() + "/" + f.file_part_no.Text(); }
};

TEST_F(FilePicker, PagesTheFileFoldersTheUserMaySee) {
    AddThirty();
    FileNumberList& f = OpenFile();
    ASSERT_EQ(f.Pager().PageSize(), 15);
    EXPECT_EQ(f.Caption(), "Select / Enter File Folder No");

    struct Case {
        const char* name;
        const char* typed;  // nullptr: as the opening left it
        std::function<void()> then;
        const char* rows;
        const char* buttons;
        const char* entry;
    };
    const std::vector<Case> cases = {
        {"blank key", nullptr, {}, "F01..F15 (15)", "--dN Ok", "/"},
        {"key between records, a withheld one between", "F055", {}, "F06..F20 (15)", "PudN Ok", "F055/"},
        {"key of a record", "F10", {}, "F10..F24 (15)", "PudN Ok", "F10/"},
        {"after the last: the last alone, the typed text kept", "G", {}, "F30", "Pu-- Ok", "G/"},
        {"next near the end keeps the rows that still fit", "F13", [&] { ui::test::Click(f.Nxt); },
         "F16..F30 (15)", "Pu-- Ok", "F16/0001"},
        {"previous at the start", "F04", [&] { ui::test::Click(f.Prv); }, "F01..F15 (15)", "--dN Ok",
         "F01/0001"},
        {"one row down to the end", "F15", [&] { ui::test::Click(f.down); }, "F16..F30 (15)", "Pu-- Ok",
         "F16/0001"},
        {"one row up to the start", "F02", [&] { ui::test::Click(f.up); }, "F01..F15 (15)", "--dN Ok",
         "F01/0001"},
        {"a full page up from the middle", "F20", [&] { ui::test::Click(f.Prv); }, "F05..F19 (15)", "PudN Ok",
         "F05/0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.typed) TypeAndWait(f.file_no, f.Timer1, c.typed);
        if (c.then) c.then();
        EXPECT_EQ(Span(f.lsvTable), c.rows);
        EXPECT_EQ(Buttons(f), c.buttons);
        EXPECT_EQ(Entry(f), c.entry);
    }
}

TEST_F(FilePicker, WithNothingToShowOnlyCancelLeads) {
    AddFile("F1", "0001", kDenied);
    AddFile("F2", "0001", kDenied);
    FileNumberList& f = OpenFile();
    EXPECT_EQ(Span(f.lsvTable), "-");
    EXPECT_EQ(Buttons(f), "---- Cancel");
    ui::test::Click(f.Ok);  // nothing happens
    EXPECT_TRUE(f.IsShown());
    EXPECT_TRUE(ui.MsgBoxes().empty());
    EXPECT_EQ(modMain::PickAccepted, 0);
}

TEST_F(FilePicker, WalksEveryFileFolderOnceEachWayAndNoWithheldOne) {
    std::vector<std::string> visible;
    InOneGo([&] {
        for (int i = 1; i <= 1000; ++i) {
            const std::string no = Numbered("W", i, 4);
            AddFile(no, "0001", i % 7 == 0 ? kDenied : 0);
            if (i % 7 != 0) visible.push_back(no);
        }
    });
    FileNumberList& f = OpenFile();
    const WalkedRows walked = Walk(f);
    EXPECT_EQ(walked.forward, visible);
    EXPECT_EQ(walked.backward, visible);
    EXPECT_EQ(Buttons(f), "--dN Ok");
}

TEST_F(FilePicker, KeysMoveAndSlideThePage) {
    AddThirty();
    FileNumberList& f = OpenFile();
    ui::test::Focus(f.lsvTable);
    // Down to the last row, then once more: the page slides by one row.
    for (int i = 1; i < 15; ++i)
        ui::test::PressKey(f, 40);
    EXPECT_EQ(f.lsvTable.SelectedItem(), 15);
    EXPECT_EQ(Entry(f), "F15/0001");
    ui::test::PressKey(f, 40);
    EXPECT_EQ(Span(f.lsvTable), "F02..F16 (15)");
    EXPECT_EQ(f.lsvTable.SelectedItem(), 15);
    EXPECT_EQ(Entry(f), "F16/0001");
    // Page Down keeps the row's place on the new page; the shorter last page gives its last row.
    ui::test::PressKey(f, 34);
    EXPECT_EQ(Span(f.lsvTable), "F16..F30 (15)");
    EXPECT_EQ(f.lsvTable.SelectedItem(), 15);
    EXPECT_EQ(Entry(f), "F30/0001");
    // Up on row 1 slides back by one row and takes the new row 1.
    ui::test::PressKey(f, 33);
    EXPECT_EQ(Span(f.lsvTable), "F01..F15 (15)");
    for (int i = 15; i > 1; --i)
        ui::test::PressKey(f, 38);
    EXPECT_EQ(Entry(f), "F01/0001");
    ui::test::PressKey(f, 38);  // up is disabled on the first page: row 1 is taken again
    EXPECT_EQ(Span(f.lsvTable), "F01..F15 (15)");
    EXPECT_EQ(f.lsvTable.SelectedItem(), 1);
    // With Ctrl or Alt held the keys do nothing.
    ui.SetShiftState(ui::vbCtrlMask);
    ui::test::PressKey(f, 34, ui::vbCtrlMask);
    ui.SetShiftState(ui::vbAltMask);
    ui::test::PressKey(f, 40, ui::vbAltMask);
    EXPECT_EQ(Span(f.lsvTable), "F01..F15 (15)");
    EXPECT_EQ(Entry(f), "F01/0001");
    EXPECT_EQ(modFnolist::SelectedFiles(), (std::vector<std::string>{Grid::MakeFileKey("F01", "0001")}));
}

TEST_F(FilePicker, AResizeLaysOutAndRefillsFromTheEntryFields) {
    AddThirty();
    FileNumberList& f = OpenFile();
    TypeAndWait(f.file_no, f.Timer1, "F04");
    ui::test::Click(f.Nxt);  // F16..F30, the fields follow: F16
    f.Move(f.Left(), f.Top(), f.Width() + 1500, f.Height() + 1230);
    EXPECT_EQ(f.lsvTable.Width(), f.ScaleWidth() - f.lsvTable.Left() - 1600);
    EXPECT_EQ(f.lsvTable.Height(), f.ScaleHeight() - f.lsvTable.Top() - 500);
    EXPECT_EQ(f.Ok.Left(), f.ScaleWidth() - f.Ok.Width() - 300);
    EXPECT_EQ(f.Pager().PageSize(), 21);
    EXPECT_EQ(Span(f.lsvTable), "F16..F30 (15)");
    EXPECT_EQ(Buttons(f), "Pu-- Ok");
    // Shrunk too far, the form takes the least outer size: the buttons' column and 500 below it,
    // the entry row and Cancel beside it; every button stays inside the client area.
    f.Move(f.Left(), f.Top(), 3000, 1500);
    const double minH = f.Nxt.Top() + f.Nxt.Height() + 500;
    const double minW = f.Label3.Left() + f.Label3.Width() + f.Cancel.Width() + 500;
    EXPECT_EQ(minH, 3215);
    EXPECT_EQ(f.Height(), minH);
    EXPECT_EQ(f.Width(), minW);
    EXPECT_EQ(f.lsvTable.Height(), minH - f.lsvTable.Top() - 500);
    EXPECT_EQ(f.lsvTable.Width(), minW - f.lsvTable.Left() - 500 - f.Cancel.Width());
    EXPECT_LE(f.Nxt.Top() + f.Nxt.Height(), f.ScaleHeight());
    EXPECT_LE(f.Ok.Left() + f.Ok.Width(), f.ScaleWidth());
    EXPECT_GT(f.Ok.Left(), f.lsvTable.Left() + f.lsvTable.Width());
}

TEST_F(FilePicker, EachFillTracesItsSelectBeforeThePagesBrowse) {
    AddThirty();
    FillTrace trace(fx());
    FileNumberList& f = OpenFile();
    using Lines = std::vector<std::string>;
    // A blank key: nothing lies before it, so no probe.
    EXPECT_EQ(trace.Picks(), (Lines{"SELECT 1000", "start FILE 2049"}));
    struct Case {
        const char* name;
        std::function<void()> act;
        Lines picks;
    };
    const std::vector<Case> cases = {
        {"typed: the probe backward, then the page", [&] { TypeAndWait(f.file_no, f.Timer1, "F10"); },
         {"start FILE 2050", "SELECT 1000", "start FILE 2049"}},
        {"previous page", [&] { ui::test::Click(f.Prv); }, {"BACKWARDS SELECT 1000", "start FILE 2050"}},
        {"one row down", [&] { ui::test::Click(f.down); },
         {"start FILE 2050", "SELECT 1000", "start FILE 2049"}},
        {"after the last: nothing forward, then the last one backward",
         [&] { TypeAndWait(f.file_no, f.Timer1, "G"); },
         {"start FILE 2050", "SELECT 1000", "start FILE 2049", "BACKWARDS SELECT 1000", "start FILE 2050"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_EQ(trace.Picks(), c.picks);
    }
}

TEST(PartNumbers, ANumericPartIsKeyedInFourDigitsAndShownWithoutZeros) {
    struct Case {
        const char* typed;
        const char* keyed;
        const char* shown;
    };
    const Case cases[] = {
        {"12", "0012", "12"},  {" 3 ", "0003", "3"},        {"0012", "0012", "12"}, {"0", "0000", "0"},
        {"0000", "0000", "0"}, {"12345", "12345", "12345"}, {"", "", ""},           {"    ", "    ", "    "},
        {"A1", "A1", "A1"},    {"1 2", "1 2", "1 2"},       {"-1", "-1", "-1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(modFnolist::NormalisePart(c.typed), c.keyed) << '"' << c.typed << '"';
        EXPECT_EQ(modFnolist::PartForDisplay(c.typed), c.shown) << '"' << c.typed << '"';
    }
}

// ---- OK ----------------------------------------------------------------------------------------

class FileOk : public FilePicker {};

TEST_F(FileOk, RefusesWithItsOwnWords) {
    AddThirty();
    AddFile("F40", "0001", kDenied);
    AddFile("F40", "0002", kDenied);
    struct Case {
        const char* name;
        const char* number;
        const char* part;
        const char* message;
        int style;
        const char* numberAfter;
    };
    const std::vector<Case> cases = {
        {"nothing typed", "", "", "Invalid file number", 0, ""},
        {"every part withheld", "F40", "", "Invalid file number", 0, "F40"},
        {"no such part", "F01", "9", "Invalid file number", 0, "F01"},
        {"a withheld part", "F05X", "1", "Invalid file number", 0, "F05X"},
        // Typed in other letters the list shows it elsewhere: the number is not listed.
        {"not on the page, nothing picked", "f01", "", "Invalid file number.", ui::vbCritical, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = ui.MsgBoxes().size();
        ui.AnswerMsgBox(ui::vbOK, c.message);
        PickFile([&](FileNumberList& f) {
            ui::test::Type(f.file_no, c.number);
            if (*c.part) ui::test::Type(f.file_part_no, c.part);
            ui::test::Click(f.Ok);
            EXPECT_TRUE(f.IsShown());
            EXPECT_EQ(f.file_no.Text(), c.numberAfter);
        });
        ASSERT_EQ(ui.MsgBoxes().size(), before + 1);
        EXPECT_EQ(ui.MsgBoxes().back().text, c.message);
        EXPECT_EQ(ui.MsgBoxes().back().style, c.style);
        EXPECT_EQ(ui.MsgBoxes().back().title, "Vurazeviv");
        EXPECT_EQ(modMain::PickAccepted, 0);
        EXPECT_EQ(modMain::PickedValue, "");
    }
}

TEST_F(FileOk, TheLatestPartIsHandedBackAndPublishedAsStored) {
    AddFile("F50", "0003");
    AddFile("F50", "0012");
    AddFile("F50", "0020", kDenied);
    PickFile([&](FileNumberList& f) {
        ui::test::Type(f.file_no, "F50");
        ui::test::Click(f.Ok);
        EXPECT_FALSE(f.IsShown());
        EXPECT_EQ(f.file_part_no.Text(), "12");
    });
    EXPECT_EQ(modMain::PickAccepted, 1);
    EXPECT_EQ(modMain::PickedValue, Grid::MakeFileKey("F50", "0012"));
    EXPECT_EQ(Shared(SharedKey::DefaultFileNo), General::CutOrPad("F50", 20));
    EXPECT_EQ(Shared(SharedKey::DefaultPartNo), "0012");
    // The next opening starts from the number published.
    PickFile([&](FileNumberList& f) {
        EXPECT_EQ(f.file_no.Text(), "F50");
        EXPECT_EQ(f.file_part_no.Text(), "12");
    });
}

TEST_F(FileOk, APartGivenIsReadAsFourDigits) {
    AddFile("F50", "0003");
    PickFile([&](FileNumberList& f) {
        ui::test::Type(f.file_no, "F50");
        ui::test::Type(f.file_part_no, "3");
        ui::test::Click(f.Ok);
        EXPECT_EQ(f.file_part_no.Text(), "0003");
    });
    EXPECT_EQ(modMain::PickAccepted, 1);
    EXPECT_EQ(modMain::PickedValue, Grid::MakeFileKey("F50", "0003"));
}

TEST_F(FileOk, TakesTheCompletedNumber) {
    fx().Add(Tbl::CONF, {{Fld::SystemConfig_RecordId, "C00"}, {Fld::SystemConfig_FileNumberMask, "AA-999"}});
    AddFile("AB-123", "0001");
    AddFile("AB-124", "0001");
    PickFile([&](FileNumberList& f) {
        ui::test::Type(f.file_no, "ab123");
        ui::test::Type(f.file_part_no, "1");
        ui::test::Click(f.Ok);
    });
    EXPECT_EQ(modMain::PickAccepted, 1);
    EXPECT_EQ(modMain::PickedValue, Grid::MakeFileKey("AB-123", "0001"));
}

TEST_F(FileOk, ANumberTypedInOtherLettersIsTakenAsTheListStoresIt) {
    AddFile("adm/7", "0002");
    PickFile([&](FileNumberList& f) {
        ui::test::Type(f.file_no, "adm/7");
        f.Timer1.Tick();
        ui::test::Click(f.Ok);
    });
    EXPECT_EQ(modMain::PickAccepted, 1);
    EXPECT_EQ(modMain::PickedValue, Grid::MakeFileKey("adm/7", "0002"));
}

TEST_F(FileOk, AScannedBarcodeIsAcceptedAtOnce) {
    fx().Add(Tbl::FILE,
             {{Fld::FILE_FileNo, "F77"}, {Fld::FILE_PartNo, "0002"}, {Fld::FILE_BarcodeNo, "BC77"}});
    PickFile([&](FileNumberList& f) {
        ui::test::Type(f.file_no, "BC77[%]");
        EXPECT_FALSE(f.IsShown());
    });
    EXPECT_EQ(modMain::PickAccepted, 1);
    EXPECT_EQ(modMain::PickedValue, Grid::MakeFileKey("F77", "0002"));
}

TEST_F(FileOk, CancelHandsBackNothing) {
    AddThirty();
    PickFile([&](FileNumberList& f) {
        ui::test::ClickItem(f.lsvTable, 3);
        ui::test::Click(f.Cancel);
    });
    EXPECT_EQ(modMain::PickAccepted, 0);
    EXPECT_EQ(modMain::PickedValue, "");
    EXPECT_TRUE(modFnolist::SelectedFiles().empty());
}

TEST_F(FileOk, TheCloseBoxIsACancel) {
    AddThirty();
    PickFile([&](FileNumberList& f) {
        ui::test::ClickItem(f.lsvTable, 3);
        ui::test::CloseBox(f);
        EXPECT_FALSE(f.IsLoaded());
    });
    EXPECT_EQ(modMain::PickAccepted, 0);
    EXPECT_TRUE(modFnolist::SelectedFiles().empty());
}

TEST_F(FileOk, EachOpeningForgetsTheStepsLeftOver) {
    AddThirty();
    PickFile([&](FileNumberList& f) {
        ui::test::Focus(f.Cancel);  // the entry field is left before the step is asked for
        f.Pager().deferred.Set(Paging::Action::Next);
        ui::test::Click(f.Cancel);
    });
    PickFile([&](FileNumberList& f) {
        EXPECT_FALSE(f.Pager().deferred.Any());
        ui::test::Focus(f.file_no);
        ui::test::Focus(f.lsvTable);
        EXPECT_EQ(Span(f.lsvTable), "F01..F15 (15)");
    });
}

TEST_F(FileOk, AStepAskedForWhileTheNumberIsCompletedRunsOnceAfterIt) {
    AddThirty();
    FileNumberList& f = OpenFile();
    f.Pager().deferred.Set(Paging::Action::Next);
    f.Pager().deferred.Set(Paging::Action::Down);
    ui::test::Focus(f.file_no);
    ui::test::Focus(f.lsvTable);  // leaving the field completes the number and runs the steps
    EXPECT_FALSE(f.Pager().deferred.Any());
    // One row down, then a page on (in that order), each once; the page is shown.
    EXPECT_EQ(Span(f.lsvTable), "F16..F30 (15)");
}

}  // namespace
