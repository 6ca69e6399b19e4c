// The demo database as Boxwell's start-up, main list and dialogs read it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "DemoDb.h"

namespace {

using demotest::DemoDb;
using Vb_io::GetNumber;
using Vb_io::GetText;

bool SeesGroup(int32_t security) {
    return security == 0 || security == 1 || security == 2;  // the groups of the demo user's officer
}

// True when `number` fits a mask of "A" letters, "9"/"Y"/"S" digits and fixed characters.
bool FitsMask(const std::string& number, const std::string& mask) {
    if (number.size() != mask.size()) return false;
    for (size_t i = 0; i < mask.size(); ++i) {
        const char m = mask[i], c = number[i];
        if (m == 'A' && !std::isalpha(static_cast<unsigned char>(c))) return false;
        if ((m == '9' || m == 'Y' || m == 'S') && !std::isdigit(static_cast<unsigned char>(c))) return false;
        if (std::string("A9YSX*").find(m) == std::string::npos && c != m) return false;
    }
    return true;
}

struct Entry {
    std::string type, number, part, extra;
};

// The user's picking-list entries, read as the main list's fills read them (key 1 from the user's
// first entry, stopping at another user's).
std::vector<Entry> PickList(DemoDb& db, const std::string& user) {
    std::vector<Entry> out;
    db.UseUserSet();
    db.Browse(Tbl::PL, 1, {{Fld::PL_UserId, user}}, [&] {
        if (GetText(Fld::PL_UserId) != user) return false;
        out.push_back({GetText(Fld::PL_EntryType), GetText(Fld::PL_Number), GetText(Fld::PL_Part),
                       GetText(Fld::PL_Extra)});
        return true;
    });
    return out;
}

TEST(DemoDatabase, StartUpFindsTheUserHisRightsAndGroups) {
    DemoDb db;
    // Rights by security level: the demo user's level runs the module with every action.
    ASSERT_TRUE(
        db.Read(Tbl::CODE, 0, {{Fld::CODE_CodeType, "L"}, {Fld::CODE_Code, demodata::kSecurityLevel}}));
    auto modules = Vb_io::GetTextArray(Fld::CODE_ModuleRights);
    auto functions = Vb_io::GetTextArray(Fld::CODE_FunctionRights);
    ASSERT_EQ(modules.size(), 28u);
    ASSERT_EQ(functions.size(), 44u);
    EXPECT_EQ(modules[12], "Y");
    EXPECT_EQ(modules[18], "N") << "an officer-less user must not see every record";
    for (int right = 24; right <= 30; ++right)
        EXPECT_EQ(functions[right], "Y") << "function right " << right;

    struct LevelCase {
        const char* level;
        const char* runs;
        const char* destroys;
    };
    for (const LevelCase& c : {LevelCase{demodata::kClerkSecurityLevel, "Y", "N"},
                               LevelCase{demodata::kEnquirySecurityLevel, "N", "N"}}) {
        ASSERT_TRUE(db.Read(Tbl::CODE, 0, {{Fld::CODE_CodeType, "L"}, {Fld::CODE_Code, c.level}})) << c.level;
        EXPECT_EQ(Vb_io::GetTextArray(Fld::CODE_ModuleRights)[12], c.runs) << c.level;
        EXPECT_EQ(Vb_io::GetTextArray(Fld::CODE_FunctionRights)[30], c.destroys) << c.level;
    }

    ASSERT_TRUE(db.Read(Tbl::AO, 0, {{Fld::AO_AONo, demodata::kActionOfficer}}));
    EXPECT_EQ(GetText(Fld::AO_Inactive), "N");

    // The officer's groups, browsed as the user security loader does (key 1, kind "A").
    std::set<int32_t> groups;
    db.Browse(Tbl::ASEC, 1,
              {{Fld::ASEC_GroupNo, 0}, {Fld::ASEC_Kind, "A"}, {Fld::ASEC_AONo, demodata::kActionOfficer}},
              [&] {
                  if (GetText(Fld::ASEC_AONo) != demodata::kActionOfficer || GetText(Fld::ASEC_Kind) != "A")
                      return false;
                  groups.insert(GetNumber(Fld::ASEC_GroupNo));
                  return true;
              });
    EXPECT_EQ(groups, (std::set<int32_t>{1, 2}));

    db.UseStandardSet();
    // Group names are read by record number: record n is group n.
    for (int32_t g : {1, 2, 3, 4}) {
        int32_t bookmark = g;
        Vb_io::vb_io_open(Tbl::SEC, "");
        Vb_io::vb_io_readrec(Tbl::SEC, bookmark, 0);
        ASSERT_EQ(Vb_io::IoStatus, 0) << "group " << g;
        EXPECT_EQ(GetNumber(Fld::SEC_Field0), g);
        EXPECT_FALSE(GetText(Fld::SEC_Name).empty());
        Vb_io::vb_io_close(Tbl::SEC);
    }
    // The user's databases: the demo database, found in DB with its directory and prefix.
    std::vector<std::string> databases;
    db.Browse(Tbl::UDB, 0, {{Fld::UDB_UserId, demodata::kUserId}}, [&] {
        if (GetText(Fld::UDB_UserId) != demodata::kUserId) return false;
        databases.push_back(GetText(Fld::UDB_DatabaseName));
        EXPECT_EQ(GetText(Fld::UDB_AONo), demodata::kActionOfficer);
        return true;
    });
    EXPECT_EQ(databases, std::vector<std::string>{demodata::kDatabaseName});
    ASSERT_TRUE(db.Read(Tbl::DB, 0, {{Fld::DB_DatabaseName, demodata::kDatabaseName}}));
    EXPECT_EQ(GetText(Fld::DB_Prefix), demodata::kDbPrefix);
    EXPECT_EQ(GetText(Fld::DB_DataDirectory), demodata::kDatabaseDir);
    EXPECT_TRUE(db.Read(Tbl::UID, 0, {{Fld::UID_UserId, demodata::kUserId}}));
}

TEST(DemoDatabase, ConfigurationAndLabelsInBothDataSets) {
    DemoDb db;
    for (bool standard : {false, true}) {
        SCOPED_TRACE(standard ? "standard set" : "user's set");
        standard ? db.UseStandardSet() : db.UseUserSet();
        ASSERT_TRUE(db.Read(Tbl::CONF, 0, {{Fld::SystemConfig_RecordId, "C00"}}));
        EXPECT_EQ(GetText(Fld::SystemConfig_FileNumberMask), demodata::kFileNumberMask);
        EXPECT_EQ(GetText(Fld::SystemConfig_DocNumberMask), demodata::kDocNumberMask);
        EXPECT_EQ(GetText(Fld::SystemConfig_FourDigitYear), "Y");
        EXPECT_NE(GetText(Fld::SystemConfig_AuditSwitch), "N");
        EXPECT_GT(GetNumber(Fld::SystemConfig_AuditLimit), 0);
        for (Fld::FieldId colour : {Fld::SystemConfig_ColourInactive, Fld::SystemConfig_ColourFocus})
            EXPECT_GT(std::stol(GetText(colour)), 0) << Vb_io::FieldName(colour);

        struct LabelCase {
            const char* id;
            Fld::FieldId labels;
            size_t count;
        };
        for (const LabelCase& c :
             {LabelCase{"C04", Fld::CONF_FileLabels, 38}, LabelCase{"C05", Fld::CONF_DocumentLabels, 51},
              LabelCase{"C06", Fld::CONF_BoxLabels, 28}, LabelCase{"C07", Fld::CONF_SpaceLabels, 13}}) {
            ASSERT_TRUE(db.Read(Tbl::CONF, 0, {{Fld::SystemConfig_RecordId, c.id}})) << c.id;
            const auto labels = Vb_io::GetTextArray(c.labels);
            ASSERT_EQ(labels.size(), c.count) << c.id;
            EXPECT_FALSE(labels[0].empty()) << c.id;
            EXPECT_FALSE(labels.back().empty()) << c.id;
        }
    }
    db.UseUserSet();
    ASSERT_TRUE(db.Read(Tbl::CONF, 0, {{Fld::SystemConfig_RecordId, "C05"}}));
    EXPECT_EQ(Vb_io::GetTextArray(Fld::CONF_DocumentLabels)[1], "Reg No");
    for (const auto& flag : Vb_io::GetTextArray(Fld::CONF_DocumentLabelFlags))
        EXPECT_EQ(flag, "N") << "no document field is hidden";
}

TEST(DemoDatabase, CodeTablesOfEveryTypeTheFormsList) {
    DemoDb db;
    std::map<std::string, int> perType;
    db.Browse(Tbl::CODE, 0, {}, [&] {
        const std::string type = GetText(Fld::CODE_CodeType);
        ++perType[type];
        if (type == "S") {
            EXPECT_EQ(GetText(Fld::CODE_CalculationType), "A");
            EXPECT_EQ(GetText(Fld::CODE_TimeSince), "FCL");
            EXPECT_NE(std::string("YMD").find(GetText(Fld::CODE_PeriodLength)), std::string::npos);
            EXPECT_GT(GetNumber(Fld::CODE_RetentionPeriod1), 0) << GetText(Fld::CODE_Code);
            EXPECT_FALSE(GetText(Fld::CODE_Remarks).empty()) << "scope notes";
        }
        if (type == "V") {
            EXPECT_GT(GetNumber(Fld::CODE_Cycle), 0);
        }
        EXPECT_FALSE(GetText(Fld::CODE_Description).empty());
        return true;
    });
    // Retention, file, document and author types, dispositions, vital records, media, formats,
    // originating organisations, user codes, supplemental markups, security levels.
    for (const char* type :
         {"S", "F", "G", "A", "D", "V", "M", "E", "O", "1", "2", "3", "4", "5", "6", "8", "L"})
        EXPECT_GE(perType[type], 3) << "CODE type " << type;
    EXPECT_EQ(perType["D"], 7);

    // The lists the selection dialogs fill from the other tables.
    int departments = 0, locations = 0, officers = 0;
    db.Browse(Tbl::DEPT, 0, {}, [&] { return ++departments; });
    db.Browse(Tbl::LOCN, 0, {}, [&] { return ++locations; });
    db.Browse(Tbl::AO, 1, {}, [&] { return ++officers; });
    EXPECT_GE(departments, 5);
    EXPECT_GE(locations, 5);
    EXPECT_GE(officers, 10);
    db.UseStandardSet();
    int series = 0, boxTypes = 0, centres = 0, boxCodes = 0;
    db.Browse(Tbl::SERS, 0, {}, [&] { return ++series; });
    db.Browse(Tbl::BOXT, 0, {}, [&] { return ++boxTypes; });
    db.Browse(Tbl::RPST, 0, {}, [&] { return ++centres; });
    db.Browse(Tbl::CODE, 0, {{Fld::CODE_CodeType, "S"}},
              [&] { return GetText(Fld::CODE_CodeType) == "S" && ++boxCodes; });
    EXPECT_GE(series, 5);
    EXPECT_GE(boxTypes, 2);
    EXPECT_EQ(centres, 2);
    EXPECT_GE(boxCodes, 5) << "the box dialogs read retention codes in the standard set";
}

TEST(DemoDatabase, EveryFilePartsCodesAreOnFile) {
    DemoDb db;
    std::set<std::string> fileTypes, retention, departments, locations, series;
    db.Browse(Tbl::CODE, 0, {}, [&] {
        const std::string type = GetText(Fld::CODE_CodeType);
        if (type == "F") fileTypes.insert(GetText(Fld::CODE_Code).substr(0, 3));
        if (type == "S") retention.insert(GetText(Fld::CODE_Code));
        return true;
    });
    db.Browse(Tbl::DEPT, 0, {}, [&] { return departments.insert(GetText(Fld::DEPT_DeptCode)), true; });
    db.Browse(Tbl::LOCN, 0, {}, [&] { return locations.insert(GetText(Fld::LOCN_LocationCode)), true; });
    db.UseStandardSet();
    db.Browse(Tbl::SERS, 0, {}, [&] { return series.insert(GetText(Fld::SERS_SeriesCode)), true; });
    db.UseUserSet();

    std::map<std::string, int> perDisposition;
    std::set<std::string> folders;
    int due = 0;
    db.Browse(Tbl::FILE, 0, {}, [&] {
        const std::string fileNo = GetText(Fld::FILE_FileNo);
        const std::string disposition = GetText(Fld::FILE_Disposition);
        SCOPED_TRACE(fileNo + " part " + GetText(Fld::FILE_PartNo));
        folders.insert(fileNo);
        ++perDisposition[disposition];
        EXPECT_TRUE(FitsMask(fileNo, demodata::kFileNumberMask));
        EXPECT_EQ(GetText(Fld::FILE_Disposition2), disposition);
        EXPECT_EQ(GetText(Fld::FILE_Disposition3), disposition);
        EXPECT_TRUE(fileTypes.count(GetText(Fld::FILE_FileType)));
        EXPECT_TRUE(retention.count(GetText(Fld::FILE_RetentionCode)));
        EXPECT_TRUE(departments.count(GetText(Fld::FILE_DeptCode)));
        EXPECT_TRUE(locations.count(GetText(Fld::FILE_LocationCode)));
        EXPECT_TRUE(series.count(GetText(Fld::FILE_SeriesCode)));
        EXPECT_FALSE(GetText(Fld::FILE_Title3).empty());
        EXPECT_TRUE(Vb_io::GetDate(Fld::FILE_DateCreated));
        const auto closed = Vb_io::GetDate(Fld::FILE_DateClosed);
        if (!closed) {
            EXPECT_TRUE(disposition == "001" || disposition == "006" || disposition == "007") << disposition;
        }
        const auto disposal = Vb_io::GetDate(Fld::FILE_ArchDesDate);
        if (closed) {
            EXPECT_TRUE(disposal) << "a closed part has its disposal date";
        }
        if (disposition == "002" && disposal && *disposal < demotest::TestToday()) ++due;
        return true;
    });
    EXPECT_EQ(static_cast<int>(folders.size()), demodata::kDemoFolders);
    EXPECT_GT(db.summary().parts, static_cast<int>(folders.size()) * 11 / 10) << "some folders have parts";
    for (const char* d : {"001", "002", "003", "004", "005", "006", "007"})
        EXPECT_GT(perDisposition[d], 0) << "disposition " << d;
    EXPECT_GE(due, 5) << "closed parts due for disposal";
}

TEST(DemoDatabase, PickingListOfEachKindShowsFullLines) {
    DemoDb db;
    const auto entries = PickList(db, demodata::kUserId);
    std::map<std::string, int> perType;
    std::set<std::string> dispositions;
    int withDocuments = 0, withContent = 0, inBoxes = 0;
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.type + " " + e.number + " " + e.part);
        ++perType[e.type];
        if (e.type == "F") {
            db.UseUserSet();
            ASSERT_TRUE(db.Read(Tbl::FILE, 0, {{Fld::FILE_FileNo, e.number}, {Fld::FILE_PartNo, e.part}}));
            EXPECT_EQ(e.extra, GetText(Fld::FILE_LocationCode));
            EXPECT_TRUE(SeesGroup(GetNumber(Fld::FILE_SecurityLevel)));
            dispositions.insert(GetText(Fld::FILE_Disposition));
            int attached = 0;
            db.Browse(
                Tbl::DOCS, 0,
                {{Fld::DOCS_FileNo, e.number}, {Fld::DOCS_PartNo, e.part}, {Fld::DOCS_SeqInFile, "0001"}},
                [&] {
                    if (GetText(Fld::DOCS_FileNo) != e.number || GetText(Fld::DOCS_PartNo) != e.part)
                        return false;
                    attached += GetText(Fld::DOCS_Attached) == "Y";
                    return true;
                });
            withDocuments += attached > 0;
        } else if (e.type == "B") {
            db.UseStandardSet();
            ASSERT_TRUE(db.Read(Tbl::BOX, 0, {{Fld::BOX_BoxNo, e.number}}));
            EXPECT_EQ(GetNumber(Fld::BOX_SecurityLevel), 0);
            EXPECT_FALSE(GetText(Fld::BOX_Description).empty());
            const int32_t owner = GetNumber(Fld::BOX_InternalNo);
            const int32_t count = GetNumber(Fld::BOX_ContentCount);
            int lines = 0;
            db.Browse(Tbl::CONT, 0, {{Fld::CONT_BoxInternalNo, owner}, {Fld::CONT_SeqNo, 1}}, [&] {
                if (GetNumber(Fld::CONT_BoxInternalNo) != owner) return false;
                EXPECT_EQ(GetNumber(Fld::CONT_SeqNo), ++lines);
                return true;
            });
            EXPECT_EQ(lines, count) << "the box counts its lines of other content";
            withContent += lines > 0;
        } else {
            ASSERT_EQ(e.type, "D");
            db.UseUserSet();
            ASSERT_TRUE(db.Read(Tbl::DOCS, 2, {{Fld::DOCS_RegNo, e.number}}));
            EXPECT_NE(GetText(Fld::DOCS_Attached), "Y") << "a loose document";
            EXPECT_TRUE(FitsMask(e.number, demodata::kDocNumberMask));
            EXPECT_FALSE(GetText(Fld::DOCS_Author).empty());
            db.UseStandardSet();
            inBoxes += db.Read(Tbl::BXCT, 0,
                               {{Fld::BXCT_FileNo, ""},
                                {Fld::BXCT_PartNo, ""},
                                {Fld::BXCT_RegNo, e.number},
                                {Fld::BXCT_DatabaseName, demodata::kDatabaseName}});
        }
    }
    EXPECT_GE(perType["F"], 15);
    EXPECT_GE(perType["B"], 6);
    EXPECT_GE(perType["D"], 6);
    EXPECT_EQ(db.summary().pickedFiles, perType["F"]);
    for (const char* d : {"001", "002", "003", "004", "007"})
        EXPECT_TRUE(dispositions.count(d)) << "picked parts in state " << d;
    EXPECT_FALSE(dispositions.count("005")) << "nobody picks what is destroyed";
    EXPECT_GE(withDocuments, 10) << "the attached documents kind lists the picked parts' documents";
    EXPECT_GE(withContent, 4) << "the other content kind shows text";
    EXPECT_GE(inBoxes, 2) << "loose documents in boxes show their box";

    // The clerk's entries share the table and never reach the demo user's list.
    const auto clerks = PickList(db, demodata::kClerkUserId);
    EXPECT_FALSE(clerks.empty());
    EXPECT_EQ(PickList(db, demodata::kUserId).size(), entries.size());
}

