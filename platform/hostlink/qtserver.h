// Serves an endpoint from Qt's event loop, so that every message is handled on the thread that
// owns the server (Boxwell's UI thread) whenever that thread runs an event loop: the main loop,
// and the nested loops of a modal dialog, a message box or a yield to pending events.
//
// A message whose handler opens a modal loop lets further messages in meanwhile, as a window
// procedure would. The handler may destroy the server. Connections are served side by side, and
// a process out of file descriptors is handled as by PollServer (hostlink.h).
#pragma once

#include <QObject>
#include <memory>
#include <set>

#include "hostlink/hostlink.h"

class QSocketNotifier;
class QTimer;

namespace hostlink {

class QtServer : public QObject {
  public:
    // REQUIRES: a Qt event loop will run on the calling thread.
    QtServer(std::unique_ptr<Endpoint> endpoint, Handler handler, QObject* parent = nullptr);
    ~QtServer() override;

    int32_t Number() const { return endpoint_->Number(); }
    Endpoint& endpoint() { return *endpoint_; }

  private:
    class Pending;
    void AcceptAll();
    void Take(int fd);
    bool DropIdlest();
    void ReadFrom(Pending* pending);
    void Dispatch(Pending* pending);

    std::unique_ptr<Endpoint> endpoint_;
    Handler handler_;
    QSocketNotifier* listening_;
    QTimer* backOff_;  // while it runs, accepting rests
    // Connections accepted whose request has not been handled yet; each owns its socket.
    std::set<Pending*> pending_;
};

}  // namespace hostlink
