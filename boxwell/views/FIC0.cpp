#include "views/FIC0.h"

#include <cctype>

#include "ado/ado.h"
#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "session/DateUtils.h"
#include "session/DefaultNumbers.h"
#include "session/ErrorReport.h"
#include "session/FormUtils.h"
#include "session/LocationTexts.h"
#include "session/Lookups.h"
#include "session/ModADO.h"
#include "session/ModUserSec.h"
#include "session/RecordSecurity.h"
#include "session/RetentionRules.h"
#include "session/StoreFailure.h"
#include "session/TextUtils.h"
#include "session/conffld.h"
#include "session/modMain.h"
#include "views/CardSupport.h"
#include "workbench/FreezeSql.h"

namespace {

constexpr const char kName[] = "FIC0";

using Vb_io::GetText;

// The part as a plain number ("0012" shows as 12, a blank part as 0); a part that is no number
// shows as stored.
std::string PlainPart(const std::string& part) {
    const std::string p = General::Trim(part);
    if (p.empty()) return "0";
    for (char c : p)
        if (!std::isdigit(static_cast<unsigned char>(c))) return p;
    const std::size_t first = p.find_first_not_of('0');
    return first == std::string::npos ? "0" : p.substr(first);
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        out += (i ? modMain::CrLf : std::string()) + lines[i];
    return out;
}

const std::string& Entry(const std::vector<std::string>& labels, std::size_t i) {
    return labels.at(i);
}

}  // namespace

FIC0::FIC0() : Form(kName) {
    Cancel.Click = [this] { General::TrapErrors(kName, "Cancel_Click", [this] { Unload(); }); };
    cmdSuppList.Click = [this] {
        General::TrapErrors(kName, "cmdSuppList_Click", [this] { views::ShowMarkups(Markups); });
    };
    Title.MouseDown = views::FormNameOnCtrlRightButton(kName, "Title_MouseDown", kName);
    Description.MouseDown = views::FormNameOnCtrlRightButton(kName, "Description_MouseDown", kName);
    views::WireDateBoxes(kName, Cancel,
                         {{ActiveUntil, "ActiveUntil_GotFocus", "ActiveUntil_Validate"},
                          {Archive_D, "Archive_D_GotFocus", "Archive_D_Validate"},
                          {Closed_D, "Closed_D_GotFocus", "Closed_D_Validate"},
                          {Create_D, "Create_D_GotFocus", "Create_D_Validate"},
                          {dtLastReviewDate, "dtLastReviewDate_GotFocus", nullptr},
                          {dtNextReviewDate, "dtNextReviewDate_GotFocus", nullptr},
                          {EventDate1, "EventDate1_GotFocus", "EventDate1_Validate"},
                          {EventDate2, "EventDate2_GotFocus", "EventDate2_Validate"}});
}

// ---- Design ------------------------------------------------------------------------------------

