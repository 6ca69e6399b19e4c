// A disk that fills up, for the tests of failing commits.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "recordio/recordio.h"
#include "recordio/settings.h"

namespace storetest {

// A disk that fills up, for a child process: a small tmpfs of its own in a mount namespace of
// the process when it may make one, else a limit on the size of the files it writes (the
// write-ahead log, where SQLite writes every change first, grows no further).
class SmallDisk {
  public:
    explicit SmallDisk(const std::filesystem::path& folder) : folder_(folder) {
        std::filesystem::create_directories(folder_);
        mounted_ = ::unshare(CLONE_NEWNS) == 0 &&
                   ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=4m") == 0;
        ::signal(SIGXFSZ, SIG_IGN);
    }
    const std::filesystem::path& folder() const { return folder_; }

    // Makes a fresh database store.db on the disk, in force from now on with the other settings
    // of `settings`.
    bool MakeDatabase(recordio::InstallationSettings settings) {
        settings.databaseFile = (folder_ / "store.db").string();
        recordio::SetSettings(settings);
        std::filesystem::remove_all(folder_ / "store.db-locks");
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(folder_ / ("store.db" + std::string(suffix)));
        return recordio::io_createDatabase() == recordio::kOk;
    }

    void Fill() {
        if (!mounted_) {
            std::error_code ec;
            auto size = std::filesystem::file_size(folder_ / "store.db-wal", ec);
            struct rlimit limit {
                static_cast<rlim_t>(ec ? 0 : size), RLIM_INFINITY
            };
            ::setrlimit(RLIMIT_FSIZE, &limit);
            return;
        }
        int fd = ::open((folder_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        static const std::string kBlock(4096, 'f');
        while (::write(fd, kBlock.data(), kBlock.size()) > 0) {
        }
        ::close(fd);
    }
    void Free() {
        if (!mounted_) {
            struct rlimit limit {
                RLIM_INFINITY, RLIM_INFINITY
            };
            ::setrlimit(RLIMIT_FSIZE, &limit);
            return;
        }
        std::filesystem::remove(folder_ / "filler");
    }

  private:
    std::filesystem::path folder_;
    bool mounted_ = false;
};

}  // namespace storetest
