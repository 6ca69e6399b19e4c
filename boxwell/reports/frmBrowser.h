// "Report Browser": the window that previews the report's document (modvsPrinter::Engine) while
// it is written and after, prints it, opens the page setup and finds text in it. Every report loads
// it, for the document's events; it is shown only when the report goes to the preview and printer.
// It stays open after a completed report until the user closes it; Close (also the title-bar
// close) stops a running report and discards the document.
#pragma once

#include <cstdint>
#include <string>

#include "ui/ui.h"

namespace printing {
class Preview;
}

class frmBrowser : public ui::Form {
  public:
    // The buttons of cmdAll.
    enum Button : int { kPrint = 0, kPageSetup = 1, kClose = 2, kFind = 3 };

    frmBrowser();

    // kPrint: prints the document once it is ended; kPageSetup: the page-setup dialog; kClose:
    // stops the report, discards its document and unloads the browser; kFind: the next occurrence
    // of the find box's text, framed on the preview, or "Cannot find the string '...'" and the
    // search starts over.
    void cmdAll_Click(int index);
    void txtFind_Change();
    void txtFind_GotFocus();
    // Unloads the browser as the report layer does: stops nothing, keeps the document.
    void Dismiss();

    // The document's events while the browser is loaded: a page begins (the header, then the next
    // page number), work in progress (a yield), the document ended (the page range fields), the
    // user turned the preview's page (the search starts over on it).
    void VSPrinter1_NewPage();
    void VSPrinter1_Progress();
    void VSPrinter1_EndDoc();
    void VSPrinter1_PageShown();

    // The preview; nullptr while the browser is not loaded.
    printing::Preview* Preview();
    // Where the next Find starts: the page, and the position on it after which it looks.
    int32_t FindPage() const { return findPage_; }
    int32_t FindPosition() const { return findPosition_; }

    ui::ControlArray<ui::CommandButton> cmdAll{this, "cmdAll", 4};
    ui::TextBox txtFind{this, "txtFind"};
    ui::Label Label1{this, "Label1"};
    ui::TextBox txtCopies{this, "txtCopies"};
    ui::Label Label2{this, "Label2"};
    ui::TextBox txtFromPage{this, "txtFromPage"};
    ui::Label Label3{this, "Label3"};
    ui::TextBox txtToPage{this, "txtToPage"};
    ui::HostControl VSPrinter1;
    ui::CommonDialog CommonDialog1{this, "CommonDialog1"};

  protected:
    void Design() override;
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Form_Resize() override;

  private:
    void Find();
    bool dismissing_ = false;
    int32_t findPage_ = 0;
    int32_t findPosition_ = 0;
};
