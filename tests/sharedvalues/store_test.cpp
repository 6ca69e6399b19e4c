#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "sharedvalues/session_fixture.h"
#include "sharedvalues/sharedvalues.h"

namespace {

using namespace sharedvalues;
using testing_support::Reap;
using testing_support::SessionTest;
using testing_support::Spawn;

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

using StoreTest = SessionTest;

TEST_F(StoreTest, ValuesKeepTheirExactBytes) {
    const Store store(Folder());
    const std::string binary("\x00\xff\x01 a\x80", 6);
    ASSERT_EQ(store.Write("BIN", binary), kOk);
    ASSERT_EQ(store.Write("EMPTY", ""), kOk);
    ASSERT_EQ(store.Write("USER_ID", "first"), kOk);
    ASSERT_EQ(store.Write("USER_ID", "second value"), kOk);

    std::string value;
    ASSERT_EQ(store.Read("BIN", value), kOk);
    EXPECT_EQ(value, binary);
    ASSERT_EQ(store.Read("EMPTY", value), kOk);
    EXPECT_EQ(value, "");
    ASSERT_EQ(store.Read("USER_ID", value), kOk);
    EXPECT_EQ(value, "second value");
    // Names are exact bytes: another letter case is another value.
    value = "unchanged";
    EXPECT_EQ(store.Read("user_id", value), kNotFound);
    EXPECT_EQ(value, "unchanged");
}

TEST_F(StoreTest, SessionFolderAndStoreFileAreOwnerOnly) {
    ASSERT_EQ(ipc_write_int32("hWndVELWIN", 1), kOk);
    EXPECT_EQ(ModeOf(Folder()), 0700u);
    EXPECT_EQ(ModeOf(Folder() + "/values"), 0600u);
    EXPECT_EQ(ModeOf(Folder() + "/values.lock"), 0600u);
}

TEST_F(StoreTest, ReadIntoCallersBuffer) {
    ASSERT_EQ(ipc_write("AONO", "AO1234", 6), kOk);

    std::string exact(6, '#');
    int16_t length = -1;
    EXPECT_EQ(ipc_read("AONO", exact, length), kOk);
    EXPECT_EQ(exact, "AO1234");
    EXPECT_EQ(length, 6);

    // A larger buffer gets the value at its start; the rest stays as it was.
    std::string wide(10, '#');
    EXPECT_EQ(ipc_read("AONO", wide, length), kOk);
    EXPECT_EQ(wide, "AO1234####");
    EXPECT_EQ(length, 6);

    // A short buffer is not overrun: failure, the buffer untouched, the length reported.
    std::string narrow(4, '#');
    length = -1;
    EXPECT_EQ(ipc_read("AONO", narrow, length), kBufferTooSmall);
    EXPECT_EQ(narrow, "####");
    EXPECT_EQ(length, 6);

    length = -1;
    EXPECT_EQ(ipc_read("MISSING", wide, length), kNotFound);
    EXPECT_EQ(length, -1);
}

TEST_F(StoreTest, WriteTakesTheGivenLength) {
    ASSERT_EQ(ipc_write("DB_ENGINE", std::string("S and more"), 1), kOk);
    std::string value;
    ASSERT_EQ(ipc_read("DB_ENGINE", value), kOk);
    EXPECT_EQ(value, "S");

    EXPECT_EQ(ipc_write("DB_ENGINE", "abc", 4), kBadArgument);  // longer than the value given
    EXPECT_EQ(ipc_write("DB_ENGINE", "abc", -1), kBadArgument);
    ASSERT_EQ(ipc_read("DB_ENGINE", value), kOk);
    EXPECT_EQ(value, "S");
}

TEST_F(StoreTest, ExtractRemovesOnlyWhatFits) {
    ASSERT_EQ(ipc_write("DFAULT-REGNO", "R000000042", 10), kOk);

    std::string small(4, ' ');
    int16_t length = 0;
    EXPECT_EQ(ipc_extract("DFAULT-REGNO", small, length), kBufferTooSmall);
    EXPECT_EQ(length, 10);
    std::string value;
    EXPECT_EQ(ipc_read("DFAULT-REGNO", value), kOk) << "a value that did not fit must stay";

    std::string buffer(10, ' ');
    EXPECT_EQ(ipc_extract("DFAULT-REGNO", buffer, length), kOk);
    EXPECT_EQ(buffer, "R000000042");
    EXPECT_EQ(length, 10);
    EXPECT_EQ(ipc_read("DFAULT-REGNO", value), kNotFound);
    EXPECT_EQ(ipc_extract("DFAULT-REGNO", buffer, length), kNotFound);
}

TEST_F(StoreTest, HandlesAndPositionsAreLittleEndianOfExactWidth) {
    ASSERT_EQ(ipc_write_int32("hWndARCH", 0x01020304), kOk);
    ASSERT_EQ(ipc_write_int32("NEG", -2), kOk);
    ASSERT_EQ(ipc_write_int16("FormPosX", -1200), kOk);
    std::string bytes;
    ASSERT_EQ(ipc_read("hWndARCH", bytes), kOk);
    EXPECT_EQ(bytes, std::string("\x04\x03\x02\x01", 4));
    ASSERT_EQ(ipc_read("NEG", bytes), kOk);
    EXPECT_EQ(bytes, std::string("\xfe\xff\xff\xff", 4));
    ASSERT_EQ(ipc_read("FormPosX", bytes), kOk);
    EXPECT_EQ(bytes, std::string("\x50\xfb", 2));

    int32_t handle = 0;
    int16_t pos = 0;
    EXPECT_EQ(ipc_read_int32("NEG", handle), kOk);
    EXPECT_EQ(handle, -2);
    EXPECT_EQ(ipc_read_int16("FormPosX", pos), kOk);
    EXPECT_EQ(pos, -1200);

    // A value of another width is not taken for a handle or a position.
    handle = 7;
    pos = 7;
    EXPECT_EQ(ipc_read_int32("FormPosX", handle), kBadArgument);
    EXPECT_EQ(ipc_read_int16("hWndARCH", pos), kBadArgument);
    EXPECT_EQ(handle, 7);
    EXPECT_EQ(pos, 7);
}

TEST_F(StoreTest, BadNamesAndLengthsAreRefused) {
    const Store store(Folder());
    const std::string longest(kMaxNameLength, 'K');
    EXPECT_EQ(store.Write(longest, "v"), kOk);
    struct Case {
        std::string name;
        std::string value;
    } cases[] = {
        {"", "v"},
        {std::string(kMaxNameLength + 1, 'K'), "v"},
        {std::string("A\0B", 3), "v"},
        {"TOO_LONG", std::string(kMaxValueLength + 1, 'x')},
    };
    for (const auto& c : cases) {
        std::string value;
        EXPECT_EQ(store.Write(c.name, c.value), kBadArgument) << c.name.size();
        if (c.value.size() == 1) {
            EXPECT_EQ(store.Read(c.name, value), kBadArgument) << c.name.size();
        }
    }
    EXPECT_EQ(store.Write("LONGEST_VALUE", std::string(kMaxValueLength, 'x')), kOk);
}

TEST_F(StoreTest, MissingSessionIsAClearFailure) {
    std::string value;
    const std::string notAFolder = Folder() + "/plain-file";
    PutFile(notAFolder, "x");
    for (const char* named :
         {static_cast<const char*>(nullptr), "/nonexistent/velwin-gone", notAFolder.c_str()}) {
        if (named == nullptr)
            ::unsetenv(kSessionVariable);
        else
            ::setenv(kSessionVariable, named, 1);
        EXPECT_EQ(ipc_read("USER_ID", value), kNoSession) << (named ? named : "unset");
        EXPECT_EQ(ipc_write("USER_ID", "x", 1), kNoSession);
        int32_t number = 0;
        EXPECT_EQ(NextEndpointNumber(named ? named : "", number), kNoSession);
    }
}

TEST_F(StoreTest, DamagedStoreFileIsReportedAndLeftAlone) {
    const Store store(Folder());
    ASSERT_EQ(store.Write("USER_ID", "ALICE"), kOk);
    ASSERT_EQ(store.Write("DB_PREFIX", "demo"), kOk);
    const std::string good = FileBytes(Folder() + "/values");

    std::string trailing = good + "x";
    std::string wrongCount = good;
    wrongCount[4] = 3;
    std::string zeroName = good;
    zeroName[8] = 0;
    zeroName[9] = 0;
    const std::string cases[] = {
        "",
        "garbage that is no store at all",
        good.substr(0, 7),
        good.substr(0, good.size() - 1),
        good.substr(0, good.size() / 2),
        trailing,
        wrongCount,
        zeroName,
    };
    for (const auto& bytes : cases) {
        PutFile(Folder() + "/values", bytes);
        std::string value = "unchanged";
        EXPECT_EQ(store.Read("USER_ID", value), kBadStore) << bytes.size();
        EXPECT_EQ(value, "unchanged");
        EXPECT_EQ(store.Write("USER_ID", "BOB"), kBadStore) << bytes.size();
        EXPECT_EQ(store.Extract("USER_ID", value), kBadStore) << bytes.size();
        EXPECT_EQ(FileBytes(Folder() + "/values"), bytes) << "a damaged store must not be overwritten";
    }
}

// A named pipe where the store file, or the new file beside it, belongs: refused at once, never
// waited on (the open of a pipe waits for the other end). Each call runs in a child that must end.
TEST_F(StoreTest, ANamedPipeInPlaceOfTheStoreIsRefusedWithoutWaiting) {
    const auto endsWithin = [](const std::function<int()>& body) {
        const pid_t child = Spawn(body);
        for (int i = 0; i < 500; ++i) {
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child)
                return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            ::usleep(10000);
        }
        ::kill(child, SIGKILL);
        Reap(child);
        return -1;  // still waiting after 5 s
    };
    const Store store(Folder());
    ASSERT_EQ(::mkfifo((Folder() + "/values").c_str(), 0600), 0);
    EXPECT_EQ(endsWithin([&] {
                  std::string value;
                  return store.Read("USER_ID", value) == kBadStore ? 0 : 1;
              }),
              0);
    ASSERT_EQ(::unlink((Folder() + "/values").c_str()), 0);
    ASSERT_EQ(::mkfifo((Folder() + "/values.tmp").c_str(), 0600), 0);
    EXPECT_EQ(endsWithin([&] { return store.Write("USER_ID", "BOB") == kIoError ? 0 : 1; }), 0);
    std::string value;
    EXPECT_EQ(store.Read("USER_ID", value), kNotFound) << "nothing was written";
}

