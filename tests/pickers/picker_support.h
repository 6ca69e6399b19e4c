// The pickers over a scratch records database: a signed-on user whose security groups decide
// which records are withheld, the tables the pickers read, and the module state reset per test.
//
//   class FilePaging : public picker_support::PickerTest {};
//   TEST_F(FilePaging, ...) {
//       AddFile("F001", "0001");
//       AddFile("F002", "0001", kDenied);              // withheld from the user
//       FileNumberList& f = OpenFile();                // loaded and shown (not modal)
//       EXPECT_EQ(FileRows(f), "F001/0001");
//   }
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/RecordFixture.h"
#include "pickers/BoxNumberList.h"
#include "pickers/DocNumberList.h"
#include "pickers/FileNumberList.h"
#include "pickers/frmFilesSelected.h"
#include "pickers/modBxnumlst.h"
#include "pickers/modDnolist.h"
#include "pickers/modFnolist.h"
#include "recordio/recordio.h"
#include "records/Vb_io.h"
#include "session/ModUserSec.h"
#include "session/RecordSecurity.h"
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

namespace picker_support {

// A security level the signed-on user does not hold: the record is withheld.
inline constexpr int kDenied = 7;
// One the user holds.
inline constexpr int kHeld = 3;

class PickerTest : public testing_support::SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        sharedvalues::ipc_write(SharedKey::UserId, "TESTER", 6);
        ui::SetScreenMetricsForTest(1280, 1024, 96);
        fx_ = std::make_unique<fixtures::RecordFixture>();
        for (int t : {Tbl::FILE, Tbl::DOCS, Tbl::BOX, Tbl::CONT, Tbl::UCFG})
            fx().Open(t);
        ModUserSec::Unrestricted = false;
        ModUserSec::UserGroups = {kHeld};
        ModUserSec::AllDbGroups = {kHeld};
        General::CodeSecuritySwitch.clear();
        conffld::FileLabels.clear();
        conffld::DocumentLabels.clear();
        conffld::BoxLabels.clear();
        modMain::PickAccepted = 0;
        modMain::PickedValue.clear();
        for (auto* a : {&modMain::SelectedFileNos, &modMain::SelectedPartNos, &modMain::SelectedBoxNos,
                        &modMain::SelectedLooseDocNos, &modMain::SelectedAttachedDocNos})
            a->clear();
        modFnolist::MultiSelect = true;
        modFnolist::AnchorKey.clear();
        modFnolist::LimitWarned = false;
        modDnolist::MultiSelect = true;
        modDnolist::AnchorKey.clear();
        modDnolist::LimitWarned = false;
        modDnolist::AttachedDocsMode = false;
        modBxnumlst::SingleBox = false;
        ui.SetShiftState(0);
        neighbours_support::Install();
    }
    void TearDown() override {
        contracts::Install({});
        ui::ResetDefaultForms();
        fx_.reset();
        ui::ResetScreenMetrics();
        ModUserSec::UserGroups.clear();
        ModUserSec::AllDbGroups.clear();
        SessionTest::TearDown();
    }
    fixtures::RecordFixture& fx() { return *fx_; }

    // Many records at once: one transaction.
    template <class F>
    void InOneGo(F&& body) {
        ASSERT_EQ(recordio::io_begin(modMain::DbHandle), 0);
        body();
        ASSERT_EQ(recordio::io_commit(modMain::DbHandle), 0);
    }

    void AddFile(const std::string& fileNo, const std::string& part, int security = 0,
                 const std::string& title = "") {
        fx().Add(Tbl::FILE, {{Fld::FILE_FileNo, fileNo},
                             {Fld::FILE_PartNo, part},
                             {Fld::FILE_SecurityLevel, security},
                             {Fld::FILE_Title, title.empty() ? "Title of " + fileNo : title}});
    }
    void AddDoc(const std::string& regNo, const std::string& onFile, int security = 0, int images = 0,
                const std::string& author = "", const std::string& abstract = "") {
        fx().Add(Tbl::DOCS, {{Fld::DOCS_RegNo, regNo},
                             {Fld::DOCS_Attached, onFile},
                             {Fld::DOCS_SecurityLevel, security},
                             {Fld::DOCS_Field627, images},
                             {Fld::DOCS_Author, author},
                             {Fld::DOCS_Abstract, abstract}});
    }
    void AddBox(const std::string& boxNo, int security = 0, const std::string& description = "",
                int32_t owner = 0) {
        fx().Add(Tbl::BOX, {{Fld::BOX_BoxNo, boxNo},
                            {Fld::BOX_SecurityLevel, security},
                            {Fld::BOX_Description, description},
                            {Fld::BOX_InternalNo, owner}});
    }
    void AddContent(int32_t owner, int line, const std::string& text) {
        fx().Add(Tbl::CONT,
                 {{Fld::CONT_BoxInternalNo, owner}, {Fld::CONT_SeqNo, line}, {Fld::CONT_Text, text}});
    }
    static void Publish(const char* key, const std::string& value) {
        sharedvalues::ipc_write(key, value, static_cast<int16_t>(value.size()));
    }
    static std::string Shared(const char* key) {
        std::string value;
        return General::ipcReadString(key, value) ? value : "(none)";
    }

    // The pickers shown as a modal opening shows them, but left open for the test to drive.
    FileNumberList& OpenFile() { return Open(ui::The<FileNumberList>()); }
    DocNumberList& OpenDoc() { return Open(ui::The<DocNumberList>()); }
    BoxNumberList& OpenBox() { return Open(ui::The<BoxNumberList>()); }
    template <class F>
    static F& Open(F& form) {
        form.Show();
        return form;
    }

    // Opens picker F as its openers do (PickAccepted 0, then `open`, through the installed contract), with
    // `script` acting in it; a picker the script leaves open is cancelled.
    template <class F>
    void PickWith(const std::function<void(F&)>& script, const std::function<void()>& open) {
        ui.OnModal<F>([&](F& f) {
            script(f);
            if (f.IsShown()) ui::test::Click(f.Cancel);
        });
        modMain::PickAccepted = 0;
        open();
    }
    void PickFile(const std::function<void(FileNumberList&)>& script) {
        PickWith<FileNumberList>(script, [] { contracts::Picking().ShowFileNumberList(true); });
    }
    void PickDoc(bool multiSelect, const std::function<void(DocNumberList&)>& script) {
        PickWith<DocNumberList>(script, [=] { contracts::Picking().ShowDocNumberList(multiSelect); });
    }
    void PickBox(bool singleBox, const std::function<void(BoxNumberList&)>& script) {
        PickWith<BoxNumberList>(script, [=] { contracts::Picking().ShowBoxNumberList(singleBox); });
    }
    // Clicks item `item` with the modifier keys `shift` held.
    void ClickWith(ui::ListView& list, int item, int shift) {
        ui.SetShiftState(shift);
        ui::test::ClickItem(list, item, shift);
        ui.SetShiftState(0);
    }
    // Types into an entry field and lets the type-ahead run.
    static void TypeAndWait(ui::TextBox& box, ui::Timer& timer, const std::string& text) {
        ui::test::Type(box, text);
        ASSERT_TRUE(timer.TimerEnabled());
        timer.Tick();
        EXPECT_FALSE(timer.TimerEnabled());
    }

    std::vector<std::string> MessageTexts() {
        std::vector<std::string> out;
        for (const auto& box : ui.MsgBoxes())
            out.push_back(box.text);
        return out;
    }

    ui::test::TestUi ui;
    std::unique_ptr<fixtures::RecordFixture> fx_;
};

