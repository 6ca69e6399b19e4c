// A single-shot timer as the protocol engines use it, and its production form over QTimer.
#pragma once

#include <functional>
#include <memory>

namespace qvcomms {

// Not thread-safe; lives on the UI thread. A stopped or restarted timer never delivers the
// time-out of an earlier start.
class Timer {
  public:
    virtual ~Timer() = default;
    // Arms the timer to run the callback once, `ms` from now; restarts it when already armed.
    virtual void Start(int ms) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    virtual void SetCallback(std::function<void()> onTimeout) = 0;
};

// The production timer. `scale` multiplies every interval (1 in the program; tests shorten waits).
std::unique_ptr<Timer> NewQtTimer(double scale = 1.0);

}  // namespace qvcomms
