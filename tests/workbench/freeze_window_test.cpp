// Freeze and unfreeze through the main window's buttons on the embedded database: the main list
// shows each change of code.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "disposition/Disposition.h"
#include "fixtures/AtTheMessage.h"
#include "fixtures/FullDisk.h"
#include "recordio/recordio.h"
#include "recordio/settings.h"
#include "workbench/frmFrzReason.h"
#include "workbench/window_support.h"

namespace {

using window_support::Pad;
using Texts = std::vector<std::string>;

class FreezeWindow : public window_support::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // No stored password from a settings file outside the test.
        ::setenv("BOXWELL_SETTINGS", (Folder() + "/no-settings.ini").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("BOXWELL_SETTINGS");
        WindowTest::TearDown();
    }
    void AddFolder(const std::string& fileNo, int internalNo, const std::string& code) {
        fx().Add(Tbl::FILE, {{Fld::FILE_FileNo, fileNo},
                             {Fld::FILE_PartNo, "0001"},
                             {Fld::FILE_Field84, internalNo},
                             {Fld::FILE_Disposition, code},
                             {Fld::FILE_Disposition2, code},
                             {Fld::FILE_Disposition3, code},
                             {Fld::FILE_LocationCode, "LOC1"}});
        Pick("F", fileNo, "0001");
    }
    // The code the record store now holds for a file, in all three of its fields.
    void SetCode(const std::string& fileNo, const std::string& code) {
        Vb_io::SetField(Fld::FILE_FileNo, fileNo);
        Vb_io::SetField(Fld::FILE_PartNo, "0001");
        Vb_io::vb_io_read(Tbl::FILE, 0, 1);
        ASSERT_EQ(Vb_io::IoStatus, 0);
        for (Fld::FieldId f : {Fld::FILE_Disposition, Fld::FILE_Disposition2, Fld::FILE_Disposition3})
            Vb_io::SetField(f, code);
        Vb_io::vb_io_rewrite(Tbl::FILE);
        ASSERT_EQ(Vb_io::IoStatus, 0);
        Vb_io::vb_io_unlock(Tbl::FILE);
    }
    static std::string Line(const std::string& fileNo, const std::string& code) {
        return Pad(fileNo, 20) + "\t0001\t" + code + "\tLOC1\t" + std::string(20, ' ');
    }
    static Texts Lines(Archiving& w) {
        Texts out;
        for (int i = 0; i < w.List.ListCount(); ++i)
            out.push_back(w.List.List(i) + (w.List.Selected(i) ? " [selected]" : ""));
        return out;
    }
    // Selects the first line and presses the button, giving `reason` in the reason dialog.
    void Press(Archiving& w, ui::CommandButton& button, const std::string& reason) {
        Select(w, {0}, 0);
        ui.OnModal<frmFrzReason>([reason](frmFrzReason& f) {
            f.frzReason.SetText(reason);
            ui::test::Click(f.Ok);
        });
        ui::test::Click(button);
    }
};

TEST_F(FreezeWindow, FreezeUnfreezeFreezeAgainAndUnfreezeShowInTheMainList) {
    AddFolder("F1", 17, "003");
    AddFolder("F2", 18, "001");
    Archiving& w = Window();
    EXPECT_EQ(Lines(w), (Texts{Line("F1", "003") + " [selected]", Line("F2", "001")}));

    Press(w, w.freezeBtn, "water damage");
    EXPECT_EQ(Lines(w), (Texts{Line("F1", "007") + " [selected]", Line("F2", "001")}));
    EXPECT_TRUE(w.OptF.Value());
    EXPECT_TRUE(w.freezeBtn.Enabled() && w.unfreezeBtn.Enabled() && w.DetailsBtn.Enabled());

    Press(w, w.unfreezeBtn, "dried");
    EXPECT_EQ(Lines(w), (Texts{Line("F1", "003") + " [selected]", Line("F2", "001")}));

    // Another change of code in between: the second freeze keeps it, and the unfreeze after it
    // gives it back.
    SetCode("F1", "002");
    ui::test::Click(w.OptB);
    ui::test::Click(w.OptF);
    EXPECT_EQ(Lines(w)[0], Line("F1", "002") + " [selected]");
    Press(w, w.freezeBtn, "audit hold");
    EXPECT_EQ(Lines(w), (Texts{Line("F1", "007") + " [selected]", Line("F2", "001")}));
    Press(w, w.unfreezeBtn, "released");
    EXPECT_EQ(Lines(w), (Texts{Line("F1", "002") + " [selected]", Line("F2", "001")}));
    EXPECT_TRUE(ui.MsgBoxes().empty());

    // The main list's own check: a frozen line takes no freeze.
    Press(w, w.freezeBtn, "again");
    ui.AnswerMsgBox(ui::vbOK, "The selected item is frozen and cannot be changed.");
    Select(w, {0}, 0);
    ui::test::Click(w.freezeBtn);
    EXPECT_EQ(Lines(w), (Texts{Line("F1", "007"), Line("F2", "001")}));
}

