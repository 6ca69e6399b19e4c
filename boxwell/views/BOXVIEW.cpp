#include "views/BOXVIEW.h"

#include <exception>
#include <optional>

#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "session/Barcode.h"
#include "session/DateUtils.h"
#include "session/DefaultNumbers.h"
#include "session/FormUtils.h"
#include "session/Lookups.h"
#include "session/ModUserSec.h"
#include "session/SharedState.h"
#include "session/StoreFailure.h"
#include "session/TextUtils.h"
#include "session/conffld.h"
#include "views/CardSupport.h"

namespace {

constexpr const char kName[] = "BOXVIEW";
// The longest box description BOX holds.
constexpr int kDescriptionLength = 200;

using Vb_io::GetText;

// One step of the load: an error is reported as the load's and the next step runs. A read that
// the store failed stops the load instead: the card is not shown with what it could not read, and
// the details action says what that was.
template <class Step>
void LoadStep(Step&& step) {
    std::exception_ptr failed;
    General::TrapErrors(kName, "FORMLOAD", [&] {
        try {
            step();
        } catch (const General::StoreFailure&) {
            failed = std::current_exception();
        }
    });
    if (failed) std::rethrow_exception(failed);
}

}  // namespace

BOXVIEW::BOXVIEW() : Form(kName) {
    Cancel.Click = [this] { General::TrapErrors(kName, "Cancel_Click", [this] { Unload(); }); };
    barcode.Change = [this] {
        General::TrapErrors(kName, "barcode_Change", [this] { modIndex::StripScanSuffix(barcode); });
    };
    BoxDescr.KeyDown = [this](int&, int) {
        General::TrapErrors(kName, "BoxDescr_KeyDown",
                            [this] { General::BeepAtMaxLength(BoxDescr, kDescriptionLength); });
    };
    barcode.MouseDown = views::FormNameOnCtrlRightButton(kName, "barcode_MouseDown", kName);
    Cancel.MouseDown = views::FormNameOnCtrlRightButton(kName, "Cancel_MouseDown", kName);
    views::WireDateBoxes(kName, Cancel,
                         {{Created_D, "Created_D_GotFocus", "Created_D_Validate"},
                          {User_D1, "User_D1_GotFocus", "User_D1_Validate"},
                          {User_D2, "User_D2_GotFocus", "User_D2_Validate"},
                          {From_D, "From_D_GotFocus", "From_D_Validate"},
                          {To_D, "To_D_GotFocus", "To_D_Validate"},
                          {Active_Until, "Active_Until_GotFocus", "Active_Until_Validate"},
                          {Archive_D, "Archive_D_GotFocus", "Archive_D_Validate"}});
}

// ---- Design ------------------------------------------------------------------------------------

