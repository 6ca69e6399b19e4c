#include "selection/DocSelect.h"

#include "records/Vb_io.h"
#include "selection/Layout.h"
#include "session/Barcode.h"
#include "session/FormUtils.h"
#include "session/Lookups.h"
#include "session/RecordSecurity.h"
#include "session/TextUtils.h"
#include "session/conffld.h"
#include "session/modList.h"
#include "session/modMain.h"
#include "vb/text1252.h"
#include "workbench/ListLines.h"
#include "workbench/PickList.h"

namespace {

using namespace Selection;
using General::CutOrPad;
using Vb_io::GetDate;
using Vb_io::GetText;

const CriteriaDialog::Kind kDocuments{
    .sourceFile = "DSELECT",
    .entryType = PickListEntryType::Document,
    .table = Tbl::DOCS,
    .key = 2,
    .numberField = Fld::DOCS_RegNo,
    .width = 10,
    // "*ALL" starts above the blank number, so documents without a registration number stay out.
    .allFrom = '!',
    .mandatoryMessage = "First document number is mandatory",
    .orderMessage = "Document No range out of order",
    .lineKeyWidth = 10,
};

const char kNotOnFile[] = "** CODE NOT ON FILE **";

// The date pairs in the order they are checked and tested.
enum Pair { kReceived, kReplyBy, kArchive, kEvent1, kEvent2, kActive, kNextReview, kLastReview, kCutOff };

}  // namespace

DocSelect::DocSelect() : CriteriaDialog("DocSelect", kDocuments) {
    Bind({.numberFrom = &RegNumberFrom,
          .numberTo = &RegNumberTo,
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
              {&ReceivedDateFrom, &ReceivedDateTo, "Received date from", "Received date to",
               "Invalid received date range"},
              {&ReplyByDateFrom, &ReplyByDateTo, "Reply by date from", "Reply by date to",
               "Invalid reply by date range"},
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
              {&dtCutOffFrom, &dtCutOffTo, "Cut Off date from", "Cut Off date to",
               "Invalid cut off date range"},
          }});
    AOCombo.Change = [this] { Guard("AOCombo_Change", [this] { AOCombo_Change(); }); };
    AOCombo.Click = [this] { Guard("AOCombo_Click", [this] { AOCombo_Click(); }); };
    AOCombo.KeyUp = [this](int&, int) { Guard("AOCombo_KeyUp", [this] { ShowOfficerName(); }); };
    AOCombo.Scroll = [this] { Guard("AOCombo_Scroll", [this] { ShowOfficerName(); }); };
    AOCombo.LostFocus = [this] { Guard("AOCombo_LostFocus", [this] { AOCombo_LostFocus(); }); };
}

void DocSelect::Design() {
    using namespace Selection::Layout;
    SetCaption("Select Document Criteria");
    PlaceNumbers(Label7, RegNumberFrom, lblRegNoTo, RegNumberTo, 10);
    PlaceDates(Label4, "Received between", ReceivedDateFrom, Label12(0), ReceivedDateTo, 1);
    PlaceDates(Label5, "Reply Due between", ReplyByDateFrom, Label12(1), ReplyByDateTo, 2);
    PlaceDates(Label3, "Arch/Des Date between", ArchiveDateFrom, Label12(2), ArchiveDateTo, 3);
    PlaceDates(lblEvent1, "Event Date1 between", EventDate1From, Label12(3), EventDate1To, 4);
    PlaceDates(Label14, "Event date2 between", EventDate2From, Label12(4), EventDate2To, 5);
    PlaceDates(Label2, "Active Until Date between", RetainFrom, Label12(5), RetainTo, 6);
    PlaceDates(lblNextReview, "Next review date between", NRDFrom, Label12(6), NRDTo, 7);
    PlaceDates(lblLastReview, "Last review date between", LRDFrom, Label12(7), LRDTo, 8);
    PlaceDates(lblCutOff, "Cut off date between", dtCutOffFrom, Label12(8), dtCutOffTo, 9);
    PlaceCodes(Label15, "Vurazeviv Code Range", DisposalComboFrom, lblDisposalTo, DisposalComboTo, 10);
    chkNone(0).Move(kBesideLeft, RowTop(10) + 30, kBesideWidth, 255);
    chkNone(0).SetCaption("None:");
    lblScopeNotes.Move(kMargin, RowTop(11) + 45, 3720, 255);
    lblScopeNotes.SetCaption("Text to search for in Vurazeviv Scope Notes:");
    txtScopeNotes.Move(3900, RowTop(11), kFormWidth - 3900 - kMargin, kBoxHeight);
    chkFrozen.Move(kMargin, RowTop(12) + 30, 3600, 255);
    chkFrozen.SetCaption("Select Frozen Documents only.");
    PlaceCombo(Label11, "Author Type", DocumentAuthorTypecombo, 13);
    PlaceCombo(Label10, "Doc Type", DocumentTypeCombo, 14);
    PlaceCombo(Label8, "Action Officer", AOCombo, 15);
    AOCombo.SetTag("");
    AOText.Move(kToLeft, RowTop(15), kFormWidth - kToLeft - kMargin, kBoxHeight);
    AOText.SetLocked(true);
    AOText.SetTabStop(false);
    PlaceCombo(lblVital, "Vital Record Type", cboVitalRecordType, 16);
    PlaceFooter(*this, Opt, Item, OkButton, CancelButton, 17);
}

