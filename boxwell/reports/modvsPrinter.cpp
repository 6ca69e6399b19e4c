#include "reports/modvsPrinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "printing/document.h"
#include "reports/frmBrowser.h"
#include "reports/frmPrint.h"
#include "reports/frmVSPQuestion.h"
#include "session/ErrorReport.h"
#include "session/SharedValues.h"
#include "session/SuiteSettings.h"
#include "session/TextUtils.h"
#include "session/modMain.h"
#include "ui/ui.h"
#include "vb/text1252.h"

namespace modvsPrinter {

namespace {

constexpr int16_t kInformation = ui::vbOKOnly | ui::vbInformation;

// The header's shared values.
constexpr char kLicenceeKey[] = "STAMP_LICENCEE";
constexpr char kVersionKey[] = "STAMP_VERSION";

constexpr char kReportFilter[] = "Text (*.rtf)|*.rtf|HTML (*.htm)|*.htm|PDF (*.pdf)|*.pdf|All (*.*)|*.*";

constexpr char kAuthorityHeading[] = "Authority to mark records as destroyed";
constexpr const char* kAuthorityLines[] = {
    "Name:_______________________________________________________",
    "Title:______________________________________________________",
    "Organisation:_______________________________________________",
    "Type of disposal required:__________________________________",
    "Proposed disposal action date:______________________________",
    "Approved by name:___________________________________________",
    "Approved by title:__________________________________________",
    "Approved by organisation:___________________________________",
    "Approved by date/time:______________________________________",
    "Date/time disposal action carried out:______________________",
};

struct StyleDef {
    const char* name;
    double points;
    bool bold;
};
constexpr StyleDef kStyles[] = {
    {"Title", 10, true}, {"Title2", 10, true}, {"Title3", 8, true}, {"Normal", 8, false}, {"Small", 6, false},
};

// The rule under the page header: its pen width, and the room between it and what follows the
// header (twips).
constexpr double kHeaderRulePen = 25;
constexpr double kBelowHeaderRule = 100;

// Kept by SavePageMetrics for DrawRule.
double g_marginLeft = 0;
double g_marginRight = 0;
double g_pageWidth = 0;

printing::Document* g_engine = nullptr;
bool g_running = false;  // inside a ReportRun

frmBrowser* LoadedBrowser() {
    frmBrowser& browser = ui::The<frmBrowser>();
    return browser.IsLoaded() ? &browser : nullptr;
}

// Nothing of a report that StartReport itself stopped stays behind.
void DropReport() {
    Engine().KillDoc();
    ui::The<frmBrowser>().Dismiss();
    ui::The<frmPrint>().Dismiss();
}

// The output of StartReport's step 7: the preview after the print dialog, or a report file.
void ChooseOutput(printing::Document& engine, frmBrowser& browser) {
    if (!ReportToFile) {
        if (PrinterInstalled(engine)) {
            if (engine.PrintDialog(printing::kPrintDialogBox) != 0) {
                browser.Show(ui::vbModeless);
            } else {
                ReportStopped = true;
            }
        } else if (ui::MsgBox("There is no printing device installed, Press OK to print to file",
                              ui::vbOKCancel | ui::vbInformation, "Print") == ui::vbCancel) {
            ReportStopped = true;
        } else {
            ReportToFile = true;
        }
    }
    if (!ReportToFile || ReportStopped) return;
    std::string path;
    for (;;) {
        AskReportFileName(path, engine, browser.CommonDialog1);
        if (ReportStopped) return;
        if (!ValidReportPath(path)) continue;
        // The writer's own answer: what stands there, through a link what it leads to, whether
        // the user may write it and whether its folder takes the file.
        if (const std::string reason = printing::WhyNotAReportFile(path); !reason.empty()) {
            ui::MsgBox("Cannot write the report file '" + path + "': " + reason, kInformation,
                       General::AppTitle);
            continue;
        }
        SetReportFileFormat(path, engine);
        engine.SetExportFile(path);
        return;
    }
}

// The body style again after the header or a section's start; an error is shown, the report goes on.
void ApplyNormalStyle(printing::Document& engine) {
    try {
        engine.ApplyStyle("Normal");
    } catch (const std::exception&) {
        ReportVbError(kInformation);
    }
}

// Ends the table a section opened, when it is still open.
void EndOpenTable(printing::Document& engine) {
    if (!ReportTableOpen) return;
    engine.EndTable();
    ReportTableOpen = false;
}

// Begins the next page when the signature block, `lines` lines of `lineHeight`, does not fit on
// this one but does on an empty one: its frame must not cross a page break. On the new page the
// block starts below the page header.
void KeepOnOnePage(printing::Document& engine, double lineHeight, int lines) {
    const double needed = lineHeight * lines;
    const double bottom = engine.PageHeight() - engine.MarginBottom();
    const double room = bottom - engine.MarginTop();
    if (engine.CurrentY() + needed > bottom && needed <= room) engine.NewPage();
}

}  // namespace

printing::Document& Engine() {
    if (!g_engine) {
        g_engine = new printing::Document();
        g_engine->OnNewPage = [](int) {
            if (frmBrowser* b = LoadedBrowser()) b->VSPrinter1_NewPage();
        };
        g_engine->OnProgress = [] {
            if (frmBrowser* b = LoadedBrowser()) b->VSPrinter1_Progress();
        };
        g_engine->OnEndDoc = [] {
            if (frmBrowser* b = LoadedBrowser()) b->VSPrinter1_EndDoc();
        };
        // The document goes with the application, while Qt is still there.
        qAddPostRoutine([] {
            delete g_engine;
            g_engine = nullptr;
        });
    }
    return *g_engine;
}

void SetReportTitle(const std::string& title) {
    ReportTitle = title;
}

bool StartReport(int16_t kind, const std::string& message) {
    try {
        AuthorityBlockDone = false;
        if (kind != kReportFileFolders) ShowPrintOptions(kind);
        if (!ReportStopped) {
            frmPrint& progress = ui::The<frmPrint>();
            progress.Load();
            progress.SetLines("Now Printing", ReportTitle, message);
            ui::DoEvents();
            frmBrowser& browser = ui::The<frmBrowser>();
            browser.Load();
            ReportStarted = true;
            printing::Document& engine = Engine();
            // The finished document of an earlier report goes: until it does, the engine answers
            // that document's page width, not the one of the orientation set here.
            engine.KillDoc();
            engine.SetOrientation(ReportLandscape ? printing::kLandscape : printing::kPortrait);
            // An earlier report that was stopped left its file name: this one writes no file of its own
            // unless it chooses one.
            engine.SetExportFile("");
            ChooseOutput(engine, browser);
            if (!ReportStopped) {
                ReportPage = 1;
                SavePageMetrics(engine);
                DefineReportStyles(engine);
                LoadHeaderValues();
                engine.StartDoc();
                progress.Show(ui::vbModeless);
                ui::DoEvents();
            }
        }
    } catch (const std::exception&) {
        ReportStopped = true;
        ReportVbError(kInformation);
    }
    if (ReportStopped) DropReport();
    return !ReportStopped;
}

void ShowPrintOptions(int16_t kind) {
    try {
        frmVSPQuestion& dialog = ui::The<frmVSPQuestion>();
        const bool listKind = kind >= kReportBoxes && kind <= kReportAttachedDocuments;
        dialog.fmeTo.SetVisible(true);
        dialog.fmeOrientation.SetVisible(true);
        dialog.fmeFormat.SetVisible(listKind);
        dialog.fmeSort.SetVisible(kind == kReportFileFolders);
        // The size of the kind's frames, centred on the screen.
        const double width = 4065;
        const double height = listKind || kind == kReportFileFolders ? 3015 : 2160;
        dialog.Move((ui::ScreenWidthTwips() - width) / 2, (ui::ScreenHeightTwips() - height) / 2, width,
                    height);
        dialog.Show(ui::vbModal);
    } catch (const std::exception&) {
        const vb::RuntimeError e = vb::CurrentError();
        ui::MsgBox("ERROR: " + e.Description(), kInformation, General::AppTitle);
    }
}

bool PrinterInstalled(printing::Document& engine) {
    try {
        return ReportToFile || engine.PrinterCount() > 0;
    } catch (const std::exception&) {
        ReportVbError(kInformation);
        return false;
    }
}

void LoadHeaderValues() {
    try {
        std::string value;
        if (General::ipcReadString(kLicenceeKey, value)) HeaderLicencee = General::Trim(value);
        HeaderProduct = General::IsQueryProduct ? "SEEKFOLD" : "VELLMOR";
        value.clear();
        if (General::ipcReadString(kVersionKey, value)) HeaderVersion = General::Trim(value);
    } catch (const std::exception&) {
        ReportVbError(kInformation);
    }
}

void SavePageMetrics(printing::Document& engine) {
    try {
        g_marginLeft = engine.MarginLeft();
        g_marginRight = engine.MarginRight();
        g_pageWidth = engine.PageWidth();
    } catch (const std::exception&) {
        ReportVbError(kInformation);
    }
}

namespace {

// The ending (".pdf") of entry `index` (1-based) of a dialog filter "Text (*.rtf)|*.rtf|...", empty
// when the entry has none or names several ("*.*", "*.a;*.b").
std::string FilterEnding(const std::string& filter, int index) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t bar = filter.find('|', start);
        parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    const std::size_t at = 2 * static_cast<std::size_t>(index) - 1;
    if (index < 1 || at >= parts.size()) return {};
    const std::string& pattern = parts[at];
    if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0) return {};
    const std::string ending = pattern.substr(1);
    if (ending.find_first_of("*?;") != std::string::npos) return {};
    return ending;
}

}  // namespace

