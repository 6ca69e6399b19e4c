// A Windows CE device in memory for the QVComms suites: its files by device path, a connection
// that can be pulled, scripted answers to the clock call, and copies that either run to their end
// at once or are stepped by the test.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CeLink.h"

namespace qvcomms::test {

class FakeCeLink final : public celink::Link {
  public:
    std::string Name() const override { return "/media/pdt"; }
    bool TestConnection(int timeoutMs) override;
    void StartCopy(const std::string& source, const std::string& target, celink::CopyDirection direction,
                   celink::CopyObserver& observer) override;
    bool CopyRunning() const override { return observer_ != nullptr; }
    bool CreateFolder(const std::string& devicePath) override;
    celink::FindAnswer Find(const std::string& directory, const std::string& name) override;
    celink::RemoteCallAnswer CallFunction(const std::string& library, const std::string& function,
                                          const std::string& input) override;

    // With stepCopies, a copy waits for the test: Step reports progress and answers whether the
    // copy was cancelled (which ends it); End finishes it, storing the file when `ok`.
    bool Step(int percent, std::uint64_t bytesDone, std::uint64_t totalBytes);
    void End(bool ok);

    // The device's files by device path, as stored (names compare without regard to case).
    std::map<std::string, std::string> files;
    bool connected = true;
    bool stepCopies = false;
    bool copySucceeds = true;
    celink::RemoteCallAnswer callAnswer{celink::RemoteCallAnswer::Status::Error, 25};

    // What the device was asked, in order: "connect", "mkdir <path>", "copy <source> -> <target>",
    // "find <directory> <name>", "call <library> <function>".
    std::vector<std::string> log;
    std::string lastCallInput;

  private:
    // The stored name of a device file, letter case aside.
    std::optional<std::string> Stored(const std::string& devicePath) const;
    void Store();

    celink::CopyObserver* observer_ = nullptr;
    std::string source_;
    std::string target_;
    celink::CopyDirection direction_ = celink::CopyDirection::DesktopToDevice;
};

}  // namespace qvcomms::test
