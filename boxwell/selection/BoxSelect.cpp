#include "selection/BoxSelect.h"

#include "records/Vb_io.h"
#include "selection/Layout.h"
#include "session/FormUtils.h"
#include "session/RecordSecurity.h"
#include "session/SharedState.h"
#include "session/TextUtils.h"
#include "session/conffld.h"
#include "session/modList.h"
#include "vb/text1252.h"
#include "workbench/ListLines.h"
#include "workbench/OtherContent.h"
#include "workbench/PickList.h"

namespace {

using namespace Selection;
using General::CutOrPad;
using Vb_io::GetDate;
using Vb_io::GetText;

const CriteriaDialog::Kind kBoxes{
    .sourceFile = "BSELECT",
    .entryType = PickListEntryType::Box,
    .table = Tbl::BOX,
    .key = 0,
    .numberField = Fld::BOX_BoxNo,
    .width = 20,
    .allFrom = ' ',
    .mandatoryMessage = "First box number is mandatory",
    .orderMessage = "Box No range out of order",
    .lineKeyWidth = 20,
};

// The date pairs in the order they are checked and tested.
enum Pair { kCreation, kContents, kArchive, kEvent1, kEvent2, kActive, kNextReview, kLastReview };

}  // namespace

BoxSelect::BoxSelect() : CriteriaDialog("BoxSelect", kBoxes) {
    Bind({.numberFrom = &BoxNumberFrom,
          .numberTo = &BoxNumberTo,
          .disposalFrom = &DisposalComboFrom,
          .disposalTo = &DisposalComboTo,
          .none = &chkNone(0),
          .frozen = &chkFrozen,
          .scopeNotes = &txtScopeNotes,
          .options = &Opt,
          .item = &Item,
          .ok = &OkButton,
          .cancel = &CancelButton,
          .dates = {
              {&CreationDateFrom, &CreationDateTo, "Creation date from", "Creation date to",
               "Invalid creation date range"},
              {&ContentDateFrom, &ContentDateTo, "Content To date from", "Content To date to",
               "Invalid content date range"},
              {&ArchiveDateFrom, &ArchiveDateTo, "Archive date from", "Archive date to",
               "Invalid archive date range"},
              {&EventDate1From, &EventDate1To, "Event date1 from", "Event date1 to",
               "Invalid event date1 range"},
              {&EventDate2From, &EventDate2To, "Event date2 from", "Event date2 to",
               "Invalid event date2 range"},
              {&RetainFrom, &RetainTo, "Active until date from", "Active until date to",
               "Invalid active until date range"},
              {&NRDFrom, &NRDTo, "Next Review date from", "Next Review date to",
               "Invalid next review date range"},
              {&LRDFrom, &LRDTo, "Last Review date from", "Last Review date to",
               "Invalid last review date range"},
          }});
}

void BoxSelect::Design() {
    using namespace Selection::Layout;
    SetCaption("Select Box Criteria");
    PlaceNumbers(lblBoxNo, BoxNumberFrom, lblBoxNoTo, BoxNumberTo, 20);
    PlaceDates(lblCreation, "Creation date between", CreationDateFrom, lblAnd(0), CreationDateTo, 1);
    PlaceDates(lblContent, "Contents To date between", ContentDateFrom, lblAnd(1), ContentDateTo, 2);
    PlaceDates(lblRetain, "Retain Active until between", RetainFrom, lblAnd(2), RetainTo, 3);
    PlaceDates(lblArchive, "Archive date between", ArchiveDateFrom, lblAnd(3), ArchiveDateTo, 4);
    PlaceDates(lblEvent1, "Event date1 between", EventDate1From, lblAnd(4), EventDate1To, 5);
    PlaceDates(lblEvent2, "Event date2 between", EventDate2From, lblAnd(5), EventDate2To, 6);
    PlaceDates(lblNextReview, "Next review date between", NRDFrom, lblAnd(6), NRDTo, 7);
    PlaceDates(lblLastReview, "Last review date between", LRDFrom, lblAnd(7), LRDTo, 8);
    chkFrozen.Move(kMargin, RowTop(9) + 30, 3600, 255);
    chkFrozen.SetCaption("Select Frozen Boxes only.");
    lblScopeNotes.Move(kMargin, RowTop(10) + 45, 3720, 255);
    lblScopeNotes.SetCaption("Text to search for in Vurazeviv Scope Notes:");
    txtScopeNotes.Move(3900, RowTop(10), kFormWidth - 3900 - kMargin, kBoxHeight);
    PlaceCodes(lblDisposal, "Disposal Code range", DisposalComboFrom, lblDisposalTo, DisposalComboTo, 11);
    chkNone(0).Move(kBesideLeft, RowTop(11) + 30, kBesideWidth, 255);
    chkNone(0).SetCaption("None:");
    PlaceCodes(lblSeries, "Series Code range", SeriesComboFrom, lblSeriesTo, SeriesComboTo, 12);
    PlaceCombo(lblBoxType, "Box type", BTypeCombo, 13);
    PlaceCombo(lblDept, "Department", DeptCombo, 14);
    PlaceCombo(lblVital, "Vital Record Type", cboVitalRecordType, 15);
    PlaceFooter(*this, Opt, Item, OkButton, CancelButton, 16);
}

