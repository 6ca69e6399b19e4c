#include "selection/FileSelect.h"

#include "records/Vb_io.h"
#include "selection/Layout.h"
#include "session/FormUtils.h"
#include "session/Lookups.h"
#include "session/RecordSecurity.h"
#include "session/TextUtils.h"
#include "session/conffld.h"
#include "session/modList.h"
#include "session/modMain.h"
#include "vb/text1252.h"
#include "workbench/Archiving.h"
#include "workbench/ListLines.h"
#include "workbench/PickList.h"

namespace {

using namespace Selection;
using General::CutOrPad;
using Vb_io::GetDate;
using Vb_io::GetText;

const CriteriaDialog::Kind kFiles{
    .sourceFile = "FSELECT",
    .entryType = PickListEntryType::File,
    .table = Tbl::FILE,
    .key = 0,
    .numberField = Fld::FILE_FileNo,
    .width = 20,
    .allFrom = ' ',
    .mandatoryMessage = "First file number is mandatory",
    .orderMessage = "File No range out of order",
    .lineKeyWidth = 25,  // file number, Tab, part
};

// The date pairs in the order they are checked and tested.
enum Pair { kCreation, kClosed, kArchive, kEvent1, kEvent2, kActive, kNextReview, kLastReview, kCutOff };

}  // namespace

FileSelect::FileSelect() : CriteriaDialog("FileSelect", kFiles) {
    Bind({.numberFrom = &FileNumberFrom,
          .numberTo = &FileNumberTo,
          .disposalFrom = &DisposalComboFrom,
          .disposalTo = &DisposalComboTo,
          .none = &chkNone,
          .frozen = &chkFrozen,
          .scopeNotes = &txtScopeNotes,
          .options = &Opt,
          .item = &Item,
          .ok = &OkButton,
          .cancel = &CancelButton,
          .dates = {
              {&CreationDateFrom, &CreationDateTo, "Creation date from", "Creation date to",
               "Invalid creation date range"},
              {&ClosedDateFrom, &ClosedDateTo, "Closed date from", "Closed date to",
               "Invalid closed date range"},
              {&ArchiveDateFrom, &ArchiveDateTo, "Archive date from", "Archive date to",
               "Invalid archive date range"},
              {&EventDate1From, &EventDate1To, "Event date1 from", "Event date1 to",
               "Invalid event date1 range"},
              {&EventDate2From, &EventDate2To, "Event date2 from", "Event date2 to",
               "Invalid event date2 range"},
              {&RetainFrom, &RetainTo, "Active until date from", "Active until date to",
               "Invalid retain until date range"},
              {&NRDFrom, &NRDTo, "Next Review date from", "Next Review date to",
               "Invalid next review date range"},
              {&LRDFrom, &LRDTo, "Last Review date from", "Last Review date to",
               "Invalid last review date range"},
              {&dtCutOffFrom, &dtCutOffTo, "Cut Off date from", "Cut Off date to",
               "Invalid cut off date range"},
          }});
}

void FileSelect::Design() {
    using namespace Selection::Layout;
    SetCaption("Select File Criteria");
    PlaceNumbers(lblFileNo, FileNumberFrom, lblFileNoTo, FileNumberTo, 20);
    PlaceDates(lblCreation, "Creation date between", CreationDateFrom, lblAnd(0), CreationDateTo, 1);
    PlaceDates(lblClosed, "Closed date between", ClosedDateFrom, lblAnd(1), ClosedDateTo, 2);
    PlaceDates(lblArchive, "Archive date between", ArchiveDateFrom, lblAnd(2), ArchiveDateTo, 3);
    PlaceDates(lblEvent1, "Event date1 between", EventDate1From, lblAnd(3), EventDate1To, 4);
    PlaceDates(lblEvent2, "Event date2 between", EventDate2From, lblAnd(4), EventDate2To, 5);
    PlaceDates(lblRetain, "Active until between", RetainFrom, lblAnd(5), RetainTo, 6);
    PlaceDates(lblNextReview, "Next review date between", NRDFrom, lblAnd(6), NRDTo, 7);
    PlaceDates(lblLastReview, "Last review date between", LRDFrom, lblAnd(7), LRDTo, 8);
    PlaceDates(lblCutOff, "Cut off date between", dtCutOffFrom, lblAnd(8), dtCutOffTo, 9);
    PlaceCodes(lblDisposal, "Disposal Code Range", DisposalComboFrom, lblDisposalTo, DisposalComboTo, 10);
    chkNone.Move(kBesideLeft, RowTop(10) + 30, kBesideWidth, 255);
    chkNone.SetCaption("None:");
    PlaceCodes(lblSeries, "Series Code Range", SeriesComboFrom, lblSeriesTo, SeriesComboTo, 11);
    PlaceCombo(lblDept, "Department", DeptCombo, 12);
    PlaceCombo(lblFileType, "File Type", FTypeCombo, 13);
    PlaceCombo(lblVital, "Vital Record Type", cboVitalRecordType, 14);
    PlaceCombo(lblDisposition, "Disposition", cboDisposition, 15);
    chkFrozen.Move(kMargin, RowTop(16) + 30, 3600, 255);
    chkFrozen.SetCaption("Select Frozen Files only.");
    lblScopeNotes.Move(kMargin, RowTop(17) + 45, 3720, 255);
    lblScopeNotes.SetCaption("Text to search for in Vurazeviv Scope Notes:");
    txtScopeNotes.Move(3900, RowTop(17), kFormWidth - 3900 - kMargin, kBoxHeight);
    PlaceFooter(*this, Opt, Item, OkButton, CancelButton, 18);
}

