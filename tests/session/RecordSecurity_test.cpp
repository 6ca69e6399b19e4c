// The user's security groups, the code-security lists and the deny checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "fixtures/FailingReads.h"
#include "fixtures/RecordFixture.h"
#include "fixtures/SecurityFixture.h"
#include "session/General.h"
#include "session/ModUserSec.h"
#include "session/StoreFailure.h"
#include "session/modList.h"
#include "session/modMain.h"
#include "ui/gtest_ui.h"
#include "ui/ui.h"

namespace {

using fixtures::Fields;
using fixtures::RecordFixture;
using fixtures::SecurityFixture;

std::vector<std::string> Codes(const General::CodeSecurityList& list) {
    std::vector<std::string> codes;
    for (const auto& e : list)
        codes.push_back(e.Code + "=" + std::to_string(e.Group));
    return codes;
}

std::string CurrentDataSet() {
    std::string directory, prefix;
    Vb_io::vb_io_getDirectory(modMain::DbHandle, directory, prefix);
    return directory + "/" + prefix;
}

TEST(UserSecurity, GroupsOfTheUsersOfficerWithTheirNames) {
    RecordFixture fx;
    SecurityFixture sec(fx);
    sec.Groups({{3, "Finance"}, {7, "Legal"}, {9, "Board"}});
    sec.Member("AO1", 7);
    sec.Member("AO2", 9);  // another officer
    sec.Member("AO1", 3);
    sec.Add(Tbl::ASEC, {{Fld::ASEC_GroupNo, 9}, {Fld::ASEC_Kind, "B"}, {Fld::ASEC_AONo, "AO1"}});
    sec.Database("MAIN", "tst", "AO1");
    sec.SignOn("AO1");

    EXPECT_EQ(ModUserSec::UserAONo, "AO1       ");
    EXPECT_FALSE(ModUserSec::Unrestricted);
    // Entries of one officer in the order they were added, kind "A" only.
    EXPECT_EQ(ModUserSec::UserGroups, (std::vector<int32_t>{7, 3}));
    EXPECT_EQ(ModUserSec::UserGroupNames, (std::vector<std::string>{"Legal", "Finance"}));
    EXPECT_EQ(ModUserSec::AllDbGroups, (std::vector<int32_t>{7, 3}));
    EXPECT_EQ(CurrentDataSet(), "db1/tst");
}

TEST(UserSecurity, AGroupWithoutItsRecordEndsTheListThere) {
    RecordFixture fx;
    SecurityFixture sec(fx);
    sec.Groups({{3, "Finance"}});
    sec.Member("AO1", 3);
    sec.Member("AO1", 40);  // no SEC record 40
    sec.Member("AO1", 2);
    sec.SignOn("AO1");
    EXPECT_EQ(ModUserSec::UserGroups, (std::vector<int32_t>{3, 40}));
    EXPECT_EQ(ModUserSec::UserGroupNames, (std::vector<std::string>{"Finance", ""}));
}

TEST(UserSecurity, RightEighteenWithoutAnOfficerIsUnrestricted) {
    struct Case {
        const char* aoNo;
        const char* right18;
        bool unrestricted;
    } cases[] = {
        {"", "Y", true},     {"   ", "y", true},
        {"AO1", "Y", false},  // an officer restricts even with the right
        {"", "N", false},    {"", " ", false},
    };
    for (const Case& c : cases) {
        RecordFixture fx;
        SecurityFixture sec(fx);
        sec.Groups({{5, "Five"}});
        sec.Member("AO1", 5);
        sec.Database("MAIN", "tst", c.aoNo);
        sec.SignOn(c.aoNo, c.right18);
        EXPECT_EQ(ModUserSec::Unrestricted, c.unrestricted)
            << "officer '" << c.aoNo << "' right " << c.right18;
        if (c.unrestricted) {
            EXPECT_TRUE(ModUserSec::AllDbGroups.empty());
        }
    }
}

TEST(UserDatabases, TheUsersUsableEntriesUpToTheFirstUnknownDatabase) {
    RecordFixture fx;
    SecurityFixture sec(fx);
    sec.Add(Tbl::DB, {{Fld::DB_DatabaseName, "ARCHIVE"}, {Fld::DB_Prefix, "ar2"}});
    sec.Add(Tbl::DB, {{Fld::DB_DatabaseName, "MAIN"}, {Fld::DB_Prefix, "tst"}});
    sec.Add(Tbl::DB, {{Fld::DB_DatabaseName, "ZED"}, {Fld::DB_Prefix, "zed"}});
    for (auto [user, db, ao] : {std::tuple{"TESTER", "", "AO0"},
                                {"TESTER", "ARCHIVE", "AO9"},
                                {"TESTER", "MAIN", "AO1"},
                                {"TESTER", "NOPE", "AO7"},
                                {"TESTER", "ZED", "AO8"},
                                {"OTHER", "MAIN", "AO5"},
                                {"AAA", "MAIN", "AO6"}})
        sec.Add(Tbl::UDB, {{Fld::UDB_UserId, user}, {Fld::UDB_DatabaseName, db}, {Fld::UDB_AONo, ao}});
    sec.OpenTables();

    // The id as the host gave it, in lower case: user ids are compared as stored, upper-cased.
    EXPECT_TRUE(ModUserSec::LoadUserDatabases("tester"));
    EXPECT_EQ(ModUserSec::UserDbNames, (std::vector<std::string>{"ARCHIVE", "MAIN"}));
    EXPECT_EQ(ModUserSec::UserDbPrefixes, (std::vector<std::string>{"ar2", "tst"}));
    EXPECT_EQ(ModUserSec::UserDbAONos, (std::vector<std::string>{"AO9", "AO1"}));
    EXPECT_EQ(CurrentDataSet(), "db1/tst");

    EXPECT_TRUE(ModUserSec::LoadUserDatabases("NOBODY"));
    EXPECT_TRUE(ModUserSec::UserDbNames.empty());
}

TEST(UserDatabases, BoxGroupsComeFromEveryDatabaseOfTheUser) {
    RecordFixture fx;
    SecurityFixture sec(fx);
    sec.Groups({{3, "Finance"}, {5, "Archive"}, {6, "Other"}});
    sec.Member("AO1", 3);
    sec.Member("AO9", 5, "ar2");
    sec.Member("AO9", 3, "ar2");
    sec.Member("AO4", 6, "ar3");  // a database where the user has no officer
    sec.Database("ARCHIVE", "ar2", "AO9");
    sec.Database("MAIN", "tst", "AO1");
    sec.Database("THIRD", "ar3", "");
    sec.SignOn("AO1");

    EXPECT_EQ(ModUserSec::UserGroups, (std::vector<int32_t>{3}));
    EXPECT_EQ(ModUserSec::AllDbGroups, (std::vector<int32_t>{5, 3}));
    EXPECT_EQ(ModUserSec::AllDbGroupNames, (std::vector<std::string>{"Archive", "Finance"}));
    EXPECT_EQ(CurrentDataSet(), "db1/tst");

    sec.Add(Tbl::BOX, {{Fld::BOX_BoxNo, "B5"}, {Fld::BOX_SecurityLevel, 5}});
    EXPECT_FALSE(General::BoxIsDenied());  // group 5 is held in another database only
    sec.Add(Tbl::FILE, {{Fld::FILE_FileNo, "F5"}, {Fld::FILE_SecurityLevel, 5}});
    EXPECT_TRUE(General::FileIsDenied());
    sec.Add(Tbl::BOX, {{Fld::BOX_BoxNo, "B6"}, {Fld::BOX_SecurityLevel, 6}});
    EXPECT_TRUE(General::BoxIsDenied());
}

TEST(UserDatabases, WithoutUsableEntriesEveryBoxWithALevelIsDenied) {
    RecordFixture fx;
    SecurityFixture sec(fx);
    sec.Groups({{3, "Finance"}});
    sec.Member("AO1", 3);
    sec.SignOn("AO1");
    EXPECT_EQ(ModUserSec::UserGroups, (std::vector<int32_t>{3}));
    EXPECT_TRUE(ModUserSec::AllDbGroups.empty());
    sec.Add(Tbl::BOX, {{Fld::BOX_BoxNo, "B3"}, {Fld::BOX_SecurityLevel, 3}});
    EXPECT_TRUE(General::BoxIsDenied());
}

TEST(SecurityName, TheGroupsNameOrBlanksWithTheStatusCleared) {
    RecordFixture fx;
    SecurityFixture sec(fx);
    sec.Groups({{2, "Personnel"}});
    sec.OpenTables();
    EXPECT_EQ(ModUserSec::GetSecurityName(2), "Personnel");
    for (int32_t g : {1, 3, 0, -4}) {
        Vb_io::IoStatus = 9;
        EXPECT_EQ(ModUserSec::GetSecurityName(g), g == 1 ? "" : std::string(30, ' ')) << g;
        EXPECT_EQ(Vb_io::IoStatus, 0);
    }
}

// A user in groups 3 and 7 of the current database; every kind of code carries one code of
// group 5 ("X...") and one of group 3 ("OK...").
class Denials : public ::testing::Test {
  protected:
    void Build(const std::string& codeSecurity) {
        sec.Groups({{3, "Three"}, {5, "Five"}, {7, "Seven"}});
        sec.Member("AO1", 3);
        sec.Member("AO1", 7);
        sec.Database("MAIN", "tst", "AO1");
        if (!codeSecurity.empty()) sec.CodeSecurity(codeSecurity);
        sec.Add(Tbl::KWTH, {{Fld::KWTH_Term, "XTERM"}, {Fld::KWTH_SecurityLevel, 5}});
        sec.Add(Tbl::KWTH, {{Fld::KWTH_Term, "OKTERM"}, {Fld::KWTH_SecurityLevel, 3}});
        sec.Add(Tbl::KWTH, {{Fld::KWTH_Term, "PLAIN"}, {Fld::KWTH_SecurityLevel, 0}});
        sec.Add(Tbl::DEPT, {{Fld::DEPT_DeptCode, "XD"}, {Fld::DEPT_SecurityLevel, 5}});
        sec.Add(Tbl::DEPT, {{Fld::DEPT_DeptCode, "OKD"}, {Fld::DEPT_SecurityLevel, 3}});
        sec.Add(Tbl::LOCN, {{Fld::LOCN_LocationCode, "XL"}, {Fld::LOCN_SecurityLevel, 5}});
        sec.Add(Tbl::SERS, {{Fld::SERS_SeriesCode, "XS"}, {Fld::SERS_SecurityLevel, 5}});
        sec.Add(Tbl::SERS, {{Fld::SERS_SeriesCode, "OKS"}, {Fld::SERS_SecurityLevel, 7}});
        sec.Add(Tbl::AUT, {{Fld::AUT_AuthorName, "X AUTHOR"}, {Fld::AUT_SecurityLevel, 5}});
        sec.Close(Tbl::AUT);  // start-up does not open it
        for (const char* type : {"S", "V", "M", "E", "O", "1", "2", "3", "4", "5", "6", "8"}) {
            sec.Add(Tbl::CODE,
                    {{Fld::CODE_CodeType, type}, {Fld::CODE_Code, "XC"}, {Fld::CODE_SecurityLevel, 5}});
            sec.Add(Tbl::CODE,
                    {{Fld::CODE_CodeType, type}, {Fld::CODE_Code, "OKC"}, {Fld::CODE_SecurityLevel, 3}});
        }
        // Listed twice, the upper-case spelling first in key order: its group decides.
        sec.Add(Tbl::CODE,
                {{Fld::CODE_CodeType, "S"}, {Fld::CODE_Code, "TWICE"}, {Fld::CODE_SecurityLevel, 3}});
        sec.Add(Tbl::CODE,
                {{Fld::CODE_CodeType, "S"}, {Fld::CODE_Code, "twice"}, {Fld::CODE_SecurityLevel, 5}});
        // A lower-case code sorts above "ZZZZZZZZZZ" and is guarded all the same.
        sec.Add(Tbl::CODE,
                {{Fld::CODE_CodeType, "S"}, {Fld::CODE_Code, "xlow"}, {Fld::CODE_SecurityLevel, 5}});
        // A file part the user may not see, and one attached document of it.
        sec.Add(Tbl::FILE,
                {{Fld::FILE_FileNo, "DENIED"}, {Fld::FILE_PartNo, "0001"}, {Fld::FILE_SecurityLevel, 5}});
    }