void FIC0::Design() {
    SetCaption("File Details");
    SetBorderStyle(ui::vbFixedDialog);
    SetClientSize(10815, 7425);

    SSTab1.Move(0, 0, 9285, 5820);
    SSTab1.SetTabCaption(0, "Profile");
    SSTab1.SetTabCaption(1, "Other");

    // The pairs in twips on their page: caption left, width and height, field left, width and
    // height, and the design top (which the layout replaces).
    struct Pair {
        int page;
        ui::Label& caption;
        double captionLeft, captionWidth, captionHeight;
        ui::Control& field;
        double fieldLeft, fieldWidth, fieldHeight, top;
        const char* text;
    };
    const Pair pairs[] = {
        {0, Label4, 45, 1275, 195, current_location, 1350, 5035, 285, 250, "Now at:"},
        {0, Label10, 45, 1275, 195, freezeReason, 1350, 5035, 285, 585, "Freeze Reason:"},
        {0, Label1, 45, 1275, 195, file_no, 1350, 1920, 285, 920, "File Folder No"},
        {0, Label9, 3480, 900, 195, part_no, 4410, 660, 285, 920, "Part No"},
        {0, Label28, 45, 1275, 195, security, 1350, 4080, 285, 1255, "Security:"},
        {0, Label22, 6495, 1350, 195, Create_D, 7905, 1140, 285, 920, "Date created"},
        {0, Label6(0), 45, 1275, 195, Title, 1350, 5035, 915, 1590, "Title"},
        {0, EventDate1L, 6495, 1350, 195, EventDate1, 7905, 1140, 285, 1255, "Event Date1"},
        {0, Label2, 6495, 1350, 195, EventDate2, 7905, 1140, 285, 1590, "Event Date2"},
        {0, Label23, 6495, 1350, 195, Closed_D, 7905, 1140, 285, 1925, "Date closed"},
        {0, Label5, 45, 1275, 195, disposition, 1350, 3990, 285, 2555, "Disposition"},
        {0, RetainUntil, 5940, 1905, 195, ActiveUntil, 7905, 1140, 285, 2555, "Active Until Date"},
        {0, Label14, 45, 1275, 195, file_type, 1350, 3990, 285, 2890, "File Type"},
        {0, Label30, 6015, 1830, 195, Archive_D, 7905, 1140, 285, 2890, "Arch/Des Date"},
        {0, Label8, 45, 1275, 225, Series, 1350, 3990, 285, 3225, "Series"},
        {0, Label21, 5490, 1350, 195, barcode, 6885, 2160, 285, 3225, "Barcode No"},
        {0, Label12, 45, 1275, 195, department, 1350, 3990, 285, 3560, "Department"},
        {0, Label7, 5490, 1350, 195, box, 6885, 2160, 285, 3560, "User Box No"},
        {0, Label26, 45, 1275, 195, disposal, 1350, 3990, 285, 3895, "Disposal"},
        {0, Label20, 5520, 1350, 195, trap_reason, 6885, 2160, 285, 3895, "Trap reason"},
        {0, Label13, 45, 1275, 195, Location, 1350, 3990, 285, 4230, "Location"},
        {0, Label29, 5490, 1350, 195, Related, 6960, 2160, 315, 4230, "Related Files:"},
        {0, Label19, 45, 1275, 195, old_no, 1350, 3990, 285, 4565, "Old Series No"},
        {0, Label3(0), 45, 1275, 195, Description, 1350, 7620, 1035, 4275, "Description"},
        {1, Label11, 45, 1995, 195, txtVitalRecordType, 2205, 3990, 285, 250, "Vital Record Type"},
        {1, Label24, 6285, 1590, 195, dtLastReviewDate, 7935, 1140, 285, 250, "Last Review Date"},
        {1, Label15, 45, 1995, 195, txtUserCode(0), 2205, 3990, 285, 585, "User code 1"},
        {1, Label18, 6285, 1590, 195, dtNextReviewDate, 7935, 1140, 285, 585, "Next Review Date"},
        {1, Label16, 45, 1995, 195, txtUserCode(1), 2205, 3990, 285, 920, "User code 2"},
        // The button is wider than the design's 255: this toolkit's button frame needs the room.
        {1, Label37, 6765, 1095, 435, cmdSuppList, 7965, 375, 285, 920, "Supplemental Markup"},
        {1, Label17, 45, 1995, 195, txtUserCode(2), 2205, 3990, 285, 1255, "User code 3"},
    };
    for (const Pair& p : pairs) {
        p.caption.SetContainer(SSTab1.Tab(p.page));
        p.caption.Move(p.captionLeft, p.top, p.captionWidth, p.captionHeight);
        p.caption.SetCaption(p.text);
        p.field.SetContainer(SSTab1.Tab(p.page));
        p.field.Move(p.fieldLeft, p.top, p.fieldWidth, p.fieldHeight);
    }
    Label37.SetWordWrap(true);
    cmdSuppList.SetCaption("...");
    ForeignFileLabel.SetContainer(SSTab1.Tab(0));
    ForeignFileLabel.Move(7905, 250, 1140, 270);
    ForeignFileLabel.SetCaption("Foreign File");
    ForeignFileLabel.SetFontBold(true);
    for (int k = 1; k < 4; ++k) {
        Label6(k).SetContainer(SSTab1.Tab(0));
        Label6(k).Move(45, 1590 + 205 * k, 1275, 195);
    }
    for (int k = 1; k < 5; ++k) {
        Label3(k).SetContainer(SSTab1.Tab(0));
        Label3(k).Move(45, 4275 + 205 * k, 1275, 195);
    }
    Title.SetVerticalScrollBar(true);
    Description.SetVerticalScrollBar(true);

    Table1.Move(120, 6000, 9315, 1275);
    Cancel.Move(9600, 45, 1155, 285);
    Cancel.SetCaption("&Cancel");
    Cancel.SetCancel(true);
}

