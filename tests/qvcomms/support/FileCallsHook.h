// The file layer's system calls passed on to the system, each seen first by the test: to fail it,
// to fill the disk, to see the order of the calls, or to end the program at one of them.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TextFile.h"

namespace qvcomms::test {

// Puts itself in place of the system's calls for its lifetime. UI thread only.
class HookedFileCalls final : public FileCalls {
  public:
    HookedFileCalls() { SetFileCalls(this); }
    ~HookedFileCalls() override { SetFileCalls(nullptr); }
    HookedFileCalls(const HookedFileCalls&) = delete;
    HookedFileCalls& operator=(const HookedFileCalls&) = delete;

    // Sees each call first: its name ("read", "write", "sync", "truncate", "rename") and what it
    // concerns (the path of the file or folder; for a rename, "from -> to"). 0 lets the call
    // through; an errno fails it.
    std::function<int(std::string_view call, const std::string& what)> hook;
    // Bytes that writes may still add before the disk is full: a write past it stores what fits,
    // the next one fails with ENOSPC. Unlimited when unset.
    std::optional<std::size_t> space;
    // The most bytes one read hands back (0: as many as asked), as a read of a slow device may.
    std::size_t readLimit = 0;
    // Every call seen, "call what", in order.
    std::vector<std::string> calls;

    ssize_t Read(int fd, void* buffer, std::size_t size) override;
    ssize_t Write(int fd, const void* data, std::size_t size) override;
    int Sync(int fd) override;
    int Truncate(int fd, off_t length) override;
    int RenameNoReplace(const char* from, const char* to) override;

  private:
    // Records the call and asks the hook; false with errno set when it is to fail.
    bool Let(std::string_view call, const std::string& what);
};

// The path an open descriptor stands for.
std::string PathOf(int fd);

}  // namespace qvcomms::test