void BoxSelect::Form_Load() {
    Guard("Form_Load", [this] {
        ui::FocusHelper::Instance().Register(*this);
        SetDateMasks();
        FitCaptions(conffld::BoxLabels, conffld::DefaultBoxLabels,
                    {
                        {lblBoxNo, 0, ""},
                        {lblCreation, 1, " between"},
                        {lblContent, 13, " between"},
                        {lblRetain, 8, " between"},
                        {lblArchive, 11, " between"},
                        {lblEvent1, 9, " between"},
                        {lblEvent2, 10, " between"},
                        {lblDisposal, 6, " Code Range"},
                        {lblSeries, 14, " Range"},
                        {lblBoxType, 4, ""},
                        {lblDept, 5, ""},
                    });
        SetOptionCaptions();
        modList::FillRetentionList(DisposalComboFrom);
        modList::FillRetentionList(DisposalComboTo);
        modList::FillSeriesList(SeriesComboFrom);
        modList::FillSeriesList(SeriesComboTo);
        modList::FillBoxTypeList(BTypeCombo);
        modList::FillDepartmentList(DeptCombo);
        modList::FillCodeList(cboVitalRecordType, "V", 10);
    });
}

// ---- OK ------------------------------------------------------------------------------------------

bool BoxSelect::ValidateBoxType() {
    return ValidateCode(
        BTypeCombo, Tbl::BOXT, [](const std::string& text) { Vb_io::SetField(Fld::BOXT_BoxTypeCode, text); },
        "Invalid Box Type");
}

bool BoxSelect::ValidateDepartment() {
    return Selection::ValidateDepartment(DeptCombo);
}

bool BoxSelect::CheckCriteria() {
    if (!CheckDisposalRange()) return false;
    if (!ValidateCodeRange(SeriesComboFrom, SeriesComboTo, "Series code range out of order")) return false;
    if (!ValidateDateRanges(c_.dates, dates_)) return false;
    if (!ValidateBoxType() || !ValidateDepartment()) return false;

    disposal_ = {ComboCode(DisposalComboFrom, 15), ComboCode(DisposalComboTo, 15)};
    series_ = {ComboCode(SeriesComboFrom, 15), ComboCode(SeriesComboTo, 15)};
    boxType_ = {ComboCode(BTypeCombo, 15)};
    dept_ = {ComboCode(DeptCombo, 15)};
    vital_ = {ComboCode(cboVitalRecordType, 10)};
    return true;
}

void BoxSelect::SetStartKey(const std::string& from) {
    Vb_io::SetField(Fld::BOX_BoxNo, from);
}

bool BoxSelect::Matches() {
    if (!DatesPass(
            {
                {kCreation, Fld::BOX_DateCreated},
                {kContents, Fld::BOX_ContentsTo},
                {kArchive, Fld::BOX_ArchDesDate},
                {kEvent1, Fld::BOX_EventDate1},
                {kEvent2, Fld::BOX_EventDate2},
                {kActive, Fld::BOX_ActiveUntil},
                {kLastReview, Fld::BOX_LastReviewDate},
            },
            kNextReview, Fld::BOX_LastReviewDate, Fld::BOX_VitalRecordType))
        return false;
    if (RetentionTested(disposal_) && !RetentionPasses(Upper(Fld::BOX_RetentionCode), disposal_))
        return false;
    // The status word as stored: only "FROZEN" in capitals counts.
    if (frozenOnly_ && GetText(Fld::BOX_Status) != "FROZEN") return false;
    if (!series_.FieldPasses(Fld::BOX_SeriesCode)) return false;
    if (!dept_.FieldPasses(Fld::BOX_DeptCode)) return false;
    if (!boxType_.FieldPasses(Fld::BOX_BoxType)) return false;
    if (!vital_.FieldPasses(Fld::BOX_VitalRecordType)) return false;
    return !security_.BoxIsDenied();
}

int16_t BoxSelect::WriteMatch(ScanLines& lines) {
    const std::string boxNo = GetText(Fld::BOX_BoxNo);
    const std::string number = CutOrPad(boxNo, 20);
    std::string line;
    if (modMain::ObjectKind == ObjectKinds::OtherContent) {
        std::string text;
        Archive::GetOtherContent(number, text, true);
        General::CrLfToBlanks(text);
        line = Archive::ContentLine(number, text);
    } else if (lines.Appending()) {
        line = Archive::StoredBoxLine(number);
    } else {
        std::string description = GetText(Fld::BOX_Description);
        General::CrLfToBlanks(description);
        line = Archive::BoxLine(number, GetText(Fld::BOX_Status), description);
    }
    lines.Put(number, line);
    return Uplist::Shared() ? Uplist::AddBoxToPickList(boxNo) : Uplstis::AddBoxToPickList(boxNo);
}
