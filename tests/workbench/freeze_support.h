// Test support for freeze, unfreeze and make active: a stand-in main window over a list of lines,
// file records, and the SQL side of them read back through the ADO path.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <QDateTime>
#include <memory>
#include <string>
#include <vector>

#include "ado/ado.h"
#include "fixtures/RecordFixture.h"
#include "session/ModADO.h"
#include "session/SharedValues.h"
#include "sharedvalues/session_fixture.h"
#include "startup/neighbours_support.h"
#include "ui/gtest_ui.h"
#include "workbench/modFreeze.h"

namespace freeze_support {

inline std::string Pad(const std::string& s, size_t width) {
    std::string out = s;
    out.resize(std::max(width, s.size()), ' ');
    return out;
}

// The main window as the three actions see it. Lines are "<file no, 20> <Tab> <part, 4> <Tab>
// <code>"; the selection check drops the lines whose shown code cannot take the action, as the
// main window's does.
class FakeWindow : public modFreeze::MainWindow {
  public:
    struct Line {
        std::string text;
        bool selected;
    };
    void AddLine(const std::string& fileNo, const std::string& partNo, const std::string& shownCode,
                 bool selected = true) {
        lines.push_back({Pad(fileNo, 20) + "\t" + Pad(partNo, 4) + "\t" + shownCode, selected});
    }

    int ListCount() override { return static_cast<int>(lines.size()); }
    std::string ListLine(int index) override { return lines.at(index).text; }
    bool ListSelected(int index) override { return lines.at(index).selected; }
    void ValidateSelection(const std::string& action) override {
        validations.push_back(action);
        for (Line& line : lines) {
            const std::string code = line.text.substr(26, 3);
            const bool frozen = code == "007";
            if ((action == "007" && frozen) || (action == "unfreeze" && !frozen) ||
                (action == "001" && (frozen || code == "001")))
                line.selected = false;
        }
    }
    int ObjectKind() override { return objectKind; }
    void Repaint() override { ++repaints; }
    void ShowFileFoldersMode() override { ++modeSwitches; }
    void ListClick() override { ++listClicks; }
    void SetSelectedFiles(const std::vector<std::string>& f, const std::vector<std::string>& p) override {
        fileNos = f;
        partNos = p;
    }

    std::vector<Line> lines;
    int objectKind = 0;
    std::vector<std::string> validations;
    int repaints = 0, modeSwitches = 0, listClicks = 0;
    std::vector<std::string> fileNos, partNos;
};

// A session (shared values), a record database with FILE open, the scripted UI on a fixed clock,
// the other subsystems as the program has them.
class FreezeTest : public testing_support::SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        // No stored password from a settings file outside the test.
        ::setenv("BOXWELL_SETTINGS", (Folder() + "/no-settings.ini").c_str(), 1);
        sharedvalues::ipc_write(SharedKey::UserId, "tester", 6);
        ui_.SetNow(QDateTime(QDate(2024, 3, 5), QTime(9, 7)));
        fx_ = std::make_unique<fixtures::RecordFixture>(StoreOptions());
        fx_->Open(Tbl::FILE);
        neighbours_support::Install();
    }
    void TearDown() override {
        contracts::Install({});
        fx_.reset();
        ::unsetenv("BOXWELL_SETTINGS");
        SessionTest::TearDown();
    }
    fixtures::RecordFixture& fx() { return *fx_; }
    // The store the fixture makes: the embedded engine, unless a test of each engine says otherwise.
    virtual fixtures::RecordFixture::Options StoreOptions() { return {}; }

    void AddFile(const std::string& fileNo, const std::string& partNo, int internalNo,
                 const std::string& code) {
        fx().Add(Tbl::FILE, {{Fld::FILE_FileNo, fileNo},
                             {Fld::FILE_PartNo, partNo},
                             {Fld::FILE_Field84, internalNo},
                             {Fld::FILE_Disposition, code},
                             {Fld::FILE_Disposition2, code},
                             {Fld::FILE_Disposition3, code},
                             {Fld::FILE_Title, "Title of " + fileNo}});
    }
    // The three disposition codes of the FILE record as the record store reads it, "a b c".
    std::string Codes(const std::string& fileNo, const std::string& partNo) {
        if (!fx().Read(Tbl::FILE, 0, {{Fld::FILE_FileNo, fileNo}, {Fld::FILE_PartNo, partNo}}))
            return "missing";
        return Vb_io::GetText(Fld::FILE_Disposition) + " " + Vb_io::GetText(Fld::FILE_Disposition2) + " " +
               Vb_io::GetText(Fld::FILE_Disposition3);
    }
    // Rows of an SQL query on the record database, columns joined by "|", rows by ";".
    std::string Sql(const std::string& sql) {
        ado::Connection cn;
        ado::Status s = cn.Open("DSN=inhqsbl6;UID=;PWD=");
        ado::Recordset rs;
        if (s.ok()) s = rs.Open(sql, cn);
        if (!s.ok()) return "error: " + s.message();
        std::string out;
        for (; !rs.Eof(); rs.MoveNext()) {
            if (!out.empty()) out += ";";
            for (size_t i = 0; i < rs.FieldNames().size(); ++i)
                out += (i ? "|" : "") + rs.Value(rs.FieldNames()[i]).value_or("NULL");
        }
        return out;
    }
    void Exec(const std::string& sql) {
        ado::Connection cn;
        ASSERT_TRUE(cn.Open("DSN=inhqsbl6;UID=;PWD=").ok());
        ado::Status s = cn.Execute(sql);
        ASSERT_TRUE(s.ok()) << s.message();
    }
    // The three key columns of the file as SQL sees them, "key7|key5|key2".
    std::string Keys(int internalNo) {
        char no[16];
        std::snprintf(no, sizeof no, "%08d", internalNo);
        return Sql(std::string("select HEXTOCHAR(RAWTOHEX(file_key7)), HEXTOCHAR(RAWTOHEX(file_key5)), "
                               "HEXTOCHAR(RAWTOHEX(file_key2)) from tst_file where file_internal_no = '") +
                   no + "'");
    }
    // The freeze history, oldest first: "type subtype internal date time user|reason|previous".
    std::string History() {
        return Sql(
            "select frz_type || ' ' || frz_subtype || ' ' || frz_internal_no || ' ' || frz_date || ' ' || "
            "frz_time || ' ' || frz_user_id, frz_reason, frz_prev_disposition from tst_frz order by "
            "bookmark");
    }
    // The reason dialog: types the reason and presses OK.
    void AnswerReason(const std::string& reason) {
        ui_.OnModal<frmFrzReason>([reason](frmFrzReason& f) {
            ui::test::Type(f.frzReason, reason);
            ui::test::Click(f.Ok);
        });
    }
    std::vector<std::string> MessageTexts() {
        std::vector<std::string> out;
        for (const auto& box : ui_.MsgBoxes())
            out.push_back(box.text);
        return out;
    }

    ui::test::TestUi ui_;
    std::unique_ptr<fixtures::RecordFixture> fx_;
    FakeWindow window_;
};

}  // namespace freeze_support
