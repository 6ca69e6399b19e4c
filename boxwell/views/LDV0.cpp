#include "views/LDV0.h"

#include "records/Vb_io.h"
#include "session/DateUtils.h"
#include "session/DefaultNumbers.h"
#include "session/FormUtils.h"
#include "session/LocationTexts.h"
#include "session/Lookups.h"
#include "session/ModUserSec.h"
#include "session/RetentionRules.h"
#include "session/SharedState.h"
#include "session/SharedValues.h"
#include "session/TextUtils.h"
#include "session/conffld.h"
#include "session/modMain.h"
#include "sharedvalues/sharedvalues.h"
#include "views/CardSupport.h"
#include "views/RelatedForm.h"

namespace {

constexpr const char kName[] = "LDV0";

using Vb_io::GetText;

std::string RoutingWord(const std::string& routing) {
    if (routing == "I") return "Inward";
    if (routing == "O") return "Outward";
    if (routing == "M") return "Memo";
    return " ";
}

}  // namespace

LDV0::LDV0() : Form(kName) {
    Command3.Click = [this] { General::TrapErrors(kName, "Command3_Click", [this] { Unload(); }); };
    cmdRelated.Click = [] {
        General::TrapErrors(kName, "cmdRelated_Click", [] { ui::The<RelatedForm>().Show(ui::vbModal); });
    };
    cmdSupplemental.Click = [this] {
        General::TrapErrors(kName, "cmdSupplemental_Click", [this] { views::ShowMarkups(Markups); });
    };
    txtUserCode.GotFocus = [this](int i) {
        General::TrapErrors(kName, "txtUserCode_GotFocus",
                            [this, i] { views::Highlight(*this, txtUserCode(i), true); });
    };
    txtUserCode.LostFocus = [this](int i) {
        General::TrapErrors(kName, "txtUserCode_LostFocus",
                            [this, i] { views::Highlight(*this, txtUserCode(i), false); });
    };
    Command3.MouseDown = views::FormNameOnCtrlRightButton(kName, "Command3_MouseDown", kName);
    Abstract.MouseDown = views::FormNameOnCtrlRightButton(kName, "Abstract_MouseDown", kName);
    // The registration number's own name for the form, as the design has it.
    RegNo.MouseDown = views::FormNameOnCtrlRightButton(kName, "RegNo_MouseDown", "LDVO");
    views::WireDateBoxes(kName, Command3,
                         {{ActiveUntil, "ActiveUntil_GotFocus", "ActiveUntil_Validate"},
                          {Archive_D, "Archive_D_GotFocus", "Archive_D_Validate"},
                          {Doc_date, "Doc_date_GotFocus", "Doc_date_Validate"},
                          {dtLastReviewDate, "dtLastReviewDate_GotFocus", nullptr},
                          {dtNextReviewDate, "dtNextReviewDate_GotFocus", nullptr},
                          {dtPublication, "dtPublication_GotFocus", nullptr},
                          {DueDate, "DueDate_GotFocus", "DueDate_Validate"},
                          {EventDate1, "EventDate1_GotFocus", "EventDate1_Validate"},
                          {EventDate2, "EventDate2_GotFocus", "EventDate2_Validate"},
                          {Received, "Received_GotFocus", "Received_Validate"},
                          {SentDate, "SentDate_GotFocus", "SentDate_Validate"}});
}

void LDV0::ShowFor(bool attached) {
    attached_ = attached;
    Show(ui::vbModal);
}

// ---- Design ------------------------------------------------------------------------------------