    using Record = std::vector<std::pair<Fld::FieldId, Vb_io::FieldValue>>;

    // Builds the record in its buffer and asks the table's check; a scan's check of a file, box or
    // document must give the same answer.
    static bool Denied(int t, const Record& fields) {
        Vb_io::ClearRecord(t);
        for (const auto& [field, value] : fields)
            Vb_io::SetField(field, value);
        return Judged(t);
    }

    // The record with `fields`, and `bytes` stored in `raw` as they stand (a value the codec
    // would not write: "   7.0").
    static bool DeniedStoring(int t, Fld::FieldId raw, const std::string& bytes, const Record& fields = {}) {
        Vb_io::ClearRecord(t);
        for (const auto& [field, value] : fields)
            Vb_io::SetField(field, value);
        const Vb_io::FieldDescriptor& d = Vb_io::Descriptor(raw);
        bytes.copy(Vb_io::Block(t).Buffer + d.Offset, std::min<std::size_t>(bytes.size(), d.Length));
        return Judged(t);
    }

    // The check of table t on the record in its buffer.
    static bool Judged(int t) {
        const General::SecurityScan scan;
        const auto same = [&](bool denied, bool byScan) {
            EXPECT_EQ(byScan, denied) << "the scan's check of table " << t;
            return denied;
        };
        switch (t) {
            case Tbl::FILE:
                return same(General::FileIsDenied(), scan.FileIsDenied());
            case Tbl::BOX:
                return same(General::BoxIsDenied(), scan.BoxIsDenied());
            case Tbl::DOCS:
                return same(General::DocumentIsDenied(), scan.DocumentIsDenied());
            case Tbl::CODE:
                return General::CodeEntryIsDenied();
            case Tbl::LOCN:
                return General::LocationIsDenied();
            case Tbl::SERS:
                return General::SeriesIsDenied();
            case Tbl::DEPT:
                return General::DepartmentIsDenied();
        }
        ADD_FAILURE() << "no check for table " << t;
        return false;
    }