void AskReportFileName(std::string& path, printing::Document& engine, ui::CommonDialog& dialog) {
    if (!ReportToFile) return;
    try {
        dialog.SetDialogTitle("Save Report");
        dialog.SetFilter(kReportFilter);
        dialog.SetFilterIndex(1);
        dialog.SetInitDir(ui::FromQString(QDir::currentPath()));
        dialog.SetFileName("*.rtf");
        dialog.SetCancelError(true);
        dialog.ShowSave();
    } catch (const vb::RuntimeError& e) {
        // Any other failure stops the report (StartReport's trap): asking again would fail again.
        if (e.Number() != vb::kCancelSelected) throw;
        ReportStopped = true;
        return;
    }
    std::string chosen = dialog.FileName();
    if (General::Trim(chosen).empty()) return;
    // A name typed without an ending under the HTML or PDF entry gets that entry's ending, so that
    // the format follows the user's choice; under the first entry it stays as typed (written as RTF).
    const std::string ending = FilterEnding(kReportFilter, dialog.FilterIndex());
    const std::size_t slash = chosen.find_last_of('/');
    const bool hasEnding = chosen.find('.', slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
    if (dialog.FilterIndex() > 1 && !ending.empty() && !hasEnding) chosen += ending;
    path = chosen;
}

bool GetFolderPart(const std::string& path, std::string& folder) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return false;
    folder = path.substr(0, slash + 1);
    return true;
}