void LDV0::Design() {
    SetCaption("Attached document detail");
    SetBorderStyle(ui::vbFixedDialog);
    SetClientSize(10155, 6900);
    SSTab1.Move(0, 0, 8760, 6450);
    SSTab1.SetTabCaption(0, "Registration");
    SSTab1.SetTabCaption(1, "Records Management");

    // Two columns, as the file card has them: the caption, then its field beside it. The design
    // tops are replaced by the layout.
    enum Column { kWide, kLeft, kRight };
    struct Pair {
        int page;
        Column column;
        ui::Label& caption;
        ui::Control& field;
        double fieldWidth, fieldHeight, top;
        const char* text;
    };
    const Pair pairs[] = {
        {0, kWide, Label9, NowAt, 7140, 285, 250, "Now at"},
        {0, kLeft, Label1, RegNo, 1440, 285, 585, "Reg No"},
        {0, kRight, Label7, Snd_Ref, 2280, 285, 585, "Senders ref"},
        {0, kLeft, Label5, file_no, 2280, 285, 920, "File Folder No"},
        {0, kRight, Label14, major_flag, 285, 285, 920, "Major"},
        {0, kLeft, Label23, Box_No, 2280, 285, 1255, "User Box No"},
        {0, kRight, Label8, Doc_date, 1140, 285, 1255, "Dated"},
        {0, kLeft, Label24, security, 3300, 285, 1590, "Security Code"},
        {0, kRight, Label10, Received, 1140, 285, 1590, "Received"},
        {0, kLeft, Label22, disposal, 3300, 285, 1925, "Disposal"},
        {0, kRight, Label15, DueDate, 1140, 285, 1925, "Reply Due"},
        {0, kLeft, Label2, Doc_type, 3300, 285, 2260, "Doc Type"},
        {0, kRight, Label17, SentDate, 1140, 285, 2260, "Reply Sent"},
        {0, kLeft, Label4, Author_tp, 1440, 285, 2595, "Author Type"},
        {0, kRight, Label18, EventDate1, 1140, 285, 2595, "Event Date1"},
        {0, kLeft, Label16, Locnote, 3300, 285, 2930, "Location/Note"},
        {0, kRight, Label19, EventDate2, 1140, 285, 2930, "Event Date2"},
        {0, kLeft, Label12, Del_ao, 3300, 285, 3265, "Delegator"},
        {0, kRight, Label20, ActiveUntil, 1140, 285, 3265, "Active Until Date"},
        {0, kLeft, Label13, AO, 3300, 285, 3600, "Action Officer"},
        {0, kRight, Label21, Archive_D, 1140, 285, 3600, "Arch/Des Date"},
        {0, kLeft, Label26, status, 1440, 285, 3935, "On File"},
        {0, kRight, routlab, Routing, 1440, 285, 3935, "Routing"},
        {0, kLeft, Label6, Author, 3300, 285, 4270, "Author"},
        {0, kRight, Label3, barcode, 2280, 285, 4270, "Barcode No"},
        {0, kWide, Label11(0), Abstract, 7140, 1275, 4605, "Abstract"},
        {1, kLeft, Label25, txtVitalRecordType, 2700, 285, 250, "Vital Record Type"},
        {1, kRight, Label35, dtLastReviewDate, 1140, 285, 250, "Last Review Date"},
        {1, kLeft, Label27, txtRCid, 2700, 285, 585, "Record Category ID"},
        {1, kRight, Label36, dtNextReviewDate, 1140, 285, 585, "Next Review Date"},
        {1, kLeft, Label28, txtRCName, 2700, 285, 920, "Record Category"},
        {1, kRight, Label37, dtPublication, 1140, 285, 920, "Publication Date"},
        {1, kLeft, Label29, txtMediaType, 2700, 285, 1255, "Media Type"},
        {1, kRight, Label39, cmdRelated, 375, 285, 1255, "Related Documents"},
        {1, kLeft, Label30, txtFormat, 2700, 285, 1590, "Format"},
        {1, kRight, Label38, cmdSupplemental, 375, 285, 1590, "Supplemental Markup"},
        {1, kLeft, Label31, txtOrigOrg, 2700, 285, 1925, "Originating Org."},
        {1, kLeft, Label32, txtUserCode(0), 2700, 285, 2260, "User code 1:"},
        {1, kLeft, Label33, txtUserCode(1), 2700, 285, 2595, "User code 2:"},
        {1, kLeft, Label34, txtUserCode(2), 2700, 285, 2930, "User code 3:"},
    };
    for (const Pair& p : pairs) {
        // Page 0: captions at 45 and 4830, fields at 1350 and 6210; page 1 has wider captions
        // (room for "Supplemental Markup").
        const bool first = p.page == 0;
        const double captionLeft = p.column == kRight ? (first ? 4830 : 4950) : 45;
        const double captionWidth =
            first ? (p.column == kRight ? 1335 : 1275) : (p.column == kRight ? 1800 : 1995);
        const double fieldLeft = p.column == kRight ? (first ? 6210 : 6810) : (first ? 1350 : 2100);
        p.caption.SetContainer(SSTab1.Tab(p.page));
        p.caption.Move(captionLeft, p.top, captionWidth, 195);
        p.caption.SetCaption(p.text);
        p.field.SetContainer(SSTab1.Tab(p.page));
        p.field.Move(fieldLeft, p.top, p.fieldWidth, p.fieldHeight);
    }
    for (int k = 1; k < 5; ++k) {
        Label11(k).SetContainer(SSTab1.Tab(0));
        Label11(k).Move(45, 4605 + 205 * k, 1275, 195);
    }
    Abstract.SetVerticalScrollBar(true);
    cmdRelated.SetCaption("...");
    cmdSupplemental.SetCaption("...");
    Command3.Move(8880, 45, 1155, 285);
    Command3.SetCaption("&Cancel");
    Command3.SetCancel(true);
}