    struct Case {
        std::string what;
        int table;
        Record fields;
        bool denied;      // with code security on
        bool byCodeRule;  // denied only by a code rule (allowed with code security off)
    };

    // Every check, and every guarded field carrying the group-5 code of its list.
    static std::vector<Case> Cases() {
        std::vector<Case> cases = {
            {"open file", Tbl::FILE, {{Fld::FILE_FileNo, "F"}}, false, false},
            {"file level held", Tbl::FILE, {{Fld::FILE_SecurityLevel, 7}}, false, false},
            {"file level not held", Tbl::FILE, {{Fld::FILE_SecurityLevel, 5}}, true, false},
            {"file negative level", Tbl::FILE, {{Fld::FILE_SecurityLevel, -5}}, false, false},
            {"file code not listed", Tbl::FILE, {{Fld::FILE_RetentionCode, "NEW"}}, false, false},
            {"file code of a held group", Tbl::FILE, {{Fld::FILE_RetentionCode, "OKC"}}, false, false},
            {"file code in other case", Tbl::FILE, {{Fld::FILE_RetentionCode, "xc"}}, true, true},
            {"file code above ten Z", Tbl::FILE, {{Fld::FILE_RetentionCode, "XLOW"}}, true, true},
            {"first entry decides", Tbl::FILE, {{Fld::FILE_RetentionCode, "Twice"}}, false, false},
            {"file group-0 term", Tbl::FILE, {{Fld::FILE_Title, "PLAIN"}}, false, false},
            {"file term of a held group", Tbl::FILE, {{Fld::FILE_Title3, "OKTERM"}}, false, false},
            {"box open", Tbl::BOX, {{Fld::BOX_BoxNo, "B"}}, false, false},
            {"box level not held", Tbl::BOX, {{Fld::BOX_SecurityLevel, 5}}, true, false},
            {"box level held", Tbl::BOX, {{Fld::BOX_SecurityLevel, 3}}, false, false},
            {"document open", Tbl::DOCS, {{Fld::DOCS_RegNo, "R"}}, false, false},
            {"document level not held", Tbl::DOCS, {{Fld::DOCS_SecurityLevel, 5}}, true, false},
            {"document attached to a denied file",
             Tbl::DOCS,
             {{Fld::DOCS_Attached, "Y"}, {Fld::DOCS_FileNo, "DENIED"}, {Fld::DOCS_PartNo, "0001"}},
             true,
             false},
            {"document attached to a missing file",
             Tbl::DOCS,
             {{Fld::DOCS_Attached, "Y"}, {Fld::DOCS_FileNo, "GONE"}, {Fld::DOCS_PartNo, "0001"}},
             false,
             false},
            {"document flagged in lower case is loose",
             Tbl::DOCS,
             {{Fld::DOCS_Attached, "y"}, {Fld::DOCS_FileNo, "DENIED"}, {Fld::DOCS_PartNo, "0001"}},
             false,
             false},
            {"code entry open", Tbl::CODE, {{Fld::CODE_CodeType, "S"}, {Fld::CODE_Code, "A"}}, false, false},
            {"code entry not held",
             Tbl::CODE,
             {{Fld::CODE_CodeType, "S"}, {Fld::CODE_Code, "A"}, {Fld::CODE_SecurityLevel, 5}},
             true,
             false},
            {"code entry held",
             Tbl::CODE,
             {{Fld::CODE_CodeType, "S"}, {Fld::CODE_Code, "A"}, {Fld::CODE_SecurityLevel, 7}},
             false,
             false},
            {"code entry with blank code",
             Tbl::CODE,
             {{Fld::CODE_CodeType, "S"}, {Fld::CODE_SecurityLevel, 5}},
             false,
             false},
            {"location not held",
             Tbl::LOCN,
             {{Fld::LOCN_LocationCode, "L"}, {Fld::LOCN_SecurityLevel, 5}},
             true,
             false},
            {"location blank", Tbl::LOCN, {{Fld::LOCN_SecurityLevel, 5}}, false, false},
            {"series not held",
             Tbl::SERS,
             {{Fld::SERS_SeriesCode, "S"}, {Fld::SERS_SecurityLevel, 5}},
             true,
             false},
            {"series held",
             Tbl::SERS,
             {{Fld::SERS_SeriesCode, "S"}, {Fld::SERS_SecurityLevel, 3}},
             false,
             false},
            {"department not held",
             Tbl::DEPT,
             {{Fld::DEPT_DeptCode, "D"}, {Fld::DEPT_SecurityLevel, 5}},
             true,
             false},
            {"department group 0", Tbl::DEPT, {{Fld::DEPT_DeptCode, "D"}}, false, false},
        };
        const std::pair<int, std::vector<std::pair<Fld::FieldId, const char*>>> guarded[] = {
            {Tbl::FILE,
             {{Fld::FILE_Title, "XTERM"},
              {Fld::FILE_Title2, "XTERM"},
              {Fld::FILE_Title3, "XTERM"},
              {Fld::FILE_Title4, "XTERM"},
              {Fld::FILE_DeptCode, "XD"},
              {Fld::FILE_LocationCode, "XL"},
              {Fld::FILE_RetentionCode, "XC"},
              {Fld::FILE_SeriesCode, "XS"},
              {Fld::FILE_VitalRecordType, "XC"},
              {Fld::FILE_UserCode1, "XC"},
              {Fld::FILE_UserCode2, "XC"},
              {Fld::FILE_UserCode3, "XC"},
              {Fld::FILE_SupplementalMarkup1, "XC"},
              {Fld::FILE_SupplementalMarkup5, "XC"},
              {Fld::FILE_SupplementalMarkup10, "XC"}}},
            {Tbl::BOX,
             {{Fld::BOX_DeptCode, "XD"},
              {Fld::BOX_RetentionCode, "XC"},
              {Fld::BOX_SeriesCode, "XS"},
              {Fld::BOX_VitalRecordType, "XC"}}},
            {Tbl::DOCS,
             {{Fld::DOCS_Author, "X AUTHOR"},
              {Fld::DOCS_RetentionCode, "XC"},
              {Fld::DOCS_VitalRecordType, "XC"},
              {Fld::DOCS_MediaType, "XC"},
              {Fld::DOCS_Format, "XC"},
              {Fld::DOCS_OriginatingOrg, "XC"},
              {Fld::DOCS_SupplementalMarkup1, "XC"},
              {Fld::DOCS_SupplementalMarkup10, "XC"},
              {Fld::DOCS_UserCode1, "XC"},
              {Fld::DOCS_UserCode2, "XC"},
              {Fld::DOCS_UserCode3, "XC"}}},
        };
        for (const auto& [table, fields] : guarded) {
            for (const auto& [field, code] : fields)
                cases.push_back({Vb_io::FieldName(field), table, {{field, code}}, true, true});
        }
        return cases;
    }

