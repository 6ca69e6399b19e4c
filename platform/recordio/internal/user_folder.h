// Internal to the record store: where per-user files live when the settings name none.
#pragma once

#include <cstdlib>
#include <string>

namespace recordio::internal {

// `file` inside the boxwell folder of the XDG base folder `xdgVariable` names, else of
// $HOME/`homeFallback`, else of the working folder.
inline std::string UserFile(const char* xdgVariable, const char* homeFallback, const char* file) {
    std::string base;
    if (const char* xdg = std::getenv(xdgVariable); xdg != nullptr && *xdg != '\0') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = std::string(home) + "/" + homeFallback;
    } else {
        base = ".";
    }
    return base + "/boxwell/" + file;
}

}  // namespace recordio::internal