// ---- Load ----------------------------------------------------------------------------------------

void LDV0::Form_Load() {
    ui::FocusHelper::Instance().Register(*this);
    for (ui::MaskEdBox* d : {&Archive_D, &Doc_date, &Received, &DueDate, &SentDate, &EventDate1, &EventDate2,
                             &ActiveUntil, &dtLastReviewDate, &dtNextReviewDate, &dtPublication})
        General::SetDateMask(*d);

    const auto& d = conffld::DocumentLabels;
    struct Caption {
        ui::Label& label;
        const std::vector<std::string>& labels;
        std::size_t entry;
    };
    const Caption captions[] = {
        {Label1, d, 1},
        {Label7, d, 3},
        {Label5, conffld::FileLabels, 0},
        {Label14, d, 12},
        {Label23, conffld::BoxLabels, 0},
        {Label8, d, 17},
        {Label24, d, 50},
        {Label10, d, 18},
        {Label22, d, 30},
        {Label15, d, 19},
        {Label2, d, 14},
        {Label17, d, 20},
        {Label4, d, 15},
        {Label18, d, 25},
        {Label16, d, 6},
        {Label19, d, 26},
        {Label12, d, 2},
        {Label20, d, 29},
        {Label13, d, 4},
        {Label21, d, 27},
        {Label26, d, 31},
        {Label6, d, 5},
        {Label3, d, 28},
        {Label11(0), d, 7},
        {Label11(1), d, 8},
        {Label11(2), d, 9},
        {Label11(3), d, 10},
        {Label11(4), d, 11},
        {Label25, d, 42},
        {Label35, d, 47},
        {Label27, d, 44},
        {Label36, d, 48},
        {Label28, d, 45},
        {Label37, d, 38},
        {Label29, d, 36},
        {Label39, d, 46},
        {Label30, d, 37},
        {Label38, d, 35},
        {Label31, d, 41},
        {Label32, d, 32},
        {Label33, d, 33},
        {Label34, d, 34},
    };
    for (const Caption& c : captions)
        General::FitCaption(c.labels.at(c.entry), c.label, *this);

    for (ui::Control* c : Controls())
        if (c->Kind() == ui::ControlKind::TextBox) static_cast<ui::TextBox*>(c)->SetLocked(true);
    General::SetFormControlsState(*this, true);
    SSTab1.SetEnabled(true);
    SSTab1.SetCurrentTab(0);

    FillFields();
    LoadRelatedDocs(std::to_string(DocInternalNo));
    LoadMarkups();

    if (attached_) {
        file_no.SetText(GetText(Fld::DOCS_FileNo));
        SetCaption("Attached document detail");
    } else {
        file_no.SetText(GetText(Fld::DOCS_OtherFileNo));
        SetCaption("Loose document detail");
    }

    status.SetText(GetText(Fld::DOCS_Status));
    EventDate1.SetText(views::DateText(Fld::DOCS_EventDate1));
    EventDate2.SetText(views::DateText(Fld::DOCS_EventDate2));
    ActiveUntil.SetText(views::DateText(Fld::DOCS_ActiveUntil));
    Archive_D.SetText(views::DateText(Fld::DOCS_ArchDesDate));
    major_flag.SetValue(GetText(Fld::DOCS_MajorFlag) == "Y" ? ui::vbChecked : ui::vbUnchecked);

    const std::string retention = GetText(Fld::DOCS_RetentionCode);
    disposal.SetText(General::IsEmptyOrNul(retention) ? retention
                                                      : views::CodeWithDescription("S", retention));
    const std::string officer = GetText(Fld::DOCS_AONo);
    AO.SetText(General::SameText(officer, " ") ? officer : views::OfficerWithName(officer));
    const std::string delegator = GetText(Fld::DOCS_Delegator);
    Del_ao.SetText(General::SameText(delegator, " ") ? delegator : views::OfficerWithName(delegator));
    const std::string type = GetText(Fld::DOCS_Field495);
    Doc_type.SetText(General::SameText(type, " ") ? type : views::CodeWithDescription("G", type));

    std::string location;
    modMain::GetDocLocationText(std::to_string(DocInternalNo), location, modMain::DatabaseName);
    NowAt.SetText(location);
    LayoutFields();
}