// ---- Load ----------------------------------------------------------------------------------------

void FIC0::Form_Load() {
    ui::FocusHelper::Instance().Register(*this);
    for (ui::MaskEdBox* d : {&ActiveUntil, &EventDate1, &Create_D, &Archive_D, &EventDate2, &Closed_D,
                             &dtLastReviewDate, &dtNextReviewDate})
        General::SetDateMask(*d);

    const auto& f = conffld::FileLabels;
    struct Caption {
        ui::Label& label;
        std::size_t entry;
    };
    const Caption captions[] = {
        {Label1, 0},     {Label9, 1},       {Label19, 2},   {Label6(0), 3}, {Label6(1), 4},
        {Label6(2), 5},  {Label6(3), 6},    {Label3(0), 7}, {Label3(1), 8}, {Label3(2), 9},
        {Label3(3), 10}, {Label3(4), 11},   {Label22, 12},  {Label23, 13},  {Label30, 14},
        {Label20, 15},   {Label5, 16},      {Label14, 17},  {Label12, 18},  {Label26, 19},
        {Label13, 20},   {EventDate1L, 21}, {Label2, 22},   {Label21, 23},  {RetainUntil, 24},
        {Label8, 25},    {Label15, 26},     {Label16, 27},  {Label17, 28},  {Label11, 33},
        {Label37, 34},   {Label24, 35},     {Label18, 36},
    };
    for (const Caption& c : captions)
        General::FitCaption(Entry(f, c.entry), c.label, *this);
    General::FitCaption(Entry(conffld::BoxLabels, 0), Label7, *this);

    // Read-only: every text box locked, the rest in view state; the related files stay open.
    for (ui::Control* c : Controls())
        if (c->Kind() == ui::ControlKind::TextBox) static_cast<ui::TextBox*>(c)->SetLocked(true);
    General::SetFormControlsState(*this, true);
    Related.SetEnabled(true);
    SSTab1.SetEnabled(true);
    SSTab1.SetCurrentTab(0);

    Table1.ClearColumns();
    const double width = Table1.Width();
    const auto& d = conffld::DocumentLabels;
    Table1.AddColumn("Doc", "Doc#", width * 25 / 87);
    Table1.AddColumn("RegNo", Entry(d, 1), width * 10 / 87);
    Table1.AddColumn("Dated", Entry(d, 17), width * 25 / 87);
    Table1.AddColumn("Author", Entry(d, 5), width * 10 / 87);
    Table1.AddColumn("Abstract1", Entry(d, 7), width * 17 / 87);
    Grid::InitGrid(0, 5, DocRows);

    FillFields();
    FillDocuments();

    Cancel.SetCancel(true);
    Cancel.SetEnabled(true);
    Table1.SetEnabled(DocRows.Count > 0);
    Cancel.SetDefault(DocRows.Count == 0);

    std::string location;
    modMain::GetFileLocationText(modMain::DatabaseName, location);
    current_location.SetText(location);
    FICO_Table1_Fresh(Table1);
    ShowFreezeReason();
    ArrangeFields();
}

