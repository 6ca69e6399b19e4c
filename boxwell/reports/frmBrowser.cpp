#include "reports/frmBrowser.h"

#include <algorithm>
#include <exception>

#include "printing/document.h"
#include "printing/preview.h"
#include "reports/modvsPrinter.h"
#include "session/TextUtils.h"

namespace {

constexpr int16_t kInformation = ui::vbOKOnly | ui::vbInformation;

// The smallest window the browser keeps, in twips.
constexpr double kMinHeight = 2500;
constexpr double kMinWidth = 6200;

}  // namespace

frmBrowser::frmBrowser()
    : Form("frmBrowser"), VSPrinter1(this, "VSPrinter1", [this](QWidget* parent) {
          auto* preview = new printing::Preview(parent);
          preview->SetDocument(&modvsPrinter::Engine());
          preview->OnPageShown = [this] { VSPrinter1_PageShown(); };
          return preview;
      }) {
    cmdAll.Click = [this](int index) { cmdAll_Click(index); };
    txtFind.Change = [this] { txtFind_Change(); };
    txtFind.GotFocus = [this] { txtFind_GotFocus(); };
}

void frmBrowser::Design() {
    SetCaption("Report Browser");
    SetClientSize(15225, 11025);
    struct ButtonDef {
        int index;
        const char* caption;
        double left, top;
    };
    const ButtonDef buttons[] = {
        {kPrint, "&Print", 60, 90},
        {kClose, "&Close", 1320, 90},
        {kFind, "&Find", 2550, 90},
        {kPageSetup, "Page &Setup", 6720, 120},
    };
    for (const ButtonDef& b : buttons) {
        cmdAll(b.index).Move(b.left, b.top, 1145, 375);
        cmdAll(b.index).SetCaption(b.caption);
    }
    // Find works once there is something to find.
    cmdAll(kFind).SetEnabled(false);
    txtFind.Move(3780, 150, 2535, 285);
    Label1.Move(10380, 120, 585, 285);
    Label1.SetCaption("Copies:");
    txtCopies.Move(10980, 120, 615, 285);
    txtCopies.SetText("1");
    // Wider than designed, to the left, so that the caption stays on one line.
    Label2.Move(11610, 120, 915, 285);
    Label2.SetCaption("From Page:");
    txtFromPage.Move(12540, 120, 615, 285);
    txtFromPage.SetText("1");
    Label3.Move(13200, 120, 825, 285);
    Label3.SetCaption("To Page:");
    txtToPage.Move(14040, 120, 615, 285);
    txtToPage.SetText("1");
    VSPrinter1.Move(30, 540, 15165, 10455);
    // Left to right along the top.
    int tab = 0;
    for (ui::Control* c :
         {static_cast<ui::Control*>(&cmdAll(kPrint)), static_cast<ui::Control*>(&cmdAll(kClose)),
          static_cast<ui::Control*>(&cmdAll(kFind)), static_cast<ui::Control*>(&txtFind),
          static_cast<ui::Control*>(&cmdAll(kPageSetup))})
        SetTabIndex(*c, tab++);
}

void frmBrowser::Form_Load() {
    findPage_ = 0;
    findPosition_ = 0;
    ui::FocusHelper::Instance().Register(*this);
}

void frmBrowser::Form_Unload(int&) {
    try {
        // Close and the title-bar close stop the report and discard its document; the report
        // layer's own unload keeps both.
        if (!dismissing_) {
            modvsPrinter::ReportStopped = true;
            modvsPrinter::Engine().KillDoc();
        }
        ui::FocusHelper::Instance().Unregister(*this);
    } catch (const std::exception&) {
        modvsPrinter::ReportVbError(kInformation);
    }
}

void frmBrowser::Dismiss() {
    dismissing_ = true;
    Unload();
    dismissing_ = false;
}

printing::Preview* frmBrowser::Preview() {
    return IsLoaded() ? VSPrinter1.As<printing::Preview>() : nullptr;
}