void LDV0::FillFields() {
    DocInternalNo = Vb_io::GetNumber(Fld::DOCS_InternalNo);
    Abstract.SetText(GetText(Fld::DOCS_Abstract));
    security.SetText(ModUserSec::GetSecurityName(Vb_io::GetNumber(Fld::DOCS_SecurityLevel)));
    Author.SetText(GetText(Fld::DOCS_Author));
    Author_tp.SetText(GetText(Fld::DOCS_AuthorType));
    barcode.SetText(GetText(Fld::DOCS_BarcodeNo));
    Locnote.SetText(GetText(Fld::DOCS_LocationNote));
    RegNo.SetText(GetText(Fld::DOCS_RegNo));
    std::string boxNo;
    General::GetDocumentBoxNo(RegNo.Text(), boxNo, modMain::DatabaseName);
    Box_No.SetText(boxNo);
    if (!General::IsBlank(RegNo.Text())) {
        sharedvalues::ipc_write(SharedKey::DefaultRegNo,
                                General::CutOrPad(RegNo.Text(), SharedWidth::DefaultRegNo),
                                SharedWidth::DefaultRegNo);
    }
    Routing.SetText(RoutingWord(GetText(Fld::DOCS_Routing)));
    DueDate.SetText(views::DateText(Fld::DOCS_ReplyDue));
    SentDate.SetText(views::DateText(Fld::DOCS_ReplySent));
    Snd_Ref.SetText(GetText(Fld::DOCS_SendersRef));
    Doc_date.SetText(views::DateText(Fld::DOCS_Dated));
    Received.SetText(views::DateText(Fld::DOCS_ReceivedDate));

    const std::string category = GetText(Fld::DOCS_RecordCategory);
    txtRCName.SetText(category);
    txtRCid.SetText(modDoD::GetKwthText(category));
    const std::string vital = GetText(Fld::DOCS_VitalRecordType);
    txtVitalRecordType.SetText(vital);
    const Vb_io::FieldValue last = Vb_io::GetField(Fld::DOCS_LastReviewDate);
    if (General::IsBlank(last.ToText())) {
        dtLastReviewDate.SetText(General::DateToMaskText(" "));
        dtNextReviewDate.SetText(General::DateToMaskText(" "));
    } else {
        dtLastReviewDate.SetText(General::DateToMaskText(last));
        dtNextReviewDate.SetText(
            General::DateToMaskText(modDoD::NextReviewDate(last, modDoD::GetReviewPeriod(vital))));
    }
    dtPublication.SetText(views::DateText(Fld::DOCS_PublicationDate));
    txtMediaType.SetText(GetText(Fld::DOCS_MediaType));
    txtFormat.SetText(GetText(Fld::DOCS_Format));
    txtOrigOrg.SetText(GetText(Fld::DOCS_OriginatingOrg));
    txtUserCode(0).SetText(GetText(Fld::DOCS_UserCode1));
    txtUserCode(1).SetText(GetText(Fld::DOCS_UserCode2));
    txtUserCode(2).SetText(GetText(Fld::DOCS_UserCode3));
}

