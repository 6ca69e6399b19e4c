// Record security of module General: may the signed-on user see the record just read?
//
// Two levels. A file folder, box or document carries a security level: a group number, 0 or less
// for an open record; the user must hold that group (ModUserSec.h). On top of that, with code
// security switched on in configuration record "C00", a record is denied when one of its codes
// (department, location, series, retention code, thesaurus terms and the others below) carries a
// group the user does not hold; the code lists are loaded once at start-up.
//
// Every check answers true for denied, shows nothing, and looks at the record in its table's
// buffer. The checks leave IoStatus and every record buffer as they found them, so a scan may
// test the status of its own read right after a check. An unrestricted user is denied nothing.
// What cannot be judged is denied: a level or group that is no number at all (letters, "7" and
// NULs), which the codec reads as 0, is never taken for "open" (Vb_io::GetReadableNumber); blanks
// are an open level.
// The one check that reads (an attached document's file folder) raises StoreFailure
// (StoreFailure.h) when the store fails that read: a record it cannot judge is never allowed.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "records/Dictionary.h"

namespace General {

// The group of a code whose stored group could not be read: no user holds it, so the code is
// denied to everyone restricted.
inline constexpr int32_t kUnreadableGroup = std::numeric_limits<int32_t>::min();

// One code that carries a security group.
struct CodeSecurityEntry {
    std::string Code;
    int32_t Group = 0;  // greater than 0, or kUnreadableGroup
};
// The codes of one table (or code type) whose group is greater than 0 or cannot be read, in the
// table's key order.
using CodeSecurityList = std::vector<CodeSecurityEntry>;

// A copy of the switch of "C00" (one character); code security is on when it reads "Y" in either
// letter case. Initially off.
inline std::string CodeSecuritySwitch;

// The code lists, each with the record fields it guards.
inline CodeSecurityList ThesaurusSecurity;       // KWTH: FILE.Title to FILE.Title4
inline CodeSecurityList DepartmentSecurity;      // DEPT: FILE.DeptCode, BOX.DeptCode
inline CodeSecurityList LocationSecurity;        // LOCN: FILE.LocationCode
inline CodeSecurityList SeriesSecurity;          // SERS (standard set): FILE.SeriesCode, BOX.SeriesCode
inline CodeSecurityList AuthorSecurity;          // AUT: DOCS.Author
inline CodeSecurityList RetentionSecurity;       // CODE "S": the retention codes of FILE, BOX, DOCS
inline CodeSecurityList VitalRecordSecurity;     // CODE "V": the vital-record types of FILE, BOX, DOCS
inline CodeSecurityList MediaTypeSecurity;       // CODE "M": DOCS.MediaType
inline CodeSecurityList FormatSecurity;          // CODE "E": DOCS.Format
inline CodeSecurityList OriginatingOrgSecurity;  // CODE "O": DOCS.OriginatingOrg
inline CodeSecurityList FileUserCode1Security;   // CODE "1": FILE.UserCode1
inline CodeSecurityList FileUserCode2Security;   // CODE "2": FILE.UserCode2
inline CodeSecurityList FileUserCode3Security;   // CODE "3": FILE.UserCode3
inline CodeSecurityList DocUserCode1Security;    // CODE "4": DOCS.UserCode1
inline CodeSecurityList DocUserCode2Security;    // CODE "5": DOCS.UserCode2
inline CodeSecurityList DocUserCode3Security;    // CODE "6": DOCS.UserCode3
inline CodeSecurityList MarkupSecurity;          // CODE "8": the supplemental markups of FILE and DOCS

// ---- Start-up ------------------------------------------------------------------------------------

// Reads "C00" (CONF key 0) into the CONF buffer and copies its code-security switch (a missing
// record keeps the switch as it was); when the switch is on, loads every list. Errors reach the
// caller; a read, browse start or step that the store fails raises StoreFailure (StoreFailure.h),
// as the switch or a list cut short would let through records no one judged. REQUIRES: the code
// tables open, SERS open in the standard data set.
void LoadCodeSecurityLists();

// Each empties `list`, then adds every record of its table whose group is greater than 0 or
// cannot be read (as kUnreadableGroup). Series come from the standard data set ("DATA", "std"),
// the library is pointed back at the user's data set afterwards and SERS stays open; AUT is
// opened for the load and closed again.
void LoadThesaurusSecurity(CodeSecurityList& list);
void LoadLocationSecurity(CodeSecurityList& list);
void LoadDepartmentSecurity(CodeSecurityList& list);
void LoadSeriesSecurity(CodeSecurityList& list);
void LoadAuthorSecurity(CodeSecurityList& list);
// The CODE records of one type (a one-letter text).
void LoadCodeTypeSecurity(const std::string& codeType, CodeSecurityList& list);

// ---- Checks (true = denied) -------------------------------------------------------------------

// One code rule: the value of `field` in its buffer is denied when code security is on, the
// value is not blank, and the first entry of `list` with that code (letter case and trailing
// blanks ignored) carries a group the user does not hold in the signed-on database.
bool CodeIsDenied(Fld::FieldId field, const CodeSecurityList& list);

// The FILE record: its level, then the code rules on its titles, department, location, retention
// code, series, vital-record type, user codes and markups.
bool FileIsDenied();
// The BOX record: its level against the groups of all the user's databases, then the code rules
// on department, retention code, series and vital-record type.
bool BoxIsDenied();
// The DOCS record: its level; for a document attached to a file folder, the file folder's own
// check (its FILE record is read for it; the FILE buffer is put back afterwards); then the code
// rules on the document's codes. A file part that is not found adds no denial; a read of it that
// the store fails raises StoreFailure.
bool DocumentIsDenied();

// The three checks above for a scan that tests many records. Made when the scan begins: each code
// list is made ready once (its codes right-trimmed and upper-cased, the first entry of a code kept),
// where the checks above upper-case every entry for every record, and whether code security applies
// is settled once. Answers as the checks above while the lists, the switch and the user's groups
// stay as they were when it was made.
class SecurityScan {
  public:
    SecurityScan();
    bool FileIsDenied() const;
    bool BoxIsDenied() const;
    bool DocumentIsDenied() const;
    // One code rule, as CodeIsDenied.
    bool CodeIsDenied(Fld::FieldId field, const CodeSecurityList& list) const;

  private:
    bool unrestricted_;
    bool codeRules_;  // code security applies to this user
    // Each list in use: code -> group of its first entry.
    std::unordered_map<const CodeSecurityList*, std::unordered_map<std::string, int32_t>> lists_;
};

// May the user see the code entry itself (CODE, LOCN, SERS, DEPT record in its buffer): denied
// when its key is not blank and its group is greater than 0 and not held, or cannot be read.
// These apply whether or not code security is on.
bool CodeEntryIsDenied();
bool LocationIsDenied();
bool SeriesIsDenied();
bool DepartmentIsDenied();

}  // namespace General
