// The main window over a small records office with the disposal-action reports behind its Print
// button: the tables opened as start-up opens them (the working tables in the user's data set,
// the box tables in the standard set), the user's picking list holding files, boxes and loose
// documents, and the report read back from a PDF file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "report_support.h"
#include "reports/modPickListArchive.h"
#include "session/ModUserSec.h"
#include "startup/Startup.h"

namespace disposal_support {

inline vbdate::Date D(int y, int m, int d) {
    return vbdate::Date::Serial(y, m, d);
}

class DisposalTest : public report_support::ReportTest {
  protected:
    void SetUp() override {
        ReportTest::SetUp();
        neighbours_support::Install([this](contracts::Neighbours& n) {
            n.disposition = &dialogs;
            n.views = &views;
            n.reports = &reportDesk;
        });
        ModUserSec::Unrestricted = false;
        ModUserSec::UserGroups = {1};
        ModUserSec::AllDbGroups = {1};
    }
    void TearDown() override {
        ModUserSec::UserGroups.clear();
        ModUserSec::AllDbGroups.clear();
        ReportTest::TearDown();
    }

    // Records of the standard data set, added when the tables are opened.
    void Standard(std::function<void()> add) { standard_.push_back(std::move(add)); }
    // The records of the standard set added, then every table opened as start-up opens it.
    void StartUp() {
        fx().InStandardSet([&] {
            for (auto& add : standard_)
                add();
        });
        standard_.clear();
        startup::CloseAllFiles();
        ASSERT_TRUE(startup::OpenFiles());
        ASSERT_TRUE(startup::OpenBoxFiles());
    }

    // ---- Records ----
    void Officer(const std::string& no, const std::string& name, const std::string& phone = "") {
        fx().Add(Tbl::AO, {{Fld::AO_AONo, no}, {Fld::AO_Name, name}, {Fld::AO_Field54, phone}});
    }
    void FileMove(const std::string& fileNo, const std::string& part, const vbdate::Date& date,
                  const std::string& holder) {
        fx().Add(Tbl::MOVE, {{Fld::MOVE_FileNo, fileNo},
                             {Fld::MOVE_PartNo, part},
                             {Fld::MOVE_Date, date},
                             {Fld::MOVE_Time, "1000"},
                             {Fld::MOVE_Holder, holder}});
    }
    // A box of the standard set on the picking list, with its other-content lines.
    void Box(const std::string& boxNo, int internalNo, int lineCount, std::vector<std::string> lines = {},
             int security = 0, bool picked = true) {
        Standard([=, this] {
            fx().Add(Tbl::BOX, {{Fld::BOX_BoxNo, boxNo},
                                {Fld::BOX_InternalNo, internalNo},
                                {Fld::BOX_ContentCount, lineCount},
                                {Fld::BOX_Description, "Papers of " + boxNo},
                                {Fld::BOX_Status, "ARCHIVED"},
                                {Fld::BOX_RetentionCode, "ADM-7"},
                                {Fld::BOX_BoxType, "STD"},
                                {Fld::BOX_DeptCode, "ADMN"},
                                {Fld::BOX_KeyContact, "RM01"},
                                {Fld::BOX_SpaceNo, "SP-1"},
                                {Fld::BOX_DateCreated, D(2015, 1, 2)},
                                {Fld::BOX_EventDate1, D(2016, 3, 4)},
                                {Fld::BOX_ArchDesDate, D(2023, 5, 6)},
                                {Fld::BOX_SeriesCode, "SER1"},
                                {Fld::BOX_BarcodeNo, "BC-" + boxNo},
                                {Fld::BOX_ConsignmentNo, "CN-7"},
                                {Fld::BOX_RecordsCenterBoxNo, "RC-" + boxNo},
                                {Fld::BOX_Available, "n"},
                                {Fld::BOX_SecurityLevel, security}});
            for (std::size_t i = 0; i < lines.size(); ++i)
                fx().Add(Tbl::CONT, {{Fld::CONT_BoxInternalNo, internalNo},
                                     {Fld::CONT_SeqNo, static_cast<int>(i + 1)},
                                     {Fld::CONT_Text, lines[i]}});
        });
        if (picked) Pick("B", boxNo);
    }
    // A document: loose and picked, or attached to the file part at position `seq`.
    void Doc(const std::string& regNo, int internalNo, int security = 0, const std::string& fileNo = "",
             const std::string& part = "", const std::string& seq = "") {
        fx().Add(Tbl::DOCS, {{Fld::DOCS_RegNo, regNo},
                             {Fld::DOCS_InternalNo, internalNo},
                             {Fld::DOCS_Author, "Author of " + regNo},
                             {Fld::DOCS_Dated, D(2019, 1, 10)},
                             {Fld::DOCS_ReceivedDate, D(2019, 1, 12)},
                             {Fld::DOCS_ReplyDue, D(2019, 2, 1)},
                             {Fld::DOCS_ArchDesDate, D(2024, 1, 1)},
                             {Fld::DOCS_Status, "ARCHIVED"},
                             {Fld::DOCS_Field495, "LETTER"},
                             {Fld::DOCS_Delegator, "RX99"},
                             {Fld::DOCS_AONo, "RM01"},
                             {Fld::DOCS_SecurityLevel, security},
                             {Fld::DOCS_FileNo, fileNo},
                             {Fld::DOCS_PartNo, part},
                             {Fld::DOCS_SeqInFile, seq},
                             {Fld::DOCS_Attached, fileNo.empty() ? "N" : "Y"}});
        if (fileNo.empty()) Pick("D", regNo);
    }
    // An entry of another user's picking list.
    void OtherUsersPick(const char* type, const std::string& number, const std::string& part = "") {
        fx().Add(Tbl::PL, {{Fld::PL_UserId, "ANNA"},
                           {Fld::PL_EntryType, type},
                           {Fld::PL_Number, number},
                           {Fld::PL_Part, part},
                           {Fld::PL_Extra, "AAAA"}});
    }

    // ---- The report ----
    // The main window shows `option`'s kind; the report goes to a PDF file with the options given.
    std::vector<std::vector<std::string>> PrintToPdf(ui::OptionButton& option, report_support::Options o,
                                                     const std::string& name = "report.pdf") {
        ui::test::Click(option);
        o.toFile = true;
        AnswerOptions(o);
        ui.AnswerFileDialog(dir.File(name));
        Print();
        return PdfText(dir.File(name));
    }
    // The pages' lines without each page's header: its two lines, and the title's own line when
    // the title does not fit beside the time and the product.
    static std::vector<std::string> Body(const std::vector<std::vector<std::string>>& pages) {
        std::vector<std::string> out;
        for (const auto& page : pages) {
            std::size_t first = 2;
            if (page.size() > 2 && page[2].rfind(modPickListArchive::kFileTitle, 0) == 0) first = 3;
            for (std::size_t i = first; i < page.size(); ++i)
                out.push_back(page[i]);
        }
        return out;
    }
    // The body without the signature block (its heading and ten fill-in lines).
    static std::vector<std::string> WithoutBlock(std::vector<std::string> lines) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == "Authority to mark records as destroyed") {
                lines.erase(lines.begin() + static_cast<long>(i), lines.begin() + static_cast<long>(i) + 11);
                break;
            }
        }
        return lines;
    }

    reports::ReportDesk reportDesk{&modArchiveRender::PrintDisposalList};

  private:
    std::vector<std::function<void()>> standard_;
};

}  // namespace disposal_support