TEST(DemoDatabase, BoxesContentsSpacesAndHistoryHangTogether) {
    DemoDb db;
    // File parts by state, and which are in boxes.
    std::map<std::pair<std::string, std::string>, std::string> disposition;
    std::map<int32_t, std::string> frozenByInternalNo;
    std::vector<std::pair<std::string, std::string>> archived;
    db.Browse(Tbl::FILE, 0, {}, [&] {
        const auto key = std::make_pair(GetText(Fld::FILE_FileNo), GetText(Fld::FILE_PartNo));
        disposition[key] = GetText(Fld::FILE_Disposition);
        if (disposition[key] == "007") frozenByInternalNo[GetNumber(Fld::FILE_Field84)] = key.first;
        if (disposition[key] == "003") archived.push_back(key);
        return true;
    });
    // The newest movement of an archived part is its archiving.
    for (const auto& [fileNo, partNo] : archived) {
        db.Browse(Tbl::MOVE, 0,
                  {{Fld::MOVE_FileNo, fileNo},
                   {Fld::MOVE_PartNo, partNo},
                   {Fld::MOVE_Date, Vb_io::MaxDate},
                   {Fld::MOVE_Time, "9999"}},
                  [&] {
                      EXPECT_EQ(GetText(Fld::MOVE_FileNo), fileNo);
                      EXPECT_EQ(GetText(Fld::MOVE_Field38), "A") << fileNo << " " << partNo;
                      return false;
                  });
    }
    // Every frozen part has a freeze history whose last row froze it.
    std::map<int32_t, std::string> lastType;
    db.Open(Tbl::FRZ);  // no key: rows by record number, in the order they were written
    const int rows = db.summary().records.at("dmo_frz");
    for (int32_t bookmark = 1; bookmark <= rows; ++bookmark) {
        Vb_io::vb_io_readrec(Tbl::FRZ, bookmark, 0);
        ASSERT_EQ(Vb_io::IoStatus, 0) << "freeze row " << bookmark;
        const std::string type = GetText(Fld::FRZ_Field0);
        EXPECT_TRUE(type == "F" || type == "U");
        EXPECT_TRUE(Vb_io::GetDate(Fld::FRZ_Field10));
        EXPECT_FALSE(GetText(Fld::FRZ_Field48).empty()) << "reason";
        lastType[GetNumber(Fld::FRZ_Field2)] = type;
    }
    ASSERT_FALSE(frozenByInternalNo.empty());
    for (const auto& [internalNo, fileNo] : frozenByInternalNo)
        EXPECT_EQ(lastType[internalNo], "F") << fileNo;

    db.UseStandardSet();
    std::map<std::string, std::string> spaceOfBox;
    std::map<std::string, std::string> statusOfBox;
    db.Browse(Tbl::BOX, 0, {}, [&] {
        spaceOfBox[GetText(Fld::BOX_BoxNo)] = GetText(Fld::BOX_SpaceNo);
        statusOfBox[GetText(Fld::BOX_BoxNo)] = GetText(Fld::BOX_Status);
        return true;
    });
    std::map<std::string, int> boxesInSpace;
    for (const auto& [box, space] : spaceOfBox) {
        if (!space.empty()) ++boxesInSpace[space];
        EXPECT_EQ(space.empty(), statusOfBox[box] == "DESTROYED") << box;
    }
    int spaces = 0;
    db.Browse(Tbl::SPCE, 0, {}, [&] {
        const std::string space = GetText(Fld::SPCE_SpaceNo);
        EXPECT_EQ(GetNumber(Fld::SPCE_BoxesPresent), boxesInSpace[space]) << space;
        EXPECT_EQ(GetNumber(Fld::SPCE_SpaceLeft), GetNumber(Fld::SPCE_Capacity) - boxesInSpace[space])
            << space;
        boxesInSpace.erase(space);
        return ++spaces;
    });
    EXPECT_TRUE(boxesInSpace.empty()) << "every box's space is on file";

    // Box contents name boxes and file parts that exist; archived parts are all in boxes, destroyed none.
    std::set<std::pair<std::string, std::string>> boxed;
    db.Browse(Tbl::BXCT, 1, {}, [&] {
        EXPECT_TRUE(spaceOfBox.count(GetText(Fld::BXCT_BoxNo))) << GetText(Fld::BXCT_BoxNo);
        EXPECT_EQ(GetText(Fld::BXCT_DatabaseName), demodata::kDatabaseName);
        if (!GetText(Fld::BXCT_FileNo).empty())
            boxed.insert({GetText(Fld::BXCT_FileNo), GetText(Fld::BXCT_PartNo)});
        return true;
    });
    for (const auto& part : boxed) {
        ASSERT_TRUE(disposition.count(part)) << part.first;
        EXPECT_NE(disposition[part], "005") << part.first;
    }
    for (const auto& part : archived)
        EXPECT_TRUE(boxed.count(part)) << part.first;
}