    // Runs every case; `codeRules` says whether code security applies, `nothing` that no case
    // may be denied.
    static void RunCases(bool codeRules, bool nothing = false) {
        for (const Case& c : Cases()) {
            const bool want = !nothing && c.denied && (codeRules || !c.byCodeRule);
            EXPECT_EQ(Denied(c.table, c.fields), want) << c.what;
        }
    }

    RecordFixture fx;
    SecurityFixture sec{fx};
};

TEST_F(Denials, EveryCheckWithCodeSecurityOn) {
    Build("Y");
    sec.SignOn("AO1");
    EXPECT_EQ(Codes(General::RetentionSecurity),
              (std::vector<std::string>{"OKC=3", "TWICE=3", "XC=5", "twice=5", "xlow=5"}));
    EXPECT_EQ(Codes(General::ThesaurusSecurity), (std::vector<std::string>{"OKTERM=3", "XTERM=5"}));
    EXPECT_EQ(Codes(General::SeriesSecurity), (std::vector<std::string>{"OKS=7", "XS=5"}));
    EXPECT_EQ(Codes(General::AuthorSecurity), (std::vector<std::string>{"X AUTHOR=5"}));
    EXPECT_EQ(Codes(General::MarkupSecurity), (std::vector<std::string>{"OKC=3", "XC=5"}));
    RunCases(true);
}

// A level or group the codec cannot read as a number (letters, digits and NULs) reads as 0, which
// would be "open": it is never judged so. A level with a fraction reads as its nearest whole number.
TEST_F(Denials, ALevelOrGroupThatCannotBeReadIsNeverTakenForOpen) {
    using namespace std::string_literals;
    Build("Y");
    const std::string nuls = "7\0\0\0\0\0"s;
    // Code entries whose group cannot be read, in every list that start-up loads.
    sec.Add(Tbl::KWTH, {{Fld::KWTH_Term, "BADTERM"}, {Fld::KWTH_SecurityLevel, "ABCDEF"}});
    sec.Add(Tbl::LOCN, {{Fld::LOCN_LocationCode, "BADL"}, {Fld::LOCN_SecurityLevel, nuls}});
    sec.Add(Tbl::DEPT, {{Fld::DEPT_DeptCode, "BADD"}, {Fld::DEPT_SecurityLevel, "ABCDEF"}});
    sec.Add(Tbl::SERS, {{Fld::SERS_SeriesCode, "BADS"}, {Fld::SERS_SecurityLevel, nuls}});
    sec.Add(Tbl::CODE,
            {{Fld::CODE_CodeType, "S"}, {Fld::CODE_Code, "BADC"}, {Fld::CODE_SecurityLevel, nuls}});
    sec.Add(Tbl::CODE, {{Fld::CODE_CodeType, "S"}, {Fld::CODE_Code, "OPENC"}, {Fld::CODE_SecurityLevel, ""}});
    sec.Add(Tbl::FILE,
            {{Fld::FILE_FileNo, "BADLEVEL"}, {Fld::FILE_PartNo, "0001"}, {Fld::FILE_SecurityLevel, nuls}});
    sec.SignOn("AO1");  // groups 3 and 7
    const std::string unreadable = "=" + std::to_string(General::kUnreadableGroup);
    EXPECT_EQ(
        Codes(General::RetentionSecurity),
        (std::vector<std::string>{"BADC" + unreadable, "OKC=3", "TWICE=3", "XC=5", "twice=5", "xlow=5"}));
    EXPECT_EQ(Codes(General::LocationSecurity), (std::vector<std::string>{"BADL" + unreadable, "XL=5"}));
    EXPECT_EQ(Codes(General::ThesaurusSecurity)[0], "BADTERM" + unreadable);
    EXPECT_EQ(Codes(General::DepartmentSecurity)[0], "BADD" + unreadable);
    EXPECT_EQ(Codes(General::SeriesSecurity)[0], "BADS" + unreadable);

    // Each level field, with the key an entry check needs to judge the entry at all.
    const struct {
        int table;
        Fld::FieldId level;
        Record key;
    } levels[] = {
        {Tbl::FILE, Fld::FILE_SecurityLevel, {}},
        {Tbl::BOX, Fld::BOX_SecurityLevel, {}},
        {Tbl::DOCS, Fld::DOCS_SecurityLevel, {}},
        {Tbl::CODE, Fld::CODE_SecurityLevel, {{Fld::CODE_CodeType, "S"}, {Fld::CODE_Code, "A"}}},
        {Tbl::LOCN, Fld::LOCN_SecurityLevel, {{Fld::LOCN_LocationCode, "L"}}},
        {Tbl::SERS, Fld::SERS_SecurityLevel, {{Fld::SERS_SeriesCode, "S"}}},
        {Tbl::DEPT, Fld::DEPT_SecurityLevel, {{Fld::DEPT_DeptCode, "D"}}},
    };
    // With a fraction, "   7.0", "   5.0", "  3.49" and "  6.51" are groups 7, 5, 3 and 7; a half
    // goes to the even one: "   6.5" is 6 and "   7.5" is 8, neither held.
    const struct {
        std::string stored;
        bool denied;
    } stored[] = {
        {"ABCDEF", true},  {nuls, true},      {std::string(6, '\0'), true},
        {"7ABCDE", true},  {"   7.0", false}, {"   5.0", true},
        {"  3.49", false}, {"  6.51", false}, {"   6.5", true},
        {"   7.5", true},  {"      ", false}, {"000000", false},
    };
    for (const auto& l : levels) {
        for (const auto& c : stored) {
            SCOPED_TRACE(Vb_io::FieldName(l.level) + " '" + c.stored + "'");
            EXPECT_EQ(DeniedStoring(l.table, l.level, c.stored, l.key), c.denied);
        }
    }

    // A code whose group cannot be read is denied wherever it stands; an attached document is
    // denied with a folder whose level cannot be read.
    EXPECT_TRUE(Denied(Tbl::FILE, {{Fld::FILE_RetentionCode, "BADC"}}));
    EXPECT_TRUE(Denied(Tbl::FILE, {{Fld::FILE_LocationCode, "badl"}}));
    EXPECT_TRUE(Denied(Tbl::FILE, {{Fld::FILE_Title2, "BADTERM"}}));
    EXPECT_TRUE(Denied(Tbl::BOX, {{Fld::BOX_SeriesCode, "BADS"}}));
    EXPECT_TRUE(Denied(Tbl::BOX, {{Fld::BOX_DeptCode, "BADD"}}));
    EXPECT_TRUE(Denied(Tbl::DOCS, {{Fld::DOCS_RetentionCode, "BADC"}}));
    EXPECT_FALSE(Denied(Tbl::FILE, {{Fld::FILE_RetentionCode, "OPENC"}})) << "a blank group is none";
    EXPECT_TRUE(Denied(
        Tbl::DOCS, {{Fld::DOCS_Attached, "Y"}, {Fld::DOCS_FileNo, "BADLEVEL"}, {Fld::DOCS_PartNo, "0001"}}));

    // An unrestricted user is still denied nothing.
    sec.SignOn("", "Y");
    EXPECT_FALSE(DeniedStoring(Tbl::FILE, Fld::FILE_SecurityLevel, "ABCDEF"));
    EXPECT_FALSE(Denied(Tbl::FILE, {{Fld::FILE_RetentionCode, "BADC"}}));
    EXPECT_FALSE(DeniedStoring(Tbl::CODE, Fld::CODE_SecurityLevel, nuls, levels[3].key));
}

// A membership whose group cannot be read grants the user nothing; the memberships after it count.
// A blank group is group 0, which has no record: the list ends there, as at a missing record.
TEST(UserSecurity, AMembershipThatCannotBeReadGrantsNothing) {
    using namespace std::string_literals;
    RecordFixture fx;
    SecurityFixture sec(fx);
    sec.Groups({{3, "Finance"}, {5, "Five"}, {7, "Legal"}});
    sec.Member("AO1", 3);
    sec.Add(Tbl::ASEC, {{Fld::ASEC_GroupNo, "7\0\0\0\0\0"s}, {Fld::ASEC_Kind, "A"}, {Fld::ASEC_AONo, "AO1"}});
    sec.Add(Tbl::ASEC, {{Fld::ASEC_GroupNo, "ABCDEF"}, {Fld::ASEC_Kind, "A"}, {Fld::ASEC_AONo, "AO1"}});
    sec.Member("AO1", 5);
    sec.Member("AO2", 7);
    sec.Database("MAIN", "tst", "AO1");
    sec.SignOn("AO1");
    EXPECT_EQ(ModUserSec::UserGroups, (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(ModUserSec::UserGroupNames, (std::vector<std::string>{"Finance", "Five"}));
    EXPECT_EQ(ModUserSec::AllDbGroups, (std::vector<int32_t>{3, 5}));
    fx.Set(Tbl::FILE, {{Fld::FILE_SecurityLevel, 7}});
    EXPECT_TRUE(General::FileIsDenied());

    sec.Add(Tbl::ASEC, {{Fld::ASEC_GroupNo, ""}, {Fld::ASEC_Kind, "A"}, {Fld::ASEC_AONo, "AO1"}});
    sec.Member("AO1", 7);
    sec.SignOn("AO1");
    EXPECT_EQ(ModUserSec::UserGroups, (std::vector<int32_t>{3, 5, 0}));
    EXPECT_EQ(ModUserSec::UserGroupNames, (std::vector<std::string>{"Finance", "Five", ""}));
    EXPECT_EQ(ModUserSec::AllDbGroups, (std::vector<int32_t>{3, 5, 7})) << "group 0 is passed over there";
}

TEST_F(Denials, ALowerCaseSwitchCountsAsOn) {
    Build("y");
    sec.SignOn("AO1");
    RunCases(true);
}

TEST_F(Denials, CodeSecurityOffLeavesLevelsAndEntryChecks) {
    Build("N");
    sec.SignOn("AO1");
    EXPECT_TRUE(General::RetentionSecurity.empty());
    RunCases(false);
}

TEST_F(Denials, WithoutConfigurationCodeSecurityIsOff) {
    Build("");
    sec.SignOn("AO1");
    EXPECT_TRUE(General::CodeSecuritySwitch.empty());
    RunCases(false);
}

TEST_F(Denials, AnUnrestrictedUserIsDeniedNothing) {
    Build("Y");
    sec.SignOn("", "Y");
    RunCases(true, true);
}

TEST_F(Denials, AnOfficerInNoGroupIsDeniedEveryGuardedRecord) {
    Build("Y");
    sec.SignOn("AO2");
    EXPECT_TRUE(ModUserSec::UserGroups.empty());
    EXPECT_TRUE(Denied(Tbl::FILE, {{Fld::FILE_SecurityLevel, 3}}));
    EXPECT_TRUE(Denied(Tbl::FILE, {{Fld::FILE_RetentionCode, "OKC"}}));
    EXPECT_TRUE(
        Denied(Tbl::CODE, {{Fld::CODE_CodeType, "S"}, {Fld::CODE_Code, "A"}, {Fld::CODE_SecurityLevel, 3}}));
    EXPECT_FALSE(Denied(Tbl::FILE, {{Fld::FILE_RetentionCode, "NEW"}}));
}

TEST_F(Denials, ChecksLeaveTheStatusAndTheFileBufferAsTheyFoundThem) {
    Build("Y");
    sec.SignOn("AO1");
    sec.Add(Tbl::FILE, {{Fld::FILE_FileNo, "MINE"}, {Fld::FILE_PartNo, "0002"}});
    for (int16_t status : {0, 4, 9}) {
        for (const char* fileNo : {"DENIED", "GONE"}) {
            fx.Set(Tbl::FILE, {{Fld::FILE_FileNo, "MINE"}, {Fld::FILE_PartNo, "0002"}});
            const std::string before(Vb_io::Block(Tbl::FILE).Buffer, recordio::kBufferSize);
            fx.Set(Tbl::DOCS,
                   {{Fld::DOCS_Attached, "Y"}, {Fld::DOCS_FileNo, fileNo}, {Fld::DOCS_PartNo, "0001"}});
            Vb_io::IoStatus = status;
            EXPECT_EQ(General::DocumentIsDenied(), std::string(fileNo) == "DENIED");
            EXPECT_EQ(Vb_io::IoStatus, status) << fileNo;
            EXPECT_EQ(std::string(Vb_io::Block(Tbl::FILE).Buffer, recordio::kBufferSize), before) << fileNo;
        }
        Vb_io::IoStatus = status;
        fx.Set(Tbl::FILE, {{Fld::FILE_SecurityLevel, 5}});
        EXPECT_TRUE(General::FileIsDenied());
        EXPECT_EQ(Vb_io::IoStatus, status);
    }
}

// The store fails the read of an attached document's folder (its pages unreadable): the check
// cannot judge the document and never answers "allowed"; it raises StoreFailure naming the
// folder, with the status and the FILE buffer as it found them. A folder that is not found still
// adds no denial, and a loose document is judged without its folder, as before.
TEST_F(Denials, AFolderThatCannotBeReadIsNeverAllowed) {
    Build("Y");
    sec.SignOn("AO1");
    sec.Add(Tbl::FILE, {{Fld::FILE_FileNo, "OPEN"}, {Fld::FILE_PartNo, "0001"}});
    fixtures::FailingReads reads(fx.DatabaseFile());
    reads.Fail("tst_file");
    for (const char* fileNo : {"OPEN", "DENIED", "GONE"}) {
        SCOPED_TRACE(fileNo);
        fx.Set(Tbl::FILE, {{Fld::FILE_FileNo, "MINE"}, {Fld::FILE_PartNo, "0002"}});
        const std::string before(Vb_io::Block(Tbl::FILE).Buffer, recordio::kBufferSize);
        fx.Set(Tbl::DOCS, {{Fld::DOCS_RegNo, "R7"},
                           {Fld::DOCS_Attached, "Y"},
                           {Fld::DOCS_FileNo, fileNo},
                           {Fld::DOCS_PartNo, "0001"}});
        const General::SecurityScan scan;
        for (const auto& check : std::vector<std::function<bool()>>{
                 [] { return General::DocumentIsDenied(); }, [&] { return scan.DocumentIsDenied(); }}) {
            Vb_io::IoStatus = 9;
            try {
                const bool denied = check();
                ADD_FAILURE() << "answered " << denied << " without its folder";
            } catch (const General::StoreFailure& e) {
                EXPECT_EQ(e.Status(), recordio::kEngineError);
                EXPECT_EQ(
                    std::string(e.what()).rfind("the file folder " + std::string(fileNo) +
                                                    "/0001 of document R7 could not be read (status 110: ",
                                                0),
                    0u)
                    << e.what();
            }
            EXPECT_EQ(Vb_io::IoStatus, 9);
            EXPECT_EQ(std::string(Vb_io::Block(Tbl::FILE).Buffer, recordio::kBufferSize), before);
        }
    }
    fx.Set(Tbl::DOCS, {{Fld::DOCS_RegNo, "R8"}, {Fld::DOCS_SecurityLevel, 7}});
    EXPECT_FALSE(General::DocumentIsDenied()) << "a loose document reads no folder";
    EXPECT_GT(reads.Failures(), 0);

    reads.Restore();
    for (const auto& [fileNo, denied] :
         {std::pair{"OPEN", false}, std::pair{"DENIED", true}, std::pair{"GONE", false}}) {
        fx.Set(Tbl::DOCS,
               {{Fld::DOCS_Attached, "Y"}, {Fld::DOCS_FileNo, fileNo}, {Fld::DOCS_PartNo, "0001"}});
        EXPECT_EQ(General::DocumentIsDenied(), denied) << fileNo;
    }
}

// A group's name that cannot be read is not the blanks of a group without a name.
TEST(SecurityName, ANameThatCannotBeReadRaisesStoreFailure) {
    RecordFixture fx;
    SecurityFixture sec(fx);
    sec.Groups({{2, "Personnel"}});
    sec.OpenTables();
    fixtures::FailingReads reads(fx.DatabaseFile());
    reads.Fail("std_sec");
    EXPECT_THROW(ModUserSec::GetSecurityName(2), General::StoreFailure);
    Vb_io::IoStatus = 9;
    EXPECT_EQ(ModUserSec::GetSecurityName(0), std::string(30, ' ')) << "no group: nothing read";
    EXPECT_EQ(Vb_io::IoStatus, 0);
    reads.Restore();
    EXPECT_EQ(ModUserSec::GetSecurityName(2), "Personnel");
}

// A scan that tests the status of its own read after each check.
TEST_F(Denials, ADeniedRecordBetweenAllowedOnesDoesNotEndTheScan) {
    Build("Y");
    sec.SignOn("AO1");
    sec.Add(Tbl::FILE, {{Fld::FILE_FileNo, "OPEN"}, {Fld::FILE_PartNo, "0001"}});
    sec.Add(Tbl::FILE, {{Fld::FILE_FileNo, "MINE"}, {Fld::FILE_PartNo, "0001"}});
    sec.Add(Tbl::DOCS, {{Fld::DOCS_RegNo, "R1"}});
    sec.Add(Tbl::DOCS, {{Fld::DOCS_RegNo, "R2"},
                        {Fld::DOCS_Attached, "Y"},
                        {Fld::DOCS_FileNo, "DENIED"},
                        {Fld::DOCS_PartNo, "0001"}});
    sec.Add(Tbl::DOCS, {{Fld::DOCS_RegNo, "R3"},
                        {Fld::DOCS_Attached, "Y"},
                        {Fld::DOCS_FileNo, "GONE"},
                        {Fld::DOCS_PartNo, "0001"}});
    sec.Add(Tbl::DOCS, {{Fld::DOCS_RegNo, "R4"}, {Fld::DOCS_SecurityLevel, 5}});
    sec.Add(Tbl::DOCS, {{Fld::DOCS_RegNo, "R5"},
                        {Fld::DOCS_Attached, "Y"},
                        {Fld::DOCS_FileNo, "OPEN"},
                        {Fld::DOCS_PartNo, "0001"}});
    sec.Add(Tbl::DOCS, {{Fld::DOCS_RegNo, "R6"}});

    std::vector<std::string> seen;
    Vb_io::ClearRecord(Tbl::DOCS);
    Vb_io::vb_io_start(Tbl::DOCS, 2, 0, 1025);
    do {
        Vb_io::vb_io_next(Tbl::DOCS, 0);
        if (Vb_io::IoStatus == 0 && !General::DocumentIsDenied())
            seen.push_back(Vb_io::GetText(Fld::DOCS_RegNo));
    } while (Vb_io::IoStatus == 0);
    Vb_io::vb_io_endstart(Tbl::DOCS);
    EXPECT_EQ(seen, (std::vector<std::string>{"R1", "R3", "R5", "R6"}));

    // A scan of file folders that checks a document of another folder keeps its own record.
    std::vector<std::string> files;
    Vb_io::ClearRecord(Tbl::FILE);
    Vb_io::vb_io_start(Tbl::FILE, 0, 0, 1025);
    for (;;) {
        Vb_io::vb_io_next(Tbl::FILE, 0);
        if (Vb_io::IoStatus != 0) break;
        fx.Set(Tbl::DOCS,
               {{Fld::DOCS_Attached, "Y"}, {Fld::DOCS_FileNo, "DENIED"}, {Fld::DOCS_PartNo, "0001"}});
        EXPECT_TRUE(General::DocumentIsDenied());
        if (!General::FileIsDenied()) files.push_back(Vb_io::GetText(Fld::FILE_FileNo));
    }
    Vb_io::vb_io_endstart(Tbl::FILE);
    EXPECT_EQ(files, (std::vector<std::string>{"MINE", "OPEN"}));
}

TEST_F(Denials, SeriesStayOpenAndTheUsersDataSetIsSelectedAfterLoading) {
    Build("Y");
    sec.SignOn("AO1");
    EXPECT_EQ(CurrentDataSet(), "db1/tst");
    ui::test::TestUi ui;
    struct SeriesForm : ui::Form {
        SeriesForm() : Form("SeriesForm") {}
        ui::ComboBox Series{this, "Series"};
    } f;
    modList::FillSeriesList(f.Series);
    ASSERT_EQ(f.Series.ListCount(), 1);
    EXPECT_EQ(f.Series.List(0), modList::CodeListItem("OKS", ""));
}

}  // namespace
