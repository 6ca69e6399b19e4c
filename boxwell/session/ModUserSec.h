// Module ModUserSec: the signed-on user's security groups, worked out once at start-up from the
// user's action officer, and the names of groups.
//
// A group list holds the groups a user belongs to; a record whose security level is a group
// number greater than 0 is shown only to its members (the checks are in RecordSecurity.h). An
// unrestricted user (right 18 "Y" and no action officer) is denied nothing.
//
// Start-up runs the loaders in this order, after the tables are open and the rights loaded:
// LoadUserSecurity, General::LoadCodeSecurityLists, LoadUserDatabases, (close ASEC),
// LoadUserSecurityAllDatabases, (point back at the user's data set, open ASEC). The state is
// read-only afterwards. None of these routines traps errors; every browse they begin is ended and
// every data-set switch undone on every way out. A read, browse start or step that the store fails
// raises StoreFailure (StoreFailure.h): groups or databases cut short are never taken for the
// user's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ModUserSec {

// The user's action-officer number, 10 characters (the shared value "USER_AONO").
inline std::string UserAONo;
// True: the user may see every record, whatever its level or codes.
inline bool Unrestricted = false;

// The groups of the user's action officer in the signed-on database, with their names (parallel;
// a group whose SEC record is missing has an empty name). Only used entries: empty = no group.
inline std::vector<int32_t> UserGroups;
inline std::vector<std::string> UserGroupNames;

// The distinct groups of the user over all the databases of the user's UDB entries, with names.
inline std::vector<int32_t> AllDbGroups;
inline std::vector<std::string> AllDbGroupNames;

// One entry per usable UDB entry of the user (parallel): database name, its table prefix (DB),
// and the user's action-officer number in it. Empty when the user has none.
inline std::vector<std::string> UserDbNames;
inline std::vector<std::string> UserDbPrefixes;
inline std::vector<std::string> UserDbAONos;

// True when g is one of `groups`. A list without entries holds nothing.
bool HoldsGroup(const std::vector<int32_t>& groups, int32_t g);

// Re-reads "USER_AONO", decides Unrestricted and fills UserGroups and UserGroupNames from table
// ASEC (the officer's "A" entries) and SEC (names, by record number = group number). An entry
// whose group is no number at all (letters, "7" and NULs) grants nothing and is passed over; a
// group of 0 or less has no SEC record. Each loader here raises StoreFailure when the store fails
// one of its reads: no list is taken for whole that was not read to its end.
// REQUIRES: ASEC open in the user's data set, SEC open, the rights loaded.
void LoadUserSecurity();

// Fills UserDbNames, UserDbPrefixes and UserDbAONos from UDB and DB of the standard data set
// (opens UID, DB and UDB there; they stay open) and points the library back at the user's data
// set (modMain::DatabaseDir, DbPrefix). The user id is compared in upper case, as stored. The
// list ends at the first database that DB does not know. Returns true.
bool LoadUserDatabases(const std::string& userId);

// Fills AllDbGroups and AllDbGroupNames: for each of the user's databases with an action officer,
// opens ASEC of that database, collects the officer's groups and closes it again. Decides
// Unrestricted as LoadUserSecurity does. The library's data set is put back as it was.
// REQUIRES: LoadUserDatabases has run; ASEC closed; SEC open.
void LoadUserSecurityAllDatabases();

// The name of group groupNo (SEC record number groupNo); 30 blanks, with IoStatus 0, when there
// is no such record (a number of 0 or less is read as none). The SEC buffer holds the record read
// (or blanks). A read that the store fails raises StoreFailure (StoreFailure.h).
std::string GetSecurityName(int32_t groupNo);

}  // namespace ModUserSec
