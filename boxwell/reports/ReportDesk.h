// The main window's way to the reports (contracts::Reports): one report at a time. A Print while a
// report is being produced or its preview is open brings that report forward and starts none;
// otherwise the disposal-action report runs, with the main window disabled and the module busy
// until its walk has ended.
#pragma once

#include <functional>

#include "workbench/Neighbours.h"

namespace reports {

class ReportDesk : public contracts::Reports {
  public:
    // `print` produces the disposal-action report of the kind the main window shows.
    using Printer = std::function<void(bool programList)>;
    explicit ReportDesk(Printer print);

    void PrintDisposalList(bool programList) override;
    // True once no report is being produced and no preview is open.
    bool ReportStopped() override;

  private:
    Printer print_;
};

}  // namespace reports