bool ValidReportPath(const std::string& path) {
    std::string folder;
    if (path.empty() || path.front() != '/' || !GetFolderPart(path, folder)) return false;
    if (folder.size() == path.size()) return false;  // no file name
    return QFileInfo(ui::ToQString(folder)).isDir();
}

void SetReportFileFormat(const std::string& path, printing::Document& engine) {
    try {
        const std::size_t slash = path.find_last_of('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        const std::size_t dot = name.find_last_of('.');
        const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
        int format = printing::kExportRtf;
        if (vb::EqualNoCase(extension, ".htm") || vb::EqualNoCase(extension, ".html")) {
            format = printing::kExportHtml;
        } else if (vb::EqualNoCase(extension, ".pdf")) {
            format = printing::kExportPdf;
        }
        engine.SetExportFormat(format);
    } catch (const std::exception&) {
        ReportVbError(kInformation);
    }
}

void DefineReportStyles(printing::Document& engine) {
    try {
        engine.AddStyle("Default", -1);
        for (const StyleDef& s : kStyles) {
            engine.SetFontName("MS Serif");
            engine.SetFontSize(s.points);
            engine.SetFontBold(s.bold);
            engine.SetFontUnderline(false);
            engine.SetKept(printing::kKept132, 0);
            engine.AddStyle(s.name, 7);
        }
        engine.ApplyStyle("Normal");
    } catch (const std::exception&) {
        ReportVbError(kInformation);
    }
}

void DisplayHeader(printing::Document& engine) {
    General::TraceMsg("DisplayHeader: Start");
    try {
        engine.ApplyStyle("Title");
        const QDateTime now = ui::Now();
        const QLocale english = QLocale::c();
        engine.SetTextAlign(printing::kAlignLeft);
        engine.Text(ui::FromQString(english.toString(now, QStringLiteral("dd MMM yyyy"))));
        engine.SetTextAlign(printing::kAlignCenter);
        engine.Text(General::Trim(HeaderLicencee));
        engine.SetTextAlign(printing::kAlignRight);
        engine.Text("PAGE: " + std::to_string(ReportPage));
        engine.SetTextAlign(printing::kAlignLeft);
        if (VSPrintLine(engine, "")) {
            engine.SetTextAlign(printing::kAlignLeft);
            engine.Text(ui::FromQString(english.toString(now, QStringLiteral("hh:mm:ss"))));
            engine.SetTextAlign(printing::kAlignCenter);
            engine.Text(General::Trim(ReportTitle));
            engine.SetTextAlign(printing::kAlignRight);
            engine.Text(General::Trim(HeaderProduct) + " " + General::Trim(HeaderVersion));
            engine.SetTextAlign(printing::kAlignLeft);
            // What follows the header begins clear of its rule, so that a table carried over
            // from the page before does not draw its top border over the rule.
            if (VSPrintLine(engine, "") && VSPrintLine(engine, "") && DrawRule(engine, kHeaderRulePen))
                engine.SetCurrentY(engine.CurrentY() + kBelowHeaderRule);
        }
    } catch (const std::exception&) {
        ReportVbError(kInformation);
    }
    ApplyNormalStyle(engine);
    General::TraceMsg("DisplayHeader: Finish");
}

bool VSPrintLine(printing::Document& engine, const std::string& text) {
    General::TraceMsg("VSPrintLine: Start");
    bool taken = true;
    try {
        engine.Paragraph(text);
    } catch (const std::exception&) {
        ReportVbError(kInformation);
        taken = false;
    }
    General::TraceMsg("VSPrintLine: Finish");
    return taken;
}

bool DrawRule(printing::Document& engine, double width) {
    try {
        engine.SetPenWidth(width);
        const double y = engine.CurrentY();
        engine.DrawLine(g_marginLeft, y, g_pageWidth - g_marginRight, y);
        return true;
    } catch (const std::exception&) {
        ReportVbError(kInformation);
        return false;
    }
}

void StartReportSection(printing::Document& engine, const std::string& title) {
    try {
        VSPrintLine(engine, "");
        if (!General::Trim(title).empty()) {
            engine.ApplyStyle("Title2");
            VSPrintLine(engine, title);
        }
        if (!AuthorityBlockDone) {
            PrintAuthorityBlock(engine);
            AuthorityBlockDone = true;
        }
        engine.ApplyStyle("Title3");
        engine.StartTable();
        ReportRows = 0;
        ReportTableOpen = true;
        engine.SetTableCell(printing::kKept19, printing::kAll, printing::kAll, 0);
        engine.SetTableCell(printing::kKept40, printing::kAll, printing::kAll, true);
    } catch (const std::exception&) {
        ReportVbError(kInformation);
    }
    ApplyNormalStyle(engine);
}

void FormatTableRow(printing::Document& engine, bool flagA, bool bold, bool flagC, int16_t fontSize,
                    int32_t row, int16_t& columns) {
    try {
        if (columns == -1) columns = static_cast<int16_t>(engine.TableCell(printing::kTableCols).Number());
        auto each = [&](printing::CellSetting setting, const printing::CellValue& value) {
            for (int col = 1; col <= columns; ++col)
                engine.SetTableCell(setting, row, col, value);
        };
        if (flagA) each(printing::kKept27, true);
        if (bold) each(printing::kCellBold, true);
        if (flagC) each(printing::kKept26, true);
        if (fontSize > 0) each(printing::kCellFontSize, static_cast<int>(fontSize));
    } catch (const std::exception&) {
        ReportVbError(kInformation);
    }
}

void PrintTotalsTable(printing::Document& engine, const std::vector<TotalsRow>& rows,
                      const std::string& width1, const std::string& width2) {
    try {
        engine.CallKept(printing::kKept68);
        EndOpenTable(engine);
        StartReportSection(engine, "");
        engine.ApplyStyle("Title2");
        engine.SetTableCell(printing::kTableCols, printing::kAll, printing::kAll, 2);
        engine.SetTableCell(printing::kTableRows, printing::kAll, printing::kAll,
                            static_cast<int>(rows.empty() ? 0 : rows.size() - 1));
        engine.SetTableCell(printing::kColWidth, printing::kAll, 1, width1);
        engine.SetTableCell(printing::kColWidth, printing::kAll, 2, width2);
        engine.SetTableCell(printing::kKept19, printing::kAll, 1, 2);
        engine.SetTableCell(printing::kKept19, printing::kAll, 2, 0);
        engine.SetTableCell(printing::kKept32, printing::kAll, 1, true);
        engine.SetTableCell(printing::kKept32, printing::kAll, 2, true);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].label.empty() && rows[i].count == 0) continue;
            const int row = static_cast<int>(i);
            engine.SetTableCell(printing::kCellText, row, 1, rows[i].label);
            engine.SetTableCell(printing::kCellText, row, 2, static_cast<long long>(rows[i].count));
        }
        EndOpenTable(engine);
        engine.ApplyStyle("Normal");
    } catch (const std::exception&) {
        ReportVbError(kInformation);
    }
}

