#include "hostlink/qtserver.h"

#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>

#include "hostlink/wire.h"

namespace hostlink {

// One accepted connection. Not a child of the server: the server may be destroyed by the
// handler of this connection's own message.
class QtServer::Pending : public QObject {
  public:
    explicit Pending(int fd) : fd(fd), notifier(fd, QSocketNotifier::Read) { deadline.setSingleShot(true); }
    ~Pending() override {
        notifier.setEnabled(false);
        ::close(fd);
    }
    const int fd;
    std::string buffer;
    QSocketNotifier notifier;
    QTimer deadline;
};

QtServer::QtServer(std::unique_ptr<Endpoint> endpoint, Handler handler, QObject* parent)
    : QObject(parent), endpoint_(std::move(endpoint)), handler_(std::move(handler)) {
    listening_ = new QSocketNotifier(endpoint_->ListenFd(), QSocketNotifier::Read, this);
    connect(listening_, &QSocketNotifier::activated, this, &QtServer::AcceptAll);
}

QtServer::~QtServer() {
    for (Pending* p : pending_)
        delete p;
}

void QtServer::AcceptAll() {
    for (int fd; (fd = detail::AcceptPeer(*endpoint_)) >= 0;) {
        auto* p = new Pending(fd);
        pending_.insert(p);
        connect(&p->notifier, &QSocketNotifier::activated, p, [this, p] { ReadFrom(p); });
        connect(&p->deadline, &QTimer::timeout, p, [this, p] {
            pending_.erase(p);
            p->deleteLater();
        });
        p->deadline.start(detail::kRequestReadTimeout);
    }
}

void QtServer::ReadFrom(Pending* p) {
    Message message;
    Delivery delivery;
    const detail::ReadResult r = detail::ReadRequest(p->fd, p->buffer, message, delivery);
    if (r == detail::ReadResult::kNeedMore) return;
    pending_.erase(p);
    p->notifier.setEnabled(false);
    p->deadline.stop();
    if (r == detail::ReadResult::kComplete) {
        // Nothing of the server is touched once the handler has run: it may be gone by then.
        const Handler handler = handler_;
        const Answer answer = handler(message, delivery);
        if (delivery == Delivery::kRequest) detail::WriteReply(p->fd, detail::EncodeAnswer(answer));
    }
    p->deleteLater();
}

}  // namespace hostlink
