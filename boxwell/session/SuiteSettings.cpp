#include "session/SuiteSettings.h"

#include "session/ErrorReport.h"
#include "sharedvalues/sharedvalues.h"

namespace General {

bool ipcReadString(const std::string& key, std::string& value, int width) {
    TraceMsg("ipcReadString:  Before io_read");
    std::string read;
    if (sharedvalues::ipc_read(key, read) != sharedvalues::kOk) return false;
    if (width >= 0) read.resize(static_cast<size_t>(width), ' ');
    value = std::move(read);
    return true;
}

}  // namespace General
