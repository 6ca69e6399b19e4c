// Fakes and helpers for the QVComms suites: a scripted port, a hand-fired timer, recorded messages,
// temporary folders and a Qt application for widgets.
#pragma once

#include <QDateTime>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Operation.h"
#include "SerialPort.h"
#include "Timer.h"

class QApplication;

namespace qvcomms::test {

class FakePort final : public SerialPort {
  public:
    bool Open(int portNo, const LineSettings& settings, std::string* error) override;
    void Close() override { open = false; }
    bool IsOpen() const override { return open; }
    std::string device() const override { return "/dev/fake" + std::to_string(openedPort); }
    bool Write(std::string_view bytes) override;
    void Purge() override { ++purges; }
    void SetListener(PortListener* l) override { listener = l; }

    // Hands `bytes` to the engine as one batch, as the port's ready-read would.
    void Deliver(std::string_view bytes);
    // Everything written since the last call, then forgets it.
    std::string TakeWritten();

    bool openSucceeds = true;
    bool open = false;
    int openedPort = 0;
    std::optional<LineSettings> line;
    int purges = 0;
    std::string written;
    PortListener* listener = nullptr;
};

class FakeTimer final : public Timer {
  public:
    void Start(int ms) override {
        active = true;
        interval = ms;
        ++starts;
    }
    void Stop() override { active = false; }
    bool IsActive() const override { return active; }
    void SetCallback(std::function<void()> cb) override { callback = std::move(cb); }
    // Lets the time-out happen. REQUIRES: active.
    void Fire();

    bool active = false;
    int interval = 0;
    int starts = 0;
    std::function<void()> callback;
};

class RecordingMessages final : public UserMessages {
  public:
    void ShowError(const std::string& text, const std::string& subject) override {
        errors.push_back(text);
        subjects.push_back(subject);
    }
    void ShowInformation(const std::string& text) override { information.push_back(text); }
    void ShowMessage(const std::string& text) override { plain.push_back(text); }
    void Beep() override { ++beeps; }

    std::vector<std::string> errors;
    std::vector<std::string> subjects;  // what each error concerns
    std::vector<std::string> information;
    std::vector<std::string> plain;
    int beeps = 0;
};

// Services whose ports and timers are fakes the test can reach, in creation order.
class FakeServices {
  public:
    FakeServices();
    Services services();

    RecordingMessages messages;
    OperationGate gate;
    QDateTime now;
    std::vector<FakePort*> ports;
    std::vector<FakeTimer*> timers;
};

// "02 7A 30" for bytes 0x02 0x7A 0x30: assertions on wire bytes read as tables.
std::string Hex(std::string_view bytes);

// The one application object of the test program (widgets need it).
QApplication& EnsureQtApp();

// A fixture base that has the application object ready before the fixture's members are built.
struct WithQtApp {
    WithQtApp() { EnsureQtApp(); }
};

// Runs the event loop until `done` holds or `ms` passed; returns `done()`.
bool WaitFor(const std::function<bool()>& done, int ms = 20000);

// A fresh folder under $BOXWELL_TEST_TMP (or /tmp), removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    // The folder with a trailing slash, ready to be joined to file names.
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// `text` with every `from` replaced by `to`: fills placeholders in table rows.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);

std::string ReadFile(const std::string& name);
void WriteFile(const std::string& name, std::string_view content);

}  // namespace qvcomms::test
