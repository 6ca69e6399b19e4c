// The program itself, started as a user or a script starts it, for the suites that look at its
// exit status and what it prints.
#pragma once

#include <memory>
#include <string>
#include <vector>

class QProcess;

namespace qvcomms::test {

struct ProgramEnd {
    bool ended = false;  // false: it did not end in time and was killed
    int status = -1;     // the exit status; -1 when it did not start, crashed or was killed
    std::string out;
    std::string err;
};

// One run of the program. `environment` holds changes to this process's environment: "NAME=value"
// sets a variable, "NAME" alone removes it. UI thread only.
class ProgramRun {
  public:
    ProgramRun(const std::vector<std::string>& arguments, const std::vector<std::string>& environment);
    ~ProgramRun();

    // Runs the event loop (simulated terminals keep answering) until the program has ended, for
    // at most `ms`; one that has not ended by then is killed. Call once.
    ProgramEnd Wait(int ms = 30000);

  private:
    std::unique_ptr<QProcess> process_;
};

}  // namespace qvcomms::test
