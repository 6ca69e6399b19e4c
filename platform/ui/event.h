// A control's or form's event: one handler, set by the form, raised by the layer.
#pragma once

#include <functional>
#include <utility>

namespace ui {

// Raising an event without a handler does nothing. The handler may replace itself while it runs.
template <class... Args>
class Event {
  public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    template <class F>
    Event& operator=(F&& handler) {
        fn_ = std::function<void(Args...)>(std::forward<F>(handler));
        return *this;
    }
    void operator()(Args... args) const {
        if (!fn_) return;
        auto fn = fn_;
        fn(std::forward<Args>(args)...);
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }

  private:
    std::function<void(Args...)> fn_;
};

}  // namespace ui