void PrintAuthorityBlock(printing::Document& engine) {
    const int32_t kept74 = engine.Kept(printing::kKept74);
    engine.SetKept(printing::kKept74, 1);
    const std::string fontName = engine.FontName();
    const double fontSize = std::round(engine.FontSize());
    engine.SetFontName("Courier New");
    engine.SetFontSize(10);
    const double indent = engine.TextWidth("W");
    const double gap = engine.TextHeight("Testing");
    // A gap, the heading, an empty line and two lines per fill-in line.
    KeepOnOnePage(engine, gap, 3 + 2 * static_cast<int>(std::size(kAuthorityLines)));
    engine.SetCurrentX(engine.CurrentX() + indent);
    engine.SetCurrentY(engine.CurrentY() + gap);
    engine.SetFontBold(true);
    engine.SetFontUnderline(true);
    engine.SetTextAlign(printing::kAlignCenter);
    const double headingHeight = engine.TextHeight(kAuthorityHeading);
    engine.Paragraph(kAuthorityHeading);
    // The frame's top: the gap above the heading, on the page where the heading went.
    const double top = engine.CurrentY() - headingHeight - gap;
    engine.SetTextAlign(printing::kAlignLeft);
    engine.SetFontBold(false);
    engine.SetFontUnderline(false);
    engine.SetCurrentX(engine.CurrentX() + indent);
    engine.Paragraph("");
    for (const char* line : kAuthorityLines) {
        engine.SetCurrentX(engine.CurrentX() + indent);
        engine.Paragraph(std::string(line) + "\r\n");
    }
    engine.DrawRectangle(engine.MarginLeft(), top, engine.PageWidth() - engine.MarginRight(),
                         engine.CurrentY());
    engine.SetCurrentY(engine.CurrentY() + gap);
    engine.SetKept(printing::kKept74, kept74);
    engine.SetFontName(fontName);
    engine.SetFontSize(fontSize);
}