void FIC0::FillFields() {
    const std::string fileNo = GetText(Fld::FILE_FileNo);
    file_no.SetText(fileNo);
    PartNo = GetText(Fld::FILE_PartNo);
    part_no.SetText(PlainPart(PartNo));
    std::string boxNo;
    General::GetFilePartBoxNo(fileNo, PartNo, boxNo, modMain::DatabaseName);
    box.SetText(boxNo);
    PublishDefaults();
    Series.SetText(GetText(Fld::FILE_SeriesCode));
    Create_D.SetText(views::DateText(Fld::FILE_DateCreated));
    Closed_D.SetText(views::DateText(Fld::FILE_DateClosed));
    Archive_D.SetText(views::DateText(Fld::FILE_ArchDesDate));
    EventDate1.SetText(views::DateText(Fld::FILE_EventDate1));
    EventDate2.SetText(views::DateText(Fld::FILE_EventDate2));
    ActiveUntil.SetText(views::DateText(Fld::FILE_ActiveUntil));

    const std::string vital = GetText(Fld::FILE_VitalRecordType);
    txtVitalRecordType.SetText(vital);
    if (!vital.empty()) {
        const Vb_io::FieldValue last = Vb_io::GetField(Fld::FILE_LastReviewDate);
        dtLastReviewDate.SetText(General::DateToMaskText(last));
        if (last.IsDate())
            dtNextReviewDate.SetText(
                General::DateToMaskText(modDoD::NextReviewDate(last, modDoD::GetReviewPeriod(vital))));
    }

    Markups = views::Texts({Fld::FILE_SupplementalMarkup1, Fld::FILE_SupplementalMarkup2,
                            Fld::FILE_SupplementalMarkup3, Fld::FILE_SupplementalMarkup4,
                            Fld::FILE_SupplementalMarkup5, Fld::FILE_SupplementalMarkup6,
                            Fld::FILE_SupplementalMarkup7, Fld::FILE_SupplementalMarkup8,
                            Fld::FILE_SupplementalMarkup9, Fld::FILE_SupplementalMarkup10});

    // The look-ups read other tables: every field they need is taken from the FILE buffer first.
    const std::string dept = GetText(Fld::FILE_DeptCode), retention = GetText(Fld::FILE_RetentionCode),
                      code = GetText(Fld::FILE_Disposition), type = GetText(Fld::FILE_FileType),
                      locn = GetText(Fld::FILE_LocationCode);
    department.SetText(dept);
    disposal.SetText(retention);
    disposition.SetText(code);
    file_type.SetText(type);
    Location.SetText(locn);
    if (!General::IsEmptyOrNul(dept)) department.SetText(views::DepartmentWithName(dept));
    if (!General::IsEmptyOrNul(retention)) disposal.SetText(views::CodeWithDescription("S", retention));
    if (!General::IsEmptyOrNul(code)) disposition.SetText(views::CodeWithDescription("D", code));
    if (!General::IsEmptyOrNul(type)) file_type.SetText(views::CodeWithDescription("F", type));
    if (!General::IsEmptyOrNul(locn)) Location.SetText(views::LocationWithName(locn));

    Title.SetText(
        Joined(views::Texts({Fld::FILE_Title, Fld::FILE_Title2, Fld::FILE_Title3, Fld::FILE_Title4})));
    Description.SetText(Joined(Vb_io::GetTextArray(Fld::FILE_Description)));
    old_no.SetText(GetText(Fld::FILE_OldSeriesNo));
    security.SetText(ModUserSec::GetSecurityName(Vb_io::GetNumber(Fld::FILE_SecurityLevel)));
    trap_reason.SetText(GetText(Fld::FILE_TrapReason));
    barcode.SetText(GetText(Fld::FILE_BarcodeNo));
    ForeignFileLabel.SetVisible(GetText(Fld::FILE_ForeignFlag) == "F");

    Related.Clear();
    for (const std::string& related : Vb_io::GetTextArray(Fld::FILE_RelatedFiles))
        if (!General::IsBlank(related)) Related.AddItem(related);
    if (Related.ListCount() == 0)
        Related.SetEnabled(false);
    else
        Related.SetListIndex(0);
}