void frmBrowser::Form_Resize() {
    if (WindowState() == ui::vbMinimized) return;
    try {
        // A side below its least size grows back to it on its own; the other side and the
        // window's place stay as the user left them. The move comes back here with sizes that fit.
        const double width = Width(), height = Height();
        if (width < kMinWidth || height < kMinHeight)
            Move(Left(), Top(), std::max(width, kMinWidth), std::max(height, kMinHeight));
        // The same margin at the left, the right and the bottom.
        const double left = VSPrinter1.Left();
        const double top = VSPrinter1.Top();
        VSPrinter1.Move(left, top, std::max(0.0, ScaleWidth() - 2 * left),
                        std::max(0.0, ScaleHeight() - top - left));
    } catch (const std::exception&) {
        modvsPrinter::ReportVbError(kInformation);
    }
}

void frmBrowser::cmdAll_Click(int index) {
    try {
        printing::Document& engine = modvsPrinter::Engine();
        switch (index) {
            case kPrint:
                // The copies and page range fields are not read: the whole document prints once.
                if (engine.State() == printing::kDocReady) engine.PrintDoc(false);
                break;
            case kPageSetup:
                engine.PrintDialog(printing::kPageSetupDialogBox);
                break;
            case kClose:
                Unload();
                break;
            case kFind:
                Find();
                break;
            default:
                break;
        }
    } catch (const std::exception&) {
        modvsPrinter::ReportVbError(kInformation);
    }
}

void frmBrowser::Find() {
    printing::Document& engine = modvsPrinter::Engine();
    const std::string text = txtFind.Text();
    findPage_ = engine.FindText(text, findPage_, findPosition_);
    if (findPage_ <= 0) {
        ui::MsgBox("Cannot find the string '" + text + "'", kInformation, "Not Found");
        findPage_ = 0;
        findPosition_ = 0;
        return;
    }
    // The next search goes on just after this hit, so a second one on the same line is found.
    findPosition_ = engine.FoundPosition();
    printing::Preview* preview = Preview();
    preview->SetPreviewPage(findPage_);
    // The frame is the preview's mark: the pen is put back so that a report still being written
    // keeps its own.
    const double pen = engine.PenWidth();
    engine.SetPenWidth(50);
    engine.SetKept(printing::kKept37, 200);
    engine.SetKept(printing::kKept75, 0);
    engine.SetKept(printing::kKept74, 1);
    engine.StartOverlay(findPage_);
    engine.DrawRectangle(engine.FoundLeft(), engine.FoundTop(), engine.FoundRight(), engine.FoundBottom());
    engine.EndOverlay();
    engine.SetPenWidth(pen);
    preview->ScrollIntoView(engine.FoundLeft(), engine.FoundTop(), engine.FoundRight(), engine.FoundBottom());
}

void frmBrowser::txtFind_Change() {
    try {
        if (General::Trim(txtFind.Text()).empty()) {
            cmdAll(kFind).SetEnabled(false);
        } else {
            cmdAll(kFind).SetEnabled(true);
            printing::Preview* preview = Preview();
            findPage_ = preview ? preview->PreviewPage() : 0;
            findPosition_ = 0;
        }
    } catch (const std::exception&) {
        modvsPrinter::ReportVbError(kInformation);
    }
}

void frmBrowser::txtFind_GotFocus() {
    try {
        txtFind.SetSelStart(static_cast<int>(General::Trim(txtFind.Text()).size()));
    } catch (const std::exception&) {
        modvsPrinter::ReportVbError(kInformation);
    }
}

// ---- The document's events ---------------------------------------------------------------------------

void frmBrowser::VSPrinter1_NewPage() {
    modvsPrinter::DisplayHeader(modvsPrinter::Engine());
    modvsPrinter::ReportPage += 1;
}

void frmBrowser::VSPrinter1_Progress() {
    ui::DoEvents();
}

void frmBrowser::VSPrinter1_EndDoc() {
    try {
        txtFromPage.SetText("1");
        txtToPage.SetText(std::to_string(modvsPrinter::Engine().PageCount()));
    } catch (const std::exception&) {
        modvsPrinter::ReportVbError(kInformation);
    }
}

void frmBrowser::VSPrinter1_PageShown() {
    try {
        printing::Preview* preview = Preview();
        findPage_ = preview ? preview->PreviewPage() : 0;
        findPosition_ = 0;
    } catch (const std::exception&) {
        modvsPrinter::ReportVbError(kInformation);
    }
}
