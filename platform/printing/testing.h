// A print service for tests: a printer list of the test's choosing, dialogs answered by script,
// and printing into a PDF file that the test reads back, each job recorded.
//
//   printing::test::ScriptedPrintService printers({"Office"});   // installed until it goes
//   printers.AnswerPrintDialog(true);                            // the next print dialog: OK
//   printers.PrintTo("/tmp/x/printed.pdf");                      // where "printing" goes
//   ... run the code under test ...
//   EXPECT_EQ(printers.PrintDialogs(), 1);
//   EXPECT_EQ(printers.Jobs().at(0).pages, 3);
//
// A dialog that the test did not answer is accepted, and counted.
#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "printing/printservice.h"

namespace printing::test {

class ScriptedPrintService : public PrintService {
  public:
    // Installs itself with these printers; the previous service comes back when it goes.
    explicit ScriptedPrintService(std::vector<std::string> printers = {});
    ~ScriptedPrintService() override;
    ScriptedPrintService(const ScriptedPrintService&) = delete;
    ScriptedPrintService& operator=(const ScriptedPrintService&) = delete;

    void SetPrinters(std::vector<std::string> printers) { printers_ = std::move(printers); }
    // The answers of the next print and page-setup dialogs (true: OK).
    void AnswerPrintDialog(bool ok) { printAnswers_.push_back(ok); }
    void AnswerPageSetupDialog(bool ok) { setupAnswers_.push_back(ok); }
    // Every accepted dialog points the printer at this PDF file, so that printing writes it.
    void PrintTo(std::string pdfPath) { pdfPath_ = std::move(pdfPath); }
    // Every accepted dialog chooses this paper, or this orientation, as a user would in the dialog.
    void ChoosePaper(QPageSize paper) { paper_ = std::move(paper); }
    void ChooseOrientation(QPageLayout::Orientation orientation) { orientation_ = orientation; }
    // The print system refuses every job from now on with this reason, and prints nothing; an
    // empty reason takes jobs again.
    void RefuseJobs(std::string reason) { refusal_ = std::move(reason); }

    int PrintDialogs() const { return printDialogs_; }
    int PageSetupDialogs() const { return setupDialogs_; }

    // A job handed to the system: the printer's page layout as it went, the pages painted, and
    // why it did not print (empty: printed).
    struct Job {
        QPageLayout layout;
        int pages = 0;
        std::string failed;
    };
    const std::vector<Job>& Jobs() const { return jobs_; }

    std::vector<std::string> Printers() override { return printers_; }
    bool PrintDialog(QPrinter& printer) override;
    bool PageSetupDialog(QPrinter& printer) override;
    std::string Print(QPrinter& printer, int pages, const PagePainter& page) override;

  private:
    bool Answer(std::deque<bool>& answers, QPrinter& printer);

    PrintService* previous_;
    std::vector<std::string> printers_;
    std::deque<bool> printAnswers_;
    std::deque<bool> setupAnswers_;
    std::string pdfPath_;
    QPageSize paper_;
    std::optional<QPageLayout::Orientation> orientation_;
    std::string refusal_;
    std::vector<Job> jobs_;
    int printDialogs_ = 0;
    int setupDialogs_ = 0;
};

}  // namespace printing::test
