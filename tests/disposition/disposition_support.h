// The main window over a small office for the disposition dialog: file parts with attached
// documents in boxes, scripted pickers, the banner counted instead of waited for, and the records
// read back as short texts.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "disposition/Disposition.h"
#include "disposition/audit_support.h"
#include "fixtures/AtTheMessage.h"
#include "fixtures/FailingReads.h"
#include "fixtures/FullDisk.h"
#include "pickers/SpaceNoList2.h"
#include "recordio/store_fixture.h"
#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "session/SharedState.h"
#include "session/TextUtils.h"
#include "ui/services.h"
#include "workbench/ArchDlg.h"
#include "workbench/Archiving.h"
#include "workbench/window_support.h"

namespace disposition_support {

using window_support::Pad;

// The pickers as a test scripts them: what the next picker returns (accepted or not, the
// basket, the single value), and the hand-over the contract describes.
class FakePickers : public contracts::Pickers {
  public:
    struct Answer {
        bool accepted = true;
        std::vector<std::string> basket;
        std::string value;
    };
    std::vector<Answer> answers;  // taken in order by the pickers
    std::vector<std::string> calls;
    std::vector<std::string> fileBasket, docBasket;

    void ShowFileNumberList(bool multiSelect) override { Reply("FileNumberList", multiSelect, fileBasket); }
    void ShowDocNumberList(bool multiSelect) override { Reply("DocNumberList", multiSelect, docBasket); }
    void ShowBoxNumberList(bool singleBox) override { Reply("BoxNumberList", singleBox, fileBasket); }
    // The space picker is the real one: the box move's tests choose from its list.
    void ShowSpaceNoList2(const contracts::SpacePickerSource& source) override {
        pickers::ShowSpaceNoList2(source);
    }
    void SetAttachedDocsMode(bool) override {}
    std::vector<std::string> FileBasket() override { return fileBasket; }
    std::vector<std::string> DocBasket() override { return docBasket; }
    void ClearFileSelection() override {
        calls.push_back("ClearFileSelection");
        fileBasket.clear();
    }
    void ClearDocSelection() override {
        calls.push_back("ClearDocSelection");
        docBasket.clear();
    }
    Fields TakeFilePick() override {
        if (modMain::PickAccepted != 1) return {};
        std::vector<std::string> keys =
            fileBasket.empty() ? std::vector<std::string>{modMain::PickedValue} : fileBasket;
        modMain::SelectedFileNos.clear();
        modMain::SelectedPartNos.clear();
        for (const std::string& k : keys) {
            modMain::SelectedFileNos.push_back(Pad(k, 24).substr(0, 20));
            modMain::SelectedPartNos.push_back(Pad(k, 24).substr(20, 4));
        }
        fileBasket.clear();
        if (keys.size() > 1) return {modMain::MultipleSelectionMarker, ""};
        return {modMain::SelectedFileNos[0], modMain::SelectedPartNos[0]};
    }
    Fields TakeDocPick(std::vector<std::string>& docNos) override {
        if (modMain::PickAccepted != 1) return {};
        std::vector<std::string> keys =
            docBasket.empty() ? std::vector<std::string>{modMain::PickedValue} : docBasket;
        docNos.clear();
        for (const std::string& k : keys)
            docNos.push_back(Pad(k, 10));
        docBasket.clear();
        return {keys.size() > 1 ? modMain::MultipleSelectionMarker : docNos[0], ""};
    }

