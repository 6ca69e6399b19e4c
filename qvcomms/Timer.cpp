#include "Timer.h"

#include <QTimer>

#include <cmath>

namespace qvcomms {

namespace {

class QtTimer final : public Timer {
  public:
    explicit QtTimer(double scale) : scale_(scale) {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (callback_) callback_();
        });
    }
    void Start(int ms) override { timer_.start(static_cast<int>(std::lround(ms * scale_))); }
    void Stop() override { timer_.stop(); }
    bool IsActive() const override { return timer_.isActive(); }
    void SetCallback(std::function<void()> onTimeout) override { callback_ = std::move(onTimeout); }

  private:
    double scale_;
    QTimer timer_;
    std::function<void()> callback_;
};

}  // namespace

std::unique_ptr<Timer> NewQtTimer(double scale) {
    return std::make_unique<QtTimer>(scale);
}

}  // namespace qvcomms
