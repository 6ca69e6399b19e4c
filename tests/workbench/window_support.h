// The main window over a scratch records database, signed on in a session of its own, with
// the other subsystems as the program has them, but for stand-ins of the box-move and other-content
// dialogs and the views that record how they were called.
#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <memory>
#include <string>
#include <vector>

#include "disposition/audit_support.h"
#include "fixtures/RecordFixture.h"
#include "records/Vb_io.h"
#include "session/SharedState.h"
#include "session/SharedValues.h"
#include "session/SuiteSettings.h"
#include "session/conffld.h"
#include "session/modMain.h"
#include "sharedvalues/session_fixture.h"
#include "sharedvalues/sharedvalues.h"
#include "startup/neighbours_support.h"
#include "ui/gtest_ui.h"
#include "ui/ui.h"
#include "workbench/ArchDlg.h"
#include "workbench/Archiving.h"
#include "workbench/Neighbours.h"

namespace window_support {

inline std::string Pad(const std::string& s, std::size_t n) {
    std::string r = s.substr(0, std::min(n, s.size()));
    r.resize(n, ' ');
    return r;
}

// The box-move and other-content dialogs: each call as a line of text.
class FakeDialogs : public contracts::DispositionDialogs {
  public:
    std::vector<std::string> calls;
    std::string otherContentBox;
    int published = 0;
    void ShowBoxMove(const std::string& boxNumber, const std::string& tag) override {
        calls.push_back("offsite " + boxNumber + "|" + tag);
    }
    void ShowOtherContent() override { calls.push_back("OtherContDlg"); }
    void ShowOtherContentReadOnly(const std::string& boxNo) override {
        calls.push_back("OtherContDlg read-only " + boxNo);
    }
    std::string OtherContentBoxNumber() override { return otherContentBox; }
    void SetOtherContentBoxNumber(const std::string& boxNo) override { otherContentBox = boxNo; }
    void PublishOtherContBoxNo() override {
        ++published;
        sharedvalues::ipc_write(SharedKey::DefaultBoxNo, Pad(otherContentBox, 20), 20);
    }
};

// The detail views: which view was shown on which record (the number in its table's buffer).
class FakeViews : public contracts::DetailViews {
  public:
    std::vector<std::string> calls;
    void ShowFileDetails() override {
        calls.push_back("FIC0 " + Vb_io::GetText(Fld::FILE_FileNo) + "/" + Vb_io::GetText(Fld::FILE_PartNo));
    }
    void ShowBoxDetails() override { calls.push_back("BOXVIEW " + Vb_io::GetText(Fld::BOX_BoxNo)); }
    void ShowDocumentDetails(bool attached) override {
        calls.push_back(std::string(attached ? "LDV0 attached " : "LDV0 loose ") +
                        Vb_io::GetText(Fld::DOCS_RegNo));
    }
};

class WindowTest : public testing_support::SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        sharedvalues::ipc_write(SharedKey::UserId, "tester", 6);
        sharedvalues::ipc_write(SharedKey::UserAoNo, "AO7", 3);
        ui.SetNow(QDateTime(QDate(2024, 3, 5), QTime(9, 7)));
        fx_ = std::make_unique<fixtures::RecordFixture>(StoreOptions());
        conffld::FunctionRights.assign(44, "Y");
        conffld::FileLabels.clear();
        conffld::DocumentLabels.clear();
        conffld::BoxLabels.clear();
        modMain::DatabaseName = "DB1";
        modMain::ConfigurationMissing = false;
        modMain::ObjectKind = ObjectKinds::Files;
        modMain::OperationCode = 0;
        modMain::TargetDisposition.clear();
        modMain::TargetStatusWord.clear();
        modMain::ArchDlgFocusPending = false;
        modMain::LastLocation.clear();
        modMain::ViewOrigin = 0;
        for (auto* a : {&modMain::SelectedFileNos, &modMain::SelectedPartNos, &modMain::SelectedBoxNos,
                        &modMain::SelectedContentBoxNos, &modMain::SelectedLooseDocNos,
                        &modMain::SelectedAttachedDocNos})
            a->clear();
        OpenTables();
        audit_support::AddSystemConfig(fx(), "000100");
        neighbours_support::Install([this](contracts::Neighbours& n) {
            n.disposition = &dialogs;
            n.views = &views;
        });
    }
    void TearDown() override {
        contracts::Install({});
        fx_.reset();
        SessionTest::TearDown();
    }
    fixtures::RecordFixture& fx() { return *fx_; }
    // The store the window works on: a fresh SQLite database unless a test says otherwise.
    virtual fixtures::RecordFixture::Options StoreOptions() { return {}; }
    // The tables the window uses, in the user's data set.
    void OpenTables() {
        for (int t : {Tbl::PL, Tbl::FILE, Tbl::BXCT, Tbl::BOX, Tbl::DOCS, Tbl::CONT, Tbl::AUD, Tbl::CONF,
                      Tbl::DEPT, Tbl::CODE, Tbl::LOCN})
            fx().Open(t);
    }

    void Pick(const char* type, const std::string& number, const std::string& part = "") {
        fx().Add(Tbl::PL, {{Fld::PL_UserId, "TESTER"},
                           {Fld::PL_EntryType, type},
                           {Fld::PL_Number, number},
                           {Fld::PL_Part, part}});
    }
    void AddFile(const std::string& fileNo, const std::string& part, const std::string& code,
                 const std::string& location = "LOC1", const std::string& vital = "") {
        fx().Add(Tbl::FILE, {{Fld::FILE_FileNo, fileNo},
                             {Fld::FILE_PartNo, part},
                             {Fld::FILE_Disposition, code},
                             {Fld::FILE_LocationCode, location},
                             {Fld::FILE_VitalRecordType, vital}});
        Pick("F", fileNo, part);
    }
    void AddBox(const std::string& boxNo, const std::string& status, const std::string& vital = "") {
        fx().Add(Tbl::BOX,
                 {{Fld::BOX_BoxNo, boxNo}, {Fld::BOX_Status, status}, {Fld::BOX_VitalRecordType, vital}});
        Pick("B", boxNo);
    }
    // A loose document on the picking list, or (with a file part) one attached to it.
    void AddDoc(const std::string& regNo, const std::string& status, const std::string& vital = "",
                const std::string& fileNo = "", const std::string& part = "") {
        fx().Add(Tbl::DOCS, {{Fld::DOCS_RegNo, regNo},
                             {Fld::DOCS_Status, status},
                             {Fld::DOCS_VitalRecordType, vital},
                             {Fld::DOCS_FileNo, fileNo},
                             {Fld::DOCS_PartNo, part},
                             {Fld::DOCS_SeqInFile, fileNo.empty() ? "" : "0001"},
                             {Fld::DOCS_Attached, fileNo.empty() ? "N" : "Y"}});
        if (fileNo.empty()) Pick("D", regNo);
    }
    // The box that holds a file part or a loose document in this database.
    void AddContent(const std::string& boxNo, const std::string& fileNo, const std::string& part,
                    const std::string& regNo = "") {
        fx().Add(Tbl::BXCT, {{Fld::BXCT_BoxNo, boxNo},
                             {Fld::BXCT_FileNo, fileNo},
                             {Fld::BXCT_PartNo, part},
                             {Fld::BXCT_RegNo, regNo},
                             {Fld::BXCT_DatabaseName, "DB1"}});
    }

    Archiving& Window() {
        Archiving& w = ui::The<Archiving>();
        w.Show();
        return w;
    }
    // Exactly these lines selected; the current line as given (-1: none).
    static void Select(Archiving& w, const std::vector<int>& lines, int current = -1) {
        for (int i = 0; i < w.List.ListCount(); ++i)
            w.List.SetSelected(i, false);
        for (int i : lines)
            w.List.SetSelected(i, true);
        w.List.SetListIndex(current);
    }
    std::vector<std::string> MessageTexts() {
        std::vector<std::string> out;
        for (const auto& box : ui.MsgBoxes())
            out.push_back(box.text);
        return out;
    }
    static void Publish(const char* key, const std::string& value) {
        sharedvalues::ipc_write(key, value, static_cast<int16_t>(value.size()));
    }
    static void Withdraw(const char* key) {
        char buffer[256];
        int16_t length = 0;
        sharedvalues::ipc_extract(key, buffer, length);
    }
    std::string SharedText(const char* key) {
        std::string value;
        return General::ipcReadString(key, value) ? value : "(none)";
    }

    ui::test::TestUi ui;
    std::unique_ptr<fixtures::RecordFixture> fx_;
    FakeDialogs dialogs;
    FakeViews views;
};

}  // namespace window_support
