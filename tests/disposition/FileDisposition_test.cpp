// File folders closed, stored, archived and destroyed from the main window's buttons through the
// disposition dialog: what each writes, what refuses it, the locks, and the changes that fail.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "disposition/disposition_support.h"
#include "fixtures/EachCase.h"
#include "recordio/recordio.h"

namespace {

using disposition_support::DispositionTest;
using window_support::Pad;
using Texts = std::vector<std::string>;

const std::string kToday = "05/03/2024";

class FileDisposition : public DispositionTest {
  protected:
    // F1/0001 in box A with three documents; boxes A and B (B with barcode "BXB"); F1's barcode "BC1".
    Archiving& Office() {
        AddPlainBox("A");
        AddPlainBox("B", "", "BXB");
        AddFilePart("F1", "0001", "002", "A", 3);
        Change(Tbl::FILE, {{Fld::FILE_FileNo, "F1"}, {Fld::FILE_PartNo, "0001"}}, Fld::FILE_BarcodeNo, "BC1");
        return Window();
    }
    std::string Line(const std::string& file, const std::string& code, const std::string& location,
                     const std::string& box) {
        return Pad(file, 20) + "\t0001\t" + code + "\t" + location + "\t" + box;
    }
    // Nothing of F1's archive was written and nothing stays locked.
    void ExpectUnchanged(Archiving& w) {
        EXPECT_EQ(FileState("F1", "0001"), "002|LOC1|-|-|-");
        EXPECT_EQ(Contents(), (Texts{"A|F1|0001"}));
        EXPECT_EQ(Docs(), (Texts{"R1||-|-", "R2||-|-", "R3||-|-"}));
        EXPECT_EQ(Movements(), Texts{});
        EXPECT_EQ(AuditEvents(), Texts{});
        EXPECT_EQ(PickEntries(), (Texts{"F|F1|0001|"}));
        EXPECT_EQ(Lines(w), (Texts{Line("F1", "002", "LOC1", Pad("A", 20))}));
        ExpectNothingLocked();
    }
    void ExpectNothingLocked() {
        audit_support::OtherConnection other(fx());
        EXPECT_EQ(other.Lock("FILE", {{0, Pad("F1", 20)}, {1028, "0001"}}), recordio::kOk);
        for (const char* folio : {"0001", "0002", "0003"})
            EXPECT_EQ(other.Lock("DOCS", {{0, Pad("F1", 20)}, {615, "0001"}, {20, folio}}), recordio::kOk)
                << folio;
        EXPECT_EQ(other.Lock("CONF", {{0, "C00"}}), recordio::kOk);
    }
};

using FileArchivedEachWay = fixtures::EachCase<FileDisposition, 3>;

TEST_P(FileArchivedEachWay, ArchivesAFilePartWithItsDocumentsIntoAnotherBoxTypedOrScanned) {
    struct Way {
        const char* name;
        std::function<void(ArchDlg&)> enter;
    };
    const Way ways[] = {
        {"typed",
         [](ArchDlg& d) {
             ui::test::Type(d.BoxNumber, "B");
             ui::test::Click(d.Ok);
         }},
        {"file barcode",
         [](ArchDlg& d) {
             ui::test::Type(d.BoxNumber, "B");
             ui::test::Type(d.EFileNr, "BC1[%]");  // OK runs by itself
         }},
        {"box scanned as the target", [](ArchDlg& d) { ui::test::Type(d.BoxNumber, "BXB[%]"); }},
    };
    static_assert(std::size(ways) == kCases);
    const Way& way = ways[GetParam()];
    SCOPED_TRACE(way.name);
    Archiving& w = Office();
    RunAction(w, w.ArchiveBtn, {0}, [&](ArchDlg& d) {
        d.LocCombo.SetText("LOC2");
        way.enter(d);
    });
    EXPECT_EQ(FileState("F1", "0001"), "003003003|LOC2|" + kToday + "|" + kToday + "|" + kToday);
    EXPECT_EQ(Contents(), (Texts{"B|F1|0001"}));
    const std::string archived = "ARCHIVED|" + kToday + "|" + kToday;
    EXPECT_EQ(Docs(), (Texts{"R1|" + archived, "R2|" + archived, "R3|" + archived}));
    EXPECT_EQ(Movements(), (Texts{"F1|0001|" + kToday + "|0907|A"}));
    EXPECT_EQ(AuditEvents(), (Texts{"44", "D"}));
    EXPECT_EQ(audit_support::StoredCounter(fx()), "000102");
    EXPECT_EQ(PickEntries(), (Texts{"F|F1|0001|LOC2"}));
    EXPECT_EQ(Lines(w), (Texts{Line("F1", "003", "LOC2", "B")}));
    EXPECT_EQ(banners, 1);
    EXPECT_EQ(Messages(), Texts{});
    EXPECT_EQ(SharedText(SharedKey::DefaultFileNo), Pad("F1", 20));
    // The run leaves the list unselected and the module idle.
    EXPECT_EQ(w.List.SelCount(), 0);
    EXPECT_TRUE(modMain::IsIdle);
    ExpectNothingLocked();
}

INSTANTIATE_TEST_SUITE_P(EachCase, FileArchivedEachWay, testing::Range(0, FileArchivedEachWay::kCases));

TEST_F(FileDisposition, CloseRecordsANewClosingDateEachTimeAndNoMovement) {
    AddFilePart("F2", "0001", "001", "", 1);
    Change(Tbl::FILE, {{Fld::FILE_FileNo, "F2"}, {Fld::FILE_PartNo, "0001"}}, Fld::FILE_RetentionCode, "R5");
    fx().Add(Tbl::CODE, {{Fld::CODE_CodeType, "S"},
                         {Fld::CODE_Code, "R5"},
                         {Fld::CODE_CalculationType, "A"},
                         {Fld::CODE_RetentionPeriod1, 2},
                         {Fld::CODE_RetentionPeriod2, 3},
                         {Fld::CODE_PeriodLength, "Y"},
                         {Fld::CODE_TimeSince, "FCL"}});
    Archiving& w = Window();
    RunAction(w, w.CloseFileBtn, {0}, [](ArchDlg& d) { ui::test::Click(d.Ok); });
    EXPECT_EQ(FileState("F2", "0001"), "002002002|LOC1|05/03/2024|05/03/2029|05/03/2026");
    EXPECT_EQ(Lines(w), (Texts{Pad("F2", 20) + "\t0001\t002\tLOC1\t"}));
    // Made active again, then closed on a later day.
    Change(Tbl::FILE, {{Fld::FILE_FileNo, "F2"}, {Fld::FILE_PartNo, "0001"}}, Fld::FILE_Disposition, "001");
    ui::ResetDefaultForms();
    Archiving& again = Window();
    ui.SetNow(QDateTime(QDate(2025, 1, 10), QTime(8, 0)));
    RunAction(again, again.CloseFileBtn, {0}, [](ArchDlg& d) {
        d.EffectiveDate.SetText("10/01/2025");
        ui::test::Click(d.Ok);
    });
    EXPECT_EQ(FileState("F2", "0001"), "002002002|LOC1|10/01/2025|10/01/2030|10/01/2027");
    EXPECT_EQ(AuditEvents(), (Texts{"40", "40"}));
    EXPECT_EQ(Movements(), Texts{});
    // A close keeps the documents and the stored location, which goes on the picking list.
    EXPECT_EQ(Docs(), (Texts{"R1||-|-"}));
    EXPECT_EQ(PickEntries(), (Texts{"F|F2|0001|LOC1"}));
    EXPECT_EQ(Messages(), Texts{});
}

using FileRefused = fixtures::EachCase<FileDisposition, 9>;

TEST_P(FileRefused, EachCheckRefusesWithItsMessageAndWritesNothing) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        ui::CommandButton Archiving::*button;
        const char* box;   // typed into the box field; nullptr leaves it
        const char* date;  // typed into the movement date; nullptr leaves today
        std::string message;
    };
    auto code = [this](const char* c) { return [this, c] { ChangeFile(Fld::FILE_Disposition, c); }; };
    const Case cases[] = {
        {"archived", code("003"), &Archiving::ArchiveBtn, nullptr, nullptr,
         "File F1 Part 0001 already archived!"},
        {"destroyed", code("005"), &Archiving::ArchiveBtn, nullptr, nullptr,
         "File F1 Part 0001 already destroyed!"},
        {"frozen", code("007"), &Archiving::ArchiveBtn, nullptr, nullptr,
         "File F1 Part 0001 is frozen and cannot be changed!"},
        {"closed twice", code("002"), &Archiving::CloseFileBtn, nullptr, nullptr,
         "Already done! File F1 Part 0001."},
        {"resubmit",
         [this] {
             fx().Add(Tbl::BUP, {{Fld::BUP_FileNo, "F1"}, {Fld::BUP_PartNo, "0001"}});
         },
         &Archiving::ArchiveBtn, nullptr, nullptr, "File F1 Part 0001 has resubmits."},
        {"permanent", [this] { ChangeFile(Fld::FILE_Field1173, "y"); }, &Archiving::DestroyBtn, nullptr,
         nullptr, "File F1 Part 0001 is marked as a permanent record and cannot be destroyed."},
        {"future date", nullptr, &Archiving::ArchiveBtn, nullptr, "06/03/2024", "Date must not be in future"},
        {"target box archived",
         [this] {
             fx().Add(Tbl::BOX, {{Fld::BOX_BoxNo, "Z"}, {Fld::BOX_Status, "ARCHIVED"}});
         },
         &Archiving::ArchiveBtn, "Z", nullptr, "Box is archived"},
        {"target box missing", nullptr, &Archiving::ArchiveBtn, "NOSUCH", nullptr, "Invalid Box No"},
    };
    static_assert(std::size(cases) == kCases);
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    AddFilePart("F1", "0001", "002", "", 1);
    if (c.setup) c.setup();
    Archiving& w = Window();
    const std::string before = FileState("F1", "0001");
    if (c.button == &Archiving::DestroyBtn) {
        ui.AnswerMsgBox(ui::vbOK, "Destruction Requires Authority");
        ui.AnswerMsgBox(ui::vbOK, "are you sure");
    }
    ui.AnswerMsgBox(ui::vbOK, c.message);
    // Typed in the dialog: the main window's own check of its lines is not asked.
    RunAction(w, w.*c.button, {}, [&](ArchDlg& d) {
        ui::test::Type(d.EFileNr, "F1");
        if (c.box) d.BoxNumber.SetText(c.box);
        if (c.date) d.EffectiveDate.SetText(c.date);
        ui::test::Click(d.Ok);
        // The target box is checked before the item: its part is then not looked for.
        EXPECT_EQ(d.EPartNr.Text(), c.box ? "" : "0001");
    });
    EXPECT_EQ(Messages().back(), c.message);
    EXPECT_EQ(FileState("F1", "0001"), before);
    EXPECT_EQ(Docs(), (Texts{"R1||-|-"}));
    EXPECT_EQ(Movements(), Texts{});
    EXPECT_EQ(AuditEvents(), Texts{});
    EXPECT_EQ(banners, 0);
}

