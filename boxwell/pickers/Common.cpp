#include "pickers/Common.h"

#include <exception>

#include "session/ErrorReport.h"
#include "ui/services.h"

namespace pickers {

void Trapped(const char* sourceFile, const char* procedure, const std::function<void()>& work) {
    try {
        work();
    } catch (...) {
        try {
            General::HandleError(sourceFile, procedure);
        } catch (...) {
            // The report itself failed: nothing more can be said.
        }
    }
}

std::string LabelOr(const std::vector<std::string>& labels, std::size_t i, const std::string& fallback) {
    return i < labels.size() && !labels[i].empty() ? labels[i] : fallback;
}

std::string Fixed(const std::string& text, std::size_t width) {
    std::string s = text.substr(0, width);
    s.resize(width, ' ');
    return s;
}

bool IsFormNameClick(int button, int shift) {
    constexpr int kRightButton = 2;
    return button == kRightButton && shift == ui::vbCtrlMask;
}

}  // namespace pickers
