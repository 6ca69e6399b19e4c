// The mouse does what the keys do. For every dialog and picker the main window opens and each
// button pressed after typing: a value of each kind that matters typed into the fields, then the
// button pressed by the keyboard (the focus still in the field) and clicked with the mouse (the
// focus leaves the field first, inside the press), the click made twice: as Qt Test sends it, and
// with its release already queued while the press is handled, as a display server delivers it.
// Every run starts from the same demo office; the clicks must say the same things in the same
// order as the keys, leave the same field texts, hand over the same value and leave the same
// database. Where the dialog's design makes them differ (a Validate or a leave rule that only a
// focus move runs), the row says why and what the clicks say instead.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "hands.h"

namespace {

using mouse::Press;
using mouse::Row;

// The demo office's numbers the rows type.
const std::string kClosedFile = "ICT/2022/0002";  // part 0001, closed, in REG1: it can be archived
const std::string kShortFile = "ICT/2022/2";      // the same, short
const std::string kNoFile = "ZZZ/0000/0000";
const std::string kLooseDoc = "2018/00043";  // in no box, neither archived nor destroyed
const std::string kNoDoc = "9999/99999";
const std::string kBox = "B2015-0004";  // in the Riverside store, neither archived nor frozen
const std::string kNoBox = "ZZZ-9999";
const std::string kSpace = "NG-A01-1-1";
const std::string kNoSpace = "NG-ZZZ-9-9";

// The picker a "..." button opens, from the disposition dialog of the kind.
const mouse::Step kFilePicker{"ArchDlg", "FileNumber"};
const mouse::Step kDocPicker{"ArchDlg", "DocNumber"};
const mouse::Step kBoxPicker{"ArchDlg", "Box_button"};
const mouse::Step kSpacePicker{"offsite", "cmdSpaceNo", {{"RCCombo", "NORTHGATE RC"}}};

// Lines of the main list the rows select first.
const int kInRegistry = 2;  // file folders: ADM/2016/0002 part 0002, in REG1
const int kFrozenFile = 6;  // file folders: ADM/2022/0004 part 0001, frozen
const int kUnboxedDoc = 4;  // loose documents: 2018/00043, in no box

// Why the rows below differ by design: a handler that only a focus move runs.
const char kPartOnLeave[] =
    "the part box formats its number (1 becomes 0001) when the focus leaves it: the click goes on "
    "with part 0001, Enter with the part as typed";
const char kDateRuleOnLeave[] =
    "the movement date's leave rule puts today's date in place of a future or empty one when the "
    "focus leaves the box: the click archives dated today, Enter's OK refuses the date as it stands";
const char kDateValidateOnLeave[] =
    "a date box's Validate runs when the focus leaves it and keeps the focus there: the click is "
    "refused with the Validate's message, Enter runs the button with the date as it stands";
const char kOfficerOnLeave[] =
    "the officer combo takes the entry of the number typed when the focus leaves it: the click "
    "selects with officer RM01, Enter's OK finds no officer \"rm01\"";
const char kSelectionRuns[] = "may take a long time / 0 records were added";

// clang-format off
const std::vector<Row> kRows = {
    // ---- The disposition dialog: file folders ----
    {"ArchiveFileValid", "OptF", "ArchiveBtn", {}, "ArchDlg", {{"EFileNr", kClosedFile}, {"EPartNr", "0001"}}, "Ok", "Do you wish to continue"},
    {"ArchiveFileNotThere", "OptF", "ArchiveBtn", {}, "ArchDlg", {{"EFileNr", kNoFile}}, "Ok", "Invalid File number - ZZZ/0000/0000"},
    {"ArchiveFileEmpty", "OptF", "ArchiveBtn", {}, "ArchDlg", {{"EFileNr", ""}}, "Ok", "File number is mandatory"},
    {"ArchiveFilePartAsTyped", "OptF", "ArchiveBtn", {}, "ArchDlg", {{"EFileNr", kClosedFile}, {"EPartNr", "1"}}, "Ok", "Invalid File/Part number - ICT/2022/0002        1", 0, kPartOnLeave, "Do you wish to continue"},
    {"ArchiveFileCancel", "OptF", "ArchiveBtn", {}, "ArchDlg", {{"EFileNr", kClosedFile}, {"EPartNr", "1"}}, "Cancel", "-", 0, kPartOnLeave, "-"},
    {"ArchiveFileClear", "OptF", "ArchiveBtn", {}, "ArchDlg", {{"EFileNr", kClosedFile}, {"EPartNr", "1"}}, "ClearButton", "-"},
    {"ArchiveFilePickerButton", "OptF", "ArchiveBtn", {}, "ArchDlg", {{"EFileNr", kClosedFile}}, "FileNumber", "-"},
    {"ArchiveFileBoxButton", "OptF", "ArchiveBtn", {}, "ArchDlg", {{"BoxNumber", kBox}}, "Box_button", "-"},
    {"ArchiveDateFuture", "OptF", "ArchiveBtn", {}, "ArchDlg", {{"EffectiveDate", "01012030"}}, "Ok", "Date must not be in future", 0, kDateRuleOnLeave, "Do you wish to continue"},
    {"ArchiveDateIncomplete", "OptF", "ArchiveBtn", {}, "ArchDlg", {{"EffectiveDate", "12"}}, "Ok", "Invalid Date: Movement Date", 0, kDateValidateOnLeave, "Please enter a valid date"},
    {"ArchiveDateEmpty", "OptF", "ArchiveBtn", {}, "ArchDlg", {{"EffectiveDate", ""}}, "Ok", "Invalid Date: Movement Date", 0, kDateRuleOnLeave, "Do you wish to continue"},
    {"ArchiveDateCancel", "OptF", "ArchiveBtn", {}, "ArchDlg", {{"EffectiveDate", "12"}}, "Cancel", "-", 0, kDateValidateOnLeave, "Please enter a valid date"},
    {"ArchiveLocationValid", "OptF", "ArchiveBtn", {}, "ArchDlg", {{"LocCombo", "NGRC"}}, "Ok", "Do you wish to continue"},
    {"ArchiveLocationNotThere", "OptF", "ArchiveBtn", {}, "ArchDlg", {{"LocCombo", "ZZZZ"}}, "Ok", "Invalid Location code"},
    {"ArchiveLocationEmpty", "OptF", "ArchiveBtn", {}, "ArchDlg", {{"LocCombo", ""}}, "Ok", "Do you wish to continue"},
    {"ArchiveBoxValid", "OptF", "ArchiveBtn", {}, "ArchDlg", {{"BoxNumber", kBox}}, "Ok", "Do you wish to continue"},
    {"ArchiveBoxNotThere", "OptF", "ArchiveBtn", {}, "ArchDlg", {{"BoxNumber", kNoBox}}, "Ok", "Invalid Box No"},
    {"CloseFileNotThere", "OptF", "CloseFileBtn", {}, "ArchDlg", {{"EFileNr", kNoFile}}, "Ok", "Invalid File number - ZZZ/0000/0000"},
    {"DestroyFileEmpty", "OptF", "DestroyBtn", {}, "ArchDlg", {{"EFileNr", ""}}, "Ok", "File number is mandatory"},
    {"IntermediateFileValid", "OptF", "IntStoBtn", {}, "ArchDlg", {{"EFileNr", kClosedFile}, {"EPartNr", "0001"}}, "Ok", "Do you wish to continue", 0, nullptr, nullptr, kInRegistry},
    {"ReviewDateNoFile", "OptF", "cmdVRReview", {}, "ArchDlg", {{"EffectiveDate", "01012020"}}, "Ok", "does not have a vital record type / File number is mandatory"},
    // ---- The disposition dialog: documents and boxes ----
    {"ArchiveLooseDocValid", "OptLD", "ArchiveBtn", {}, "ArchDlg", {{"EFileNr", kLooseDoc}}, "Ok", "-", 0, nullptr, nullptr, kUnboxedDoc},
    {"ArchiveLooseDocNotThere", "OptLD", "ArchiveBtn", {}, "ArchDlg", {{"EFileNr", kNoDoc}}, "Ok", "Document not found9999/99999", 0, nullptr, nullptr, kUnboxedDoc},
    {"ArchiveLooseDocEmpty", "OptLD", "ArchiveBtn", {}, "ArchDlg", {{"EFileNr", ""}}, "Ok", "Document number is mandatory", 0, nullptr, nullptr, kUnboxedDoc},
    {"ArchiveLooseDocPickerButton", "OptLD", "ArchiveBtn", {}, "ArchDlg", {{"EFileNr", kLooseDoc}}, "DocNumber", "-", 0, nullptr, nullptr, kUnboxedDoc},
    {"ArchiveAttachedDocValid", "OptAD", "ArchiveBtn", {}, "ArchDlg", {{"EFileNr", "2018/00021"}}, "Ok", "will be detached from this file", 0, nullptr, nullptr, 5},
    {"ArchiveAttachedDocNotThere", "OptAD", "ArchiveBtn", {}, "ArchDlg", {{"EFileNr", kNoDoc}}, "Ok", "Document not found9999/99999"},
    {"ArchiveAttachedDocEmpty", "OptAD", "ArchiveBtn", {}, "ArchDlg", {{"EFileNr", ""}}, "Ok", "Document number is mandatory"},
    {"ArchiveAttachedDocPickerButton", "OptAD", "ArchiveBtn", {}, "ArchDlg", {{"EFileNr", "2018/00021"}}, "DocNumber", "-", 0, nullptr, nullptr, 5},
    {"ArchiveBoxKindValid", "OptB", "ArchiveBtn", {}, "ArchDlg", {{"BoxNumber", kBox}}, "Ok", "Do you wish to continue / Do you wish to continue"},
    {"ArchiveBoxKindNotThere", "OptB", "ArchiveBtn", {}, "ArchDlg", {{"BoxNumber", kNoBox}}, "Ok", "Box not found: ZZZ-9999"},
    {"ArchiveBoxKindEmpty", "OptB", "ArchiveBtn", {}, "ArchDlg", {{"BoxNumber", ""}}, "Ok", "Box number is mandatory"},
    {"ArchiveBoxKindPickerButton", "OptB", "ArchiveBtn", {}, "ArchDlg", {{"BoxNumber", kBox}}, "Box_button", "-"},
    {"ArchiveBoxKindClear", "OptB", "ArchiveBtn", {}, "ArchDlg", {{"BoxNumber", kBox}}, "ClearButton", "-"},
    // ---- The file picker ----
    {"FilePickerValid", "OptF", "ArchiveBtn", {kFilePicker}, "FileNumberList", {{"file_no", kClosedFile}}, "Ok", "-"},
    {"FilePickerValidPart", "OptF", "ArchiveBtn", {kFilePicker}, "FileNumberList", {{"file_no", kClosedFile}, {"file_part_no", "1"}}, "Ok", "-"},
    {"FilePickerNotThere", "OptF", "ArchiveBtn", {kFilePicker}, "FileNumberList", {{"file_no", kNoFile}}, "Ok", "Invalid file number"},
    {"FilePickerNotThereSettled", "OptF", "ArchiveBtn", {kFilePicker}, "FileNumberList", {{"file_no", kNoFile}}, "Ok", "Invalid file number", 800},
    {"FilePickerPartNotThere", "OptF", "ArchiveBtn", {kFilePicker}, "FileNumberList", {{"file_no", kClosedFile}, {"file_part_no", "9"}}, "Ok", "Invalid file number"},
    {"FilePickerEmpty", "OptF", "ArchiveBtn", {kFilePicker}, "FileNumberList", {{"file_no", ""}}, "Ok", "Invalid file number"},
    {"FilePickerShortForm", "OptF", "ArchiveBtn", {kFilePicker}, "FileNumberList", {{"file_no", kShortFile}}, "Ok", "Invalid file number"},
    {"FilePickerCancel", "OptF", "ArchiveBtn", {kFilePicker}, "FileNumberList", {{"file_no", kClosedFile}}, "Cancel", "-"},
    {"FilePickerNextPage", "OptF", "ArchiveBtn", {kFilePicker}, "FileNumberList", {{"file_no", kClosedFile}}, "Nxt", "-"},
    {"FilePickerPreviousPage", "OptF", "ArchiveBtn", {kFilePicker}, "FileNumberList", {{"file_no", kClosedFile}}, "Prv", "-", 800},
    {"FilePickerRowDown", "OptF", "ArchiveBtn", {kFilePicker}, "FileNumberList", {{"file_no", kClosedFile}}, "down", "-"},
    // ---- The document and box pickers ----
    // OK takes a typed number only from the page shown: until the type-ahead has paged to it, the
    // number is refused.
    {"DocPickerValidBeforePaging", "OptLD", "ArchiveBtn", {kDocPicker}, "DocNumberList", {{"RegNo", kLooseDoc}}, "Ok", "Invalid reg number", 0, nullptr, nullptr, kUnboxedDoc},
    {"DocPickerValidSettled", "OptLD", "ArchiveBtn", {kDocPicker}, "DocNumberList", {{"RegNo", kLooseDoc}}, "Ok", "-", 800, nullptr, nullptr, kUnboxedDoc},
    {"DocPickerNotThere", "OptLD", "ArchiveBtn", {kDocPicker}, "DocNumberList", {{"RegNo", kNoDoc}}, "Ok", "Invalid reg number", 0, nullptr, nullptr, kUnboxedDoc},
    // Paged from a number past the last, the page's first row takes the entry's place.
    {"DocPickerNotThereSettled", "OptLD", "ArchiveBtn", {kDocPicker}, "DocNumberList", {{"RegNo", kNoDoc}}, "Ok", "-", 800, nullptr, nullptr, kUnboxedDoc},
    {"DocPickerEmpty", "OptLD", "ArchiveBtn", {kDocPicker}, "DocNumberList", {{"RegNo", ""}}, "Ok", "Invalid reg number", 0, nullptr, nullptr, kUnboxedDoc},
    {"DocPickerCancel", "OptLD", "ArchiveBtn", {kDocPicker}, "DocNumberList", {{"RegNo", kLooseDoc}}, "Cancel", "-", 0, nullptr, nullptr, kUnboxedDoc},
    {"DocPickerNextPage", "OptLD", "ArchiveBtn", {kDocPicker}, "DocNumberList", {{"RegNo", kLooseDoc}}, "Nxt", "-", 0, nullptr, nullptr, kUnboxedDoc},
    {"BoxPickerValid", "OptB", "ArchiveBtn", {kBoxPicker}, "BoxNumberList", {{"boxno", kBox}}, "Ok", "-"},
    {"BoxPickerNotThere", "OptB", "ArchiveBtn", {kBoxPicker}, "BoxNumberList", {{"boxno", kNoBox}}, "Ok", "Invalid box number"},
    {"BoxPickerNotThereSettled", "OptB", "ArchiveBtn", {kBoxPicker}, "BoxNumberList", {{"boxno", kNoBox}}, "Ok", "Invalid box number", 800},
    {"BoxPickerEmpty", "OptB", "ArchiveBtn", {kBoxPicker}, "BoxNumberList", {{"boxno", ""}}, "Ok", "Invalid box number"},
    {"BoxPickerCancel", "OptB", "ArchiveBtn", {kBoxPicker}, "BoxNumberList", {{"boxno", kBox}}, "Cancel", "-"},
    {"BoxPickerNextPage", "OptB", "ArchiveBtn", {kBoxPicker}, "BoxNumberList", {{"boxno", kBox}}, "Nxt", "-"},
    // ---- The box move and its space picker ----
    {"BoxMoveValid", "OptB", "IntStoBtn", {}, "offsite", {{"BoxNumber", kBox}, {"Space_No", kSpace}}, "Ok", "SpaceNo specified is already full"},
    {"BoxMoveBoxNotThere", "OptB", "IntStoBtn", {}, "offsite", {{"BoxNumber", kNoBox}}, "Ok", "Invalid Box number"},
    {"BoxMoveBoxEmpty", "OptB", "IntStoBtn", {}, "offsite", {{"BoxNumber", ""}}, "Ok", "Box number is mandatory"},
    {"BoxMoveSpaceNotThere", "OptB", "IntStoBtn", {}, "offsite", {{"BoxNumber", kBox}, {"Space_No", kNoSpace}}, "Ok", "Invalid Space No"},
    {"BoxMoveSpaceEmpty", "OptB", "IntStoBtn", {}, "offsite", {{"BoxNumber", kBox}, {"Space_No", ""}}, "Ok", "-"},
    {"BoxMoveCentreNotThere", "OptB", "IntStoBtn", {}, "offsite", {{"RCCombo", "NOWHERE"}}, "Ok", "Records Center is invalid."},
    {"BoxMoveCentreAndSpace", "OptB", "IntStoBtn", {}, "offsite", {{"BoxNumber", kBox}, {"RCCombo", "NORTHGATE RC"}, {"Space_No", kSpace}}, "Ok", "SpaceNo specified is already full"},
    {"BoxMoveCancel", "OptB", "IntStoBtn", {}, "offsite", {{"BoxNumber", kBox}}, "Cancel", "-"},
    {"BoxMoveBoxButton", "OptB", "IntStoBtn", {}, "offsite", {{"BoxNumber", kBox}}, "Box_button", "-"},
    {"BoxMoveSpaceButton", "OptB", "IntStoBtn", {}, "offsite", {{"BoxNumber", kBox}}, "cmdSpaceNo", "No Records Center is specified."},
    {"SpacePickerValid", "OptB", "IntStoBtn", {kSpacePicker}, "SpaceNoList2", {{"spaceNo", kSpace}}, "Ok", "-"},
    {"SpacePickerNotThere", "OptB", "IntStoBtn", {kSpacePicker}, "SpaceNoList2", {{"spaceNo", kNoSpace}}, "Ok", "No record found with specified space number"},
    {"SpacePickerEmpty", "OptB", "IntStoBtn", {kSpacePicker}, "SpaceNoList2", {{"spaceNo", ""}}, "Ok", "No record found with specified space number"},
    {"SpacePickerCancel", "OptB", "IntStoBtn", {kSpacePicker}, "SpaceNoList2", {{"spaceNo", kSpace}}, "Cancel", "-"},
    // ---- A box's other content ----
    {"OtherContentValid", "OptOC", "IntStoBtn", {}, "OtherContDlg", {{"BoxNumber", kBox}, {"Content", "Plans of the east wing"}}, "Ok", "-"},
    {"OtherContentBoxNotThere", "OptOC", "IntStoBtn", {}, "OtherContDlg", {{"BoxNumber", kNoBox}}, "Ok", "Invalid Box number"},
    {"OtherContentBoxEmpty", "OptOC", "IntStoBtn", {}, "OtherContDlg", {{"BoxNumber", ""}}, "Ok", "-"},
    {"OtherContentCancel", "OptOC", "IntStoBtn", {}, "OtherContDlg", {{"BoxNumber", kBox}}, "Cancel", "-"},
    {"OtherContentBoxButton", "OptOC", "IntStoBtn", {}, "OtherContDlg", {{"BoxNumber", kBox}}, "Box_button", "-"},
    // ---- Freeze and unfreeze ----
    {"FreezeReasonValid", "OptF", "freezeBtn", {}, "frmFrzReason", {{"frzReason", "Water damage"}}, "Ok", "-"},
    {"FreezeReasonEmpty", "OptF", "freezeBtn", {}, "frmFrzReason", {{"frzReason", ""}}, "Ok", "Please enter a freeze reason"},
    {"FreezeCancel", "OptF", "freezeBtn", {}, "frmFrzReason", {{"frzReason", "Water damage"}}, "Cancel", "-"},
    {"UnfreezeReasonValid", "OptF", "unfreezeBtn", {}, "frmFrzReason", {{"frzReason", "Dried out"}}, "Ok", "-", 0, nullptr, nullptr, kFrozenFile},
    // ---- The criteria dialogs ----
    {"FileSelectValid", "OptF", "SelectBtn", {}, "FileSelect", {{"FileNumberFrom", "ADM"}}, "OkButton", kSelectionRuns},
    {"FileSelectNotThere", "OptF", "SelectBtn", {}, "FileSelect", {{"FileNumberFrom", "ZZZ"}}, "OkButton", kSelectionRuns},
    {"FileSelectEmpty", "OptF", "SelectBtn", {}, "FileSelect", {{"FileNumberFrom", ""}}, "OkButton", "First file number is mandatory"},
    {"FileSelectNumbersOutOfOrder", "OptF", "SelectBtn", {}, "FileSelect", {{"FileNumberFrom", "COM"}, {"FileNumberTo", "ADM"}}, "OkButton", "File No range out of order"},
    {"FileSelectDatesOutOfOrder", "OptF", "SelectBtn", {}, "FileSelect", {{"FileNumberFrom", "*ALL"}, {"CreationDateFrom", "01012020"}, {"CreationDateTo", "01012010"}}, "OkButton", "Invalid creation date range"},
    {"FileSelectDateIncomplete", "OptF", "SelectBtn", {}, "FileSelect", {{"FileNumberFrom", "*ALL"}, {"CreationDateFrom", "12"}}, "OkButton", "Invalid Date: Creation date from", 0, kDateValidateOnLeave, "Please enter a valid date"},
    {"FileSelectCancel", "OptF", "SelectBtn", {}, "FileSelect", {{"FileNumberFrom", "ADM"}, {"CreationDateFrom", "12"}}, "CancelButton", "-"},
    {"BoxSelectValid", "OptB", "SelectBtn", {}, "BoxSelect", {{"BoxNumberFrom", "B2009"}}, "OkButton", kSelectionRuns},
    {"BoxSelectEmpty", "OptB", "SelectBtn", {}, "BoxSelect", {{"BoxNumberFrom", ""}}, "OkButton", "First box number is mandatory"},
    {"BoxSelectDatesOutOfOrder", "OptB", "SelectBtn", {}, "BoxSelect", {{"BoxNumberFrom", "*ALL"}, {"CreationDateFrom", "01012020"}, {"CreationDateTo", "01012010"}}, "OkButton", "Invalid creation date range"},
    {"BoxSelectCancel", "OptB", "SelectBtn", {}, "BoxSelect", {{"BoxNumberFrom", "B2015"}, {"CreationDateFrom", "12"}}, "CancelButton", "-"},
    {"DocSelectValid", "OptLD", "SelectBtn", {}, "DocSelect", {{"RegNumberFrom", "2012"}}, "OkButton", kSelectionRuns},
    {"DocSelectEmpty", "OptLD", "SelectBtn", {}, "DocSelect", {{"RegNumberFrom", ""}}, "OkButton", "First document number is mandatory"},
    {"DocSelectDatesOutOfOrder", "OptLD", "SelectBtn", {}, "DocSelect", {{"RegNumberFrom", "*ALL"}, {"ReceivedDateFrom", "01012020"}, {"ReceivedDateTo", "01012010"}}, "OkButton", "Invalid received date range"},
    {"DocSelectOfficerTyped", "OptLD", "SelectBtn", {}, "DocSelect", {{"RegNumberFrom", "*ALL"}, {"AOCombo", "rm01"}}, "OkButton", "Invalid Action Officer", 0, kOfficerOnLeave, kSelectionRuns},
    {"DocSelectCancel", "OptLD", "SelectBtn", {}, "DocSelect", {{"RegNumberFrom", "2018"}, {"ReceivedDateFrom", "12"}}, "CancelButton", "-"},
};
// clang-format on

// Empty when the messages `told` say what `says` names: "-" for no message at all, else the parts
// between " / ", each in a later message than the part before; otherwise what is missing.
std::string Missing(const std::vector<std::string>& told, const std::string& says) {
    if (says == "-") return told.empty() ? "" : "no message was expected";
    std::size_t next = 0;
    std::size_t from = 0;
    while (from <= says.size()) {
        std::size_t end = says.find(" / ", from);
        if (end == std::string::npos) end = says.size();
        const std::string part = says.substr(from, end - from);
        while (next < told.size() && told[next].find(part) == std::string::npos)
            ++next;
        if (next == told.size()) return "no message says \"" + part + "\" where expected";
        ++next;
        from = end + 3;
    }
    return "";
}

std::string Joined(const std::vector<std::string>& told) {
    std::string out;
    for (const std::string& t : told)
        out += "[" + t + "]";
    return out;
}

class MouseAsKeys : public testing::TestWithParam<Row> {};

TEST_P(MouseAsKeys, BothWaysEndAlike) {
    const Row& row = GetParam();
    const mouse::Outcome keys = mouse::Run(row, Press::Keys);
    ASSERT_EQ(keys.trouble, "") << "pressed by the keys";
    EXPECT_EQ(Missing(keys.told, row.says), "") << "pressed by the keys, said " << Joined(keys.told);
    for (const Press how : {Press::Mouse, Press::MouseQueued}) {
        const char* way = how == Press::Mouse ? "clicked" : "clicked, the release queued before the press";
        const mouse::Outcome clicked = mouse::Run(row, how);
        ASSERT_EQ(clicked.trouble, "") << way;
        const std::string differences = mouse::Differences(keys, clicked);
        if (row.differs) {
            EXPECT_NE(differences, "") << way << ": the row says they differ: " << row.differs;
            EXPECT_EQ(Missing(clicked.told, row.mouseSays), "") << way << ", said " << Joined(clicked.told);
        } else {
            EXPECT_EQ(differences, "") << way << "\nkeys:\n" << mouse::Describe(keys);
        }
    }
}

std::string RowName(const testing::TestParamInfo<Row>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Table, MouseAsKeys, testing::ValuesIn(kRows), RowName);

}  // namespace