INSTANTIATE_TEST_SUITE_P(EachCase, FileRefused, testing::Range(0, FileRefused::kCases));

TEST_F(FileDisposition, AnIncompleteActionWarnsAndTheItemGoesOn) {
    AddFilePart("F1", "0001", "002");
    fx().Add(Tbl::FACT, {{Fld::FACT_FileNo, "F1"}, {Fld::FACT_PartNo, "0001"}, {Fld::FACT_DocSeq, "0001"}});
    Archiving& w = Window();
    ui.AnswerMsgBox(ui::vbOK, "File F1 Part 0001 has Incomplete Action.");
    RunAction(w, w.ArchiveBtn, {0}, [](ArchDlg& d) { ui::test::Click(d.Ok); });
    EXPECT_EQ(ui.MsgBoxes().at(0).style, ui::vbCritical);
    EXPECT_EQ(FileState("F1", "0001").substr(0, 9), "003003003");
}

TEST_F(FileDisposition, ADocumentKeptLongerIsAskedAboutAndNoWritesNothing) {
    AddFilePart("F1", "0001", "002", "", 2);
    ChangeFile(Fld::FILE_ActiveUntil, vbdate::Date::Serial(2024, 1, 1));
    Change(Tbl::DOCS, {{Fld::DOCS_FileNo, "F1"}, {Fld::DOCS_PartNo, "0001"}, {Fld::DOCS_SeqInFile, "0002"}},
           Fld::DOCS_ArchDesDate, vbdate::Date::Serial(2030, 1, 1));
    Archiving& w = Window();
    ui.AnswerMsgBox(ui::vbNo, "have a retention period longer than the file retention period");
    RunAction(w, w.ArchiveBtn, {0}, [](ArchDlg& d) { ui::test::Click(d.Ok); });
    EXPECT_EQ(ui.MsgBoxes().at(0).title, "Vellmor Message");
    EXPECT_EQ(FileState("F1", "0001"), "002|LOC1|-|-|01/01/2024");
    EXPECT_EQ(AuditEvents(), Texts{});
    EXPECT_EQ(PickEntries(), (Texts{"F|F1|0001|"}));

    ui.AnswerMsgBox(ui::vbYes, "have a retention period longer");
    RunAction(w, w.ArchiveBtn, {0}, [](ArchDlg& d) { ui::test::Click(d.Ok); });
    EXPECT_EQ(FileState("F1", "0001").substr(0, 9), "003003003");
}