// The numbers a picker lists, in key order, as its pages show them: from the open page on with Next
// to the end, then back with Previous to the start (each page's new rows only).
struct WalkedRows {
    std::vector<std::string> forward;
    std::vector<std::string> backward;
};
template <class F>
WalkedRows Walk(F& f) {
    WalkedRows w;
    for (int i = 1; i <= f.lsvTable.ItemCount(); ++i)
        w.forward.push_back(f.lsvTable.Item(i).Text());
    while (f.Nxt.Enabled()) {
        ui::test::Click(f.Nxt);
        const int n = f.lsvTable.ItemCount();
        for (int i = n - f.Pager().LastFill().taken + 1; i <= n; ++i)
            w.forward.push_back(f.lsvTable.Item(i).Text());
    }
    for (int i = f.lsvTable.ItemCount(); i >= 1; --i)
        w.backward.push_back(f.lsvTable.Item(i).Text());
    while (f.Prv.Enabled()) {
        ui::test::Click(f.Prv);
        for (int i = f.Pager().LastFill().taken; i >= 1; --i)
            w.backward.push_back(f.lsvTable.Item(i).Text());
    }
    std::reverse(w.backward.begin(), w.backward.end());
    return w;
}

// The list's items as "text" or "text/sub1", joined by blanks; "-" for an empty list.
inline std::string Items(ui::ListView& list, int subItems = 0) {
    std::string out;
    for (int i = 1; i <= list.ItemCount(); ++i) {
        if (!out.empty()) out += ' ';
        out += list.Item(i).Text();
        for (int j = 1; j <= subItems; ++j)
            out += "/" + list.Item(i).SubItems(j);
    }
    return out.empty() ? "-" : out;
}

