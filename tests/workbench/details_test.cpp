// Select, Details and the file check of the main window, against stand-ins of the criteria
// dialogs, the detail views and the other-content dialog.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "disposition/Disposition.h"
#include "disposition/audit_support.h"
#include "recordio/recordio.h"
#include "session/StoreFailure.h"
#include "session/TextUtils.h"
#include "vb/error.h"
#include "workbench/ArchDlg.h"
#include "workbench/window_support.h"

namespace {

using window_support::Pad;
using window_support::WindowTest;
using Texts = std::vector<std::string>;

class FakeCriteria : public contracts::CriteriaDialogs {
  public:
    Texts calls;
    std::function<void()> duringBoxSelect;
    void ShowFileSelect() override { calls.push_back("FileSelect"); }
    void ShowBoxSelect() override {
        calls.push_back("BoxSelect");
        if (duringBoxSelect) duringBoxSelect();
    }
    void ShowDocSelect() override { calls.push_back("DocSelect"); }
};

class Details : public WindowTest {
  protected:
    // The name of department D1 and the description of code type "D" code "C1", as the tables
    // read them now: which data set they are open in.
    static std::string CodeTables() {
        Vb_io::SetField(Fld::DEPT_DeptCode, "D1");
        Vb_io::vb_io_read(Tbl::DEPT, 0, 0);
        std::string out = Vb_io::IoStatus == 0 ? Vb_io::GetText(Fld::DEPT_Name) : "no DEPT";
        Vb_io::SetField(Fld::CODE_CodeType, "D");
        Vb_io::SetField(Fld::CODE_Code, "C1");
        Vb_io::vb_io_read(Tbl::CODE, 0, 0);
        return out + "/" + (Vb_io::IoStatus == 0 ? Vb_io::GetText(Fld::CODE_Description) : "no CODE");
    }
    void AddCodeTables() {
        fx().Add(Tbl::DEPT, {{Fld::DEPT_DeptCode, "D1"}, {Fld::DEPT_Name, "own"}});
        fx().Add(Tbl::CODE,
                 {{Fld::CODE_CodeType, "D"}, {Fld::CODE_Code, "C1"}, {Fld::CODE_Description, "own"}});
        fx().InStandardSet([&] {
            fx().Add(Tbl::DEPT, {{Fld::DEPT_DeptCode, "D1"}, {Fld::DEPT_Name, "standard"}});
            fx().Add(
                Tbl::CODE,
                {{Fld::CODE_CodeType, "D"}, {Fld::CODE_Code, "C1"}, {Fld::CODE_Description, "standard"}});
        });
        OpenTables();
    }
    // Each audit record written as "key code", the key without its trailing blanks.
    Texts Audits() {
        Texts out;
        for (const std::string& r : audit_support::AuditRecords(fx())) {
            std::vector<std::string> f;
            for (std::size_t from = 0, bar;; from = bar + 1) {
                bar = r.find('|', from);
                f.push_back(r.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
                if (bar == std::string::npos) break;
            }
            out.push_back(f[1] + " " + f[3]);
        }
        return out;
    }
};

TEST_F(Details, SelectOpensTheKindsDialogWithTheCodeTablesOfTheStandardSetAroundTheBoxDialog) {
    AddCodeTables();
    AddFile("F1", "0001", "001");
    AddDoc("A1", "", "", "F1", "0001");
    FakeCriteria criteria;
    neighbours_support::Install([&](contracts::Neighbours& n) {
        n.criteria = &criteria;
        n.disposition = &dialogs;
        n.views = &views;
    });
    Archiving& w = Window();
    std::string during;
    criteria.duringBoxSelect = [&] { during = CodeTables(); };

    struct Case {
        ui::OptionButton& option;
        Texts calls;
    } cases[] = {{w.OptF, {"FileSelect"}},
                 {w.OptB, {"BoxSelect"}},
                 {w.OptLD, {"DocSelect"}},
                 {w.OptOC, {"BoxSelect"}},
                 {w.OptAD, {}}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.option.Name());
        ui::test::Click(c.option);
        criteria.calls.clear();
        during.clear();
        w.ClearPickListFile.SetEnabled(false);  // the buttons follow the list again afterwards
        w.SelectBtn_Click();                    // hidden for attached documents: the handler alone
        EXPECT_EQ(criteria.calls, c.calls);
        EXPECT_EQ(during, c.calls == Texts{"BoxSelect"} ? "standard/standard" : "");
        EXPECT_EQ(CodeTables(), "own/own");
        EXPECT_EQ(w.ClearPickListFile.Enabled(), w.List.ListCount() > 0);
        EXPECT_EQ(w.MousePointer(), ui::vbDefault);
    }
    EXPECT_TRUE(ui.MsgBoxes().empty());
}

TEST_F(Details, SelectPutsTheCodeTablesBackWhenTheBoxDialogFails) {
    AddCodeTables();
    FakeCriteria criteria;
    Archiving& w = Window();
    ui::test::Click(w.OptB);
    // No selection subsystem: reported, nothing switched.
    neighbours_support::Install([&](contracts::Neighbours& n) {
        n.criteria = nullptr;
        n.disposition = &dialogs;
        n.views = &views;
    });
    ui.AnswerMsgBox(ui::vbOK, "The selection dialog is not available in ARCHIVE-SelectBtn_Click");
    ui::test::Click(w.SelectBtn);
    EXPECT_EQ(CodeTables(), "own/own");

    neighbours_support::Install([&](contracts::Neighbours& n) { n.criteria = &criteria; });
    criteria.duringBoxSelect = [] { vb::Raise(5); };
    ui.AnswerMsgBox(ui::vbOK,
                    "Run Time Error: 5 Invalid procedure call or argument in ARCHIVE-SelectBtn_Click");
    ui::test::Click(w.SelectBtn);
    EXPECT_EQ(criteria.calls, Texts{"BoxSelect"});
    EXPECT_EQ(CodeTables(), "own/own");
    EXPECT_EQ(w.MousePointer(), ui::vbDefault);
}

TEST_F(Details, ShowTheSelectedLinesRecordAndRecordTheViewing) {
    AddFile("F1", "0001", "001");
    AddFile("F2", "0001", "002");
    AddBox("B1", "");
    AddBox("B2", "ARCHIVED");
    AddDoc("D1", "");
    AddDoc("D2", "");
    AddDoc("A1", "", "", "F1", "0001");
    AddDoc("A2", "", "", "F2", "0001");
    Archiving& w = Window();
    struct Case {
        ui::OptionButton& option;
        std::string view;
        std::string audit;
    } cases[] = {
        {w.OptF, "FIC0 F2/0001", "F2 4V"},
        {w.OptB, "BOXVIEW B2", "B2 4Z"},
        {w.OptLD, "LDV0 loose D2", "L.D. Reg# D2 4X"},
        {w.OptAD, "LDV0 attached A2", "L.D. Reg# A2 4W"},
        {w.OptOC, "OtherContDlg read-only " + Pad("B2", 20), " 4Y"},
    };
    Texts audits;
    for (Case& c : cases) {
        SCOPED_TRACE(c.option.Name());
        ui::test::Click(c.option);
        // The second line is selected; the focus is still on the first.
        Select(w, {1}, 0);
        views.calls.clear();
        dialogs.calls.clear();
        modMain::ViewOrigin = 0;
        ui::test::Click(w.DetailsBtn);
        const Texts shown = c.option.Name() == "OptOC" ? dialogs.calls : views.calls;
        EXPECT_EQ(shown, Texts{c.view});
        audits.push_back(c.audit);
        EXPECT_EQ(Audits(), audits);
        EXPECT_EQ(modMain::ViewOrigin, 4);
        EXPECT_EQ(modMain::SelectedContentBoxNos, Texts{w.List.List(1).substr(0, 20)});
        EXPECT_EQ(w.List.ListIndex(), 1);
    }
    // The other-content dialog got the box, which is published as the default box number.
    EXPECT_EQ(dialogs.otherContentBox, Pad("B2", 20));
    EXPECT_EQ(dialogs.published, 1);
    EXPECT_EQ(SharedText(SharedKey::DefaultBoxNo), Pad("B2", 20));

    // The list's double click shows the details too.
    ui::test::Click(w.OptF);
    views.calls.clear();
    ui::test::DoubleClickLine(w.List, 0);
    EXPECT_EQ(views.calls, Texts{"FIC0 F1/0001"});
    EXPECT_TRUE(ui.MsgBoxes().empty());
}

TEST_F(Details, AViewingTheTrailDidNotTakeIsSaidAndNotShown) {
    AddFile("F1", "0001", "001");
    AddBox("B1", "");
    AddDoc("D1", "");
    AddDoc("A1", "", "", "F1", "0001");
    Archiving& w = Window();
    // The store refuses every audit record, as a database that stays locked does.
    Disposition::BeforeChange = [](std::string_view change) -> int16_t {
        return change == "AUD add" ? recordio::kEngineError : 0;
    };
    struct Reset {
        ~Reset() { Disposition::BeforeChange = nullptr; }
    } reset;
    for (ui::OptionButton* option : {&w.OptF, &w.OptB, &w.OptLD, &w.OptAD, &w.OptOC}) {
        SCOPED_TRACE(option->Name());
        ui::test::Click(*option);
        Select(w, {0}, 0);
        views.calls.clear();
        dialogs.calls.clear();
        const std::size_t boxes = ui.MsgBoxes().size();
        ui.AnswerMsgBox(ui::vbOK, "could not be written");
        ui::test::Click(w.DetailsBtn);
        EXPECT_EQ(views.calls, Texts{});
        EXPECT_EQ(dialogs.calls, Texts{});
        ASSERT_EQ(ui.MsgBoxes().size(), boxes + 1);
        EXPECT_EQ(ui.MsgBoxes().back().text,
                  "Boxwell Run Time Error: 51 The audit record of the viewing could not be written in "
                  "ARCHIVE-DisplayDetailsForm");
        EXPECT_EQ(ui.ScreenPointer(), ui::vbDefault);
    }
    EXPECT_EQ(ui.MsgBoxes().size(), 5u);
    EXPECT_EQ(Audits(), Texts{});
    EXPECT_EQ(audit_support::StoredCounter(fx()), "000100");
    // The store working again, the next viewing is on record and shown.
    Disposition::BeforeChange = nullptr;
    ui::test::Click(w.OptF);
    Select(w, {0}, 0);
    ui::test::Click(w.DetailsBtn);
    EXPECT_EQ(views.calls, Texts{"FIC0 F1/0001"});
    EXPECT_EQ(Audits(), Texts{"F1 4V"});
}

// The record of the selected line whose security level holds no number (letters, or a digit
// and NUL bytes, which read as 0, no restriction) cannot be judged: its view is neither shown nor
// on record, and the message says what could not be read.
TEST_F(Details, ARecordWhoseSecurityLevelHoldsNoNumberIsNotShown) {
    const std::string levels[] = {"SEVEN ", std::string("7\0\0\0\0\0", 6)};
    for (const std::string& level : levels) {
        SCOPED_TRACE(level.substr(0, 1));
        const std::string n = level.substr(0, 1) == "7" ? "2" : "1";
        fx().Add(Tbl::FILE, {{Fld::FILE_FileNo, "F" + n}, {Fld::FILE_PartNo, "0001"}, {Fld::FILE_SecurityLevel, level}});
        Pick("F", "F" + n, "0001");
        fx().Add(Tbl::BOX, {{Fld::BOX_BoxNo, "B" + n}, {Fld::BOX_SecurityLevel, level}});
        Pick("B", "B" + n);
        fx().Add(Tbl::DOCS, {{Fld::DOCS_RegNo, "D" + n}, {Fld::DOCS_Attached, "N"}, {Fld::DOCS_SecurityLevel, level}});
        Pick("D", "D" + n);
    }
    Archiving& w = Window();
    struct Case {
        ui::OptionButton& option;
        const char* record;
    } cases[] = {{w.OptF, "file F"}, {w.OptB, "box B"}, {w.OptLD, "document D"}};
    for (Case& c : cases) {
        for (int line : {0, 1}) {
            SCOPED_TRACE(std::string(c.record) + std::to_string(line + 1));
            ui::test::Click(c.option);
            Select(w, {line}, line);
            views.calls.clear();
            const std::size_t boxes = ui.MsgBoxes().size();
            ui.AnswerMsgBox(ui::vbOK, "could not be read");
            ui::test::Click(w.DetailsBtn);
            EXPECT_EQ(views.calls, Texts{});
            ASSERT_EQ(ui.MsgBoxes().size(), boxes + 1);
            const std::string number = std::to_string(line + 1) + (*c.record == 'f' ? "/0001" : "");
            EXPECT_EQ(ui.MsgBoxes().back().text, "Boxwell Run Time Error: 51 the security level of " +
                                                     std::string(c.record) + number +
                                                     " could not be read (it holds no number) in "
                                                     "ARCHIVE-DisplayDetailsForm");
        }
    }
    EXPECT_EQ(Audits(), Texts{});
}

TEST_F(Details, NothingToShowOrARecordThatIsGone) {
    Archiving& w = Window();
    ui.AnswerMsgBox(ui::vbOK, "No entry is selected");
    w.DetailsBtn_Click();  // empty list

    AddFile("F1", "0001", "001");
    AddFile("F2", "0001", "001");
    Pick("F", "F3", "0001");  // its record is gone
    ui::test::Click(w.OptB);
    ui::test::Click(w.OptF);
    Select(w, {0}, -1);
    ui.AnswerMsgBox(ui::vbOK, "No entry is selected");
    w.DetailsBtn_Click();
    EXPECT_EQ(ui.MsgBoxes().back().title, "Vurazeviv");

    Select(w, {0, 1}, 0);
    w.DetailsBtn_Click();  // two lines: nothing
    Select(w, {}, 0);
    w.DetailsBtn_Click();  // none: nothing
    EXPECT_EQ(ui.MsgBoxes().size(), 2u);

    Select(w, {2}, 2);
    ui.AnswerMsgBox(ui::vbOK, "Record not found");
    ui::test::Click(w.DetailsBtn);
    EXPECT_TRUE(views.calls.empty());
    EXPECT_TRUE(Audits().empty());
}

TEST_F(Details, FileCheckReadsTheFirstSelectedFileAndPresetsTheDialog) {
    AddFile("F1", "0001", "002", "LOC1");
    AddFile("F0", "", "002", "LOC0");  // a file folder without parts: its part is four blanks
    Archiving& w = Window();
    ArchDlg& d = ui::The<ArchDlg>();
    struct Case {
        std::string file, part;
        bool result;
        std::string message;
        std::string number, partShown, location;  // "keep": as the dialog had it
    } cases[] = {
        {"F1", "0001", true, "", Pad("F1", 20), "0001", "LOC1"},
        {"F0", "    ", true, "", Pad("F0", 20), "    ", "LOC0"},
        {"", "0001", true, "", "keep", "keep", "keep"},  // no number: nothing read
        {std::string(20, '\0'), "0001", true, "", "keep", "keep", "keep"},
        {"F9", "0001", false, "File not found" + Pad("F9", 20), "", "", "keep"},
        {"F1", "0002", false, "File not found" + Pad("F1", 20), "", "", "keep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + "/" + c.part);
        modMain::SelectedFileNos = {c.file, "F1"};
        modMain::SelectedPartNos = {c.part, "0001"};
        d.EFileNr.SetText("keep");
        d.EPartNr.SetText("keep");
        d.LocCombo.SetText("keep");
        const std::size_t boxes = ui.MsgBoxes().size();
        if (!c.message.empty()) ui.AnswerMsgBox(ui::vbOK, c.message);
        EXPECT_EQ(w.FileExists(), c.result);
        ASSERT_EQ(ui.MsgBoxes().size(), boxes + (c.message.empty() ? 0 : 1));
        if (!c.message.empty()) {
            EXPECT_EQ(ui.MsgBoxes().back().text, c.message);  // the number's trailing blanks kept
            EXPECT_EQ(ui.MsgBoxes().back().style, ui::vbInformation);
        }
        EXPECT_EQ(d.EFileNr.Text(), General::RTrim(c.number));  // the dialog keeps no trailing blanks
        EXPECT_EQ(d.EPartNr.Text(), c.partShown);
        EXPECT_EQ(d.LocCombo.Text(), c.location);
        EXPECT_EQ(ui.ScreenPointer(), ui::vbDefault);
    }

    // A read that fails otherwise (the connection gone) is not a file that is missing: it raises,
    // naming the file and the status, for the action to stop on; the fields stay.
    modMain::SelectedFileNos = {"F1"};
    modMain::SelectedPartNos = {"0001"};
    d.EFileNr.SetText("keep");
    d.EPartNr.SetText("keep");
    const int16_t connection = Vb_io::Block(Tbl::FILE).ConnectionNo;
    Vb_io::Block(Tbl::FILE).ConnectionNo = 99;
    const std::size_t boxes = ui.MsgBoxes().size();
    std::string raised;
    try {
        w.FileExists();
    } catch (const General::StoreFailure& failure) {
        raised = failure.what();
    }
    Vb_io::Block(Tbl::FILE).ConnectionNo = connection;
    EXPECT_EQ(raised, "the file folder F1/0001 could not be read (status 104)");
    EXPECT_EQ(ui.MsgBoxes().size(), boxes);
    EXPECT_EQ(ui.ScreenPointer(), ui::vbDefault);
    EXPECT_EQ(d.EFileNr.Text(), "keep");
    EXPECT_EQ(d.EPartNr.Text(), "keep");
}

}  // namespace