TEST_F(FileDisposition, ADocumentHeldElsewhereStopsTheItemBeforeAnythingIsWritten) {
    Archiving& w = Office();
    {
        audit_support::OtherConnection other(fx());
        ASSERT_EQ(other.Lock("DOCS", {{0, Pad("F1", 20)}, {615, "0001"}, {20, "0003"}}), recordio::kOk);
        ui.AnswerMsgBox(ui::vbOK, "Attached Document record in Use (locked)");
        RunAction(w, w.ArchiveBtn, {0}, [](ArchDlg& d) {
            d.BoxNumber.SetText("B");
            ui::test::Click(d.Ok);
        });
    }
    ExpectUnchanged(w);
}

TEST_F(FileDisposition, TheDocumentsStayLockedWhileTheyAreRewritten) {
    Archiving& w = Office();
    std::vector<int16_t> seen;
    int rewrites = 0;
    {
        audit_support::OtherConnection other(fx());
        Disposition::BeforeChange = [&](std::string_view change) -> int16_t {
            if (change == "DOCS rewrite" && ++rewrites == 2) {
                // The first is rewritten: the others are still this item's.
                seen.push_back(other.Lock("DOCS", {{0, Pad("F1", 20)}, {615, "0001"}, {20, "0003"}}));
                seen.push_back(other.Lock("DOCS", {{0, Pad("F1", 20)}, {615, "0001"}, {20, "0001"}}));
                seen.push_back(other.Lock("FILE", {{0, Pad("F1", 20)}, {1028, "0001"}}));
            }
            return 0;
        };
        RunAction(w, w.ArchiveBtn, {0}, [](ArchDlg& d) {
            d.BoxNumber.SetText("B");
            ui::test::Click(d.Ok);
        });
    }
    EXPECT_EQ(seen,
              (std::vector<int16_t>{recordio::kRecordInUse, recordio::kRecordInUse, recordio::kRecordInUse}));
    EXPECT_EQ(FileState("F1", "0001").substr(0, 9), "003003003");
    ExpectNothingLocked();
}