TEST_F(StoreTest, LockHeldPastTheTimeOutAnswersBusy) {
    const int fd = ::open((Folder() + "/values.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    std::string value;
    EXPECT_EQ(Store(Folder()).Write("USER_ID", "x"), kBusy);
    ::close(fd);
    EXPECT_EQ(Store(Folder()).Write("USER_ID", "x"), kOk);
}

TEST_F(StoreTest, AnotherProcessSeesWritesAndExtracts) {
    ASSERT_EQ(ipc_write("FROM_PARENT", "hello", 5), kOk);
    const pid_t child = Spawn([] {
        std::string value;
        if (ipc_read("FROM_PARENT", value) != kOk || value != "hello") return 1;
        if (ipc_write_int32("FROM_CHILD", 4242) != kOk) return 2;
        std::string buffer(5, ' ');
        int16_t length = 0;
        return ipc_extract("FROM_PARENT", buffer, length) == kOk ? 0 : 3;
    });
    ASSERT_EQ(Reap(child), 0);
    int32_t number = 0;
    EXPECT_EQ(ipc_read_int32("FROM_CHILD", number), kOk);
    EXPECT_EQ(number, 4242);
    std::string value;
    EXPECT_EQ(ipc_read("FROM_PARENT", value), kNotFound);
}

TEST_F(StoreTest, ConcurrentWritersLoseNothing) {
    constexpr int kWriters = 4;
    constexpr int kEach = 60;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        children.push_back(Spawn([w] {
            for (int i = 0; i < kEach; ++i) {
                const std::string name = "W" + std::to_string(w) + "_" + std::to_string(i);
                if (ipc_write(name, name, static_cast<int16_t>(name.size())) != kOk) return 1;
                // Everyone also rewrites one shared name, to contend for the same entry.
                if (ipc_write("SHARED", name, static_cast<int16_t>(name.size())) != kOk) return 2;
            }
            return 0;
        }));
    }
    for (pid_t child : children)
        EXPECT_EQ(Reap(child), 0);
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kEach; ++i) {
            const std::string name = "W" + std::to_string(w) + "_" + std::to_string(i);
            std::string value;
            ASSERT_EQ(ipc_read(name, value), kOk) << name << " was lost";
            EXPECT_EQ(value, name);
        }
    }
    std::string shared;
    ASSERT_EQ(ipc_read("SHARED", shared), kOk);
    EXPECT_EQ(shared.substr(shared.find('_')), "_" + std::to_string(kEach - 1));
}