void BOXVIEW::Design() {
    SetCaption("Box Details");
    SetBorderStyle(ui::vbFixedDialog);
    SetClientSize(10815, 5280);

    // Two columns, as the file card has them: texts on the left, dates on the right.
    struct Pair {
        ui::Label& caption;
        ui::Control& field;
        bool right;
        double fieldWidth, fieldHeight, top;
        const char* text;
    };
    const Pair pairs[] = {
        {Label1, Box_No, false, 2280, 285, 120, "Box No"},
        {Label6, BoxDescr, false, 4080, 615, 455, "Description"},
        {Label5, disposition, false, 1440, 285, 1120, "Status"},
        {Label14, BoxType, false, 1440, 285, 1455, "Box Type"},
        {Label12, department, false, 1440, 285, 1790, "Department"},
        {Label26, disposal, false, 1440, 285, 2125, "Disposal"},
        {Label13, KeyContact, false, 1440, 285, 2460, "Key Contact"},
        {Label19, Series, false, 1440, 285, 2795, "Series Code"},
        {Label9, consign_no, false, 2280, 285, 3130, "Consignment No"},
        {Label15, reccentboxnum, false, 2280, 285, 3465, "Records Centre BoxNo"},
        {Label21, barcode, false, 2280, 285, 3800, "Barcode No"},
        {Label28, security, false, 4080, 285, 4135, "Security"},
        {Label22, Created_D, true, 1140, 285, 120, "Date created"},
        {Label23, User_D1, true, 1140, 285, 455, "User defined date 1"},
        {Label3, User_D2, true, 1140, 285, 790, "User defined date 2"},
        {Label4, From_D, true, 1140, 285, 1120, "\"From\" date"},
        {Label7, To_D, true, 1140, 285, 1455, "\"To\" date"},
        {Label30, Archive_D, true, 1140, 285, 1790, "Arch/Des Date"},
        {Label10, Active_Until, true, 1140, 285, 2125, "Active Until"},
        {Label2, spaceNo, true, 2280, 285, 2460, "Space No"},
    };
    for (const Pair& p : pairs) {
        p.caption.Move(p.right ? 6015 : 45, p.top + 45, p.right ? 1830 : 1800, 195);
        p.caption.SetCaption(p.text);
        p.field.Move(p.right ? 7905 : 1905, p.top, p.fieldWidth, p.fieldHeight);
    }
    BoxDescr.SetVerticalScrollBar(true);
    available.Move(7905, 2840, 1500, 195);
    Label11.Move(45, 4515, 1800, 195);
    Label11.SetCaption("Box now at");
    BoxNowAt.Move(1905, 4470, 7905, 285);
    Cancel.Move(9600, 45, 1155, 285);
    Cancel.SetCaption("&Cancel");
    Cancel.SetCancel(true);
}

// ---- Load ----------------------------------------------------------------------------------------

void BOXVIEW::Form_Load() {
    LoadStep([this] { ui::FocusHelper::Instance().Register(*this); });
    LoadStep([this] {
        for (ui::MaskEdBox* d : {&From_D, &To_D, &Created_D, &User_D1, &User_D2, &Active_Until, &Archive_D})
            General::SetDateMask(*d);
    });
    LoadStep([this] {
        struct Caption {
            ui::Label& label;
            std::size_t entry;
        };
        const Caption captions[] = {{Label1, 0},   {Label19, 14}, {Label6, 2},  {Label7, 13},  {Label4, 12},
                                    {Label22, 1},  {Label23, 9},  {Label3, 10}, {Label30, 11}, {Label9, 15},
                                    {Label5, 3},   {Label14, 4},  {Label12, 5}, {Label26, 6},  {Label13, 7},
                                    {Label21, 19}, {Label15, 17}, {Label10, 8}, {Label28, 20}, {Label2, 21}};
        for (const Caption& c : captions)
            General::FitCaption(conffld::BoxLabels.at(c.entry), c.label, *this);
    });
    LoadStep([this] { General::SetFormControlsState(*this, true); });
    LoadStep([this] { ShowBoxRecord(); });
    LoadStep([this] { General::PublishDefaultBoxNo(Box_No.Text()); });
}

void BOXVIEW::ShowBoxRecord() {
    Created_D.SetText(views::DateText(Fld::BOX_DateCreated));
    User_D1.SetText(views::DateText(Fld::BOX_EventDate1));
    User_D2.SetText(views::DateText(Fld::BOX_EventDate2));
    From_D.SetText(views::DateText(Fld::BOX_ContentsFrom));
    To_D.SetText(views::DateText(Fld::BOX_ContentsTo));
    Archive_D.SetText(views::DateText(Fld::BOX_ArchDesDate));
    Active_Until.SetText(views::DateText(Fld::BOX_ActiveUntil));

    disposition.SetText(General::PadOnly(GetText(Fld::BOX_Status), 10));
    BoxType.SetText(General::PadOnly(GetText(Fld::BOX_BoxType), 10));
    department.SetText(General::PadOnly(GetText(Fld::BOX_DeptCode), 4));
    disposal.SetText(General::PadOnly(GetText(Fld::BOX_RetentionCode), 10));
    KeyContact.SetText(General::PadOnly(GetText(Fld::BOX_KeyContact), 10));
    reccentboxnum.SetText(GetText(Fld::BOX_RecordsCenterBoxNo));
    spaceNo.SetText(GetText(Fld::BOX_SpaceNo));
    available.SetCaption(General::SameText(GetText(Fld::BOX_Available), "N") ? "Unavailable" : "Available");
    barcode.SetText(GetText(Fld::BOX_BarcodeNo));
    BoxDescr.SetText(GetText(Fld::BOX_Description));
    consign_no.SetText(GetText(Fld::BOX_ConsignmentNo));
    Box_No.SetText(GetText(Fld::BOX_BoxNo));
    Series.SetText(GetText(Fld::BOX_SeriesCode));
    security.SetText(ModUserSec::GetSecurityName(Vb_io::GetNumber(Fld::BOX_SecurityLevel)));

    BoxNowAt.SetText(Whereabouts());
}

