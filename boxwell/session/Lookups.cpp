#include "session/Lookups.h"

#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "session/General.h"
#include "session/RecordSecurity.h"
#include "session/StoreFailure.h"
#include "session/modMain.h"

namespace General {

namespace {

// BXCT entry (fileNo, partNo, regNo, dbName) on the main connection: its box, or empty.
std::string ContentBoxNo(const std::string& fileNo, const std::string& partNo, const std::string& regNo,
                         const std::string& dbName) {
    Vb_io::UseConnection main(modMain::DbHandle);
    Vb_io::SetField(Fld::BXCT_FileNo, fileNo);
    Vb_io::SetField(Fld::BXCT_PartNo, partNo);
    Vb_io::SetField(Fld::BXCT_RegNo, regNo);
    Vb_io::SetField(Fld::BXCT_DatabaseName, dbName);
    Vb_io::vb_io_read(Tbl::BXCT, 0, 0);
    const std::string item = regNo.find_first_not_of(' ') == std::string::npos
                                 ? "file " + RTrim(fileNo) + "/" + RTrim(partNo)
                                 : "document " + RTrim(regNo);
    CheckRead("the box of " + item);
    return Vb_io::IoStatus == 0 ? Vb_io::GetText(Fld::BXCT_BoxNo) : std::string();
}

// Reads DB by name; the field asked for, or empty.
std::string DatabaseField(const std::string& dbName, Fld::FieldId field) {
    Vb_io::SetField(Fld::DB_DatabaseName, dbName);
    Vb_io::vb_io_read(Tbl::DB, 0, 0);
    return Vb_io::IoStatus == 0 ? Vb_io::GetText(field) : std::string();
}

}  // namespace

bool ReadDocument(const std::string& regNo) {
    try {
        Vb_io::SetField(Fld::DOCS_RegNo, regNo);
        Vb_io::vb_io_read(Tbl::DOCS, 2, 0);
        CheckRead("document " + RTrim(regNo));
        if (Vb_io::IoStatus != 0) return false;
        const bool denied = DocumentIsDenied();
        if (SameText(Vb_io::GetText(Fld::DOCS_Attached), "Y")) {
            Vb_io::SetField(Fld::FILE_FileNo, Vb_io::GetText(Fld::DOCS_FileNo));
            Vb_io::SetField(Fld::FILE_PartNo, Vb_io::GetText(Fld::DOCS_PartNo));
            Vb_io::vb_io_read(Tbl::FILE, 0, 0);
        }
        return !denied;
    } catch (const StoreFailure&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

bool FileExists(const std::string& fileNo) {
    try {
        Vb_io::SetField(Fld::FILE_FileNo, fileNo);
        Vb_io::SetField(Fld::FILE_PartNo, "    ");
        Vb_io::EndBrowse end(Tbl::FILE);
        Vb_io::vb_io_start(Tbl::FILE, 0, 0, 1);
        TraceMsg("FileExists: before vb_io_next");
        Vb_io::vb_io_next(Tbl::FILE, 0);
        return Vb_io::IoStatus == 0 && SameText(Vb_io::GetText(Fld::FILE_FileNo), fileNo) && !FileIsDenied();
    } catch (const std::exception&) {
        return false;
    }
}

std::string GetSpaceName(const std::string& spaceNo) {
    Vb_io::UseConnection main(modMain::DbHandle);
    Vb_io::SetField(Fld::SPCE_SpaceNo, spaceNo);
    Vb_io::vb_io_read(Tbl::SPCE, 0, 0);
    CheckRead("space " + RTrim(spaceNo));
    return Vb_io::IoStatus == 0 ? Vb_io::GetText(Fld::SPCE_RecordsCenter) : std::string();
}

std::string GetDatabaseDirectory(const std::string& dbName) {
    return DatabaseField(dbName, Fld::DB_DataDirectory);
}

std::string GetDatabasePrefix(const std::string& dbName) {
    return DatabaseField(dbName, Fld::DB_Prefix);
}

void GetDocumentBoxNo(const std::string& regNo, std::string& boxNo, const std::string& dbName) {
    boxNo.clear();
    boxNo = ContentBoxNo(std::string(20, ' '), std::string(4, ' '), regNo, dbName);
}

void GetFilePartBoxNo(const std::string& fileNo, const std::string& partNo, std::string& boxNo,
                      const std::string& dbName) {
    boxNo.clear();
    boxNo = ContentBoxNo(fileNo, partNo, std::string(10, ' '), dbName);
}

}  // namespace General