// The related documents are kept in EXT (kind "R") under the document's internal number. EXT is
// opened for this showing and closed again when the card unloads.
void LDV0::LoadRelatedDocs(const std::string& internalNo) {
    modMain::RelatedDocNos.assign(10, "");
    if (!extOpened_) {
        Vb_io::vb_io_open(Tbl::EXT, "");
        extOpened_ = Vb_io::IoStatus == Vb_io::Ok;
    }
    Vb_io::SetField(Fld::EXT_InternalNo, internalNo);
    Vb_io::SetField(Fld::EXT_Kind, "R");
    Vb_io::vb_io_read(Tbl::EXT, 0, 0);
    if (Vb_io::IoStatus != Vb_io::Ok) return;
    modMain::RelatedDocNos =
        views::Texts({Fld::EXT_Value1, Fld::EXT_Value2, Fld::EXT_Value3, Fld::EXT_Value4, Fld::EXT_Value5,
                      Fld::EXT_Value6, Fld::EXT_Value7, Fld::EXT_Value8, Fld::EXT_Value9, Fld::EXT_Value10});
}

void LDV0::LoadMarkups() {
    Markups = views::Texts({Fld::DOCS_SupplementalMarkup1, Fld::DOCS_SupplementalMarkup2,
                            Fld::DOCS_SupplementalMarkup3, Fld::DOCS_SupplementalMarkup4,
                            Fld::DOCS_SupplementalMarkup5, Fld::DOCS_SupplementalMarkup6,
                            Fld::DOCS_SupplementalMarkup7, Fld::DOCS_SupplementalMarkup8,
                            Fld::DOCS_SupplementalMarkup9, Fld::DOCS_SupplementalMarkup10});
}

// ---- Layout --------------------------------------------------------------------------------------

CascadeFlag LDV0::DocumentFlag(int entry) const {
    return conffld::DocumentLabelFlags.at(static_cast<std::size_t>(entry));
}

void LDV0::SetPage1Row(int row, ui::Control& caption, ui::Control& field, CascadeFlag hidden) {
    Page1Rows.at(static_cast<std::size_t>(row)) = {&caption, &field, std::move(hidden)};
}

void LDV0::SetPage2Row(int row, ui::Control& caption, ui::Control& field, CascadeFlag hidden) {
    Page2Rows.at(static_cast<std::size_t>(row)) = {&caption, &field, std::move(hidden)};
}

void LDV0::BuildPage1Rows() {
    Page1Rows.assign(26, {});
    SetPage1Row(0, Label9, NowAt, false);
    SetPage1Row(1, Label1, RegNo, false);
    SetPage1Row(2, Label7, Snd_Ref, DocumentFlag(1));
    SetPage1Row(3, Label5, file_no, false);
    SetPage1Row(4, Label14, major_flag, DocumentFlag(4));
    SetPage1Row(5, Label23, Box_No, false);
    SetPage1Row(6, Label8, Doc_date, false);
    SetPage1Row(7, Label24, security, false);
    SetPage1Row(8, Label10, Received, false);
    SetPage1Row(9, Label22, disposal, false);
    SetPage1Row(10, Label15, DueDate, false);
    SetPage1Row(11, Label2, Doc_type, DocumentFlag(6));
    SetPage1Row(12, Label17, SentDate, false);
    SetPage1Row(13, Label4, Author_tp, DocumentFlag(7));
    SetPage1Row(14, Label18, EventDate1, DocumentFlag(13));
    SetPage1Row(15, Label16, Locnote, DocumentFlag(3));
    SetPage1Row(16, Label19, EventDate2, DocumentFlag(14));
    SetPage1Row(17, Label12, Del_ao, DocumentFlag(0));
    SetPage1Row(18, Label20, ActiveUntil, DocumentFlag(16));
    SetPage1Row(19, Label13, AO, DocumentFlag(2));
    SetPage1Row(20, Label21, Archive_D, false);
    SetPage1Row(21, Label26, status, false);
    SetPage1Row(22, routlab, Routing, false);
    SetPage1Row(23, Label6, Author, false);
    SetPage1Row(24, Label3, barcode, DocumentFlag(15));
    SetPage1Row(25, Label11(0), Abstract, false);
}

