#include "session/ModUserSec.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "session/General.h"
#include "session/RangeBrowse.h"
#include "session/StoreFailure.h"
#include "session/modMain.h"
#include "vb/text1252.h"

namespace ModUserSec {

namespace {

// Module right that lets a user without an action officer see every record.
constexpr int kUnrestrictedRight = 18;

// "USER_AONO" into UserAONo; a failed read keeps what start-up read.
void ReadUserAONo() {
    General::ipcReadString(SharedKey::UserAoNo, UserAONo, SharedWidth::UserAoNo);
}

bool IsUnrestricted() {
    const auto& rights = conffld::ModuleRights;
    return std::size(rights) > kUnrestrictedRight && General::SameText(rights[kUnrestrictedRight], "Y") &&
           General::IsBlank(UserAONo);
}

// Hands the group number of each "A" entry of officer aoNo in ASEC (key 1, range of the officer)
// to take, until take answers false or the entries of the officer end. A start or step that the
// store fails raises StoreFailure: groups cut short are not the officer's groups.
void ForEachGroupOf(const std::string& aoNo, const std::function<bool(int32_t)>& take) {
    General::RangeBrowse walk(Tbl::ASEC, "the security groups of officer " + General::RTrim(aoNo));
    Vb_io::ClearRecord(Tbl::ASEC);
    Vb_io::SetField(Fld::ASEC_GroupNo, 0);
    Vb_io::SetField(Fld::ASEC_Kind, "A");
    Vb_io::SetField(Fld::ASEC_AONo, aoNo);
    Vb_io::vb_io_startRange(Tbl::ASEC, 1);
    walk.Start(1, 0, 1025);
    while (walk.Next()) {
        if (!General::SameText(Vb_io::GetText(Fld::ASEC_AONo), aoNo) ||
            !General::SameText(Vb_io::GetText(Fld::ASEC_Kind), "A"))
            break;
        // A membership whose group cannot be read grants nothing: the group is not the officer's.
        const std::optional<int32_t> g = Vb_io::GetReadableNumber(Fld::ASEC_GroupNo);
        if (!g) continue;
        if (!take(*g)) break;
    }
}

// Appends group g and its name; false (the name left empty) when SEC has no record g. A read of
// it that the store fails raises StoreFailure.
bool AppendGroup(std::vector<int32_t>& groups, std::vector<std::string>& names, int32_t g) {
    groups.push_back(g);
    Vb_io::ClearRecord(Tbl::SEC);
    // A number of 0 or less (a blank group) names no record: the store refuses it as an argument.
    bool found = false;
    if (g > 0) {
        Vb_io::vb_io_readrec(Tbl::SEC, g, 0);
        General::CheckRead("the security group " + std::to_string(g));
        found = Vb_io::IoStatus == 0;
    }
    names.push_back(found ? Vb_io::GetText(Fld::SEC_Name) : std::string());
    return found;
}

}  // namespace

bool HoldsGroup(const std::vector<int32_t>& groups, int32_t g) {
    return std::find(groups.begin(), groups.end(), g) != groups.end();
}

void LoadUserSecurity() {
    UserGroups.clear();
    UserGroupNames.clear();
    ReadUserAONo();
    Unrestricted = IsUnrestricted();
    if (Unrestricted) return;
    Vb_io::ReadScope snapshot;  // the scan and the group reads see one state of the records
    ForEachGroupOf(UserAONo, [](int32_t g) { return AppendGroup(UserGroups, UserGroupNames, g); });
}

bool LoadUserDatabases(const std::string& userId) {
    // User ids are stored upper-cased, as start-up sets modMain::UserId.
    const std::string user = vb::Upper1252(userId);
    UserDbNames.clear();
    UserDbPrefixes.clear();
    UserDbAONos.clear();

    std::string common = "data";
    General::CheckSeekfoldPath(common);
    Vb_io::PointBackAt back(modMain::DbHandle, modMain::DatabaseDir, modMain::DbPrefix);
    Vb_io::vb_io_setDirectory(modMain::DbHandle, common, "std");
    for (int t : {Tbl::UID, Tbl::DB, Tbl::UDB})
        Vb_io::vb_io_open(t, "");

    Vb_io::ClearRecord(Tbl::UDB);
    Vb_io::SetField(Fld::UDB_UserId, user);
    Vb_io::SetField(Fld::UDB_DatabaseName, "");
    Vb_io::ReadScope snapshot;  // the scan and the database reads see one state of the records
    General::RangeBrowse walk(Tbl::UDB, "the databases of user " + General::RTrim(user));
    walk.Start(0, 0, 1025);
    while (walk.Next()) {
        if (!General::SameText(Vb_io::GetText(Fld::UDB_UserId), user)) break;
        const std::string name = Vb_io::GetText(Fld::UDB_DatabaseName);
        if (General::IsBlank(name)) continue;
        Vb_io::ClearRecord(Tbl::DB);
        Vb_io::SetField(Fld::DB_DatabaseName, name);
        Vb_io::vb_io_read(Tbl::DB, 0, 0);
        General::CheckRead("the database " + General::RTrim(name));
        if (Vb_io::IoStatus != 0) break;  // a database DB does not know ends the list
        UserDbNames.push_back(name);
        UserDbPrefixes.push_back(Vb_io::GetText(Fld::DB_Prefix));
        UserDbAONos.push_back(Vb_io::GetText(Fld::UDB_AONo));
    }
    return true;
}

void LoadUserSecurityAllDatabases() {
    std::string directory, prefix;
    Vb_io::vb_io_getDirectory(modMain::DbHandle, directory, prefix);
    Vb_io::PointBackAt back(modMain::DbHandle, directory, prefix);

    AllDbGroups.clear();
    AllDbGroupNames.clear();
    ReadUserAONo();
    Unrestricted = IsUnrestricted();
    if (Unrestricted) return;

    for (std::size_t i = 0; i < UserDbNames.size(); ++i) {
        const std::string& aoNo = UserDbAONos[i];
        if (General::IsBlank(aoNo)) continue;
        Vb_io::vb_io_setDirectory(modMain::DbHandle, "data", UserDbPrefixes[i]);
        Vb_io::vb_io_open(Tbl::ASEC, "");
        try {
            ForEachGroupOf(aoNo, [](int32_t g) {
                if (g == 0 || HoldsGroup(AllDbGroups, g)) return true;
                return AppendGroup(AllDbGroups, AllDbGroupNames, g);
            });
        } catch (...) {
            Vb_io::vb_io_close(Tbl::ASEC);
            throw;
        }
        Vb_io::vb_io_close(Tbl::ASEC);
    }
}

std::string GetSecurityName(int32_t groupNo) {
    Vb_io::ClearRecord(Tbl::SEC);
    // A number of 0 or less names no record: the store refuses it as an argument.
    if (groupNo > 0) {
        Vb_io::vb_io_readrec(Tbl::SEC, groupNo, 0);
        General::CheckRead("the security group " + std::to_string(groupNo));
    } else {
        Vb_io::IoStatus = Vb_io::NotFound;
    }
    if (Vb_io::IoStatus != 0) {
        Vb_io::IoStatus = 0;
        return std::string(30, ' ');
    }
    return Vb_io::GetText(Fld::SEC_Name);
}

}  // namespace ModUserSec