// The part's documents in document-number order, those record security withholds left out.
void FIC0::FillDocuments() {
    const std::string fileNo = file_no.Text();
    Vb_io::SetField(Fld::DOCS_FileNo, fileNo);
    Vb_io::SetField(Fld::DOCS_PartNo, PartNo);
    Vb_io::SetField(Fld::DOCS_SeqInFile, "0001");
    Vb_io::vb_io_startRange(Tbl::DOCS, 0);
    Vb_io::SetField(Fld::DOCS_SeqInFile, "9999");
    Vb_io::EndBrowse end(Tbl::DOCS);
    // A list of documents that a failed read ended early would pass for the whole list.
    const std::string documents = "the documents of file " + fileNo + "/" + PartNo;
    Vb_io::vb_io_start(Tbl::DOCS, 0, 0, 1025);
    General::CheckRead(documents);
    Vb_io::vb_io_next(Tbl::DOCS, 0);
    General::CheckRead(documents);
    {
        Vb_io::KeepStatus status;
        Grid::LoadColumnLayout(Table1, Grid::ListNo::FileDocuments);
    }
    while (Vb_io::IoStatus == Vb_io::Ok && GetText(Fld::DOCS_FileNo) == fileNo &&
           GetText(Fld::DOCS_PartNo) == PartNo) {
        // The check raises StoreFailure when it cannot read the document's folder: the card is
        // then not shown.
        if (!General::DocumentIsDenied()) {
            Grid::InsertGridRow(
                -1,
                {"", GetText(Fld::DOCS_SeqInFile), GetText(Fld::DOCS_RegNo), views::DateText(Fld::DOCS_Dated),
                 GetText(Fld::DOCS_Author), GetText(Fld::DOCS_Abstract)},
                DocRows);
        }
        Vb_io::vb_io_next(Tbl::DOCS, 0);
        General::CheckRead(documents);
    }
}

void FIC0::FICO_Table1_Fresh(ui::ListView& list) {
    list.ClearItems();
    for (int i = 1; i <= DocRows.Count; ++i) {
        const std::vector<std::string>& row = DocRows.Rows[static_cast<std::size_t>(i)];
        ui::ListItem item = list.AddItem("Doc" + std::to_string(i), row[1]);
        for (int j = 1; j <= 4; ++j)
            item.SetSubItems(j, General::Trim(row[static_cast<std::size_t>(j + 1)]));
    }
}

// The reason of the newest history row when that row is a freeze. The history is read by SQL;
// when the database cannot be reached or a statement fails, the load stops there: a card without
// the reason would pass for a file that is not frozen.
void FIC0::ShowFreezeReason() {
    freezeReason.SetVisible(false);
    Label10.SetVisible(false);
    const std::string history = "the freeze history of file " + General::RTrim(file_no.Text()) + "/" + PartNo;
    auto fail = [&](const std::string& why) {
        vb::Raise(vb::kInternalError, history + " could not be read (" + why + ")");
    };
    auto query = [&](ado::Recordset& rs, ado::Connection& cn, auto build) {
        std::string sql;
        try {
            sql = build();
        } catch (const vb::RuntimeError& e) {
            fail(e.Description());
        }
        if (const ado::Status s = rs.Open(sql, cn); !s.ok()) fail(s.message());
    };

    ado::Connection cn;
    if (const ado::Status s = cn.Open(ModADO::GetConnectString()); !s.ok()) fail(s.message());
    ado::Recordset rs;
    query(rs, cn, [&] { return FreezeSql::SelectInternalNo(file_no.Text(), PartNo); });
    if (rs.Eof()) return;
    const std::string internalNo = rs.Value("file_internal_no").value_or("");
    rs.Close();
    query(rs, cn, [&] { return FreezeSql::SelectFreezeHistory(internalNo); });
    if (rs.Eof()) return;
    if (General::Trim(rs.Value("frz_type").value_or("")) == "F") {
        freezeReason.SetText(General::Trim(rs.Value("frz_reason").value_or("")));
        freezeReason.SetVisible(true);
        Label10.SetVisible(true);
    }
}

// ---- After the load ------------------------------------------------------------------------------

void FIC0::PublishDefaults() {
    General::PublishDefaultFileNo(file_no.Text(), PartNo);
}

void FIC0::Form_GotFocus() {
    General::TrapErrors(kName, "Form_GotFocus", [this] {
        Cancel.SetFocus();
        PublishDefaults();
    });
}

void FIC0::Form_Unload(int&) {
    General::TrapErrors(kName, "Form_Unload", [this] {
        ui::FocusHelper::Instance().Unregister(*this);
        Grid::SaveColumnLayout(Table1, Grid::ListNo::FileDocuments);
    });
}