void DocSelect::Form_Load() {
    Guard("Form_Load", [this] {
        ui::FocusHelper::Instance().Register(*this);
        General::ShowBusy(*this);
        SetDateMasks();
        FitCaptions(conffld::DocumentLabels, conffld::DefaultDocumentLabels,
                    {
                        {Label7, 1, ""},
                        {Label10, 14, ""},
                        {Label11, 15, ""},
                        {Label2, 29, " between"},
                        {Label3, 27, " between"},
                        {Label4, 18, " between"},
                        {Label5, 19, " between"},
                        {Label8, 4, ""},
                        {Label15, 30, " Code Range"},
                    });
        for (int i = 0; i < Label12.Count(); ++i)
            Label12(i).SetCaption("and");
        Label14.SetCaption("Event Date2 between");
        SetOptionCaptions();
        modList::FillRetentionList(DisposalComboFrom);
        modList::FillRetentionList(DisposalComboTo);
        modList::FillAuthorTypeList(DocumentAuthorTypecombo);
        modList::FillDocumentTypeList(DocumentTypeCombo);
        modList::FillAOList(AOCombo, true);
        modList::FillCodeList(cboVitalRecordType, "V", 10);
        General::ShowReady(*this);
    });
}

// ---- The action-officer combo ---------------------------------------------------------------------

void DocSelect::AOCombo_Change() {
    General::BcAOVal(AOCombo);
}

void DocSelect::AOCombo_Click() {
    ShowOfficerName();
}

void DocSelect::AOCombo_LostFocus() {
    const std::string typed = AOCombo.Text().substr(0, 10);
    // An empty combo stays empty: a prefix search for nothing would pick the first officer.
    if (!General::IsBlank(typed) && !General::FindComboItem(AOCombo, CutOrPad(typed, 10), 0, true))
        General::FindComboItem(AOCombo, General::Trim(typed), 0, true);
    ShowOfficerName();
    General::BcAOVal(AOCombo);
}

void DocSelect::ShowOfficerName() {
    modList::ShowAOName(AOCombo, AOText);
    if (AOText.Text() == kNotOnFile) AOText.ZOrder(0);
}

// ---- OK ------------------------------------------------------------------------------------------

bool DocSelect::ValidateDocumentType() {
    return ValidateCodeOfType(DocumentTypeCombo, "G", "Invalid Document Type");
}

bool DocSelect::ValidateAuthorType() {
    return ValidateCodeOfType(DocumentAuthorTypecombo, "A", "Invalid Author Type");
}

bool DocSelect::ValidateActionOfficer() {
    return ValidateCode(
        AOCombo, Tbl::AO, [](const std::string& text) { Vb_io::SetField(Fld::AO_AONo, text); },
        "Invalid Action Officer");
}

bool DocSelect::CheckCriteria() {
    if (!CheckDisposalRange()) return false;
    if (!ValidateDateRanges(c_.dates, dates_)) return false;
    if (!ValidateDocumentType() || !ValidateAuthorType() || !ValidateActionOfficer()) return false;

    disposal_ = {ComboCode(DisposalComboFrom, 10), ComboCode(DisposalComboTo, 10)};
    authorType_ = {ComboCode(DocumentAuthorTypecombo, 10)};
    docType_ = {ComboCode(DocumentTypeCombo, 10)};
    officer_ = {ComboCode(AOCombo, 15)};
    vital_ = {ComboCode(cboVitalRecordType, 10)};
    return true;
}

void DocSelect::SetStartKey(const std::string& from) {
    Vb_io::SetField(Fld::DOCS_RegNo, from);
}

bool DocSelect::Matches() {
    if (GetText(Fld::DOCS_Attached) == "Y") return false;
    if (!DatesPass(
            {
                {kReceived, Fld::DOCS_ReceivedDate},
                {kReplyBy, Fld::DOCS_ReplyDue},
                {kArchive, Fld::DOCS_ArchDesDate},
                {kEvent1, Fld::DOCS_EventDate1},
                {kEvent2, Fld::DOCS_EventDate2},
                {kActive, Fld::DOCS_ActiveUntil},
                {kLastReview, Fld::DOCS_LastReviewDate},
            },
            kNextReview, Fld::DOCS_LastReviewDate, Fld::DOCS_VitalRecordType))
        return false;
    const std::string retention = RetentionTested(disposal_) || dates_[kCutOff].Given()
                                      ? Upper(Fld::DOCS_RetentionCode)
                                      : std::string();
    if (!RetentionPasses(retention, disposal_)) return false;
    if (frozenOnly_ && Upper(Fld::DOCS_Status) != "FROZEN") return false;
    if (!authorType_.FieldPasses(Fld::DOCS_AuthorType)) return false;
    if (!docType_.FieldPasses(Fld::DOCS_Field495)) return false;
    if (!officer_.FieldPasses(Fld::DOCS_AONo)) return false;
    if (!vital_.FieldPasses(Fld::DOCS_VitalRecordType)) return false;
    // Unlike the other dates, a cut-off date that cannot be worked out keeps the document.
    if (dates_[kCutOff].Given() && Filled(retention)) {
        if (const auto received = GetDate(Fld::DOCS_ReceivedDate)) {
            const auto cutoff = lookups_.Cutoff(retention, *received);
            if (cutoff && !dates_[kCutOff].Passes(cutoff)) return false;
        }
    }
    // A document the user may not see is passed over like one that does not match.
    return !security_.DocumentIsDenied();
}

int16_t DocSelect::WriteMatch(ScanLines& lines) {
    const std::string regNo = GetText(Fld::DOCS_RegNo);
    const std::string number = CutOrPad(regNo, 10);
    std::string box;
    General::GetDocumentBoxNo(number, box, modMain::DatabaseName);
    // Append reads the document again for its author; both carry the box.
    lines.Put(number, lines.Appending() ? Archive::StoredDocLine(number, box)
                                        : Archive::DocLine(number, box, GetText(Fld::DOCS_Author)));
    return Uplist::Shared() ? Uplist::AddDocToPickList(regNo) : Uplstis::AddDocToPickList(regNo);
}
