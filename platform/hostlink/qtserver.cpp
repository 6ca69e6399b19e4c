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
    // Reads what has arrived; on kComplete the request is in `message` and `delivery`.
    detail::ReadResult Read() {
        const std::size_t had = buffer.size();
        const detail::ReadResult r = detail::ReadRequest(fd, buffer, message, delivery);
        if (buffer.size() > had) lastHeard = std::chrono::steady_clock::now();
        complete = r == detail::ReadResult::kComplete;
        return r;
    }
    const int fd;
    std::string buffer;
    std::chrono::steady_clock::time_point lastHeard = std::chrono::steady_clock::now();
    bool complete = false;  // the request has arrived and waits to be handled
    Message message;
    Delivery delivery = Delivery::kRequest;
    QSocketNotifier notifier;
    QTimer deadline;
};

QtServer::QtServer(std::unique_ptr<Endpoint> endpoint, Handler handler, QObject* parent)
    : QObject(parent), endpoint_(std::move(endpoint)), handler_(std::move(handler)) {
    listening_ = new QSocketNotifier(endpoint_->ListenFd(), QSocketNotifier::Read, this);
    connect(listening_, &QSocketNotifier::activated, this, &QtServer::AcceptAll);
    backOff_ = new QTimer(this);
    backOff_->setSingleShot(true);
    connect(backOff_, &QTimer::timeout, listening_, [this] { listening_->setEnabled(true); });
}

QtServer::~QtServer() {
    for (Pending* p : pending_)
        delete p;
}

void QtServer::AcceptAll() {
    const detail::AcceptOutcome outcome = detail::AcceptTurn(
        *endpoint_, [this](int fd) { Take(fd); }, [this] { return DropIdlest(); });
    if (outcome == detail::AcceptOutcome::kBackOff) {
        // The listening socket stays readable while accepting fails: watching it would spin.
        listening_->setEnabled(false);
        backOff_->start(detail::kAcceptBackOff);
    }
}

void QtServer::Take(int fd) {
    auto* p = new Pending(fd);
    pending_.insert(p);
    connect(&p->notifier, &QSocketNotifier::activated, p, [this, p] { ReadFrom(p); });
    connect(&p->deadline, &QTimer::timeout, p, [this, p] {
        pending_.erase(p);
        p->deleteLater();
    });
    p->deadline.start(detail::kRequestReadTimeout);
    // Most requests have arrived whole by the time their connection is taken in. Reading them
    // now keeps them from being dropped as idle; they are handled from the event loop.
    switch (p->Read()) {
        case detail::ReadResult::kNeedMore:
            return;
        case detail::ReadResult::kBroken:
            pending_.erase(p);
            delete p;
            return;
        case detail::ReadResult::kComplete:
            p->notifier.setEnabled(false);
            p->deadline.stop();
            QTimer::singleShot(0, p, [this, p] { Dispatch(p); });
            return;
    }
}

bool QtServer::DropIdlest() {
    Pending* idlest = nullptr;
    for (Pending* p : pending_)
        if (!p->complete && (idlest == nullptr || p->lastHeard < idlest->lastHeard)) idlest = p;
    if (idlest == nullptr) return false;
    pending_.erase(idlest);
    delete idlest;
    return true;
}

void QtServer::ReadFrom(Pending* p) {
    const detail::ReadResult r = p->Read();
    if (r == detail::ReadResult::kNeedMore) return;
    if (r == detail::ReadResult::kComplete) {
        Dispatch(p);
        return;
    }
    pending_.erase(p);
    p->notifier.setEnabled(false);
    p->deadline.stop();
    p->deleteLater();
}

void QtServer::Dispatch(Pending* p) {
    pending_.erase(p);
    p->notifier.setEnabled(false);
    p->deadline.stop();
    // Nothing of the server is touched once the handler has run: it may be gone by then.
    const Handler handler = handler_;
    const Answer answer = handler(p->message, p->delivery);
    if (p->delivery == Delivery::kRequest) detail::WriteReply(p->fd, detail::EncodeAnswer(answer));
    p->deleteLater();
}

}  // namespace hostlink
