// The folder that stands for a Windows CE device: names followed whatever their letter case,
// copies block by block, a cancelled or failed copy leaving the target as it was, and nothing
// reachable outside the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "CeLink.h"
#include "Fakes.h"

namespace qvcomms {
namespace {

namespace fs = std::filesystem;
using celink::CopyDirection;
using celink::RemoteCallAnswer;
using test::ReadFile;
using test::TempDir;
using test::WaitFor;
using test::WriteFile;

class Recorder final : public celink::CopyObserver {
  public:
    void CopyProgress(int percent, std::uint64_t done, std::uint64_t total) override {
        progress.push_back(std::to_string(percent) + "% " + std::to_string(done) + "/" +
                           std::to_string(total));
    }
    bool CopyCancelQuery(int, std::uint64_t, std::uint64_t) override { return ++queries == cancelAtQuery; }
    void CopyEnded(bool succeeded) override { ended = succeeded; }

    std::vector<std::string> progress;
    int queries = 0;
    int cancelAtQuery = 0;  // 0: never
    std::optional<bool> ended;
};

class FolderLinkTest : public ::testing::Test, protected test::WithQtApp {
  protected:
    FolderLinkTest() : root(dir.path() + "device/"), link(celink::NewFolderLink(root)) {
        fs::create_directories(root);
    }
    // Runs one copy to its end.
    bool Copy(const std::string& source, const std::string& target, CopyDirection direction,
              Recorder&& recorder = Recorder()) {
        last = std::move(recorder);
        link->StartCopy(source, target, direction, last);
        EXPECT_TRUE(WaitFor([&] { return last.ended.has_value(); }));
        EXPECT_FALSE(link->CopyRunning());
        return last.ended.value_or(false);
    }
    std::vector<std::string> Tree() {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            names.push_back(fs::relative(e.path(), dir.path()).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
    std::string root;
    std::unique_ptr<celink::Link> link;
    Recorder last;
};

TEST_F(FolderLinkTest, DeviceNamesFollowTheFolderWhateverTheirLetterCase) {
    fs::create_directories(root + "backup/twdata");
    WriteFile(root + "backup/twdata/upload.txt", "R1\r\n");

    celink::FindAnswer found = link->Find("\\BACKUP\\TWData\\", "UPLOAD.TXT");
    ASSERT_TRUE(found.connected);
    ASSERT_EQ(found.entries.size(), 1u);
    EXPECT_EQ(found.entries[0].fullName, "\\BACKUP\\TWData\\upload.txt");
    EXPECT_EQ(found.entries[0].size, 4u);
    EXPECT_TRUE(link->Find("\\BACKUP\\TWData\\", "OTHER.TXT").entries.empty());

    ASSERT_TRUE(
        Copy("\\BACKUP\\TWData\\UPLOAD.TXT", dir.path() + "UPLOAD.TXT", CopyDirection::DeviceToDesktop));
    EXPECT_EQ(ReadFile(dir.path() + "UPLOAD.TXT"), "R1\r\n");

    WriteFile(dir.path() + "MY.TXT", "A\r\n");
    ASSERT_TRUE(
        Copy(dir.path() + "MY.TXT", "\\BACKUP\\TWData\\PICKLIST.TXT", CopyDirection::DesktopToDevice));
    WriteFile(dir.path() + "MY.TXT", "B\r\n");
    ASSERT_TRUE(
        Copy(dir.path() + "MY.TXT", "\\Backup\\TWDATA\\picklist.txt", CopyDirection::DesktopToDevice));
    // The second copy replaced the first: one file, in the folders that were there.
    EXPECT_EQ(Tree(), (std::vector<std::string>{"MY.TXT", "UPLOAD.TXT", "device", "device/backup",
                                                "device/backup/twdata", "device/backup/twdata/PICKLIST.TXT",
                                                "device/backup/twdata/upload.txt"}));
    EXPECT_EQ(ReadFile(root + "backup/twdata/PICKLIST.TXT"), "B\r\n");
}

TEST_F(FolderLinkTest, ProgressReportsTheBytesDoneAfterEachBlock) {
    fs::create_directories(root + "D");
    WriteFile(dir.path() + "BIG", std::string(40000, 'x'));
    ASSERT_TRUE(Copy(dir.path() + "BIG", "\\D\\BIG", CopyDirection::DesktopToDevice));
    EXPECT_EQ(last.progress,
              (std::vector<std::string>{"40% 16384/40000", "81% 32768/40000", "100% 40000/40000"}));
    EXPECT_EQ(last.queries, 3);
    EXPECT_EQ(ReadFile(root + "D/BIG"), std::string(40000, 'x'));

    WriteFile(dir.path() + "EMPTY", "");
    ASSERT_TRUE(Copy(dir.path() + "EMPTY", "\\D\\EMPTY", CopyDirection::DesktopToDevice));
    EXPECT_EQ(last.progress, std::vector<std::string>{"100% 0/0"});
    EXPECT_TRUE(fs::exists(root + "D/EMPTY"));
}

TEST_F(FolderLinkTest, ACancelledOrFailedCopyLeavesTheTargetAsItWas) {
    fs::create_directories(root + "D");
    WriteFile(root + "D/PICKLIST.TXT", "OLD");
    WriteFile(dir.path() + "BIG", std::string(40000, 'x'));
    Recorder cancelling;
    cancelling.cancelAtQuery = 3;  // after the last block
    EXPECT_FALSE(
        Copy(dir.path() + "BIG", "\\D\\PICKLIST.TXT", CopyDirection::DesktopToDevice, std::move(cancelling)));
    EXPECT_EQ(ReadFile(root + "D/PICKLIST.TXT"), "OLD");

    EXPECT_FALSE(Copy(dir.path() + "MISSING", "\\D\\PICKLIST.TXT", CopyDirection::DesktopToDevice));
    EXPECT_FALSE(Copy(dir.path() + "BIG", "\\NO\\SUCH\\FOLDER.TXT", CopyDirection::DesktopToDevice));
    EXPECT_FALSE(Copy("\\D\\NONE.TXT", dir.path() + "NONE.TXT", CopyDirection::DeviceToDesktop));
    EXPECT_FALSE(Copy("\\D", dir.path() + "NONE.TXT", CopyDirection::DeviceToDesktop));  // a folder
    EXPECT_EQ(Tree(), (std::vector<std::string>{"BIG", "device", "device/D", "device/D/PICKLIST.TXT"}));
}

TEST_F(FolderLinkTest, NothingOutsideTheFolderCanBeReached) {
    fs::create_directories(root + "D");
    WriteFile(dir.path() + "SRC", "S");
    for (const char* path :
         {"\\..\\OUT.TXT", "\\D\\..\\..\\OUT.TXT", "\\D/../../OUT.TXT", "\\.\\OUT.TXT", "OUT.TXT"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Copy(dir.path() + "SRC", path, CopyDirection::DesktopToDevice));
        EXPECT_FALSE(link->CreateFolder(std::string(path) + "\\NEW"));
        EXPECT_TRUE(link->Find(std::string(path) + "\\", "SRC").entries.empty());
    }
    EXPECT_EQ(Tree(), (std::vector<std::string>{"SRC", "device", "device/D"}));
}

TEST_F(FolderLinkTest, FoldersAreMadeWhereNeededAndTheClockCallIsNotSupported) {
    EXPECT_TRUE(link->TestConnection(5000));
    EXPECT_TRUE(link->CreateFolder("\\BACKUP\\cabfiles"));
    EXPECT_TRUE(link->CreateFolder("\\backup\\cabfiles"));  // there already
    EXPECT_TRUE(link->CreateFolder("\\BACKUP\\TWData"));
    EXPECT_EQ(Tree(), (std::vector<std::string>{"device", "device/BACKUP", "device/BACKUP/TWData",
                                                "device/BACKUP/cabfiles"}));
    RemoteCallAnswer call =
        link->CallFunction("\\Windows\\tmstools.dll", "fnSETLOCALTIME", std::string(16, '\0'));
    EXPECT_EQ(call.status, RemoteCallAnswer::Status::Error);
    EXPECT_EQ(call.errorCode, celink::kFolderLinkCallError);
}

TEST_F(FolderLinkTest, AMissingFolderIsADeviceNotConnected) {
    auto unplugged = celink::NewFolderLink(dir.path() + "absent/");
    EXPECT_FALSE(unplugged->TestConnection(5000));
    EXPECT_FALSE(unplugged->Find("\\BACKUP\\", "X").connected);
    EXPECT_FALSE(unplugged->CreateFolder("\\BACKUP"));
    EXPECT_EQ(unplugged->CallFunction("\\Windows\\tmstools.dll", "fnSETLOCALTIME", "").status,
              RemoteCallAnswer::Status::NotConnected);
    link = std::move(unplugged);
    WriteFile(dir.path() + "SRC", "S");
    EXPECT_FALSE(Copy(dir.path() + "SRC", "\\SRC", CopyDirection::DesktopToDevice));
    EXPECT_FALSE(fs::exists(dir.path() + "absent"));
}

}  // namespace
}  // namespace qvcomms
