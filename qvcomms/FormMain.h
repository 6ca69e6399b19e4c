// The main window: the menu, the picture of the terminal in use, and the routing of each
// operation to the serial cradle or the Windows CE path. With a function on the command line it
// runs that one function and closes.
#pragma once

#include <QMainWindow>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "About.h"
#include "CeLink.h"
#include "CommandLine.h"
#include "FormDownloadApl2.h"
#include "FormFiles.h"
#include "FormIniFile.h"
#include "FormOptions.h"
#include "FormReFormatTextFile.h"
#include "FormRxTx2.h"
#include "FormRxTxCE.h"
#include "FormSetTermDateTime2.h"
#include "Operation.h"
#include "ReceiveData.h"

class QAction;
class QCloseEvent;
class QLabel;
class QShowEvent;

namespace qvcomms {

// What the program is made from. Every member outlives the main window.
struct MainServices {
    Services serial;                 // messages, the operation gate, ports, timers and the clock
    celink::Link* ceLink = nullptr;  // the Windows CE device link; null when none is installed
    std::string settingsFile;        // QVCOMMS.INI
};

// Creates every operation's form and keeps them for its life. UI thread only.
class TFrmMain : public QMainWindow {
    Q_OBJECT

  public:
    using Done = std::function<void(const OperationResult& result)>;

    TFrmMain(const MainServices& services, CommandLine commandLine, QWidget* parent = nullptr);
    ~TFrmMain() override;

    // At the first showing: runs the command line, then shows the terminal's picture and finishes
    // what receives cut short left in the data folder of the settings.
    void FormShow();
    // Interactive use: returns at once. Otherwise runs the command line's function, or refuses
    // the command line, then emits BatchEnded and closes the window.
    void RunCommandLine();
    // Interactive use only: the picture of the terminal type in the settings.
    void ShowTerminalPicture();

    // The operations, by terminal type ("F734" exactly for the serial cradle). Folders are joined
    // to file names as they stand. `done`, when given, runs once when the operation has ended.
    void SendPicklist(int port, const std::string& type, const std::string& folder, const std::string& file,
                      Done done = {});
    void ReceiveData(int port, const std::string& type, const std::string& folder, Done done = {});
    void DownloadProgram(int port, const std::string& type, const std::string& folder,
                         const std::string& file, Done done = {});
    void SetTerminalClock(int port, const std::string& type, Done done = {});

    // The menu commands.
    void SendPicklisttoTerminal1Click();
    void ReceiveDataFromTerminal1Click();
    void Exit1Click() { close(); }
    void DownloadProgramToTerminal1Click();
    void SetPDEClock1Click();
    void SelectComPort1Click();
    void About1Click();

    // The status the program ends with.
    int ExitStatus() const { return exitStatus_; }

    TFrmIniFile& iniFile() { return frmIniFile_; }
    TFrmOptions& options() { return *frmOptions_; }
    TAboutBox& aboutBox() { return *aboutBox_; }
    TFrmRxTxCE& rxTxCE() { return *frmRxTxCE_; }
    TFrmRxTx2& rxTx2() { return *frmRxTx2_; }

  signals:
    // Batch mode: the function has ended (or the command line was refused).
    void BatchEnded(int exitStatus);
    // The window has closed; the program ends with ExitStatus().
    void Closed();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildMenu();
    void EndBatch(int exitStatus);
    // False, after the busy message and done(Busy), while another operation runs.
    bool Free(const Done& done);
    // Runs done with the window's next Finished. REQUIRES: connected before the call that finishes.
    template <typename Window>
    void WhenFinished(Window& window, Done done);
    // The Windows CE leg of the send and the download, holding the operation gate while it runs:
    // makes `folders` on the device (a step that fails stops it), then copies `pcFile` there as
    // `deviceFile`.
    void CopyToDeviceCe(std::initializer_list<std::string_view> folders, const std::string& deviceFile,
                        const std::string& pcFile, std::function<void()> reportSuccess, Done done);

    MainServices services_;
    UserMessages& messages_;
    CommandLine commandLine_;
    int exitStatus_ = kExitSucceeded;
    bool shown_ = false;

    // The forms, in the order the program creates them.
    std::unique_ptr<TFrmRxTx2> frmRxTx2_;
    TAboutBox* aboutBox_;
    TFrmIniFile frmIniFile_;
    TFrmOptions* frmOptions_;
    std::unique_ptr<TFrmSetTermDateTime2> frmSetTermDateTime2_;
    std::unique_ptr<TFrmDownloadApl2> frmDownloadApl2_;
    TFrmFiles frmFiles_;
    std::unique_ptr<TFrmReFormatTextFile> frmReFormatTextFile_;
    std::unique_ptr<TFrmRxTxCE> frmRxTxCE_;
    std::unique_ptr<TFrmSetTermDateTimeCE> frmSetTermDateTimeCE_;
    std::unique_ptr<qvcomms::ReceiveData> receiveData_;

    QLabel* imageF734_;
    QLabel* imageMemor_;
};

}  // namespace qvcomms
