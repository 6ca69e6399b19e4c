// The data dictionary: table numbers, and one descriptor for every field of every record layout.
//
// Naming in code
//   Tables:  Tbl::FILE, Tbl::DOCS, Tbl::CONF ... (Tbl::TableNo, the table number 1..79). The three
//            pick-list blocks are Tbl::PL (18, the one in use), Tbl::PL27 and Tbl::PL28. Always write
//            the Tbl:: prefix: a bare FILE is C's stream type.
//   Fields:  Fld::FILE_FileNo, Fld::DOCS_RegNo, Fld::SystemConfig_AuditCounter ... (Fld::FieldId),
//            the table code (or "SystemConfig" for the fields of configuration record "C00"), an
//            underscore and the field name. FieldName(Fld::FILE_FileNo) gives "FILE.FileNo".
//   A field is read and written through the codec (FieldCodec.h):
//       Vb_io::SetField(Fld::FILE_FileNo, "F1");
//       std::string title = Vb_io::GetText(Fld::FILE_Title);
//
// The values live in Dictionary.inc, one row per descriptor. Vb_io::InitFieldInfo copies them into
// the descriptors that the codec uses; before it runs every descriptor is uninitialised (all zero).
//
// Other names for the same bytes. Some callers' descriptions name fields differently; the code
// always uses the names on the left.
//
//   Field in code              Also called
//   FILE_Disposition2          FILE.DispositionCopy1
//   FILE_Disposition3          FILE.DispositionCopy2
//   FILE_DeptCode              FILE.Department
//   FILE_LocationCode          FILE.Location
//   FILE_SeriesCode            FILE.Series
//   FILE_RetentionCode         FILE.Vurazeviv
//   FILE_ActiveUntil           FILE.ActiveUntilDate
//   FILE_Field1173             FILE.PermanentRecord
//   FILE_Title                 FILE.Title1
//   DOCS_SeqInFile             DOCS.FolioNo
//   DOCS_Field0_16             DOCS.LooseKeyMark
//   DOCS_Field16               DOCS.LooseKeyNo
//   DOCS_ReceivedDate          DOCS.Received
//   DOCS_OtherFileNo           DOCS.PreviousFileNo
//   DOCS_BarcodeNo             DOCS.Barcode
//   DOCS_MajorFlag             DOCS.Major
//   DOCS_Field495              DOCS.DocType
//   DOCS_RetentionCode         DOCS.Vurazeviv
//   DOCS_ActiveUntil           DOCS.ActiveUntilDate
//   DOCS_AONo                  DOCS.ActionOfficer
//   DOCS_Field627              DOCS.ImageCount
//   DOCS_SupplementalMarkup1..10   DOCS.Markup (ten fields, 995 + 10 * i)
//   BOX_SpaceNo                BOX.SpaceNumber
//   BOX_ContentsTo             BOX.ContentsToDate
//   BOX_DeptCode               BOX.Department
//   BOX_RetentionCode          BOX.Vurazeviv
//   BOX_ContentCount           BOX.ContentLines
//   CONT_BoxInternalNo         CONT.OwnerNo
//   CONT_SeqNo                 CONT.LineNo
//   MOVE_Date, MOVE_Time       MOVE.MovementDate, MOVE.MovementTime
//   MOVE_Field38               MOVE.MovementType
//   DOMV_Date, DOMV_Time       DOMV.MovementDate, DOMV.MovementTime
//   DOMV_Field26               DOMV.RecordKind
//   DOMV_Field75               DOMV.MovementType
//   BXMV_Date, BXMV_Time       BXMV.MovementDate, BXMV.MovementTime, BXMV.MoveTime
//   BXMV_PlaceKind             BXMV.MovementType
//   BUP_Date                   BUP.ResubmitDate
//   FACT_DocSeq                FACT.ActionNo
//   FACT_Field24               FACT.ActionDate
//   FACT_Field28               FACT.CompletedDate
//   CODE_Remarks               CODE.ScopeNotes
//   CODE_RoundFlag             CODE.YearEndRounding
//   CODE_CutoffMonth           CODE.YearEndMonth
//   CODE_CutoffFlag            CODE.Cutoff
//   CIT_Kind                   CIT.CalculationType
//   DEPT_DeptCode              DEPT.DepartmentCode
//   KWTH_TermId                KWTH.TermCode
//   EXT_InternalNo             EXT.OwnerNo
//   EXT_Value1..10             EXT.Value (ten fields, 9 + 60 * i)
//   AUD_RecordNo               AUD.ObjectKey
//   AUD_SeqNo                  AUD.AuditNo
//   AUD_Date, AUD_Time         AUD.EventDate, AUD.EventTime
//   AUD_UserId                 AUD.Text (the audit writer stores the user id there)
//   AUD_DocSeq                 AUD.FolioNo
//   AUD_UserAONo               AUD.AONo
//   AUD_EventCode              AUD.Flag88
//   AUD_EventAction            AUD.Kind
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Tbl {

// A table number: index into Vb_io::Tables.
enum TableNo : int16_t {
#define BW_TABLE(name, number, code) name = number,
#include "records/Dictionary.inc"
#undef BW_TABLE
};

// Highest table number that carries a code; blocks 80 to 82 exist and are never used.
inline constexpr int kLastTable = 79;

}  // namespace Tbl

namespace Fld {

// A descriptor's index in the dictionary.
enum FieldId : int16_t {
#define BW_FIELD(name, table, offset, length, type, occurs, caption) name,
#include "records/Dictionary.inc"
#undef BW_FIELD
    kFieldCount
};

}  // namespace Fld

namespace Vb_io {

// The stored form of a field.
enum class FieldType : int16_t {
    None = 0,      // a descriptor not yet initialised
    Text = 1,      // left-aligned, blank-filled
    Numeric = -1,  // decimal digits, zero-filled on the left; a minus sign first when negative
    Date = -2,     // PackedDate in the first 4 characters: century, year, month, day codes
};

// One field of a record image. A descriptor whose TableNo, Length and Occurs are all 0 is not
// initialised.
struct FieldDescriptor {
    int16_t Offset = 0;  // first byte in the record buffer, from 0
    int16_t Length = 0;  // width of one element
    FieldType Type = FieldType::None;
    int16_t Occurs = 0;   // number of elements; 1 for a plain field
    int16_t TableNo = 0;  // the table whose buffer holds the field
    std::string Caption;  // display caption, where the dictionary gives one
    bool FlagA = false;   // not used by this program
    int32_t Spare = 0;    // not used by this program
    bool FlagB = false;   // not used by this program
};

// The descriptor of field f as the codec uses it (uninitialised before InitFieldInfo).
// Raises run-time error 9 when f is not a field of the dictionary.
const FieldDescriptor& Descriptor(Fld::FieldId f);

// Fills every descriptor from the dictionary and sets Vb_io::MaxDate. The caption of
// DB.DataDirectory follows the storage kind: "Template Directory" when vb_io_db_type answers 4.
// Run once at start-up, after InitTableCodes; running it again does no harm.
void InitFieldInfo();

// "FILE.FileNo" for Fld::FILE_FileNo.
std::string FieldName(Fld::FieldId f);
// The field named "FILE.FileNo" (exact spelling), if the dictionary has it.
std::optional<Fld::FieldId> FindField(std::string_view name);

// The dictionary's own values of field f, whether or not InitFieldInfo has run.
FieldDescriptor DictionaryEntry(Fld::FieldId f);

// The code of table t ("FILE", "PL"), empty for a number without a code.
std::string TableCode(int t);

}  // namespace Vb_io