using FileFailedChange = fixtures::EachCase<FileDisposition, 6>;

TEST_P(FileFailedChange, AChangeThatFailsLeavesTheItemAndTheListAsTheyWere) {
    const char* const changes[] = {"FILE rewrite", "BXCT rewrite", "DOCS rewrite", "PL add", "MOVE add", "AUD add"};
    static_assert(std::size(changes) == kCases);
    const char* change = changes[GetParam()];
    SCOPED_TRACE(change);
    Archiving& w = Office();
    int calls = 0;
    Disposition::BeforeChange = [&](std::string_view c) -> int16_t {
        // The second audit record fails for "AUD add", the first of the others.
        if (c != change) return 0;
        return std::string_view(change) != "AUD add" || ++calls == 2 ? int16_t{77} : int16_t{0};
    };
    ui.AnswerMsgBox(ui::vbOK, "was not changed");
    RunAction(w, w.ArchiveBtn, {0}, [](ArchDlg& d) {
        d.BoxNumber.SetText("B");
        ui::test::Click(d.Ok);
    });
    EXPECT_NE(Messages().at(0).find(std::string(change) == "AUD add" ? "audit D" : change),
              std::string::npos)
        << Messages().at(0);
    Disposition::BeforeChange = nullptr;
    ExpectUnchanged(w);
    EXPECT_EQ(audit_support::StoredCounter(fx()), "000100");
    EXPECT_EQ(banners, 0);
}