TEST_F(FreezeWindow, APasswordHoldingASemicolonFreezesAndShowsNothingOfIt) {
    recordio::InstallationSettings s = recordio::Settings();
    s.defaultPassword = "pa;ss; DSN=x";
    recordio::SetSettings(s);
    AddFolder("F1", 17, "003");
    Archiving& w = Window();
    Press(w, w.freezeBtn, "water damage");
    EXPECT_EQ(Lines(w), (Texts{Line("F1", "007") + " [selected]"}));
    Press(w, w.unfreezeBtn, "dried");
    EXPECT_EQ(Lines(w), (Texts{Line("F1", "003") + " [selected]"}));
    EXPECT_TRUE(ui.MsgBoxes().empty());
}

// Freeze and unfreeze ask whether each file is frozen now. A state that cannot be read is not "not
// frozen": the run says so and ends, the file as it was. Here the database can no longer be
// reached once the reason is given, so the question's own connection fails.
TEST_F(FreezeWindow, AFreezeStateThatCannotBeReadIsSaidAndEndsTheRun) {
    AddFolder("F1", 17, "007");
    AddFolder("F2", 18, "007");
    AddFolder("F3", 19, "003");
    AddFolder("F4", 20, "003");
    Archiving& w = Window();
    auto code = [&](const std::string& fileNo) {
        EXPECT_TRUE(fx().Read(Tbl::FILE, 0, {{Fld::FILE_FileNo, fileNo}, {Fld::FILE_PartNo, "0001"}}));
        return Vb_io::GetText(Fld::FILE_Disposition);
    };
    struct Case {
        ui::CommandButton* button;
        std::vector<int> lines;
        const char* first;
    };
    const recordio::InstallationSettings sound = recordio::Settings();
    for (const Case& c : {Case{&w.unfreezeBtn, {0, 1}, "F1"}, Case{&w.freezeBtn, {2, 3}, "F3"}}) {
        SCOPED_TRACE(c.first);
        Select(w, c.lines, c.lines[0]);
        ui.OnModal<frmFrzReason>([&](frmFrzReason& f) {
            f.frzReason.SetText("dried");
            recordio::InstallationSettings gone = sound;
            gone.databaseFile = Folder();  // a folder, no database
            recordio::SetSettings(gone);
            ui::test::Click(f.Ok);
        });
        ui.AnswerMsgBox(ui::vbOK, std::string("The freeze state of file ") + c.first + " could not be read.");
        const std::size_t before = ui.MsgBoxes().size();
        ui::test::Click(*c.button);
        recordio::SetSettings(sound);
        ASSERT_EQ(ui.MsgBoxes().size(), before + 1) << "the next file is not asked after the failure";
        EXPECT_EQ(ui.MsgBoxes().back().style, ui::vbExclamation);
        EXPECT_EQ(ui.ScreenPointer(), ui::vbDefault);
    }
    EXPECT_EQ(code("F1") + code("F2") + code("F3") + code("F4"), "007007003003");
    EXPECT_EQ(Lines(w).size(), 4u);
}

