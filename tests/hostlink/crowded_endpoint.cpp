// An endpoint of the session VELWIN_SESSION names, served in a process that has run out of file
// descriptors:
//
//   crowded_endpoint qt|poll limit K    the open-file limit leaves K descriptors free
//   crowded_endpoint qt|poll hoard      the process itself holds every free descriptor, until a
//                                       byte arrives on its standard input
//
// "qt" serves from a Qt event loop (as Boxwell does), "poll" from a poll loop (as the suite host
// does). It answers every request handled, with wParam + 1 as result, prints "endpoint N" once
// it serves, and ends when its standard input closes.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hostlink/hostlink.h"
#include "hostlink/qtserver.h"

namespace {

// One past the highest descriptor this process has open.
int DescriptorsInUse() {
    std::vector<int> open;
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) return -1;
    const int own = ::dirfd(dir);
    for (dirent* e; (e = ::readdir(dir)) != nullptr;)
        if (e->d_name[0] != '.') open.push_back(std::atoi(e->d_name));
    ::closedir(dir);
    int highest = -1;
    for (int fd : open)
        if (fd != own && fd > highest) highest = fd;
    return highest + 1;
}

std::vector<int> hoard;

void TakeEveryDescriptor() {
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        hoard.push_back(fd);
}

void GiveThemBack() {
    for (int fd : hoard)
        ::close(fd);
    hoard.clear();
}

// Reads standard input: a byte gives the hoard back; the end of input ends the program.
bool InputSaysGoOn() {
    char byte;
    const ssize_t n = ::read(0, &byte, 1);
    if (n <= 0) return false;
    GiveThemBack();
    return true;
}

hostlink::Answer Answer(const hostlink::Message& m, hostlink::Delivery) {
    return {true, m.wParam + 1};
}

}  // namespace

int main(int argc, char** argv) {
    const std::string kind = argc > 1 ? argv[1] : "";
    const std::string mode = argc > 2 ? argv[2] : "";
    if ((kind != "qt" && kind != "poll") || (mode != "hoard" && (mode != "limit" || argc < 4))) {
        std::fprintf(stderr, "usage: crowded_endpoint qt|poll limit K|hoard\n");
        return 2;
    }
    ::close_range(3, ~0U, 0);  // whatever the parent left open would widen the limit's room
    QCoreApplication app(argc, argv);
    std::unique_ptr<hostlink::Endpoint> endpoint;
    if (hostlink::Endpoint::Open(endpoint) != hostlink::Status::kOk) return 3;
    const int32_t number = endpoint->Number();

    std::unique_ptr<hostlink::QtServer> qtServer;
    std::unique_ptr<hostlink::PollServer> pollServer;
    std::unique_ptr<QSocketNotifier> input;
    if (kind == "qt") {
        qtServer = std::make_unique<hostlink::QtServer>(std::move(endpoint), Answer);
        input = std::make_unique<QSocketNotifier>(0, QSocketNotifier::Read);
        QObject::connect(input.get(), &QSocketNotifier::activated, [&] {
            if (!InputSaysGoOn()) app.quit();
        });
    } else {
        pollServer = std::make_unique<hostlink::PollServer>(std::move(endpoint), Answer);
    }

    // A low limit keeps the hoard small too.
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(DescriptorsInUse() + (mode == "limit" ? std::atoi(argv[3]) : 16));
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return 4;
    if (mode == "hoard") TakeEveryDescriptor();
    std::printf("endpoint %d\n", number);
    std::fflush(stdout);

    if (qtServer) return app.exec();
    for (;;) {
        pollfd in{0, POLLIN, 0};
        if (::poll(&in, 1, 0) > 0 && !InputSaysGoOn()) return 0;
        pollServer->ServePending(std::chrono::milliseconds(20));
    }
}
