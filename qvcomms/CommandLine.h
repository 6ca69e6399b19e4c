// The program's command line: a function word, then port, terminal type, folder and file name.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qvcomms {

struct CommandLine {
    std::string runMode = "USER";  // parameter 1 in upper case; "USER" without parameters
    int port = 0;                  // parameter 2, 0 until given
    bool portInvalid = false;      // parameter 2 is not a whole decimal number
    std::string terminalType;      // parameter 3 in upper case
    std::string folder;            // parameter 4, as given
    std::string fileName;          // parameter 5, as given
    std::size_t count = 0;         // parameters given, those past the fifth included

    bool Interactive() const { return runMode == "USER"; }
};

// Reads the parameters (the program's name not among them). Folder and file name keep their
// letter case: file names are case-sensitive here.
CommandLine ParseCommandLine(const std::vector<std::string>& parameters);

// How the program ends.
enum ExitStatus : int {
    kExitSucceeded = 0,       // interactive use, or the batch function succeeded
    kExitFailed = 1,          // the batch function failed, timed out, was aborted or refused
    kExitBadCommandLine = 2,  // the command line was refused; nothing was run
};

}  // namespace qvcomms
