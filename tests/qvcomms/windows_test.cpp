#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>

#include <filesystem>
#include <list>

#include "Fakes.h"
#include "FormDownloadApl2.h"
#include "FormRxTx2.h"
#include "FormSetTermDateTime2.h"
#include "Protocol.h"

namespace qvcomms {
namespace {

using test::FakeServices;
using test::TempDir;
using test::WriteFile;

class WindowsTest : public ::testing::Test, protected test::WithQtApp {
  protected:
    template <typename Window>
    std::vector<OperationResult>* Record(Window& w) {
        auto* list = &results_.emplace_back();
        QObject::connect(&w, &Window::Finished, [list](const OperationResult& r) { list->push_back(r); });
        return list;
    }

    FakeServices fakes;
    Services services = fakes.services();
    TempDir dir;

  private:
    std::list<std::vector<OperationResult>> results_;
};

QString Text(QWidget& w, const char* name) {
    return w.findChild<QLabel*>(QString::fromLatin1(name))->text();
}

TEST_F(WindowsTest, TransferWindowShowsTheSendAndClosingItAborts) {
    TFrmRxTx2 window(services);
    auto* results = Record(window);
    EXPECT_EQ(window.windowTitle(), "File Transfer V2");
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    std::string name = dir.path() + std::string(80, 'p') + "/PICKLIST.TXT";
    std::filesystem::create_directories(dir.path() + std::string(80, 'p'));
    WriteFile(name, "L1\nL2\nL3\n");
    window.SendFile(1, name, "zzzzzz", 1);

    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(Text(window, "LblFromDevice"), "PC");
    EXPECT_EQ(Text(window, "LblToDevice"), "PDT");
    EXPECT_EQ(Text(window, "LblToFile"), "1");
    auto* fromFile = window.findChild<QLabel*>("LblFromFile");
    EXPECT_EQ(fromFile->toolTip().toStdString(), name);  // shortened on screen, whole in the tip
    EXPECT_LT(fromFile->fontMetrics().horizontalAdvance(fromFile->text()), 310);
    EXPECT_EQ(Text(window, "LblFSize"), "9     Total Records 3");
    EXPECT_EQ(Text(window, "LblStatus"), "File Header Sent");
    fakes.ports[0]->Deliver(std::string(1, ACK));
    EXPECT_EQ(Text(window, "LblStatus"), "  0% Complete");
    EXPECT_EQ(window.findChild<QProgressBar*>("ProgressBar1")->value(), 1);
    EXPECT_TRUE(fakes.gate.Busy());

    window.close();
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(results->size(), 1u);
    EXPECT_EQ(results->at(0).outcome, Outcome::Aborted);
    EXPECT_EQ(fakes.messages.errors, std::vector<std::string>{"User Abort - File Transfer Failed"});
    EXPECT_FALSE(fakes.gate.Busy());
    EXPECT_FALSE(fakes.ports[0]->open);
}

TEST_F(WindowsTest, ClockWindowShowsTheTimeSentAndHidesAtTheEnd) {
    TFrmSetTermDateTime2 window(services);
    auto* results = Record(window);
    EXPECT_EQ(window.windowTitle(), "Set Terminal Clock V2");
    window.SetTerminalClock("zzzzzz", 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.dateTimeText(), "12:34:56  01/02/2024");
    window.close();  // the setting ends on its own; the window stays meanwhile
    EXPECT_TRUE(window.isVisible());
    fakes.ports[0]->Deliver(std::string(1, ACK));
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(results->size(), 1u);
    EXPECT_TRUE(results->at(0).ok());
    EXPECT_FALSE(fakes.gate.Busy());

    fakes.ports[0]->openSucceeds = false;
    window.SetTerminalClock("zzzzzz", 99);
    EXPECT_FALSE(window.isVisible());  // a port that does not exist leaves no window open
    ASSERT_EQ(results->size(), 2u);
    EXPECT_EQ(results->at(1).outcome, Outcome::Failed);
}

TEST_F(WindowsTest, DownloadWindowKeepsItsLogOnScreenForTheClosingPause) {
    TFrmDownloadApl2 window(services);
    auto* results = Record(window);
    EXPECT_EQ(window.windowTitle(), "Download Application Program");
    std::string name = dir.path() + "MISSING.HEX";
    window.DownloadProgram(name, 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.logLines(), QStringList({QString::fromStdString("Open " + name + " FAILED (Not Found?)"),
                                              "", QString::fromStdString("Closing " + name)}));
    EXPECT_TRUE(results->empty());
    fakes.timers[1]->Fire();  // the closing pause
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(results->size(), 1u);
    EXPECT_EQ(results->at(0).outcome, Outcome::Failed);

    WriteFile(name, ":A\n:B\n");
    window.DownloadProgram(name, 1);
    EXPECT_EQ(window.logLines().front().toStdString(), "Opening " + name + " OK");  // the log starts afresh
    fakes.timers[1]->Fire();  // settled: the first line goes out
    EXPECT_EQ(window.statusText(), " 50% Complete");
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.logLines().back(), "Closing COM1");
    fakes.timers[1]->Fire();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(results->at(1).outcome, Outcome::Aborted);
}

TEST_F(WindowsTest, OneOperationAtATime) {
    TFrmDownloadApl2 download(services);
    TFrmSetTermDateTime2 clock(services);
    TFrmRxTx2 transfer(services);
    auto* clockResults = Record(clock);
    auto* downloadResults = Record(download);
    std::string name = dir.path() + "P.HEX";
    WriteFile(name, ":A\n");
    download.DownloadProgram(name, 1);
    clock.SetTerminalClock("zzzzzz", 1);
    download.DownloadProgram(name, 1);
    ASSERT_EQ(clockResults->size(), 1u);
    EXPECT_EQ(clockResults->at(0).outcome, Outcome::Busy);
    ASSERT_EQ(downloadResults->size(), 1u);
    EXPECT_EQ(downloadResults->at(0).outcome, Outcome::Busy);
    EXPECT_EQ(fakes.messages.errors, std::vector<std::string>(2, kBusyMessage));
    EXPECT_FALSE(clock.isVisible());
    EXPECT_EQ(fakes.ports[1]->written, "");  // the clock's port was never opened

    download.close();
    fakes.timers[1]->Fire();
    clock.SetTerminalClock("zzzzzz", 1);
    EXPECT_TRUE(clock.Busy());
}

}  // namespace
}  // namespace qvcomms
