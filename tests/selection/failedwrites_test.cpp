// A scan whose writes of the picking list the store does not take, from the main window: a batch
// lost at its commit (the disk full), an entry's write failing (the disk failing). The main list
// then shows what the picking list holds, and the message says why, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fixtures/EachCase.h"
#include "fixtures/FullDisk.h"
#include "recordio/store_faults.h"
#include "selection/selection_support.h"

namespace {

using selection_support::SelectionTest;
using selection_support::Texts;

class LostBatch : public SelectionTest {
  protected:
    // The main list's items: the number, and the part of a file part.
    Texts Items() {
        Texts out;
        for (const std::string& line : TrimmedLines()) {
            const size_t bar = line.find('|');
            std::string item = line.substr(0, bar);
            if (Window().OptF.Value()) item += "/" + line.substr(bar + 1, line.find('|', bar + 1) - bar - 1);
            out.push_back(item);
        }
        return out;
    }
    // The picking list's entries of the type, as the main list names them.
    Texts Held(const char* type) {
        Texts out;
        for (const std::string& e : Entries(type)) {
            const size_t bar = e.find('|');
            const std::string part = e.substr(bar + 1, e.find('|', bar + 1) - bar - 1);
            out.push_back(e.substr(0, bar) + (*type == 'F' ? "/" + part : ""));
        }
        return out;
    }
    // A scan of every record of the kind, the disk full from the moment OK is pressed.
    template <class Dialog, class Number>
    void ScanOnAFullDisk(ui::OptionButton& kind, Number number, bool append) {
        fixtures::FullDisk disk;
        ui.AnswerMsgBox(ui::vbOK, selection_support::kWarning);
        ui.AnswerMsgBox(ui::vbOK, "The picking list did not take the last entries");
        Select<Dialog>(kind, [&](Dialog& d) {
            ui::test::Type(d.*number, "*ALL");
            if (append) ui::test::Click(d.Item(1));
            disk.Fill();
            ui::test::Click(d.OkButton);
            disk.Free();
            if (d.IsLoaded()) ui::test::Click(d.CancelButton);
        });
    }
};

// Each kind, appending and replacing: the list shows the picking list as it stands, which kept
// what it held before the scan; the message names the database's reason.
using EachKind = fixtures::EachCase<LostBatch, 4>;
TEST_P(EachKind, TheMainListShowsWhatThePickingListHoldsAndTheMessageSaysWhy) {
    struct Case {
        const char* name;
        const char* type;
        bool append;
    };
    const Case cases[] = {{"files appended", "F", true},
                          {"files replaced", "F", false},
                          {"boxes replaced", "B", false},
                          {"documents appended", "D", true}};
    static_assert(std::size(cases) == kCases);
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    for (const char* no : {"F01", "F02"})
        AddFile(no, "0001", "002");
    fx().Add(Tbl::FILE, {{Fld::FILE_FileNo, "F03"}, {Fld::FILE_PartNo, "0001"}, {Fld::FILE_LocationCode, "LOC1"}});
    fx().Add(Tbl::FILE, {{Fld::FILE_FileNo, "F04"}, {Fld::FILE_PartNo, "0001"}, {Fld::FILE_LocationCode, "LOC1"}});
    int internalNo = 0;
    for (const char* no : {"B01", "B02", "B03"})
        fx().Add(Tbl::BOX, {{Fld::BOX_BoxNo, no}, {Fld::BOX_Status, ""}, {Fld::BOX_InternalNo, ++internalNo}});
    Pick("B", "B01");
    Pick("B", "B09");  // a box gone since it was picked: no match of the scan
    AddDoc("D01", "");
    for (const char* no : {"D02", "D03"})
        fx().Add(Tbl::DOCS, {{Fld::DOCS_RegNo, no}, {Fld::DOCS_Attached, "N"}});
    Archiving& w = Window();
    const Texts before = Held(c.type);
    switch (*c.type) {
        case 'F':
            ScanOnAFullDisk<FileSelect>(w.OptF, &FileSelect::FileNumberFrom, c.append);
            break;
        case 'B':
            ScanOnAFullDisk<BoxSelect>(w.OptB, &BoxSelect::BoxNumberFrom, c.append);
            break;
        default:
            ScanOnAFullDisk<DocSelect>(w.OptLD, &DocSelect::RegNumberFrom, c.append);
            break;
    }
    EXPECT_EQ(Held(c.type), before) << "the batch's entries are not on the picking list";
    EXPECT_EQ(Items(), Held(c.type));
    const Texts told = MessageTexts();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[1].find("The picking list did not take the last entries"), std::string::npos) << told[1];
    EXPECT_NE(told[1].find("database or disk is full"), std::string::npos) << told[1];
    EXPECT_TRUE(w.Enabled());
    EXPECT_TRUE(modMain::IsIdle);
}
INSTANTIATE_TEST_SUITE_P(EachCase, EachKind, testing::Range(0, EachKind::kCases));