INSTANTIATE_TEST_SUITE_P(EachCase, FileFailedChange, testing::Range(0, FileFailedChange::kCases));

using FileIntoOrOutOfABox = fixtures::EachCase<FileDisposition, 4>;

TEST_P(FileIntoOrOutOfABox, AFileEnteringOrLeavingABoxKeepsTheBoxContentsInStep) {
    struct Case {
        const char* name;
        const char* from;  // the box BXCT lists it in, "" for none
        const char* to;    // typed target box
        ui::CommandButton Archiving::*button;
        Texts contents;
    };
    const Case cases[] = {
        {"archived out of its box", "A", "", &Archiving::ArchiveBtn, {}},
        {"archived into a box", "", "B", &Archiving::ArchiveBtn, {"B|F1|0001"}},
        {"stored in another box", "A", "B", &Archiving::IntStoBtn, {"B|F1|0001"}},
        {"destroyed in its box", "A", nullptr, &Archiving::DestroyBtn, {"A|F1|0001"}},
    };
    static_assert(std::size(cases) == kCases);
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    AddPlainBox("A");
    AddPlainBox("B");
    AddFilePart("F1", "0001", "002", c.from);
    Archiving& w = Window();
    if (c.button == &Archiving::DestroyBtn) {
        ui.AnswerMsgBox(ui::vbOK, "Destruction Requires Authority");
        ui.AnswerMsgBox(ui::vbOK, "are you sure");
    }
    RunAction(w, w.*c.button, {0}, [&](ArchDlg& d) {
        if (c.to) d.BoxNumber.SetText(c.to);
        ui::test::Click(d.Ok);
    });
    EXPECT_EQ(Contents(), c.contents);
    EXPECT_EQ(Movements().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EachCase, FileIntoOrOutOfABox, testing::Range(0, FileIntoOrOutOfABox::kCases));

TEST_F(FileDisposition, AMovementInTheSameMinuteIsTakenOver) {
    AddFilePart("F1", "0001", "002");
    Archiving& w = Window();
    RunAction(w, w.IntStoBtn, {0}, [](ArchDlg& d) { ui::test::Click(d.Ok); });
    // Stored again (typed: the main window's list check refuses its own line).
    RunAction(w, w.IntStoBtn, {}, [](ArchDlg& d) {
        ui::test::Type(d.EFileNr, "F1");
        ui::test::Click(d.Ok);
    });
    EXPECT_EQ(Movements(), (Texts{"F1|0001|" + kToday + "|0907|I"}));
    EXPECT_EQ(AuditEvents(), (Texts{"41", "D", "41", "D"}));
}

}  // namespace
