#include "Fakes.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qvcomms::test {

bool FakePort::Open(int portNo, const LineSettings& settings, std::string* error) {
    openedPort = portNo;
    line = settings;
    open = openSucceeds;
    if (!open && error) *error = "no such device";
    return open;
}

bool FakePort::Write(std::string_view bytes) {
    if (!open) return false;
    written.append(bytes);
    return true;
}

void FakePort::Deliver(std::string_view bytes) {
    if (listener) listener->PortBytes(bytes);
}

std::string FakePort::TakeWritten() {
    std::string out;
    out.swap(written);
    return out;
}

void FakeTimer::Fire() {
    active = false;
    if (callback) callback();
}

FakeServices::FakeServices() : now(QDate(2024, 2, 1), QTime(12, 34, 56)) {}

Services FakeServices::services() {
    Services s;
    s.messages = &messages;
    s.gate = &gate;
    s.newPort = [this] {
        auto port = std::make_unique<FakePort>();
        ports.push_back(port.get());
        return std::unique_ptr<SerialPort>(std::move(port));
    };
    s.newTimer = [this] {
        auto timer = std::make_unique<FakeTimer>();
        timers.push_back(timer.get());
        return std::unique_ptr<Timer>(std::move(timer));
    };
    s.now = [this] { return now; };
    return s;
}

std::string Hex(std::string_view bytes) {
    std::string out;
    char buf[4];
    for (char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(c));
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return out;
}

QApplication& EnsureQtApp() {
    // The settings' folders default to the home folder, and the program's start finishes what
    // receives left in its data folder: the suites, and the programs they start, get a home of their
    // own, so that no test touches what is in the user's.
    static TempDir home;
    static bool homeSet = ::setenv("HOME", home.path().c_str(), 1) == 0;
    (void)homeSet;
    static int argc = 1;
    static char name[] = "qvcomms_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

bool WaitFor(const std::function<bool()>& done, int ms) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (done()) return true;
    poll.start(2);
    limit.start(ms);
    loop.exec();
    return done();
}

TempDir::TempDir() {
    const char* base = std::getenv("BOXWELL_TEST_TMP");
    std::filesystem::path root = base && *base ? base : "/tmp";
    std::filesystem::create_directories(root);
    std::string pattern = (root / "qvcomms-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern + "/";
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::string& name, std::string_view content) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

}  // namespace qvcomms::test
