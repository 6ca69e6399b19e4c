#include "workstations/office_build.h"

#include <gtest/gtest.h>

#include <map>

#include "ado/ado.h"
#include "records/Vb_io.h"
#include "session/TextUtils.h"
#include "session/modMain.h"

namespace soak {
namespace {

// The retention dates of a document: far beyond its file part's for one kept longer, else none.
Vb_io::FieldValue Kept(const Document& d) {
    return d.longerRetention ? Vb_io::FieldValue(vbdate::Date::Serial(2099, 12, 31)) : Vb_io::FieldValue(" ");
}

// The lines of 500 characters that an other-content text takes.
int LinesOf(const std::string& text) {
    return text.empty() ? 0 : static_cast<int>(text.size()) / 500 + 1;
}

// The records the workstations change: file parts, documents, picking lists; boxes, their
// contents and other content, the spaces.
void AddRecords(fixtures::RecordFixture& fx) {
    Vb_io::vb_io_begin(modMain::DbHandle);
    for (const FilePart& p : FileParts())
        fx.Add(Tbl::FILE, {{Fld::FILE_FileNo, p.fileNo},
                           {Fld::FILE_PartNo, p.partNo},
                           {Fld::FILE_Field84, p.internalNo},
                           {Fld::FILE_Disposition, p.code},
                           {Fld::FILE_Disposition2, p.code},
                           {Fld::FILE_Disposition3, p.code},
                           {Fld::FILE_LocationCode, "LOC1"},
                           {Fld::FILE_VitalRecordType, p.vital},
                           {Fld::FILE_Field1173, p.permanent ? "Y" : ""},
                           {Fld::FILE_Title, "Folder " + p.fileNo + "/" + p.partNo}});
    for (const Document& d : Documents())
        fx.Add(Tbl::DOCS, {{Fld::DOCS_RegNo, d.regNo},
                           {Fld::DOCS_FileNo, d.fileNo},
                           {Fld::DOCS_PartNo, d.partNo},
                           {Fld::DOCS_SeqInFile, d.folio},
                           {Fld::DOCS_Attached, d.fileNo.empty() ? "N" : "Y"},
                           {Fld::DOCS_InternalNo, d.internalNo},
                           {Fld::DOCS_VitalRecordType, d.vital},
                           {Fld::DOCS_Author, "Author of " + d.regNo},
                           {Fld::DOCS_ArchDesDate, Kept(d)},
                           {Fld::DOCS_ActiveUntil, Kept(d)}});
    // Every user's picking list holds the whole office.
    for (const std::string& user : Users()) {
        auto pick = [&](const char* type, const std::string& number, const std::string& part,
                        const std::string& extra) {
            fx.Add(Tbl::PL, {{Fld::PL_UserId, user},
                             {Fld::PL_EntryType, type},
                             {Fld::PL_Number, number},
                             {Fld::PL_Part, part},
                             {Fld::PL_Extra, extra}});
        };
        for (const FilePart& p : FileParts())
            pick("F", p.fileNo, p.partNo, "LOC1");
        for (const Box& b : Boxes())
            pick("B", b.boxNo, "", "");
        for (const Document& d : Documents())
            if (d.fileNo.empty()) pick("D", d.regNo, "", "");
    }
    EXPECT_EQ(Vb_io::vb_io_commit(modMain::DbHandle), 0);

    fx.InStandardSet([&] {
        Vb_io::vb_io_begin(modMain::DbHandle);
        std::map<std::string, int> present;
        for (const Box& b : Boxes()) {
            fx.Add(Tbl::BOX, {{Fld::BOX_BoxNo, b.boxNo},
                              {Fld::BOX_InternalNo, b.internalNo},
                              {Fld::BOX_SpaceNo, b.space},
                              {Fld::BOX_VitalRecordType, b.vital},
                              {Fld::BOX_ContentCount, LinesOf(b.otherContent)},
                              {Fld::BOX_Description, "Box " + b.boxNo}});
            if (!b.space.empty()) ++present[b.space];
            for (int line = 1; line <= LinesOf(b.otherContent); ++line)
                fx.Add(Tbl::CONT, {{Fld::CONT_BoxInternalNo, b.internalNo},
                                   {Fld::CONT_SeqNo, line},
                                   {Fld::CONT_Text,
                                    b.otherContent.substr(static_cast<std::size_t>(line - 1) * 500, 500)}});
            for (const std::string& c : b.contents) {
                const std::size_t slash = c.find('/');
                if (slash == std::string::npos) {
                    fx.Add(Tbl::BXCT, {{Fld::BXCT_BoxNo, b.boxNo},
                                       {Fld::BXCT_RegNo, c},
                                       {Fld::BXCT_DatabaseName, kDatabaseName}});
                } else {
                    fx.Add(Tbl::BXCT, {{Fld::BXCT_BoxNo, b.boxNo},
                                       {Fld::BXCT_FileNo, c.substr(0, slash)},
                                       {Fld::BXCT_PartNo, c.substr(slash + 1)},
                                       {Fld::BXCT_DatabaseName, kDatabaseName}});
                }
            }
        }
        for (const Space& sp : Spaces()) {
            const int n = present[sp.spaceNo];
            fx.Add(Tbl::SPCE, {{Fld::SPCE_SpaceNo, sp.spaceNo},
                               {Fld::SPCE_RecordsCenter, sp.centre},
                               {Fld::SPCE_Capacity, sp.capacity},
                               {Fld::SPCE_BoxesPresent, n},
                               {Fld::SPCE_SpaceLeft, std::max(0, sp.capacity - n)}});
        }
        EXPECT_EQ(Vb_io::vb_io_commit(modMain::DbHandle), 0);
    });
}

// Deletes every record of table t in the data set selected.
void DeleteAll(fixtures::RecordFixture& fx, int t) {
    fx.Open(t);
    std::vector<int32_t> bookmarks;
    Vb_io::ClearRecord(t);
    Vb_io::vb_io_start(t, 0, 0, 1);
    for (Vb_io::vb_io_next(t, 0); Vb_io::IoStatus == Vb_io::Ok; Vb_io::vb_io_next(t, 0)) {
        int32_t b = 0;
        Vb_io::vb_io_get_bookmark(t, b);
        bookmarks.push_back(b);
    }
    Vb_io::vb_io_endstart(t);
    for (int32_t b : bookmarks) {
        Vb_io::vb_io_readrec(t, b, 0);
        if (Vb_io::IoStatus == Vb_io::Ok) Vb_io::vb_io_delete(t);
        EXPECT_EQ(Vb_io::IoStatus, 0) << "deleting a record of " << Vb_io::TableCode(t);
    }
}

}  // namespace

void BuildOffice(fixtures::RecordFixture& fx) {
    Vb_io::vb_io_begin(modMain::DbHandle);
    // The users' level: every module and function right.
    Vb_io::ClearRecord(Tbl::CODE);
    fx.Open(Tbl::CODE);
    Vb_io::SetField(Fld::CODE_CodeType, "L");
    Vb_io::SetField(Fld::CODE_Code, "01");
    Vb_io::SetFieldArray(Fld::CODE_ModuleRights, std::vector<std::string>(28, "Y"));
    Vb_io::SetFieldArray(Fld::CODE_FunctionRights, std::vector<std::string>(44, "Y"));
    Vb_io::vb_io_add(Tbl::CODE);
    EXPECT_EQ(Vb_io::IoStatus, 0) << "the level record";
    fx.Add(Tbl::CONF,
           {{Fld::SystemConfig_RecordId, "C00"},
            {Fld::SystemConfig_AuditCounter, std::to_string(1000000 + kUserAuditCounter).substr(1)},
            {Fld::SystemConfig_AuditLimit, "999999"},
            {Fld::SystemConfig_AuditSwitch, "Y"}});
    for (const std::string& l : Locations())
        fx.Add(Tbl::LOCN, {{Fld::LOCN_LocationCode, l}});
    // The freeze history's table, which the workstations' start-up would make.
    fx.Open(Tbl::FRZ);
    EXPECT_EQ(Vb_io::vb_io_commit(modMain::DbHandle), 0);
    fx.InStandardSet([&] {
        Vb_io::vb_io_begin(modMain::DbHandle);
        fx.Add(Tbl::CONF,
               {{Fld::SystemConfig_RecordId, "C00"},
                {Fld::SystemConfig_AuditCounter, std::to_string(1000000 + kStandardAuditCounter).substr(1)},
                {Fld::SystemConfig_AuditLimit, "999999"},
                {Fld::SystemConfig_AuditSwitch, "Y"}});
        fx.Add(
            Tbl::DB,
            {{Fld::DB_DatabaseName, kDatabaseName}, {Fld::DB_Prefix, "tst"}, {Fld::DB_DataDirectory, "db1"}});
        for (const std::string& c : Centres())
            fx.Add(Tbl::RPST, {{Fld::RPST_RecordsCenter, c}});
        EXPECT_EQ(Vb_io::vb_io_commit(modMain::DbHandle), 0);
    });
    AddRecords(fx);
}

void RestockOffice(fixtures::RecordFixture& fx) {
    Vb_io::vb_io_begin(modMain::DbHandle);
    for (int t : {Tbl::FILE, Tbl::DOCS, Tbl::PL, Tbl::MOVE, Tbl::DOMV})
        DeleteAll(fx, t);
    EXPECT_EQ(Vb_io::vb_io_commit(modMain::DbHandle), 0);
    fx.InStandardSet([&] {
        Vb_io::vb_io_begin(modMain::DbHandle);
        for (int t : {Tbl::BOX, Tbl::BXCT, Tbl::BXMV, Tbl::CONT, Tbl::SPCE})
            DeleteAll(fx, t);
        EXPECT_EQ(Vb_io::vb_io_commit(modMain::DbHandle), 0);
    });
    ado::Connection cn;
    ado::Status s = cn.Open("DSN=inhqsbl6;UID=;PWD=");
    if (s.ok()) s = cn.Execute("delete from tst_frz");
    EXPECT_TRUE(s.ok()) << "the freeze history could not be emptied: " << s.message();
    AddRecords(fx);
}

}  // namespace soak
