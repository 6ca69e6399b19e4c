// The key catalogue: one table for the whole store. Keys come from the fields each caller sets
// before a keyed call, in the order the callers' scans need them; a table whose records are only
// added, or read by record number, has no key.
#include "recordio/catalogue.h"

#include <array>
#include <cctype>

namespace recordio::catalogue {
namespace {

constexpr bool kAsc = false;
constexpr bool kDesc = true;
constexpr bool kUnique = true;
constexpr bool kDuplicates = false;
constexpr bool kSql = true;
constexpr bool kStoreOnly = false;

// ---- Key fields --------------------------------------------------------------------------------

constexpr KeyField kFact0[] = {{"FACT.FileNo", 0, 20, kAsc},
                               {"FACT.PartNo", 147, 4, kAsc},
                               {"FACT.DocSeq", 20, 4, kAsc},
                               {"FACT.Field24", 24, 4, kAsc}};
constexpr KeyField kAo0[] = {{"AO.AONo", 0, 10, kAsc}};
constexpr KeyField kAo1[] = {{"AO.Name", 10, 30, kAsc}};
constexpr KeyField kAud0[] = {{"AUD.SeqNo", 20, 6, kAsc}};
// Part before date: a start at (file, no date, part) must meet the part's own records first.
constexpr KeyField kBup0[] = {
    {"BUP.FileNo", 0, 20, kAsc}, {"BUP.PartNo", 42, 4, kAsc}, {"BUP.Date", 20, 4, kAsc}};
constexpr KeyField kCode0[] = {{"CODE.CodeType", 0, 1, kAsc}, {"CODE.Code", 1, 10, kAsc}};
constexpr KeyField kConf0[] = {{"SystemConfig.RecordId", 0, 3, kAsc}};
constexpr KeyField kDept0[] = {{"DEPT.DeptCode", 0, 4, kAsc}};
// Movements keep date and time descending: (number, highest date, "9999") finds the newest first.
constexpr KeyField kDomv0[] = {
    {"DOMV.DocInternalNo", 0, 8, kAsc}, {"DOMV.Date", 8, 4, kDesc}, {"DOMV.Time", 12, 4, kDesc}};
constexpr KeyField kDocs0[] = {
    {"DOCS.FileNo", 0, 20, kAsc}, {"DOCS.PartNo", 615, 4, kAsc}, {"DOCS.SeqInFile", 20, 4, kAsc}};
constexpr KeyField kDocs2[] = {{"DOCS.RegNo", 588, 10, kAsc}};
constexpr KeyField kDocs3[] = {{"DOCS.BarcodeNo", 464, 10, kAsc}};
constexpr KeyField kFile0[] = {{"FILE.FileNo", 0, 20, kAsc}, {"FILE.PartNo", 1028, 4, kAsc}};
// Keys 2, 5 and 7 begin with a copy of the disposition code; SQL statements read and change them.
constexpr KeyField kFile2[] = {{"FILE.Disposition", 20, 3, kAsc},
                               {"FILE.Field23", 23, 1, kAsc},
                               {"FILE.FileNo", 0, 20, kAsc},
                               {"FILE.PartNo", 1028, 4, kAsc}};
constexpr KeyField kFile3[] = {{"FILE.BarcodeNo", 935, 20, kAsc}};
constexpr KeyField kFile5[] = {
    {"FILE.Disposition2", 92, 3, kAsc}, {"FILE.FileNo", 0, 20, kAsc}, {"FILE.PartNo", 1028, 4, kAsc}};
constexpr KeyField kFile7[] = {
    {"FILE.Disposition3", 1041, 3, kAsc}, {"FILE.FileNo", 0, 20, kAsc}, {"FILE.PartNo", 1028, 4, kAsc}};
// No caller names a key-0 field of the thesaurus; it is browsed whole, so the term orders it.
constexpr KeyField kKwth0[] = {{"KWTH.Term", 1, 50, kAsc}};
constexpr KeyField kKwth1[] = {{"KWTH.Term", 1, 50, kAsc}};
constexpr KeyField kLocn0[] = {{"LOCN.LocationCode", 0, 4, kAsc}};
constexpr KeyField kMove0[] = {{"MOVE.FileNo", 0, 20, kAsc},
                               {"MOVE.PartNo", 39, 4, kAsc},
                               {"MOVE.Date", 20, 4, kDesc},
                               {"MOVE.Time", 24, 4, kDesc}};
// Key 0 lists file parts by location code (the extra) in every user's entries at once.
constexpr KeyField kPl0[] = {{"PL.EntryType", 4, 1, kAsc},
                             {"PL.Extra", 0, 4, kAsc},
                             {"PL.Number", 5, 20, kAsc},
                             {"PL.Part", 25, 4, kAsc}};
constexpr KeyField kPl1Shared[] = {{"PL.UserId", 29, 10, kAsc},
                                   {"PL.EntryType", 4, 1, kAsc},
                                   {"PL.Number", 5, 20, kAsc},
                                   {"PL.Part", 25, 4, kAsc}};
constexpr KeyField kPl1Own[] = {
    {"PL.EntryType", 4, 1, kAsc}, {"PL.Number", 5, 20, kAsc}, {"PL.Part", 25, 4, kAsc}};
constexpr KeyField kUid0[] = {{"UID.UserId", 0, 30, kAsc}};
constexpr KeyField kDb0[] = {{"DB.DatabaseName", 0, 10, kAsc}};
constexpr KeyField kBox0[] = {{"BOX.BoxNo", 0, 20, kAsc}};
constexpr KeyField kBox3[] = {{"BOX.BarcodeNo", 248, 20, kAsc}};
constexpr KeyField kBoxt0[] = {{"BOXT.BoxTypeCode", 0, 10, kAsc}};
constexpr KeyField kRpst0[] = {{"RPST.RecordsCenter", 0, 20, kAsc}};
constexpr KeyField kSpce0[] = {{"SPCE.SpaceNo", 0, 20, kAsc}};
constexpr KeyField kSpce1[] = {{"SPCE.RecordsCenter", 40, 20, kAsc}, {"SPCE.SpaceNo", 0, 20, kAsc}};
constexpr KeyField kSpce4[] = {{"SPCE.BarcodeNo", 60, 20, kAsc}};
constexpr KeyField kCont0[] = {{"CONT.BoxInternalNo", 0, 8, kAsc}, {"CONT.SeqNo", 8, 3, kAsc}};
constexpr KeyField kBxmv0[] = {
    {"BXMV.BoxNo", 0, 20, kAsc}, {"BXMV.Date", 20, 4, kDesc}, {"BXMV.Time", 24, 4, kDesc}};
constexpr KeyField kBxct0[] = {{"BXCT.FileNo", 20, 20, kAsc},
                               {"BXCT.PartNo", 40, 4, kAsc},
                               {"BXCT.RegNo", 44, 10, kAsc},
                               {"BXCT.DatabaseName", 54, 10, kAsc}};
constexpr KeyField kBxct1[] = {{"BXCT.BoxNo", 0, 20, kAsc}};
constexpr KeyField kSers0[] = {{"SERS.SeriesCode", 0, 10, kAsc}};
constexpr KeyField kUcfg0[] = {{"UCFG.UserId", 0, 30, kAsc}, {"UCFG.ListNo", 30, 3, kAsc}};
constexpr KeyField kCit0[] = {{"CIT.CitationNo", 0, 20, kAsc}};
constexpr KeyField kCidi0[] = {{"CIDI.RetentionCode", 0, 10, kAsc}, {"CIDI.CitationNo", 10, 20, kAsc}};
constexpr KeyField kStop0[] = {{"STOP.NoiseWord", 0, 20, kAsc}};
constexpr KeyField kUdb0[] = {{"UDB.UserId", 0, 30, kAsc}, {"UDB.DatabaseName", 30, 10, kAsc}};
// The group number is set by the scan but is no key field: the scan wants every group of the officer.
constexpr KeyField kAsec1[] = {{"ASEC.Kind", 6, 1, kAsc}, {"ASEC.AONo", 7, 10, kAsc}};
constexpr KeyField kExt0[] = {{"EXT.Kind", 0, 1, kAsc}, {"EXT.InternalNo", 1, 8, kAsc}};
constexpr KeyField kAut0[] = {{"AUT.AuthorName", 0, 50, kAsc}};
// The keyword index: one document's entries by range of key 0; a word's record by its key.
constexpr KeyField kMatr0[] = {{"MATR.DocumentNo", 0, 8, kAsc}, {"MATR.Word", 8, 20, kAsc}};
constexpr KeyField kWord0[] = {{"WORD.Word", 0, 20, kAsc}};

// ---- Keys --------------------------------------------------------------------------------------

constexpr KeyDef kFactKeys[] = {{0, kDuplicates, kStoreOnly, kFact0}};
constexpr KeyDef kAoKeys[] = {{0, kUnique, kStoreOnly, kAo0}, {1, kDuplicates, kStoreOnly, kAo1}};
constexpr KeyDef kAudKeys[] = {{0, kUnique, kStoreOnly, kAud0}};
constexpr KeyDef kBupKeys[] = {{0, kDuplicates, kStoreOnly, kBup0}};
constexpr KeyDef kCodeKeys[] = {{0, kUnique, kStoreOnly, kCode0}};
constexpr KeyDef kConfKeys[] = {{0, kUnique, kStoreOnly, kConf0}};
constexpr KeyDef kDeptKeys[] = {{0, kUnique, kStoreOnly, kDept0}};
constexpr KeyDef kDomvKeys[] = {{0, kUnique, kStoreOnly, kDomv0}};
// A detach rewrites file, part and folio of a document, so key 0 admits duplicates.
constexpr KeyDef kDocsKeys[] = {{0, kDuplicates, kStoreOnly, kDocs0},
                                {2, kDuplicates, kStoreOnly, kDocs2},
                                {3, kDuplicates, kStoreOnly, kDocs3}};
constexpr KeyDef kFileKeys[] = {{0, kUnique, kStoreOnly, kFile0},
                                {2, kDuplicates, kSql, kFile2},
                                {3, kDuplicates, kStoreOnly, kFile3},
                                {5, kDuplicates, kSql, kFile5},
                                {7, kDuplicates, kSql, kFile7}};
constexpr KeyDef kKwthKeys[] = {{0, kDuplicates, kStoreOnly, kKwth0}, {1, kDuplicates, kStoreOnly, kKwth1}};
constexpr KeyDef kLocnKeys[] = {{0, kUnique, kStoreOnly, kLocn0}};
constexpr KeyDef kMoveKeys[] = {{0, kUnique, kStoreOnly, kMove0}};
// Two users may pick the same file part, so key 0 admits duplicates.
constexpr KeyDef kPlSharedKeys[] = {{0, kDuplicates, kStoreOnly, kPl0}, {1, kUnique, kStoreOnly, kPl1Shared}};
constexpr KeyDef kPlOwnKeys[] = {{0, kDuplicates, kStoreOnly, kPl0}, {1, kUnique, kStoreOnly, kPl1Own}};
constexpr KeyDef kUidKeys[] = {{0, kUnique, kStoreOnly, kUid0}};
constexpr KeyDef kDbKeys[] = {{0, kUnique, kStoreOnly, kDb0}};
constexpr KeyDef kBoxKeys[] = {{0, kUnique, kStoreOnly, kBox0}, {3, kDuplicates, kStoreOnly, kBox3}};
constexpr KeyDef kBoxtKeys[] = {{0, kUnique, kStoreOnly, kBoxt0}};
constexpr KeyDef kRpstKeys[] = {{0, kUnique, kStoreOnly, kRpst0}};
// A space number may recur in another records centre; it is unique within its centre.
constexpr KeyDef kSpceKeys[] = {{0, kDuplicates, kStoreOnly, kSpce0},
                                {1, kUnique, kStoreOnly, kSpce1},
                                {4, kDuplicates, kStoreOnly, kSpce4}};
constexpr KeyDef kContKeys[] = {{0, kUnique, kStoreOnly, kCont0}};
constexpr KeyDef kBxmvKeys[] = {{0, kUnique, kStoreOnly, kBxmv0}};
constexpr KeyDef kBxctKeys[] = {{0, kDuplicates, kStoreOnly, kBxct0}, {1, kDuplicates, kStoreOnly, kBxct1}};
constexpr KeyDef kSersKeys[] = {{0, kUnique, kStoreOnly, kSers0}};
constexpr KeyDef kUcfgKeys[] = {{0, kUnique, kStoreOnly, kUcfg0}};
constexpr KeyDef kCitKeys[] = {{0, kUnique, kStoreOnly, kCit0}};
constexpr KeyDef kCidiKeys[] = {{0, kUnique, kStoreOnly, kCidi0}};
constexpr KeyDef kStopKeys[] = {{0, kUnique, kStoreOnly, kStop0}};
constexpr KeyDef kUdbKeys[] = {{0, kUnique, kStoreOnly, kUdb0}};
constexpr KeyDef kAsecKeys[] = {{1, kDuplicates, kStoreOnly, kAsec1}};
constexpr KeyDef kExtKeys[] = {{0, kUnique, kStoreOnly, kExt0}};
constexpr KeyDef kAutKeys[] = {{0, kUnique, kStoreOnly, kAut0}};
constexpr KeyDef kMatrKeys[] = {{0, kUnique, kStoreOnly, kMatr0}};
constexpr KeyDef kWordKeys[] = {{0, kUnique, kStoreOnly, kWord0}};

// ---- SQL columns -------------------------------------------------------------------------------

constexpr bool kFull = false;
constexpr bool kTrim = true;

// FILE keeps its numbers at full width, as SQL statements compare them blank-padded.
constexpr SqlColumn kFileColumns[] = {{"file_internal_no", 84, 8, ColumnKind::kText, kFull},
                                      {"file_no", 0, 20, ColumnKind::kText, kFull},
                                      {"file_part_no", 1028, 4, ColumnKind::kText, kFull}};
// The freeze history is written by SQL with unpadded values.
constexpr SqlColumn kFrzColumns[] = {{"frz_type", 0, 1, ColumnKind::kText, kTrim},
                                     {"frz_subtype", 1, 1, ColumnKind::kText, kTrim},
                                     {"frz_internal_no", 2, 8, ColumnKind::kText, kTrim},
                                     {"frz_date", 10, 4, ColumnKind::kDate, kTrim},
                                     {"frz_time", 14, 4, ColumnKind::kText, kTrim},
                                     {"frz_user_id", 18, 30, ColumnKind::kText, kTrim},
                                     {"frz_reason", 48, 255, ColumnKind::kText, kTrim},
                                     {"frz_prev_disposition", 303, 10, ColumnKind::kText, kTrim}};

// ---- Tables ------------------------------------------------------------------------------------

template <int... N>
constexpr std::array<int, sizeof...(N)> kNo = {N...};

constexpr std::span<const KeyDef> kNoKeys;
constexpr std::span<const SqlColumn> kNoColumns;

constexpr TableDef kTables[] = {
    {"FACT", kNo<1>, kFactKeys, kNoColumns},    {"AO", kNo<2>, kAoKeys, kNoColumns},
    {"AUD", kNo<3>, kAudKeys, kNoColumns},      {"BUP", kNo<4>, kBupKeys, kNoColumns},
    {"CAL", kNo<5>, kNoKeys, kNoColumns},       {"CODE", kNo<6>, kCodeKeys, kNoColumns},
    {"CONF", kNo<7>, kConfKeys, kNoColumns},    {"DEPT", kNo<8>, kDeptKeys, kNoColumns},
    {"DOMV", kNo<9>, kDomvKeys, kNoColumns},    {"DOCS", kNo<10>, kDocsKeys, kNoColumns},
    {"DSEQ", kNo<11>, kNoKeys, kNoColumns},     {"DWFL", kNo<12>, kNoKeys, kNoColumns},
    {"FILE", kNo<13>, kFileKeys, kFileColumns}, {"KWTH", kNo<14>, kKwthKeys, kNoColumns},
    {"LOCN", kNo<15>, kLocnKeys, kNoColumns},   {"MOVE", kNo<16>, kMoveKeys, kNoColumns},
    {"ORG", kNo<17>, kNoKeys, kNoColumns},      {"PL", kNo<18, 27, 28>, kPlSharedKeys, kNoColumns},
    {"PHRA", kNo<19>, kNoKeys, kNoColumns},     {"SACT", kNo<20>, kNoKeys, kNoColumns},
    {"SEQ", kNo<21>, kNoKeys, kNoColumns},      {"SNDR", kNo<22>, kNoKeys, kNoColumns},
    {"THES", kNo<23>, kNoKeys, kNoColumns},     {"UID", kNo<24>, kUidKeys, kNoColumns},
    {"WORD", kNo<25>, kWordKeys, kNoColumns},     {"DB", kNo<26>, kDbKeys, kNoColumns},
    {"REMO", kNo<29>, kNoKeys, kNoColumns},     {"MATR", kNo<30>, kMatrKeys, kNoColumns},
    {"CENS", kNo<31>, kNoKeys, kNoColumns},     {"DMS", kNo<32>, kNoKeys, kNoColumns},
    {"EDAT", kNo<33>, kNoKeys, kNoColumns},     {"BOX", kNo<34>, kBoxKeys, kNoColumns},
    {"BOXT", kNo<35>, kBoxtKeys, kNoColumns},   {"RPST", kNo<36>, kRpstKeys, kNoColumns},
    {"SPCE", kNo<37>, kSpceKeys, kNoColumns},   {"CONT", kNo<38>, kContKeys, kNoColumns},
    {"BXMV", kNo<39>, kBxmvKeys, kNoColumns},   {"BUPO", kNo<40>, kNoKeys, kNoColumns},
    {"BXCT", kNo<41>, kBxctKeys, kNoColumns},   {"SERS", kNo<42>, kSersKeys, kNoColumns},
    {"UCFG", kNo<43>, kUcfgKeys, kNoColumns},   {"CIT", kNo<44>, kCitKeys, kNoColumns},
    {"CIDI", kNo<45>, kCidiKeys, kNoColumns},   {"AOLD", kNo<46>, kNoKeys, kNoColumns},
    {"DOMO", kNo<47>, kNoKeys, kNoColumns},     {"FACO", kNo<48>, kNoKeys, kNoColumns},
    {"MOVO", kNo<49>, kNoKeys, kNoColumns},     {"ORGO", kNo<50>, kNoKeys, kNoColumns},
    {"MOV1", kNo<51>, kNoKeys, kNoColumns},     {"FAC1", kNo<52>, kNoKeys, kNoColumns},
    {"KREL", kNo<53>, kNoKeys, kNoColumns},     {"VIT", kNo<54>, kNoKeys, kNoColumns},
    {"STOP", kNo<55>, kStopKeys, kNoColumns},   {"FILT", kNo<56>, kNoKeys, kNoColumns},
    {"ATTS", kNo<57>, kNoKeys, kNoColumns},     {"VERS", kNo<58>, kNoKeys, kNoColumns},
    {"COMP", kNo<59>, kNoKeys, kNoColumns},     {"AUD1", kNo<60>, kNoKeys, kNoColumns},
    {"IDXM", kNo<61>, kNoKeys, kNoColumns},     {"RSDV", kNo<62>, kNoKeys, kNoColumns},
    {"SLCT", kNo<63>, kNoKeys, kNoColumns},     {"RELD", kNo<64>, kNoKeys, kNoColumns},
    {"LEKT", kNo<65>, kNoKeys, kNoColumns},     {"IDXQ", kNo<66>, kNoKeys, kNoColumns},
    {"AIMC", kNo<67>, kNoKeys, kNoColumns},     {"REPS", kNo<68>, kNoKeys, kNoColumns},
    {"REPO", kNo<69>, kNoKeys, kNoColumns},     {"COP1", kNo<70>, kNoKeys, kNoColumns},
    {"UDB", kNo<71>, kUdbKeys, kNoColumns},     {"ASEC", kNo<72>, kAsecKeys, kNoColumns},
    {"SEC", kNo<73>, kNoKeys, kNoColumns},      {"EXT", kNo<74>, kExtKeys, kNoColumns},
    {"FRZ", kNo<75>, kNoKeys, kFrzColumns},     {"SSEC", kNo<76>, kNoKeys, kNoColumns},
    {"AUT", kNo<77>, kAutKeys, kNoColumns},     {"NOTE", kNo<78>, kNoKeys, kNoColumns},
    {"RULE", kNo<79>, kNoKeys, kNoColumns},
};

constexpr TableDef kPerUserPickList = {"PL", kNo<18, 27, 28>, kPlOwnKeys, kNoColumns};

bool SameCode(std::string_view a, std::string_view code) {
    while (!a.empty() && (a.back() == ' ' || a.back() == '\0'))
        a.remove_suffix(1);
    if (a.size() != code.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != code[i]) return false;
    }
    return true;
}

}  // namespace

int KeyDef::Length() const {
    int n = 0;
    for (const KeyField& f : fields)
        n += f.length;
    return n;
}

const KeyDef* TableDef::Key(int number) const {
    for (const KeyDef& k : keys) {
        if (k.number == number) return &k;
    }
    return nullptr;
}

const TableDef* FindTable(std::string_view code) {
    for (const TableDef& t : kTables) {
        if (SameCode(code, t.code)) return &t;
    }
    return nullptr;
}

const TableDef* TableByNumber(int number) {
    for (const TableDef& t : kTables) {
        for (int n : t.numbers) {
            if (n == number) return &t;
        }
    }
    return nullptr;
}

std::span<const TableDef> Tables() {
    return kTables;
}

const TableDef& PerUserPickList() {
    return kPerUserPickList;
}

}  // namespace recordio::catalogue
