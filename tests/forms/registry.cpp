#include "forms/registry.h"

#include <algorithm>
#include <tuple>

namespace forms {
namespace {

std::vector<Entry>& Table() {
    static std::vector<Entry> table;  // built before main: no lock needed
    return table;
}

}  // namespace

bool Register(Entry entry) {
    Table().push_back(std::move(entry));
    return true;
}

std::vector<Entry> Entries() {
    std::vector<Entry> out = Table();
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.program, a.form) < std::tie(b.program, b.form);
    });
    return out;
}

}  // namespace forms
