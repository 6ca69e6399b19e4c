// Barcode entry: each record kind found, not found and withheld.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures/FailingReads.h"
#include "fixtures/RecordFixture.h"
#include "fixtures/SecurityFixture.h"
#include "session/General.h"
#include "ui/gtest_ui.h"
#include "ui/ui.h"

namespace {

using fixtures::RecordFixture;
using fixtures::SecurityFixture;

class ScanForm : public ui::Form {
  public:
    ScanForm() : Form("ScanForm") {}
    ui::TextBox Number{this, "Number"};
    ui::TextBox Part{this, "Part"};
    ui::ComboBox Officer{this, "Officer"};

  protected:
    void Design() override {
        SetClientSize(6000, 1500);
        Number.Move(120, 120, 3000, 285);
        Part.Move(3300, 120, 1000, 285);
        Officer.Move(120, 600, 3000, 315);
    }
};

// Scripted services that note what the fields hold when a message box shows.
class WatchingUi : public ui::test::TestUi {
  public:
    std::function<std::string()> fields;
    std::vector<std::string> fieldsAtBox;
    int MsgBox(const std::string& text, int style, const std::string& title) override {
        if (fields) fieldsAtBox.push_back(fields());
        return TestUi::MsgBox(text, style, title);
    }
};

// A user in group 3; group 5 is withheld.
class Scans : public ::testing::Test {
  protected:
    void SetUp() override {
        sec.Groups({{3, "Three"}, {5, "Five"}});
        sec.Member("AO1", 3);
        sec.Add(Tbl::DOCS, {{Fld::DOCS_RegNo, "R1"}, {Fld::DOCS_BarcodeNo, "DB1"}});
        sec.Add(Tbl::DOCS,
                {{Fld::DOCS_RegNo, "R2"}, {Fld::DOCS_BarcodeNo, "DB2"}, {Fld::DOCS_SecurityLevel, 5}});
        sec.Add(Tbl::FILE,
                {{Fld::FILE_FileNo, "F1"}, {Fld::FILE_PartNo, "0002"}, {Fld::FILE_BarcodeNo, "FB1"}});
        sec.Add(Tbl::FILE, {{Fld::FILE_FileNo, "F2"},
                            {Fld::FILE_PartNo, "0001"},
                            {Fld::FILE_BarcodeNo, "FB2"},
                            {Fld::FILE_SecurityLevel, 5}});
        sec.Add(Tbl::BOX, {{Fld::BOX_BoxNo, "B1"}, {Fld::BOX_BarcodeNo, "BB1"}, {Fld::BOX_SecurityLevel, 5}});
        sec.Add(Tbl::SPCE, {{Fld::SPCE_SpaceNo, "S1"}, {Fld::SPCE_BarcodeNo, "SB1"}});
        sec.Add(Tbl::AO, {{Fld::AO_AONo, "1234"}, {Fld::AO_Name, "Ann"}});
        sec.SignOn("AO1");
        ui.fields = [this] { return f.Number.Text() + "|" + f.Part.Text(); };
    }

    struct Case {
        std::string typed;
        bool result;
        std::string shown;
        std::string message;  // empty: no message box
    };

    // Types each case into the field and runs the routine on it.
    void Run(const char* kind, ui::TextControl& field, const std::function<bool()>& entry,
             const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            field.SetText(c.typed);
            if (!c.message.empty()) ui.AnswerMsgBox(ui::vbOK, c.message);
            const std::size_t boxes = ui.MsgBoxes().size();
            EXPECT_EQ(entry(), c.result) << kind << " '" << c.typed << "'";
            EXPECT_EQ(field.Text(), c.shown) << kind << " '" << c.typed << "'";
            ASSERT_EQ(ui.MsgBoxes().size(), boxes + (c.message.empty() ? 0 : 1))
                << kind << " '" << c.typed << "'";
            if (!c.message.empty()) {
                EXPECT_EQ(ui.MsgBoxes().back().style, ui::vbCritical);
                EXPECT_EQ(ui.MsgBoxes().back().title, General::AppTitle);
            }
        }
    }

    RecordFixture fx;
    SecurityFixture sec{fx};
    WatchingUi ui;
    ScanForm f;
};

TEST_F(Scans, Documents) {
    const std::string r1 = General::CutOrPad("R1", 10);
    Run("document", f.Number, [&] { return General::DocBarcodeEntry(f.Number); },
        {
            {"DB1[%]", true, r1, ""},
            {"DB1  [%]", true, r1, ""},  // the barcode field is blank-padded anyway
            {"DB1[%]junk[%]", true, r1, ""},
            {" DB1[%]", false, "", "Invalid Document barcode number."},  // leading blanks stay
            {"DB9[%]", false, "", "Invalid Document barcode number."},
            {"DB2[%]", false, "", "Access to this document is denied."},
            {"DB1", false, "DB1", ""},  // still typing
            {"DB1[%", false, "DB1[%", ""},
            {"[%]", false, "", ""},
            {"   [%]", false, "   ", ""},
        });
    ASSERT_TRUE(General::DocBarcodeEntry(f.Number) == false);  // the text holds no suffix now
    f.Number.SetText("DB1[%]");
    ASSERT_TRUE(General::DocBarcodeEntry(f.Number));
    EXPECT_EQ(Vb_io::GetText(Fld::DOCS_RegNo), "R1");  // the record found is in the buffer
}