void FileSelect::Form_Load() {
    Guard("Form_Load", [this] {
        ui::FocusHelper::Instance().Register(*this);
        modPosform::CenterFormIfOffScreen(*this);
        SetDateMasks();
        FitCaptions(conffld::FileLabels, conffld::DefaultFileLabels,
                    {
                        {lblFileNo, 0, ""},
                        {lblCreation, 12, " between"},
                        {lblClosed, 13, " between"},
                        {lblArchive, 14, " between"},
                        {lblEvent1, 21, " between"},
                        {lblEvent2, 22, " between"},
                        {lblRetain, 24, " between"},
                        {lblDisposal, 19, " Code Range"},
                        {lblSeries, 25, " Code Range"},
                        {lblDept, 18, ""},
                        {lblFileType, 17, ""},
                        {lblDisposition, 16, ""},
                    });
        SetOptionCaptions();
        modList::FillSeriesList(SeriesComboFrom);
        modList::FillSeriesList(SeriesComboTo);
        modList::FillRetentionList(DisposalComboFrom);
        modList::FillRetentionList(DisposalComboTo);
        modList::FillFileTypeList(FTypeCombo);
        modList::FillDepartmentList(DeptCombo);
        modList::FillCodeList(cboVitalRecordType, "V", 10);
        modList::FillCodeList(cboDisposition, "D", 10);
    });
}

void FileSelect::Form_Unload(int& cancel) {
    CriteriaDialog::Form_Unload(cancel);
    Guard("Form_Unload", [] {
        if (ui::The<Archiving>().IsLoaded()) Archive::EnableArchivingWindow();
    });
}

// ---- OK ------------------------------------------------------------------------------------------

bool FileSelect::ValidateFileType() {
    return ValidateCodeOfType(FTypeCombo, "F", "Invalid File Type");
}

bool FileSelect::ValidateDepartment() {
    return Selection::ValidateDepartment(DeptCombo);
}

bool FileSelect::CheckCriteria() {
    if (!CheckDisposalRange()) return false;
    if (!ValidateCodeRange(SeriesComboFrom, SeriesComboTo, "Series code range out of order")) return false;
    if (!ValidateDateRanges(c_.dates, dates_)) return false;
    if (!ValidateFileType() || !ValidateDepartment()) return false;

    disposal_ = {ComboCode(DisposalComboFrom, 15), ComboCode(DisposalComboTo, 15)};
    series_ = {ComboCode(SeriesComboFrom, 15), ComboCode(SeriesComboTo, 15)};
    dept_ = {ComboCode(DeptCombo, 15)};
    fileType_ = {ComboCode(FTypeCombo, 15)};
    vital_ = {ComboCode(cboVitalRecordType, 10)};
    disposition_ = cboDisposition.Text().substr(0, 3);
    return true;
}

void FileSelect::SetStartKey(const std::string& from) {
    Vb_io::SetField(Fld::FILE_FileNo, from);
    Vb_io::SetField(Fld::FILE_PartNo, "    ");
}

bool FileSelect::Matches() {
    const std::string retention = RetentionTested(disposal_) || dates_[kCutOff].Given()
                                      ? Upper(Fld::FILE_RetentionCode)
                                      : std::string();
    if (!DatesPass(
            {
                {kCreation, Fld::FILE_DateCreated},
                {kClosed, Fld::FILE_DateClosed},
                {kArchive, Fld::FILE_ArchDesDate},
                {kEvent1, Fld::FILE_EventDate1},
                {kEvent2, Fld::FILE_EventDate2},
                {kActive, Fld::FILE_ActiveUntil},
                {kLastReview, Fld::FILE_LastReviewDate},
            },
            kNextReview, Fld::FILE_LastReviewDate, Fld::FILE_VitalRecordType))
        return false;
    if (!RetentionPasses(retention, disposal_)) return false;
    if (frozenOnly_ && GetText(Fld::FILE_Disposition) != "007") return false;
    if (!series_.FieldPasses(Fld::FILE_SeriesCode)) return false;
    if (!dept_.FieldPasses(Fld::FILE_DeptCode)) return false;
    if (!fileType_.FieldPasses(Fld::FILE_FileType)) return false;
    if (!vital_.FieldPasses(Fld::FILE_VitalRecordType)) return false;
    // A file without a retention code or a creation date is not tested; a code without a cut-off
    // rule gives no date and fails.
    if (dates_[kCutOff].Given() && Filled(retention)) {
        if (const auto created = GetDate(Fld::FILE_DateCreated)) {
            const auto cutoff = lookups_.Cutoff(retention, *created);
            if (!cutoff || !dates_[kCutOff].Passes(cutoff)) return false;
        }
    }
    if (!General::IsBlank(disposition_) && !General::SameText(GetText(Fld::FILE_Disposition), disposition_))
        return false;
    return !security_.FileIsDenied();
}

int16_t FileSelect::WriteMatch(ScanLines& lines) {
    const std::string fileNo = GetText(Fld::FILE_FileNo);
    const std::string partNo = GetText(Fld::FILE_PartNo);
    const std::string disposition = GetText(Fld::FILE_Disposition);
    const std::string location = GetText(Fld::FILE_LocationCode);
    std::string box;
    General::GetFilePartBoxNo(fileNo, partNo, box, modMain::DatabaseName);
    const std::string number = CutOrPad(fileNo, 20);
    const std::string part = CutOrPad(partNo, 4);
    // Append writes the line AddOrReplaceFileLine writes: disposition in 3, location in 4.
    lines.Put(number + '\t' + part,
              lines.Appending()
                  ? Archive::FileLine(number, part, CutOrPad(disposition, 3), CutOrPad(location, 4), box)
                  : Archive::FileLine(number, part, disposition, location, box));
    return Uplist::Shared() ? Uplist::AddFileToPickList(fileNo, partNo, location)
                            : Uplstis::AddFileToPickList(fileNo, partNo, location);
}
