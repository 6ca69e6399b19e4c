#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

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
    s.pageCacheMiB = 512;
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
    EXPECT_EQ(back.pageCacheMiB, 512);
    EXPECT_EQ(back.shortDateOrder, "MDY");
    EXPECT_EQ(back.twoDigitYearStart, 1930);
}

TEST(InstallationSettings, MissingOrMalformedValuesKeepDefaults) {
    auto path = (TempDir() / "partial.ini").string();
    std::ofstream(path)
        << "; hand-written\n[store]\nstorage_kind = four\npage_cache_mib = lots\n[database]\nFILE = "
           "/x/y.db\n";
    recordio::InstallationSettings back;
    std::string error;
    ASSERT_TRUE(recordio::LoadSettingsFile(path, back, error)) << error;
    EXPECT_EQ(back.storageKind, 4);
    EXPECT_EQ(back.pageCacheMiB, recordio::kDefaultPageCacheMiB);
    EXPECT_EQ(back.engine, "sqlite");
    EXPECT_EQ(back.databaseFile, "/x/y.db");  // profile keys ignore letter case

    EXPECT_FALSE(recordio::LoadSettingsFile((TempDir() / "none.ini").string(), back, error));
    EXPECT_FALSE(error.empty());
}

TEST(InstallationSettings, RefusedFilesSayWhichFileAndWhatToMend) {
    auto path = (TempDir() / "refused.ini").string();
    using namespace std::string_literals;
    struct Case {
        std::string text;
        mode_t mode;
        const char* says;  // nullptr: the file is read
    } cases[] = {
        {"[database]\npassword = pw-SECRET\n", 0644, "set their mode to 0600"},
        {"[database]\nstored_password = pw-SECRET\n", 0640, "set their mode to 0600"},
        {"[database]\nconninfo = host=/tmp password=pw-SECRET\n", 0604, "set their mode to 0600"},
        {"[database]\npassword = pw-SECRET\n", 0600, nullptr},
        {"[database]\nfile = /x/y.db\n", 0644, nullptr},
        {"[database]\nfile = /x/y.db\0/../z.db\n"s, 0600, "file in [database] holds a NUL byte"},
        {"[trace]\nfile = /t\0\n"s, 0600, "file in [trace] holds a NUL byte"},
        {"[store]\nstorage_kind = 99999999999\n", 0600,
         "storage_kind in [store] must be a number from 0 to 32767"},
        {"[store]\nstorage_kind = -1\n", 0600, "storage_kind in [store] must be a number from 0 to 32767"},
        {"[locale]\ntwo_digit_year_start = 50\n", 0600, "two_digit_year_start in [locale] must be a number"},
        {"[store]\npage_cache_mib = 0\n", 0600, "page_cache_mib in [store] must be a number from 1 to 65536"},
        {"[store]\npage_cache_mib = 65537\n", 0600,
         "page_cache_mib in [store] must be a number from 1 to 65536"},
        {"[store]\npage_cache_mib = 4096\n", 0600, nullptr},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(path);
        std::ofstream(path, std::ios::binary) << c.text;
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        recordio::InstallationSettings back;
        std::string error;
        const bool read = recordio::LoadSettingsFile(path, back, error);
        EXPECT_EQ(read, c.says == nullptr) << c.text;
        if (c.says == nullptr) continue;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find("pw-SECRET"), std::string::npos) << error;
    }
}

}  // namespace