void LDV0::BuildPage2Rows() {
    Page2Rows.assign(14, {});
    SetPage2Row(0, Label25, txtVitalRecordType, DocumentFlag(26));
    SetPage2Row(1, Label35, dtLastReviewDate, DocumentFlag(29));
    SetPage2Row(2, Label27, txtRCid, DocumentFlag(27));
    SetPage2Row(3, Label36, dtNextReviewDate, DocumentFlag(30));
    SetPage2Row(4, Label28, txtRCName, DocumentFlag(27));
    SetPage2Row(5, Label37, dtPublication, DocumentFlag(24));
    SetPage2Row(6, Label29, txtMediaType, DocumentFlag(22));
    SetPage2Row(7, Label39, cmdRelated, DocumentFlag(28));
    SetPage2Row(8, Label30, txtFormat, DocumentFlag(23));
    SetPage2Row(9, Label38, cmdSupplemental, DocumentFlag(21));
    SetPage2Row(10, Label31, txtOrigOrg, DocumentFlag(25));
    SetPage2Row(11, Label32, txtUserCode(0), DocumentFlag(18));
    SetPage2Row(12, Label33, txtUserCode(1), DocumentFlag(19));
    SetPage2Row(13, Label34, txtUserCode(2), DocumentFlag(20));
}

void LDV0::LayoutFields() {
    if (!Cascader) Cascader.emplace();
    Cascader->setForm(*this);
    Cascader->setTopBoundary(250);
    BuildPage1Rows();
    Cascader->setFieldsAndCaptions(Page1Rows);
    Cascader->hideAllFieldsAndCaptions();
    Cascader->placeFieldsAndCaptions();
    SetHeight(Cascader->getBottomBoundary());
    for (int k = 1; k <= 4; ++k)
        Label11(k).SetTop(Label11(k - 1).Top() + Label11(0).Height() + 10);

    BuildPage2Rows();
    if (views::EveryFlagIsY(Page2Rows)) {
        SSTab1.SetCurrentTab(0);
        SSTab1.SetTabVisible(1, false);
    } else {
        // Limited by the height the first tab left.
        Cascader->setFieldsAndCaptions(Page2Rows);
        Cascader->hideAllFieldsAndCaptions();
        Cascader->placeFieldsAndCaptions();
    }
    if (Cascader->getBottomBoundary() > Height()) SetHeight(Cascader->getBottomBoundary());
    SetHeight(Height() + 900);
    SSTab1.SetHeight(Height() - 430);
}

// ---- After the load ------------------------------------------------------------------------------

void LDV0::PublishShownRegNo() {
    General::PublishDefaultRegNo(RegNo.Text());
}

void LDV0::Form_GotFocus() {
    General::TrapErrors(kName, "Form_GotFocus", [this] { PublishShownRegNo(); });
}

void LDV0::Form_MouseDown(int button, int shift, float, float) {
    General::TrapErrors(kName, "Form_MouseDown",
                        [&] { views::ShowFormNameOnCtrlRightButton(kName, button, shift); });
}

void LDV0::Form_Unload(int&) {
    General::TrapErrors(kName, "Form_Unload", [this] {
        Page1Rows.assign(1, {});
        Page2Rows.assign(1, {});
        Cascader.reset();
        if (extOpened_) {
            extOpened_ = false;
            Vb_io::vb_io_close(Tbl::EXT);
        }
        ui::FocusHelper::Instance().Unregister(*this);
    });
}