// Appending over an item already listed, the first write of the scan (taking the item's old entry
// off before its new one goes on) fails: the scan stops and says the picking list could not be
// written, with the database's reason, never that the record "could not be added"; the entry
// stays on the picking list and its line in the main list.
using EachWriter = fixtures::EachCase<LostBatch, 3>;
TEST_P(EachWriter, AFailedWriteOfAListedItemStopsTheScanAndKeepsItsEntry) {
    struct Case {
        const char* name;
        const char* type;
    };
    const Case cases[] = {{"files", "F"}, {"boxes", "B"}, {"documents", "D"}};
    static_assert(std::size(cases) == kCases);
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    AddFile("F01", "0001", "002");
    fx().Add(Tbl::BOX, {{Fld::BOX_BoxNo, "B01"}, {Fld::BOX_Status, ""}, {Fld::BOX_InternalNo, 1}});
    Pick("B", "B01");
    AddDoc("D01", "");
    Archiving& w = Window();
    ui::OptionButton& kind = *c.type == 'F' ? w.OptF : *c.type == 'B' ? w.OptB : w.OptLD;
    ui::test::Click(kind);
    const Texts before = Held(c.type);
    ASSERT_EQ(before.size(), 1u);
    ui.AnswerMsgBox(ui::vbOK, selection_support::kWarning);
    ui.AnswerMsgBox(ui::vbOK, "The selection was stopped: the picking list could not be written (status 110: ");
    const auto scan = [&](auto& d, ui::TextBox& number) {
        ui::test::Type(number, "*ALL");
        ui::test::Click(d.Item(1));
        storefaults::Armed first({.kind = storefaults::Kind::kWrite, .mode = storefaults::Mode::kOnce, .nth = 1});
        ui::test::Click(d.OkButton);
        EXPECT_EQ(storefaults::Failed(), 1u);
        if (d.IsLoaded()) ui::test::Click(d.CancelButton);
    };
    switch (*c.type) {
        case 'F':
            Select<FileSelect>(kind, [&](FileSelect& d) { scan(d, d.FileNumberFrom); });
            break;
        case 'B':
            Select<BoxSelect>(kind, [&](BoxSelect& d) { scan(d, d.BoxNumberFrom); });
            break;
        default:
            Select<DocSelect>(kind, [&](DocSelect& d) { scan(d, d.RegNumberFrom); });
            break;
    }
    EXPECT_EQ(Held(c.type), before);
    EXPECT_EQ(Items(), Held(c.type));
    const Texts told = MessageTexts();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[1].find("disk I/O error"), std::string::npos) << told[1];
    EXPECT_EQ(told[1].find("could not be added"), std::string::npos) << told[1];
    EXPECT_TRUE(w.Enabled());
    EXPECT_TRUE(modMain::IsIdle);
}
INSTANTIATE_TEST_SUITE_P(EachCase, EachWriter, testing::Range(0, EachWriter::kCases));

// An appending scan with the reads failing from the Nth on, for every N the scan reaches: where a
// read of the picking list fails inside a batch that has written, the batch goes back and the main
// list is filled again, a fill that the failing disk fails too. The failure is said once, in the
// scan's own message, and the main list shows nothing the picking list does not hold.
TEST_F(LostBatch, ReadsFailingFromAnyOnAreSaidOnceAndTheListShowsNoEntryNotHeld) {
    for (const char* no : {"F01", "F02", "F03"})
        fx().Add(Tbl::FILE, {{Fld::FILE_FileNo, no}, {Fld::FILE_PartNo, "0001"}, {Fld::FILE_LocationCode, "LOC1"}});
    Archiving& w = Window();
    ui::test::Click(w.OptF);
    bool refillFailed = false;
    for (uint64_t n = 1; n < 1000; ++n) {
        SCOPED_TRACE("reads failing from the " + std::to_string(n) + "th on");
        const size_t before = ui.MsgBoxes().size();
        ui.AnswerMsgBox(ui::vbOK, selection_support::kWarning);
        ui.AnswerMsgBox(ui::vbOK);
        uint64_t failed = 0;
        Select<FileSelect>(w.OptF, [&](FileSelect& d) {
            ui::test::Type(d.FileNumberFrom, "*ALL");
            ui::test::Click(d.Item(1));
            {
                storefaults::Armed from({.kind = storefaults::Kind::kRead, .mode = storefaults::Mode::kFromNth, .nth = n});
                ui::test::Click(d.OkButton);
                failed = storefaults::Failed();
            }
            if (d.IsLoaded()) ui::test::Click(d.CancelButton);
        });
        const Texts told = MessageTexts();
        ASSERT_EQ(told.size(), before + 2) << "the warning and one message";
        const std::string& text = told.back();
        if (failed == 0) {
            EXPECT_NE(text.find("records were added."), std::string::npos) << text;
            break;
        }
        EXPECT_NE(text.find("disk I/O error"), std::string::npos) << text;
        refillFailed = refillFailed || text.find("could not be shown again") != std::string::npos;
        const Texts held = Held("F");
        for (const std::string& item : Items())
            EXPECT_NE(std::find(held.begin(), held.end(), item), held.end()) << item << " is shown, not held";
        EXPECT_TRUE(w.Enabled());
        EXPECT_TRUE(modMain::IsIdle);
    }
    EXPECT_TRUE(refillFailed) << "no run met a fill of the main list that the store failed";
}

}  // namespace