  private:
    void Reply(const char* picker, bool flag, std::vector<std::string>& basket) {
        calls.push_back(std::string(picker) + (flag ? " multi" : ""));
        if (answers.empty()) {
            ADD_FAILURE() << picker << " opened without an answer";
            return;
        }
        const Answer a = answers.front();
        answers.erase(answers.begin());
        if (!a.accepted) return;
        modMain::PickAccepted = 1;
        basket = a.basket;
        if (!a.value.empty()) modMain::PickedValue = a.value;
    }
};

// The question before an attached document is detached from its file (answered Yes to go on).
inline constexpr char kDetachQuestion[] =
    "Warning ! ! !\r\rThe selected document(s) will be detached from this file.\rWould you like to continue "
    "?";

// Enter on the form's focused control, queued as the window system queues a key that the program
// is too busy to handle at once.
inline void QueueEnter(ui::Form& form) {
    QWidget* target = form.ActiveControl() ? form.ActiveControl()->Widget() : form.Window();
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QCoreApplication::postEvent(target, new QKeyEvent(type, Qt::Key_Return, Qt::NoModifier, "\r"));
}

using fixtures::AtTheMessage;

class DispositionTest : public window_support::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        for (int t : {Tbl::MOVE, Tbl::LOCN, Tbl::BUP, Tbl::FACT, Tbl::CIDI, Tbl::CIT, Tbl::DOMV})
            fx().Open(t);
        neighbours_support::Install([this](contracts::Neighbours& n) {
            n.disposition = &dialogs;
            n.views = &views;
            n.pickers = &pickers;
        });
        Disposition::BannerWait = [this] { ++banners; };
        Disposition::BeforeChange = nullptr;
        modMain::PreviousBoxNo.clear();
        modMain::PickAccepted = 0;
        modMain::PickedValue.clear();
        firstBox_ = ui.MsgBoxes().size();
        banners = 0;
        fx().Add(Tbl::LOCN, {{Fld::LOCN_LocationCode, "LOC1"}});
        fx().Add(Tbl::LOCN, {{Fld::LOCN_LocationCode, "LOC2"}});
    }
    void TearDown() override {
        // The next case of a table starts with the forms in their design state.
        ui::ResetDefaultForms();
        Disposition::BannerWait = nullptr;
        Disposition::BeforeChange = nullptr;
        WindowTest::TearDown();
    }

    // A file part on the picking list, in `box` when given, with `docs` attached documents
    // ("R1", "R2", ... at folios 0001, 0002, ...).
    void AddFilePart(const std::string& fileNo, const std::string& part, const std::string& code,
                     const std::string& box = "", int docs = 0, const std::string& prefix = "R") {
        AddFile(fileNo, part, code, "LOC1");
        if (!box.empty()) AddContent(box, fileNo, part);
        for (int i = 1; i <= docs; ++i) {
            const std::string folio = "000" + std::to_string(i);
            fx().Add(Tbl::DOCS, {{Fld::DOCS_RegNo, prefix + std::to_string(i)},
                                 {Fld::DOCS_FileNo, fileNo},
                                 {Fld::DOCS_PartNo, part},
                                 {Fld::DOCS_SeqInFile, folio},
                                 {Fld::DOCS_Attached, "Y"}});
        }
    }
    void AddPlainBox(const std::string& boxNo, const std::string& status = "",
                     const std::string& barcode = "") {
        fx().Add(Tbl::BOX,
                 {{Fld::BOX_BoxNo, boxNo}, {Fld::BOX_Status, status}, {Fld::BOX_BarcodeNo, barcode}});
    }
    // Sets one field of a stored record (read by key 0 with `key`).
    void Change(int t, fixtures::Fields key, Fld::FieldId field, const Vb_io::FieldValue& value) {
        fx().Set(t, key);
        Vb_io::vb_io_read(t, 0, 2);
        ASSERT_EQ(Vb_io::IoStatus, 0);
        Vb_io::SetField(field, value);
        Vb_io::vb_io_rewrite(t);
        ASSERT_EQ(Vb_io::IoStatus, 0);
    }

    // One field of F1/0001.
    void ChangeFile(Fld::FieldId field, const Vb_io::FieldValue& value) {
        Change(Tbl::FILE, {{Fld::FILE_FileNo, "F1"}, {Fld::FILE_PartNo, "0001"}}, field, value);
    }

    // A date field of the record in its buffer as dd/mm/yyyy, "-" for none.
    static std::string DateText(Fld::FieldId field) {
        const auto d = Vb_io::GetDate(field);
        if (!d) return "-";
        char s[16];
        std::snprintf(s, sizeof s, "%02d/%02d/%04d", d->Day(), d->Month(), d->Year());
        return s;
    }
    // The file part's record as "codes|location|closed|archdes|activeuntil" (dates as dd/mm/yyyy,
    // "-" for none).
    std::string FileState(const std::string& fileNo, const std::string& part) {
        if (!fx().Read(Tbl::FILE, 0, {{Fld::FILE_FileNo, fileNo}, {Fld::FILE_PartNo, part}}))
            return "(missing)";
        return Vb_io::GetText(Fld::FILE_Disposition) + Vb_io::GetText(Fld::FILE_Disposition2) +
               Vb_io::GetText(Fld::FILE_Disposition3) + "|" + Vb_io::GetText(Fld::FILE_LocationCode) + "|" +
               DateText(Fld::FILE_DateClosed) + "|" + DateText(Fld::FILE_ArchDesDate) + "|" +
               DateText(Fld::FILE_ActiveUntil);
    }
    // Runs `record` for every record of table t in key 0 order, with the record in t's buffer.
    void ForEachRecord(int t, const std::function<void()>& record) {
        Vb_io::ClearRecord(t);
        Vb_io::vb_io_start(t, 0, 0, 1);
        Vb_io::EndBrowse end(t);
        for (;;) {
            Vb_io::vb_io_next(t, 0);
            if (Vb_io::IoStatus != 0) break;
            record();
        }
    }
    // Every record of a table in key 0 order, as the fields given joined by "|".
    std::vector<std::string> Rows(int t, std::initializer_list<Fld::FieldId> fields) {
        std::vector<std::string> out;
        ForEachRecord(t, [&] {
            std::string row;
            for (Fld::FieldId f : fields) {
                const Vb_io::FieldValue v = Vb_io::GetField(f);
                std::string text;
                if (v.IsDate()) {
                    char s[16];
                    std::snprintf(s, sizeof s, "%02d/%02d/%04d", v.Date().Day(), v.Date().Month(),
                                  v.Date().Year());
                    text = s;
                } else if (v.IsNoDate()) {
                    text = "-";
                } else {
                    text = v.ToText();
                }
                row += (row.empty() ? "" : "|") + General::RTrim(text);
            }
            out.push_back(row);
        });
        return out;
    }
    std::vector<std::string> Docs() {
        return Rows(Tbl::DOCS,
                    {Fld::DOCS_RegNo, Fld::DOCS_Status, Fld::DOCS_ArchDesDate, Fld::DOCS_ActiveUntil});
    }
    std::vector<std::string> Contents() {
        return Rows(Tbl::BXCT, {Fld::BXCT_BoxNo, Fld::BXCT_FileNo, Fld::BXCT_PartNo});
    }
    std::vector<std::string> Movements() {
        return Rows(Tbl::MOVE,
                    {Fld::MOVE_FileNo, Fld::MOVE_PartNo, Fld::MOVE_Date, Fld::MOVE_Time, Fld::MOVE_Field38});
    }
    // Event codes of the audit records in number order ("44", "D", ...).
    std::vector<std::string> AuditEvents() {
        std::vector<std::string> out;
        for (const std::string& r : audit_support::AuditRecords(fx()))
            out.push_back(audit_support::Fields(r).at(3));  // number|key|part|code action|...
        return out;
    }
    std::vector<std::string> PickEntries() {
        return Rows(Tbl::PL, {Fld::PL_EntryType, Fld::PL_Number, Fld::PL_Part, Fld::PL_Extra});
    }
    std::vector<std::string> Lines(Archiving& w) {
        std::vector<std::string> out;
        for (int i = 0; i < w.List.ListCount(); ++i)
            out.push_back(w.List.List(i));
        return out;
    }

    // Presses the main window's button with the lines selected; `script` acts in the dialog, which
    // is cancelled after it.
    void RunAction(Archiving& w, ui::CommandButton& button, const std::vector<int>& lines,
                   std::function<void(ArchDlg&)> script) {
        Select(w, lines, lines.empty() ? -1 : lines.front());
        ui.OnModal<ArchDlg>([script](ArchDlg& d) {
            script(d);
            ui::test::Click(d.Cancel);
        });
        ui::test::Click(button);
    }

    // The texts of the message boxes shown since SetUp.
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (size_t i = firstBox_; i < ui.MsgBoxes().size(); ++i)
            out.push_back(ui.MsgBoxes()[i].text);
        return out;
    }

    FakePickers pickers;
    int banners = 0;
    size_t firstBox_ = 0;
};