// The paging buttons' states as "P u d N" with "-" for each one disabled, and the default button.
inline std::string Buttons(ui::CommandButton& prv, ui::CommandButton& up, ui::CommandButton& down,
                           ui::CommandButton& nxt, ui::CommandButton& ok, ui::CommandButton& cancel) {
    std::string s;
    s += prv.Enabled() ? 'P' : '-';
    s += up.Enabled() ? 'u' : '-';
    s += down.Enabled() ? 'd' : '-';
    s += nxt.Enabled() ? 'N' : '-';
    s += ok.Default() ? " Ok" : cancel.Default() ? " Cancel" : " none";
    return s;
}
template <class F>
std::string Buttons(F& f) {
    return Buttons(f.Prv, f.up, f.down, f.Nxt, f.Ok, f.Cancel);
}

inline std::vector<std::string> ListLines(ui::ListBox& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.ListCount(); ++i)
        out.push_back(list.List(i));
    return out;
}

// A number with leading zeros: Numbered("F", 7, 3) is "F007".
inline std::string Numbered(const std::string& prefix, int n, int width) {
    std::string digits = std::to_string(n);
    return prefix +
           std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(digits.size()))), '0') +
           digits;
}

}  // namespace picker_support

namespace picker_support {

// The trace file of a test's records database, written while this lives: the program's lines and
// the record store's calls. Picks() gives what the paging fills did since the last Picks(): the
// lines "SELECT 1000" and "BACKWARDS SELECT 1000" as they stand, and each start of a paging
// browse (mode 2049 or 2050) on FILE, DOCS or BOX as "start CODE MODE".
class FillTrace {
  public:
    explicit FillTrace(const fixtures::RecordFixture& fx) : path_(fx.Folder() + "/trace.log") {
        Vb_io::InitTrace();
        std::ifstream in(path_);
        for (std::string line; std::getline(in, line);)
            ++seen_;
    }
    ~FillTrace() {
        for (int16_t channel = 0; channel <= 8; ++channel)
            recordio::TRACE_Enable(channel, 0);
        Vb_io::vb_io_setTrace(false);
    }
    FillTrace(const FillTrace&) = delete;
    FillTrace& operator=(const FillTrace&) = delete;

    std::vector<std::string> Picks() {
        std::vector<std::string> out;
        std::ifstream in(path_);
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            if (n++ < seen_) continue;
            // Date, time, process and channel come first.
            std::istringstream fields(line);
            std::string date, time, pid, channel, text;
            fields >> date >> time >> pid >> channel;
            std::getline(fields >> std::ws, text);
            if (text == "SELECT 1000" || text == "BACKWARDS SELECT 1000") out.push_back(text);
            std::istringstream call(text);
            std::string name, code, conn, connNo, key, keyNo, flag, flagValue, mode, modeValue;
            call >> name >> code >> conn >> connNo >> key >> keyNo >> flag >> flagValue >> mode >> modeValue;
            if (name == "io_start" && (code == "FILE" || code == "DOCS" || code == "BOX") &&
                (modeValue == "2049" || modeValue == "2050"))
                out.push_back("start " + code + " " + modeValue);
        }
        seen_ = n;
        return out;
    }

  private:
    std::string path_;
    int seen_ = 0;
};

// The list's rows in short: "-", "F30", or "F13..F27 (15)".
inline std::string Span(ui::ListView& list) {
    const int n = list.ItemCount();
    if (n == 0) return "-";
    if (n == 1) return list.Item(1).Text();
    return list.Item(1).Text() + ".." + list.Item(n).Text() + " (" + std::to_string(n) + ")";
}

}  // namespace picker_support