// The box's newest movement names who has it or where it went; without one, the box's own space
// and date created stand. A box with no holder is worded by its status, then its place.
std::string BOXVIEW::Whereabouts() {
    const std::string boxNo = Box_No.Text();
    const std::string statusWord = General::Trim(GetText(Fld::BOX_Status));
    const Vb_io::FieldValue archived = Vb_io::GetField(Fld::BOX_ArchDesDate);
    std::string holder, space, centre, date;

    Vb_io::SetField(Fld::BXMV_BoxNo, boxNo);
    Vb_io::SetField(Fld::BXMV_Date, Vb_io::MaxDate);
    Vb_io::SetField(Fld::BXMV_Time, "9999");
    {
        // Without its newest movement the box's own space and date would pass for where it is.
        const std::string movements = "the movements of box " + General::RTrim(boxNo);
        Vb_io::EndBrowse end(Tbl::BXMV);
        Vb_io::vb_io_start(Tbl::BXMV, 0, 0, 1);
        General::CheckRead(movements);
        Vb_io::vb_io_next(Tbl::BXMV, 0);
        General::CheckRead(movements);
        if (Vb_io::IoStatus == Vb_io::Ok && GetText(Fld::BXMV_BoxNo) == boxNo) {
            holder = GetText(Fld::BXMV_Holder);
            date = views::DateText(Fld::BXMV_Date);
            const std::string kind = GetText(Fld::BXMV_PlaceKind);
            if (kind == "S") space = GetText(Fld::BXMV_Place);
            if (kind == "R") centre = GetText(Fld::BXMV_Place);
        } else {
            space = GetText(Fld::BOX_SpaceNo);
            date = views::DateText(Fld::BOX_DateCreated);
        }
    }

    std::string text;
    if (General::IsBlank(holder)) {
        const std::string centreCaption = conffld::SpaceLabels.at(1);
        if (statusWord == "DESTROYED") {
            text = "Destroyed";
            date = General::DateToMaskText(archived);
        } else if (!General::IsEmptyOrNul(centre)) {
            text = centreCaption + " " + centre;
        } else if (!General::IsEmptyOrNul(space)) {
            text = centreCaption + " " + General::GetSpaceName(space) + "(" + space + ")";
        } else if (statusWord == "ARCHIVED") {
            text = "Archived";
            date = General::DateToMaskText(archived);
        } else {
            text = "Records Center to be nominated";
        }
    } else {
        text = views::OfficerWithName(holder);
        General::CheckRead("the officer " + General::RTrim(holder));
    }
    if (General::IsEmptyOrNul(date)) return " " + text + " ";
    return " " + text + " since " + General::RTrim(date) + " ";
}

// ---- After the load ------------------------------------------------------------------------------

void BOXVIEW::Form_Activate() {
    General::SkipDateValidation = modMain::ViewOrigin == 4;
}

void BOXVIEW::Form_Unload(int&) {
    General::TrapErrors(kName, "Form_Unload", [this] { ui::FocusHelper::Instance().Unregister(*this); });
    General::SkipDateValidation = false;
}

void BOXVIEW::Form_MouseDown(int button, int shift, float, float) {
    General::TrapErrors(kName, "Form_MouseDown",
                        [&] { views::ShowFormNameOnCtrlRightButton(kName, button, shift); });
}