TEST(DemoDatabase, LooseDocumentsSortAfterEveryFile) {
    DemoDb db;
    bool loose = false;
    int attached = 0, looseCount = 0;
    db.Browse(Tbl::DOCS, 0, {}, [&] {
        const bool isLoose = GetText(Fld::DOCS_Attached) != "Y";
        EXPECT_FALSE(loose && !isLoose) << "an attached document after the loose ones";
        loose = isLoose;
        if (isLoose) {
            ++looseCount;
            EXPECT_EQ(GetText(Fld::DOCS_Field0_16), std::string(16, '\xFE'));
            EXPECT_EQ(GetNumber(Fld::DOCS_Field16), GetNumber(Fld::DOCS_InternalNo));
        } else {
            ++attached;
        }
        return true;
    });
    EXPECT_GE(attached, 500);
    EXPECT_GE(looseCount, 20);
}

TEST(DemoDatabase, SameOptionsGiveTheSameRecords) {
    auto images = [](DemoDb& db) {
        std::string all;
        for (int t : {Tbl::FILE, Tbl::DOCS, Tbl::PL}) {
            db.Browse(t, t == Tbl::PL ? 1 : 0, {}, [&] {
                all.append(Vb_io::Tables[t].Buffer, sizeof Vb_io::Tables[t].Buffer);
                return true;
            });
        }
        return all;
    };
    std::string first;
    {
        DemoDb db;
        first = images(db);
    }
    DemoDb again;
    EXPECT_TRUE(first == images(again));
}