// A test of Base (a DispositionTest) on each engine of the store, the parameter ("sqlite",
// "postgres"): on PostgreSQL in a database of its own on the test server, skipped without one.
template <class Base>
class OnEachEngine : public Base, public testing::WithParamInterface<std::string> {
  protected:
    void SetUp() override {
        if (OnServer()) {
            if (storetest::TestServer().empty())
                GTEST_SKIP() << "no PostgreSQL server given (BOXWELL_PG_CONNINFO)";
            std::string error;
            ASSERT_TRUE(server_.Create(&error)) << error;
        }
        setUp_ = true;
        Base::SetUp();
    }
    void TearDown() override {
        if (setUp_) Base::TearDown();
        server_.Drop();
    }
    fixtures::RecordFixture::Options StoreOptions() override {
        fixtures::RecordFixture::Options options;
        options.engine = this->GetParam();
        options.conninfo = server_.conninfo();
        return options;
    }
    bool OnServer() const { return this->GetParam() == "postgres"; }

    storetest::ScratchDatabase server_;

  private:
    bool setUp_ = false;  // Base's SetUp ran: its TearDown must
};

// OnEachEngine<Base> whose store can be made to fail in the middle of a run: Fail() fills the
// disk under SQLite, so that its writes and commits fail, or has the PostgreSQL server end every
// session and take no new one, as a stopped server; Recover() (also at the end) undoes it.
template <class Base>
class FailingStore : public OnEachEngine<Base> {
  protected:
    void TearDown() override {
        Recover();
        OnEachEngine<Base>::TearDown();
    }
    void Fail() {
        if (this->OnServer()) {
            AllowConnections(false);
            this->server_.EndSessions();
        } else {
            disk_.Fill();
        }
    }
    void Recover() {
        disk_.Free();
        if (this->OnServer() && !this->server_.conninfo().empty()) AllowConnections(true);
    }
    // What the database gives as its reason: its disk, or the connection to the server that went.
    const char* Reason() const { return this->OnServer() ? "connection" : "database or disk is full"; }

  private:
    void AllowConnections(bool allow) {
        std::string error;
        EXPECT_TRUE(storetest::ScratchDatabase::Admin(
            "ALTER DATABASE \"" + storetest::ConnOption(this->server_.conninfo(), "dbname") +
                "\" ALLOW_CONNECTIONS " + (allow ? "true" : "false"),
            &error))
            << error;
    }

    fixtures::FullDisk disk_;
};

// The engines' names as the cases' names, so that the cases on PostgreSQL carry its label.
inline std::string EngineName(const testing::TestParamInfo<std::string>& info) {
    return info.param;
}

}  // namespace disposition_support