// A file part whose audit record cannot be written is not set active: the file and its record
// land together or not at all, the failure is said once the transaction has ended, and the parts
// after it go on.
TEST_F(FreezeWindow, MakeActiveLeavesAFileWhoseAuditRecordCouldNotBeWrittenAsItWas) {
    AddFolder("F1", 17, "003");
    AddFolder("F2", 18, "002");
    AddFolder("F3", 19, "005");
    Archiving& w = Window();
    // The store refuses the second audit record, as a database that stays locked does.
    int adds = 0;
    Disposition::BeforeChange = [&](std::string_view change) -> int16_t {
        return change == "AUD add" && ++adds == 2 ? recordio::kEngineError : 0;
    };
    struct Reset {
        ~Reset() { Disposition::BeforeChange = nullptr; }
    } reset;
    Select(w, {0, 1, 2}, 0);
    ui.AnswerMsgBox(ui::vbYes, "do you wish to change them to 001");
    ui.AnswerMsgBox(ui::vbOK, "its audit record could not be written");
    ui::test::Click(w.cmdActive);

    ASSERT_EQ(ui.MsgBoxes().size(), 2u);
    EXPECT_EQ(ui.MsgBoxes()[1].text,
              "Boxwell Run Time Error: 51 File F2 Part 0001 was not set active: its audit record could not "
              "be written in ARCHIVING-RecordDispositionChangeInAuditTrail");
    EXPECT_EQ(Lines(w), (Texts{Line("F1", "001") + " [selected]", Line("F2", "002"), Line("F3", "001")}));
    std::vector<std::string> keys;
    for (const std::string& r : audit_support::AuditRecords(fx()))
        keys.push_back(r.substr(0, r.find('|', 7)));
    EXPECT_EQ(keys, (Texts{"000101|F1", "000102|F3"}));
    EXPECT_EQ(audit_support::StoredCounter(fx()), "000102");
    EXPECT_FALSE(Vb_io::vb_io_begin(modMain::DbHandle) == recordio::kTransaction)
        << "no transaction left open";
    Vb_io::vb_io_rollback(modMain::DbHandle);
}

// A full disk: the first part's change cannot be committed. Nothing is changed, the run stops
// there and the database's failure is said once, with its reason.
TEST_F(FreezeWindow, MakeActiveStopsOnAFailureOfTheDatabaseSaidOnce) {
    AddFolder("F1", 17, "003");
    AddFolder("F2", 18, "002");
    Archiving& w = Window();
    Select(w, {0, 1}, 0);
    fixtures::FullDisk disk;
    ui.AnswerMsgBox(ui::vbYes, "do you wish to change them to 001");
    ui.AnswerMsgBox(ui::vbOK, "was not set active");
    {
        // The question is answered with the disk full behind it.
        fixtures::AtTheMessage atTheQuestion("do you wish to change them to 001", [&] { disk.Fill(); });
        ui::test::Click(w.cmdActive);
        disk.Free();
        EXPECT_TRUE(atTheQuestion.Ran());
    }
    ASSERT_EQ(ui.MsgBoxes().size(), 2u) << ui.MsgBoxes().back().text;
    EXPECT_EQ(
        ui.MsgBoxes()[1].text.rfind("Boxwell Run Time Error: 51 File F1 Part 0001 was not set active: ", 0),
        0u)
        << ui.MsgBoxes()[1].text;
    EXPECT_NE(ui.MsgBoxes()[1].text.find("full"), std::string::npos) << ui.MsgBoxes()[1].text;
    ASSERT_TRUE(fx().Read(Tbl::FILE, 0, {{Fld::FILE_FileNo, "F1"}, {Fld::FILE_PartNo, "0001"}}));
    EXPECT_EQ(Vb_io::GetText(Fld::FILE_Disposition), "003");
    ASSERT_TRUE(fx().Read(Tbl::FILE, 0, {{Fld::FILE_FileNo, "F2"}, {Fld::FILE_PartNo, "0001"}}));
    EXPECT_EQ(Vb_io::GetText(Fld::FILE_Disposition), "002");
    EXPECT_TRUE(audit_support::AuditRecords(fx()).empty());
}

}  // namespace
