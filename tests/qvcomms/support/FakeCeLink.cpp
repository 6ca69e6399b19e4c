#include "FakeCeLink.h"

#include "Fakes.h"

namespace qvcomms::test {

using celink::CopyDirection;

bool FakeCeLink::TestConnection(int) {
    log.push_back("connect");
    return connected;
}

std::optional<std::string> FakeCeLink::Stored(const std::string& devicePath) const {
    for (const auto& [name, content] : files)
        if (celink::SameDeviceName(name, devicePath)) return name;
    return std::nullopt;
}

void FakeCeLink::StartCopy(const std::string& source, const std::string& target, CopyDirection direction,
                           celink::CopyObserver& observer) {
    log.push_back("copy " + source + " -> " + target);
    observer_ = &observer;
    source_ = source;
    target_ = target;
    direction_ = direction;
    if (stepCopies) return;
    // At once: one progress report for each block, as the device reports them.
    std::string content = direction == CopyDirection::DesktopToDevice ? ReadFile(source)
                          : Stored(source)                            ? files[*Stored(source)]
                                                                      : std::string();
    std::uint64_t total = content.size();
    for (std::uint64_t done = 0; done < total;) {
        done = std::min<std::uint64_t>(total, done + celink::kCopyBlockBytes);
        if (Step(celink::CopyPercent(done, total), done, total)) return;
    }
    End(copySucceeds);
}

bool FakeCeLink::Step(int percent, std::uint64_t bytesDone, std::uint64_t totalBytes) {
    observer_->CopyProgress(percent, bytesDone, totalBytes);
    if (!observer_->CopyCancelQuery(percent, bytesDone, totalBytes)) return false;
    End(false);
    return true;
}

void FakeCeLink::Store() {
    if (direction_ == CopyDirection::DesktopToDevice) {
        std::string name = Stored(target_).value_or(target_);
        files[name] = ReadFile(source_);
    } else {
        WriteFile(target_, files[*Stored(source_)]);
    }
}

void FakeCeLink::End(bool ok) {
    celink::CopyObserver* observer = observer_;
    observer_ = nullptr;
    if (ok) Store();
    observer->CopyEnded(ok);
}

bool FakeCeLink::CreateFolder(const std::string& devicePath) {
    log.push_back("mkdir " + devicePath);
    return connected;
}

celink::FindAnswer FakeCeLink::Find(const std::string& directory, const std::string& name) {
    log.push_back("find " + directory + " " + name);
    celink::FindAnswer answer;
    answer.connected = connected;
    if (!connected) return answer;
    for (const auto& [path, content] : files)
        if (celink::SameDeviceName(celink::DeviceDirectory(path), directory) &&
            celink::SameDeviceName(celink::DeviceFileName(path), name))
            answer.entries.push_back({directory + std::string(celink::DeviceFileName(path)), content.size()});
    return answer;
}

celink::RemoteCallAnswer FakeCeLink::CallFunction(const std::string& library, const std::string& function,
                                                  const std::string& input) {
    log.push_back("call " + library + " " + function);
    lastCallInput = input;
    if (!connected) return {celink::RemoteCallAnswer::Status::NotConnected, 0};
    return callAnswer;
}

}  // namespace qvcomms::test
