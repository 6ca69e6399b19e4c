#include "session/RecordSecurity.h"

#include <initializer_list>
#include <optional>
#include <span>
#include <utility>

#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "session/General.h"
#include "session/ModUserSec.h"
#include "session/RangeBrowse.h"
#include "session/StoreFailure.h"
#include "session/modMain.h"
#include "vb/text1252.h"

namespace General {

namespace {

using Rule = std::pair<Fld::FieldId, const CodeSecurityList*>;

// The code rules of each record kind, in the order they are tested.
const Rule kFileRules[] = {
    {Fld::FILE_Title, &ThesaurusSecurity},
    {Fld::FILE_Title2, &ThesaurusSecurity},
    {Fld::FILE_Title3, &ThesaurusSecurity},
    {Fld::FILE_Title4, &ThesaurusSecurity},
    {Fld::FILE_DeptCode, &DepartmentSecurity},
    {Fld::FILE_LocationCode, &LocationSecurity},
    {Fld::FILE_RetentionCode, &RetentionSecurity},
    {Fld::FILE_SeriesCode, &SeriesSecurity},
    {Fld::FILE_VitalRecordType, &VitalRecordSecurity},
    {Fld::FILE_UserCode1, &FileUserCode1Security},
    {Fld::FILE_UserCode2, &FileUserCode2Security},
    {Fld::FILE_UserCode3, &FileUserCode3Security},
    {Fld::FILE_SupplementalMarkup1, &MarkupSecurity},
    {Fld::FILE_SupplementalMarkup2, &MarkupSecurity},
    {Fld::FILE_SupplementalMarkup3, &MarkupSecurity},
    {Fld::FILE_SupplementalMarkup4, &MarkupSecurity},
    {Fld::FILE_SupplementalMarkup5, &MarkupSecurity},
    {Fld::FILE_SupplementalMarkup6, &MarkupSecurity},
    {Fld::FILE_SupplementalMarkup7, &MarkupSecurity},
    {Fld::FILE_SupplementalMarkup8, &MarkupSecurity},
    {Fld::FILE_SupplementalMarkup9, &MarkupSecurity},
    {Fld::FILE_SupplementalMarkup10, &MarkupSecurity},
};

const Rule kBoxRules[] = {
    {Fld::BOX_DeptCode, &DepartmentSecurity},
    {Fld::BOX_RetentionCode, &RetentionSecurity},
    {Fld::BOX_SeriesCode, &SeriesSecurity},
    {Fld::BOX_VitalRecordType, &VitalRecordSecurity},
};

const Rule kDocumentRules[] = {
    {Fld::DOCS_Author, &AuthorSecurity},
    {Fld::DOCS_RetentionCode, &RetentionSecurity},
    {Fld::DOCS_VitalRecordType, &VitalRecordSecurity},
    {Fld::DOCS_MediaType, &MediaTypeSecurity},
    {Fld::DOCS_Format, &FormatSecurity},
    {Fld::DOCS_OriginatingOrg, &OriginatingOrgSecurity},
    {Fld::DOCS_SupplementalMarkup1, &MarkupSecurity},
    {Fld::DOCS_SupplementalMarkup2, &MarkupSecurity},
    {Fld::DOCS_SupplementalMarkup3, &MarkupSecurity},
    {Fld::DOCS_SupplementalMarkup4, &MarkupSecurity},
    {Fld::DOCS_SupplementalMarkup5, &MarkupSecurity},
    {Fld::DOCS_SupplementalMarkup6, &MarkupSecurity},
    {Fld::DOCS_SupplementalMarkup7, &MarkupSecurity},
    {Fld::DOCS_SupplementalMarkup8, &MarkupSecurity},
    {Fld::DOCS_SupplementalMarkup9, &MarkupSecurity},
    {Fld::DOCS_SupplementalMarkup10, &MarkupSecurity},
    {Fld::DOCS_UserCode1, &DocUserCode1Security},
    {Fld::DOCS_UserCode2, &DocUserCode2Security},
    {Fld::DOCS_UserCode3, &DocUserCode3Security},
};

bool CodeSecurityOn() {
    return SameText(CodeSecuritySwitch, "Y");
}

// The code rules, each tested with `denied(field, list)`.
template <std::size_t N, typename Denied>
bool AnyCodeDenied(const Rule (&rules)[N], const Denied& denied) {
    for (const auto& [field, list] : rules) {
        if (denied(field, *list)) return true;
    }
    return false;
}

// Group g of a record or code, which `groups` must hold: a group that could not be read is held
// by no one.
bool GroupDenied(const std::vector<int32_t>& groups, int32_t g) {
    return g == kUnreadableGroup || !ModUserSec::HoldsGroup(groups, g);
}

// A security level greater than 0 that `groups` does not hold, or one that cannot be read: a
// level the codec would read as 0 ("7" and NULs, letters) is never taken for an open record.
bool LevelDenied(Fld::FieldId level, const std::vector<int32_t>& groups) {
    const std::optional<int32_t> g = Vb_io::GetReadableNumber(level);
    return !g || (*g > 0 && GroupDenied(groups, *g));
}

// The record checks, with `denied` for the code rules.
template <typename Denied>
bool FileDenied(const Denied& denied) {
    if (LevelDenied(Fld::FILE_SecurityLevel, ModUserSec::UserGroups)) return true;
    return AnyCodeDenied(kFileRules, denied);
}

template <typename Denied>
bool BoxDenied(const Denied& denied) {
    if (LevelDenied(Fld::BOX_SecurityLevel, ModUserSec::AllDbGroups)) return true;
    return AnyCodeDenied(kBoxRules, denied);
}

template <typename Denied>
bool DocumentDenied(const Denied& denied) {
    if (LevelDenied(Fld::DOCS_SecurityLevel, ModUserSec::UserGroups)) return true;
    if (Vb_io::GetText(Fld::DOCS_Attached) == "Y") {
        Vb_io::KeepRecord keep(Tbl::FILE);
        const std::string fileNo = Vb_io::GetText(Fld::DOCS_FileNo);
        const std::string partNo = Vb_io::GetText(Fld::DOCS_PartNo);
        Vb_io::SetField(Fld::FILE_FileNo, fileNo);
        Vb_io::SetField(Fld::FILE_PartNo, partNo);
        Vb_io::vb_io_read(Tbl::FILE, 0, 0);
        // A folder that cannot be read cannot be judged: never "not denied".
        if (ReadFailed())
            throw StoreFailure("the file folder " + fileNo + "/" + partNo + " of document " +
                                   Vb_io::GetText(Fld::DOCS_RegNo),
                               Vb_io::IoStatus);
        if (Vb_io::IoStatus == 0 && FileDenied(denied)) return true;
    }
    return AnyCodeDenied(kDocumentRules, denied);
}

bool EntryDenied(std::initializer_list<Fld::FieldId> key, Fld::FieldId level) {
    if (ModUserSec::Unrestricted) return false;
    for (Fld::FieldId k : key) {
        if (IsBlank(Vb_io::GetText(k))) return false;
    }
    return LevelDenied(level, ModUserSec::UserGroups);
}

// Appends (code, group) for each record of `walk`, started, whose group is above 0 or cannot be
// read; with a code type, only the CODE records of that type. The walks are named for their list
// ("the security groups of the location codes"): a start or step that the store fails raises
// StoreFailure, as a list cut short would allow the codes it never read.
void CollectCodes(RangeBrowse& walk, Fld::FieldId code, Fld::FieldId group, CodeSecurityList& list,
                  const std::string& codeType = {}) {
    while (walk.Next()) {
        if (!codeType.empty() && !SameText(Vb_io::GetText(Fld::CODE_CodeType), codeType)) continue;
        // A group that cannot be read guards its code from everyone: never taken for none.
        const std::optional<int32_t> g = Vb_io::GetReadableNumber(group);
        if (!g || *g > 0) list.push_back({Vb_io::GetText(code), g.value_or(kUnreadableGroup)});
    }
}

// Every record of t by key 0 from the beginning.
void LoadWholeTable(int t, Fld::FieldId code, Fld::FieldId group, CodeSecurityList& list,
                    const std::string& codes) {
    list.clear();
    Vb_io::ClearRecord(t);
    RangeBrowse walk(t, "the security groups of the " + codes);
    walk.Start(0, 0, 1025);
    CollectCodes(walk, code, group, list);
}

// The code rules of the checks without a scan: every entry of the list compared anew.
bool EachEntryDenied(Fld::FieldId field, const CodeSecurityList& list) {
    return CodeIsDenied(field, list);
}

// The code rules of a scan: through its ready lists.
struct ByScan {
    const SecurityScan& scan;
    bool operator()(Fld::FieldId field, const CodeSecurityList& list) const {
        return scan.CodeIsDenied(field, list);
    }
};

}  // namespace

void LoadCodeSecurityLists() {
    Vb_io::ClearRecord(Tbl::CONF);
    Vb_io::SetField(Fld::SystemConfig_RecordId, "C00");
    Vb_io::vb_io_read(Tbl::CONF, 0, 0);
    // A switch that could not be read is not "off": the session would judge no code at all.
    CheckRead("the configuration record C00");
    if (Vb_io::IoStatus == 0) CodeSecuritySwitch = Vb_io::GetText(Fld::SystemConfig_CodeSecurity);
    if (!CodeSecurityOn()) return;

    LoadThesaurusSecurity(ThesaurusSecurity);
    LoadLocationSecurity(LocationSecurity);
    LoadDepartmentSecurity(DepartmentSecurity);
    LoadSeriesSecurity(SeriesSecurity);
    LoadAuthorSecurity(AuthorSecurity);
    const std::pair<const char*, CodeSecurityList*> types[] = {
        {"S", &RetentionSecurity},     {"V", &VitalRecordSecurity},    {"M", &MediaTypeSecurity},
        {"E", &FormatSecurity},        {"O", &OriginatingOrgSecurity}, {"1", &FileUserCode1Security},
        {"2", &FileUserCode2Security}, {"3", &FileUserCode3Security},  {"4", &DocUserCode1Security},
        {"5", &DocUserCode2Security},  {"6", &DocUserCode3Security},   {"8", &MarkupSecurity},
    };
    for (const auto& [type, list] : types)
        LoadCodeTypeSecurity(type, *list);
}

void LoadThesaurusSecurity(CodeSecurityList& list) {
    LoadWholeTable(Tbl::KWTH, Fld::KWTH_Term, Fld::KWTH_SecurityLevel, list, "thesaurus terms");
}

void LoadLocationSecurity(CodeSecurityList& list) {
    LoadWholeTable(Tbl::LOCN, Fld::LOCN_LocationCode, Fld::LOCN_SecurityLevel, list, "location codes");
}

void LoadDepartmentSecurity(CodeSecurityList& list) {
    LoadWholeTable(Tbl::DEPT, Fld::DEPT_DeptCode, Fld::DEPT_SecurityLevel, list, "department codes");
}

void LoadSeriesSecurity(CodeSecurityList& list) {
    // SERS lives in the standard data set, where start-up keeps it open: it stays open here.
    Vb_io::PointBackAt back(modMain::DbHandle, modMain::DatabaseDir, modMain::DbPrefix);
    Vb_io::vb_io_setDirectory(modMain::DbHandle, "DATA", "std");
    Vb_io::vb_io_open(Tbl::SERS, "");
    LoadWholeTable(Tbl::SERS, Fld::SERS_SeriesCode, Fld::SERS_SecurityLevel, list, "series codes");
}

void LoadAuthorSecurity(CodeSecurityList& list) {
    // No other part of the program uses AUT: it is open only for the load.
    Vb_io::vb_io_open(Tbl::AUT, "");
    try {
        LoadWholeTable(Tbl::AUT, Fld::AUT_AuthorName, Fld::AUT_SecurityLevel, list, "authors");
    } catch (...) {
        Vb_io::vb_io_close(Tbl::AUT);
        throw;
    }
    Vb_io::vb_io_close(Tbl::AUT);
}

void LoadCodeTypeSecurity(const std::string& codeType, CodeSecurityList& list) {
    list.clear();
    Vb_io::ClearRecord(Tbl::CODE);
    RangeBrowse walk(Tbl::CODE, "the security groups of the codes of type " + codeType);
    // Upper end: the highest code of the type, so that codes sorting above "ZZZZZZZZZZ" (lower
    // case, accented letters) are guarded too.
    Vb_io::SetField(Fld::CODE_CodeType, codeType);
    Vb_io::SetField(Fld::CODE_Code, std::string(10, '\xFF'));
    Vb_io::vb_io_startRange(Tbl::CODE, 0);
    Vb_io::SetField(Fld::CODE_Code, "");
    walk.Start(0, 0, 1025);
    CollectCodes(walk, Fld::CODE_Code, Fld::CODE_SecurityLevel, list, codeType);
}

bool CodeIsDenied(Fld::FieldId field, const CodeSecurityList& list) {
    if (ModUserSec::Unrestricted || !CodeSecurityOn() || list.empty()) return false;
    const std::string value = Vb_io::GetText(field);
    if (IsBlank(value)) return false;
    for (const CodeSecurityEntry& e : list) {
        if (SameText(e.Code, value)) return GroupDenied(ModUserSec::UserGroups, e.Group);
    }
    return false;
}

bool FileIsDenied() {
    return !ModUserSec::Unrestricted && FileDenied(EachEntryDenied);
}

bool BoxIsDenied() {
    return !ModUserSec::Unrestricted && BoxDenied(EachEntryDenied);
}

bool DocumentIsDenied() {
    return !ModUserSec::Unrestricted && DocumentDenied(EachEntryDenied);
}

SecurityScan::SecurityScan()
    : unrestricted_(ModUserSec::Unrestricted), codeRules_(!unrestricted_ && CodeSecurityOn()) {
    if (!codeRules_) return;
    for (const auto& rules : {std::span<const Rule>(kFileRules), std::span<const Rule>(kBoxRules),
                              std::span<const Rule>(kDocumentRules)}) {
        for (const auto& [field, list] : rules) {
            auto [codes, fresh] = lists_.try_emplace(list);
            if (!fresh) continue;
            for (const CodeSecurityEntry& e : *list)
                codes->second.try_emplace(vb::Upper1252(RTrim(e.Code)), e.Group);
        }
    }
}

bool SecurityScan::CodeIsDenied(Fld::FieldId field, const CodeSecurityList& list) const {
    if (!codeRules_) return false;
    const auto codes = lists_.find(&list);
    if (codes == lists_.end() || codes->second.empty()) return false;
    const std::string value = Vb_io::GetText(field);
    if (IsBlank(value)) return false;
    const auto entry = codes->second.find(vb::Upper1252(RTrim(value)));
    return entry != codes->second.end() && GroupDenied(ModUserSec::UserGroups, entry->second);
}

bool SecurityScan::FileIsDenied() const {
    return !unrestricted_ && FileDenied(ByScan{*this});
}

bool SecurityScan::BoxIsDenied() const {
    return !unrestricted_ && BoxDenied(ByScan{*this});
}

bool SecurityScan::DocumentIsDenied() const {
    return !unrestricted_ && DocumentDenied(ByScan{*this});
}

bool CodeEntryIsDenied() {
    return EntryDenied({Fld::CODE_CodeType, Fld::CODE_Code}, Fld::CODE_SecurityLevel);
}

bool LocationIsDenied() {
    return EntryDenied({Fld::LOCN_LocationCode}, Fld::LOCN_SecurityLevel);
}

bool SeriesIsDenied() {
    return EntryDenied({Fld::SERS_SeriesCode}, Fld::SERS_SecurityLevel);
}

bool DepartmentIsDenied() {
    return EntryDenied({Fld::DEPT_DeptCode}, Fld::DEPT_SecurityLevel);
}

}  // namespace General