// An attached document whose folder the store cannot read is refused as withheld, and the
// refusal says what could not be read; its own barcode read still finds it.
TEST_F(Scans, ADocumentWhoseFolderCannotBeReadIsRefused) {
    sec.Add(Tbl::DOCS, {{Fld::DOCS_RegNo, "R3"},
                        {Fld::DOCS_BarcodeNo, "DB3"},
                        {Fld::DOCS_Attached, "Y"},
                        {Fld::DOCS_FileNo, "F1"},
                        {Fld::DOCS_PartNo, "0002"}});
    fixtures::FailingReads reads(fx.DatabaseFile());
    reads.Fail("tst_file");
    f.Number.SetText("DB3[%]");
    ui.AnswerMsgBox(ui::vbOK,
                    "Access to this document is denied. The file folder F1/0002 of document R3 could "
                    "not be read (status 110: ");
    EXPECT_FALSE(General::DocBarcodeEntry(f.Number));
    EXPECT_EQ(f.Number.Text(), "");
    EXPECT_GT(reads.Failures(), 0);
    reads.Restore();
    f.Number.SetText("DB3[%]");
    EXPECT_TRUE(General::DocBarcodeEntry(f.Number));
}

TEST_F(Scans, FileParts) {
    f.Part.SetText("9999");
    Run("file", f.Number, [&] { return General::FileBarcodeEntry(f.Number, f.Part); },
        {
            {"FB1[%]", true, General::CutOrPad("F1", 20), ""},
        });
    EXPECT_EQ(f.Part.Text(), "0002");

    f.Part.SetText("9999");
    Run("file", f.Number, [&] { return General::FileBarcodeEntry(f.Number, f.Part); },
        {{"FB9[%]", false, "", "Invalid File barcode number."}});
    EXPECT_EQ(f.Part.Text(), "");

    f.Part.SetText("9999");
    Run("file", f.Number, [&] { return General::FileBarcodeEntry(f.Number, f.Part); },
        {{"FB2[%]", false, "", "You are not permitted this file."}});
    EXPECT_EQ(f.Part.Text(), "");

    f.Part.SetText("9999");
    Run("file", f.Number, [&] { return General::FileBarcodeEntry(f.Number, f.Part); },
        {{"FB1", false, "FB1", ""}, {"[%]", false, "", ""}});
    EXPECT_EQ(f.Part.Text(), "9999");
    // Not on file: the message first, then both fields emptied; withheld: the other way round.
    EXPECT_EQ(ui.fieldsAtBox, (std::vector<std::string>{"FB9|9999", "|"}));
}

TEST_F(Scans, BoxesSpacesAndTheSuffixAlone) {
    Run("box", f.Number, [&] { return modIndex::BoxBarcodeEntry(f.Number); },
        {
            {"BB1[%]", true, General::CutOrPad("B1", 20), ""},  // no record security on scanned boxes
            {"  BB1 [%]", true, General::CutOrPad("B1", 20), ""},
            {"BB9[%]", false, "BB9", ""},  // a barcode the store does not find ends quietly
            {"BB1", false, "BB1", ""},
            {"[%]", false, "", ""},
        });
    Run("space", f.Number, [&] { return General::SpaceBarcodeEntry(f.Number); },
        {
            {"SB1[%]", true, General::CutOrPad("S1", 20), ""},
            {"SB9[%]", false, "", "Invalid Space barcode number."},
            {" SB1[%]", false, "", "Invalid Space barcode number."},
            {"SB1", false, "SB1", ""},
        });
    Run("suffix", f.Number, [&] { return modIndex::StripScanSuffix(f.Number); },
        {
            {"ABC[%]x[%]", true, "ABC", ""},
            {"ABC", true, "ABC", ""},
            {"", true, "", ""},
        });
}

TEST_F(Scans, ActionOfficers) {
    for (ui::TextControl* field :
         {static_cast<ui::TextControl*>(&f.Number), static_cast<ui::TextControl*>(&f.Officer)}) {
        Run("officer", *field, [&] { return General::BcAOVal(*field); },
            {
                {"1234[%]", true, "1234", ""},
                {":1234[%]", true, "1234", ""},
                {"registry[%]", true, "registry", ""},  // with or without an officer of that number
                {":Registry  [%]", true, "Registry  ", ""},
                {"9999[%]", false, "", "Invalid Action Officer barcode number."},
                {":[%]", false, "", ""},
                {"1234", false, "1234", ""},
            });
    }
}

// A failed read finds nothing, even though the status and the buffer still hold a record found
// before; the refusal says what could not be read.
TEST_F(Scans, AFailedReadIsNeverThePreviousRecord) {
    f.Number.SetText("DB1[%]");
    ASSERT_TRUE(General::DocBarcodeEntry(f.Number));
    f.Part.SetText("");
    f.Number.SetText("FB1[%]");
    ASSERT_TRUE(General::FileBarcodeEntry(f.Number, f.Part));
    for (int t : {Tbl::DOCS, Tbl::FILE, Tbl::SPCE, Tbl::AO})
        Vb_io::vb_io_close(t);
    Vb_io::IoStatus = 0;

    Run("document", f.Number, [&] { return General::DocBarcodeEntry(f.Number); },
        {{"DB1[%]", false, "", "The document of barcode DB1 could not be read (status 100)."}});
    Vb_io::IoStatus = 0;
    Run("file", f.Number, [&] { return General::FileBarcodeEntry(f.Number, f.Part); },
        {{"FB1[%]", false, "", "The file folder of barcode FB1 could not be read (status 100)."}});
    Vb_io::IoStatus = 0;
    Run("space", f.Number, [&] { return General::SpaceBarcodeEntry(f.Number); },
        {{"SB1[%]", false, "", "The space of barcode SB1 could not be read (status 100)."}});
    Vb_io::IoStatus = 0;
    Run("officer", f.Number, [&] { return General::BcAOVal(f.Number); },
        {{"1234[%]", false, "", "The action officer 1234 could not be read (status 100)."}});
}

}  // namespace
