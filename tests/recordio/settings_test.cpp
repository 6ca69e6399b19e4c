#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "recordio/recordio.h"
#include "recordio/settings.h"

namespace {

TEST(ControlBlock, KeepsTheImageLayoutCallersExpect) {
    using recordio::TableControlBlock;
    EXPECT_EQ(offsetof(TableControlBlock, Code), 0u);
    EXPECT_EQ(offsetof(TableControlBlock, Buffer), 4u);
    EXPECT_EQ(offsetof(TableControlBlock, LibLong), 1540u);
    EXPECT_EQ(offsetof(TableControlBlock, LibInt), 1544u);
    EXPECT_EQ(offsetof(TableControlBlock, LibText), 1546u);
    EXPECT_EQ(offsetof(TableControlBlock, ConnectionNo), 1746u);
    EXPECT_EQ(offsetof(TableControlBlock, LibInt2), 1748u);
    EXPECT_EQ(offsetof(TableControlBlock, SubType), 1750u);
}

std::filesystem::path TempDir() {
    auto dir = std::filesystem::temp_directory_path() / ("bw-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(InstallationSettings, SaveWritesOwnerOnlyFileAndLoadReadsItBack) {
    auto path = (TempDir() / "boxwell.ini").string();
    recordio::InstallationSettings s;
    s.engine = "postgres";
    s.postgresConnInfo = "host=/tmp dbname=x";
    s.databaseUser = "arch";
    s.defaultPassword = "secret";
    s.storageKind = 2;
    s.shortDateOrder = "MDY";
    std::string error;
    ASSERT_TRUE(recordio::SaveSettingsFile(path, s, error)) << error;

    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    recordio::InstallationSettings back;
    ASSERT_TRUE(recordio::LoadSettingsFile(path, back, error)) << error;
    EXPECT_EQ(back.engine, "postgres");
    EXPECT_EQ(back.postgresConnInfo, "host=/tmp dbname=x");
    EXPECT_EQ(back.databaseUser, "arch");
    EXPECT_EQ(back.defaultPassword, "secret");
    EXPECT_EQ(back.storageKind, 2);
    EXPECT_EQ(back.shortDateOrder, "MDY");
    EXPECT_EQ(back.twoDigitYearStart, 1930);
}

TEST(InstallationSettings, MissingOrMalformedValuesKeepDefaults) {
    auto path = (TempDir() / "partial.ini").string();
    std::ofstream(path) << "; hand-written\n[store]\nstorage_kind = four\n[database]\nFILE = /x/y.db\n";
    recordio::InstallationSettings back;
    std::string error;
    ASSERT_TRUE(recordio::LoadSettingsFile(path, back, error)) << error;
    EXPECT_EQ(back.storageKind, 4);
    EXPECT_EQ(back.engine, "sqlite");
    EXPECT_EQ(back.databaseFile, "/x/y.db");  // profile keys ignore letter case

    EXPECT_FALSE(recordio::LoadSettingsFile((TempDir() / "none.ini").string(), back, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