TEST_F(StoreTest, EndpointNumbersAreNeverHandedOutTwice) {
    constexpr int kProcesses = 4;
    constexpr int kEach = 25;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        children.push_back(Spawn([&] {
            for (int i = 0; i < kEach; ++i) {
                int32_t n = 0;
                if (NextEndpointNumber(Folder(), n) != kOk) return 1;
                if (::write(fds[1], &n, sizeof n) != sizeof n) return 2;
            }
            return 0;
        }));
    }
    ::close(fds[1]);
    for (pid_t child : children)
        EXPECT_EQ(Reap(child), 0);
    std::set<int32_t> seen;
    int32_t n = 0;
    while (::read(fds[0], &n, sizeof n) == sizeof n)
        EXPECT_TRUE(seen.insert(n).second) << n << " twice";
    ::close(fds[0]);
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kProcesses * kEach));
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), kProcesses * kEach);
}

TEST(SessionLifecycle, CreateMakesAPrivateFolderAndRemoveClearsIt) {
    std::string folder;
    ASSERT_EQ(CreateSession(testing_support::ScratchParent(), folder), kOk);
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(CheckSessionFolder(folder), kOk);
    ASSERT_EQ(Store(folder).Write("USER_ID", "ALICE"), kOk);
    RemoveSession(folder);
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(CheckSessionFolder(folder), kNoSession);
}

}  // namespace