struct LargeCase {
    int folders;
    int pick;
};

class LargeDatabase : public testing::TestWithParam<LargeCase> {};

TEST_P(LargeDatabase, HasTheFoldersAndTheFilesPickedAsked) {
    demodata::Options options;
    options.folders = GetParam().folders;
    options.lean = true;
    options.pickFiles = GetParam().pick;
    DemoDb db(options);
    std::set<std::string> folders;
    int visible = 0;
    db.Browse(Tbl::FILE, 0, {}, [&] {
        folders.insert(GetText(Fld::FILE_FileNo));
        visible += SeesGroup(GetNumber(Fld::FILE_SecurityLevel));
        return true;
    });
    EXPECT_EQ(static_cast<int>(folders.size()), GetParam().folders);
    EXPECT_EQ(db.summary().folders, GetParam().folders);
    int files = 0, others = 0;
    for (const Entry& e : PickList(db, demodata::kUserId))
        (e.type == "F" ? files : others)++;
    EXPECT_EQ(files, std::min(GetParam().pick, visible));
    EXPECT_GT(others, 0) << "boxes and loose documents are picked too";
}

INSTANTIATE_TEST_SUITE_P(Sizes, LargeDatabase,
                         testing::Values(LargeCase{150, 60}, LargeCase{40, 1000}, LargeCase{25, 0}),
                         [](const testing::TestParamInfo<LargeCase>& info) {
                             return std::to_string(info.param.folders) + "Folders" +
                                    std::to_string(info.param.pick) + "Picked";
                         });

}  // namespace