void EnableAuthorityBlock(bool enable) {
    AuthorityBlockDone = !enable;
}

void EndReport(printing::Document& engine) {
    frmBrowser& browser = ui::The<frmBrowser>();
    frmPrint& progress = ui::The<frmPrint>();
    if (ReportStopped) {
        engine.KillDoc();
        browser.Dismiss();
    } else if (ReportStarted) {
        engine.SetExportFile("");
        try {
            engine.EndDoc();
        } catch (const std::exception&) {
            // The report file could not be written: the report is stopped and the caller shows why.
            ReportStopped = true;
            engine.KillDoc();
            browser.Dismiss();
            progress.Dismiss();
            throw;
        }
        if (!browser.IsShown()) browser.Dismiss();
    }
    progress.Dismiss();
}

void ReportVbError(int16_t style) {
    if (!std::current_exception()) return;
    const vb::RuntimeError e = vb::CurrentError();
    General::TraceMsg("Error: " + std::to_string(e.Number()) + " " + e.Description());
    ui::MsgBox(e.Description(), style, General::AppTitle);
}

// ---- One report at a time ---------------------------------------------------------------------------

bool ReportInProgress() {
    return g_running || ui::The<frmBrowser>().IsShown();
}

void BringReportForward() {
    frmBrowser& browser = ui::The<frmBrowser>();
    frmPrint& progress = ui::The<frmPrint>();
    ui::Form* window = browser.IsShown()    ? static_cast<ui::Form*>(&browser)
                       : progress.IsShown() ? static_cast<ui::Form*>(&progress)
                                            : nullptr;
    if (!window) return;
    if (window->WindowState() == ui::vbMinimized) window->SetWindowState(ui::vbNormal);
    window->ZOrder(0);
}

ReportRun::ReportRun() : wasIdle_(modMain::IsIdle) {
    g_running = true;
    modMain::IsIdle = false;
}

ReportRun::~ReportRun() {
    g_running = false;
    modMain::IsIdle = wasIdle_;
    try {
        if (Engine().State() == printing::kDocOpen) {
            // The report code ended without EndReport (an error escaped it).
            ReportStopped = true;
            Engine().KillDoc();
            ui::The<frmBrowser>().Dismiss();
        }
        ui::The<frmPrint>().Dismiss();
        frmBrowser& browser = ui::The<frmBrowser>();
        if (browser.IsLoaded() && !browser.IsShown()) browser.Dismiss();
    } catch (const std::exception&) {
        // Unloading traps its own errors; nothing more to do while the run unwinds.
    }
}

}  // namespace modvsPrinter
