// Downloading the terminal's program over the serial cradle: the program file goes out line by
// line, unframed, each line answered by ACK or NAK.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Operation.h"
#include "SerialPort.h"
#include "Timer.h"

namespace qvcomms {

inline constexpr int kDownloadTimeoutMs = 3000;
inline constexpr int kSettleMs = 500;    // after the purge, before the first line
inline constexpr int kClosingMs = 1000;  // the log stays on screen this long after the end

class DownloadView {
  public:
    virtual ~DownloadView() = default;
    // A download begins: empty the log and show the window.
    virtual void DownloadStarted() = 0;
    virtual void AddLog(const std::string& line) = 0;
    virtual void ShowStatusBar(const std::string& text) = 0;
    virtual void ShowProgress(long long position, long long maximum) = 0;
    // The download has ended, the closing pause is over and a failure has been shown: hide the
    // window.
    virtual void DownloadEnded(const OperationResult& result) = 0;
};

// One download at a time; borrowed parts must outlive it. UI thread only. The log tells every step;
// a download that fails (the user's own close aside) also shows the log line that ended it in an
// error box, naming the program file or the port's device it concerns.
class ProgramDownload final : private PortListener {
  public:
    enum class Phase { Idle, Settling, Downloading, Closing };

    ProgramDownload(SerialPort& port, Timer& timeout, Timer& delay, UserMessages& messages,
                    DownloadView& view);
    ~ProgramDownload() override;

    // Starts downloading `fileName` (a regular file of at most kMaxTextFileBytes) on `portNo` and
    // returns; the terminal's answers drive the rest.
    // Ends with exactly one view.DownloadEnded. REQUIRES: phase() == Idle.
    void Start(const std::string& fileName, int portNo);
    // The user closed the window: stop a download that is under way.
    void UserClose();
    Phase phase() const { return phase_; }

  private:
    void PortBytes(std::string_view bytes) override;
    void OnAnswer(std::string_view bytes);
    bool OpenProgramFile(std::string* failure);
    bool OpenPort(int portNo, std::string* failure);
    bool ReadNextLine();
    void SendLine();
    void Abort(const std::string& reason);
    void OnTimeout();
    void OnDelay();
    // Closes the file and the port and starts the closing pause; `message` concerns `subject`, or
    // the port's device when that is empty.
    void CloseAll(Outcome outcome, const std::string& message, const std::string& subject = {});

    SerialPort& port_;
    Timer& timeout_;
    Timer& delay_;
    UserMessages& messages_;
    DownloadView& view_;

    Phase phase_ = Phase::Idle;
    std::string fileName_;
    int portNo_ = 0;
    std::vector<std::string> lines_;  // the program file, read whole at the start
    std::size_t linesSent_ = 0;
    std::string currentLine_;  // the line on the wire with its CR LF, kept for a resend
    std::string pending_;      // bytes that arrived while settling
    int retries_ = 0;
    OperationResult result_;  // handed over when the closing pause ends
    std::string subject_;     // what a failure concerns
};

}  // namespace qvcomms
