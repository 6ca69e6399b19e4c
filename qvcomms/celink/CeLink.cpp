#include "CeLink.h"

namespace qvcomms::celink {

int CopyPercent(std::uint64_t done, std::uint64_t total) {
    if (total == 0) return 100;
    return static_cast<int>(done / total * 100 + done % total * 100 / total);
}

std::string_view DeviceDirectory(std::string_view devicePath) {
    std::size_t slash = devicePath.rfind('\\');
    return slash == std::string_view::npos ? std::string_view() : devicePath.substr(0, slash + 1);
}

std::string_view DeviceFileName(std::string_view devicePath) {
    return devicePath.substr(DeviceDirectory(devicePath).size());
}

bool SameDeviceName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

}  // namespace qvcomms::celink
