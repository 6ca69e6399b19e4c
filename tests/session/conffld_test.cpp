// Rights, configurable labels and the four-digit-year option, loaded from fixture records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/RecordFixture.h"
#include "session/DateUtils.h"
#include "session/conffld.h"

namespace {

using fixtures::RecordFixture;

// Adds the CODE "L" record of a level with the rights given (missing entries blank).
void AddLevel(RecordFixture& fx, const std::string& level, const std::vector<std::string>& moduleRights,
              const std::vector<std::string>& functionRights) {
    fx.Open(Tbl::CODE);
    fx.Set(Tbl::CODE, {{Fld::CODE_CodeType, "L"}, {Fld::CODE_Code, level}});
    std::vector<std::string> m = moduleRights, f = functionRights;
    m.resize(conffld::ModuleRightCount, " ");
    f.resize(conffld::FunctionRightCount, " ");
    Vb_io::SetFieldArray(Fld::CODE_ModuleRights, m);
    Vb_io::SetFieldArray(Fld::CODE_FunctionRights, f);
    Vb_io::vb_io_add(Tbl::CODE);
    ASSERT_EQ(Vb_io::IoStatus, 0);
}

// Adds CONF record `id` with the labels (and flags) given from its first entries on.
void AddLabels(RecordFixture& fx, const std::string& id, Fld::FieldId labelField,
               const std::vector<std::string>& labels, Fld::FieldId flagField = Fld::kFieldCount,
               const std::vector<std::string>& flags = {}) {
    fx.Open(Tbl::CONF);
    fx.Set(Tbl::CONF, {{Fld::SystemConfig_RecordId, id}});
    std::vector<std::string> all = labels;
    all.resize(Vb_io::Descriptor(labelField).Occurs, "");
    Vb_io::SetFieldArray(labelField, all);
    if (flagField != Fld::kFieldCount) {
        std::vector<std::string> f = flags;
        f.resize(Vb_io::Descriptor(flagField).Occurs, "");
        Vb_io::SetFieldArray(flagField, f);
    }
    Vb_io::vb_io_add(Tbl::CONF);
    ASSERT_EQ(Vb_io::IoStatus, 0);
}

TEST(Rights, FromTheLevelsCodeRecordOnlyYGrants) {
    RecordFixture fx;
    std::vector<std::string> modules(conffld::ModuleRightCount, "Y");
    modules[3] = "N";
    modules[4] = "y";
    modules[5] = "X";  // garbled
    modules[conffld::ThisModuleRight] = "n";
    modules[18] = " ";
    std::vector<std::string> functions(conffld::FunctionRightCount, "N");
    functions[24] = "Y";
    functions[25] = " ";
    functions[26] = "\x01";
    AddLevel(fx, "CLERK", modules, functions);
    AddLevel(fx, "OPEN", std::vector<std::string>(28, " "), std::vector<std::string>(44, "Y"));

    conffld::SetDefaultRights();
    conffld::LoadLevelRights("CLERK");
    ASSERT_EQ(conffld::ModuleRights.size(), 28u);
    ASSERT_EQ(conffld::FunctionRights.size(), 44u);
    struct Case {
        int entry;
        const char* want;
    } moduleCases[] = {{0, "Y"}, {3, "N"}, {4, "Y"}, {5, "N"}, {12, "N"}, {18, "N"}, {27, "Y"}};
    for (const Case& c : moduleCases)
        EXPECT_EQ(conffld::ModuleRights[c.entry], c.want) << "module right " << c.entry;
    Case functionCases[] = {{0, "N"}, {24, "Y"}, {25, "N"}, {26, "N"}, {43, "N"}};
    for (const Case& c : functionCases)
        EXPECT_EQ(conffld::FunctionRights[c.entry], c.want) << "function right " << c.entry;

    // A blank right does not let the user run the module.
    conffld::LoadLevelRights("OPEN");
    EXPECT_FALSE(conffld::IsGranted(conffld::ModuleRights[conffld::ThisModuleRight]));
    EXPECT_EQ(conffld::ModuleRights[conffld::ThisModuleRight], "N");
    EXPECT_EQ(conffld::FunctionRights[30], "Y");

    // No record for the level: everything "N".
    conffld::LoadLevelRights("NOBODY");
    EXPECT_EQ(conffld::ModuleRights, std::vector<std::string>(28, "N"));
    EXPECT_EQ(conffld::FunctionRights, std::vector<std::string>(44, "N"));
}

TEST(Rights, OnlyYGrantsWhateverTheCaseOrTrailingBlanks) {
    for (const char* r : {"Y", "y", "Y  "})
        EXPECT_TRUE(conffld::IsGranted(r)) << r;
    for (const char* r : {"N", "n", "", " ", "X", " Y", "YES"})
        EXPECT_FALSE(conffld::IsGranted(r)) << r;
}

TEST(Labels, BuiltInDefaultsWhenTheRecordsAreMissing) {
    RecordFixture fx;
    fx.Open(Tbl::CONF);
    conffld::LoadFileAndDocumentLabels();
    conffld::LoadBoxAndSpaceLabels();

    ASSERT_EQ(conffld::FileLabels.size(), 38u);
    EXPECT_EQ(conffld::FileLabels[0], "File Folder No");
    EXPECT_EQ(conffld::FileLabels[4], "");
    EXPECT_EQ(conffld::FileLabels[19], "Vurazeviv");
    EXPECT_EQ(conffld::FileLabels[32], "Permanent Record");
    EXPECT_EQ(conffld::FileLabels[33], "Vital Record Type");
    EXPECT_EQ(conffld::FileLabels[37], "User Box No.");
    EXPECT_EQ(conffld::FileLabelFlags, std::vector<std::string>(21, ""));

    ASSERT_EQ(conffld::DocumentLabels.size(), 51u);
    EXPECT_EQ(conffld::DocumentLabels[1], "Reg No");
    EXPECT_EQ(conffld::DocumentLabels[7], "Abstract  ");
    EXPECT_EQ(conffld::DocumentLabels[8], std::string(10, ' '));
    EXPECT_EQ(conffld::DocumentLabels[30], "Vurazeviv");
    EXPECT_EQ(conffld::DocumentLabels[50], "Security Code");
    EXPECT_EQ(conffld::DocumentLabelFlags, std::vector<std::string>(31, ""));

    ASSERT_EQ(conffld::BoxLabels.size(), 28u);
    EXPECT_EQ(conffld::BoxLabels[0], "User Box No");
    EXPECT_EQ(conffld::BoxLabels[17], "Records Center BoxNo");
    EXPECT_EQ(conffld::BoxLabels[27], "Related Boxes");
    ASSERT_EQ(conffld::SpaceLabels.size(), 13u);
    EXPECT_EQ(conffld::SpaceLabels[1], "Records Center");
    EXPECT_EQ(conffld::SpaceLabels[12], "Space Left");
}

TEST(Labels, AStoredRecordOverridesTheDefaultsAndTheConfBufferIsKept) {
    RecordFixture fx;
    AddLabels(fx, "C04", Fld::CONF_FileLabels, {"Dossier", "Volume", "", "Subject matter here"},
              Fld::CONF_FileLabelFlags, {"Y", "N", " "});
    // The buffer holds "C00" when the labels are loaded; it must come back.
    fx.Set(Tbl::CONF, {{Fld::SystemConfig_RecordId, "C00"}, {Fld::SystemConfig_FourDigitYear, "Y"}});
    conffld::LoadFileAndDocumentLabels();
    EXPECT_EQ(Vb_io::GetText(Fld::SystemConfig_RecordId), "C00");
    EXPECT_EQ(Vb_io::GetText(Fld::SystemConfig_FourDigitYear), "Y");

    ASSERT_EQ(conffld::FileLabels.size(), 38u);
    EXPECT_EQ(conffld::FileLabels[0], "Dossier");  // without its trailing blanks
    EXPECT_EQ(conffld::FileLabels[1], "Volume");
    EXPECT_EQ(conffld::FileLabels[3], "Subject matter here ");  // 19 characters and one blank keep it
    EXPECT_EQ(conffld::FileLabels[19], "");                     // the record decides, even where it is empty
    ASSERT_EQ(conffld::FileLabelFlags.size(), 21u);
    EXPECT_EQ(conffld::FileLabelFlags[0], "Y");
    EXPECT_EQ(conffld::FileLabelFlags[1], "N");
    EXPECT_EQ(conffld::FileLabelFlags[2], "");
    // No "C05": the built-in document labels.
    EXPECT_EQ(conffld::DocumentLabels[1], "Reg No");
}

TEST(Labels, TheUsersDatabaseDecidesBoxLabels) {
    RecordFixture fx;
    fx.InStandardSet([&] {
        AddLabels(fx, "C06", Fld::CONF_BoxLabels, {"Standard Box"});
        conffld::LoadBoxAndSpaceLabels();
        EXPECT_EQ(conffld::BoxLabels[0], "Standard Box");
    });
    // The user's database has no "C06": the second load falls back to the built-in labels.
    fx.Open(Tbl::CONF);
    conffld::LoadBoxAndSpaceLabels();
    EXPECT_EQ(conffld::BoxLabels[0], "User Box No");

    AddLabels(fx, "C06", Fld::CONF_BoxLabels, {"Carton"});
    AddLabels(fx, "C07", Fld::CONF_SpaceLabels, {"Bay No"});
    conffld::LoadBoxAndSpaceLabels();
    EXPECT_EQ(conffld::BoxLabels[0], "Carton");
    EXPECT_EQ(conffld::BoxLabels[1], "");
    EXPECT_EQ(conffld::SpaceLabels[0], "Bay No");
    EXPECT_EQ(conffld::SpaceLabels.size(), 13u);
}

TEST(Labels, ACaptionFallsBackWhenMissingOrBlankAnEntryOnlyWhenMissing) {
    const std::vector<std::string> labels = {"Dossier", "", "   ", " Part"};
    struct Case {
        std::size_t entry;
        std::string captionOr, entryOr;
    } cases[] = {
        {0, "Dossier", "Dossier"}, {1, "default", ""},        {2, "default", "   "},
        {3, " Part", " Part"},     {4, "default", "default"},  // not loaded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(conffld::CaptionOr(labels, c.entry, "default"), c.captionOr);
        EXPECT_EQ(conffld::EntryOr(labels, c.entry, "default"), c.entryOr);
    }
    EXPECT_EQ(conffld::CaptionOr({}, 0, "User Box No"), "User Box No");
}

TEST(FourDigitYearOption, CopiedFromC00AndLeftAloneWithout) {
    RecordFixture fx;
    fx.Open(Tbl::CONF);
    General::FourDigitYear = "";
    General::LoadFourDigitYearOption();
    EXPECT_EQ(General::FourDigitYear, "");
    EXPECT_FALSE(General::FourDigitYearOn());

    fx.Add(Tbl::CONF, {{Fld::SystemConfig_RecordId, "C00"}, {Fld::SystemConfig_FourDigitYear, "y"}});
    General::LoadFourDigitYearOption();
    EXPECT_EQ(General::FourDigitYear, "y");
    EXPECT_TRUE(General::FourDigitYearOn());
    General::FourDigitYear.clear();
}

}  // namespace
