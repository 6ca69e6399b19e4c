#include "sweep/harness.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <set>
#include <sstream>

#include "disposition/Disposition.h"
#include "disposition/OtherContDlg.h"
#include "disposition/offsite.h"
#include "fixtures/ReportState.h"
#include "fixtures/SecurityFixture.h"
#include "keywordindex/keywordindex.h"
#include "pickers/modBxnumlst.h"
#include "pickers/modDnolist.h"
#include "pickers/modFnolist.h"
#include "printing/document.h"
#include "printing/testing.h"
#include "recordio/catalogue.h"
#include "recordio/readfaults.h"
#include "records/Vb_io.h"
#include "reports/modvsPrinter.h"
#include "session/Colours.h"
#include "session/General.h"
#include "session/ModUserSec.h"
#include "session/RecordSecurity.h"
#include "session/SharedState.h"
#include "session/SharedValues.h"
#include "session/SuiteSettings.h"
#include "session/modMain.h"
#include "sharedvalues/sharedvalues.h"
#include "startup/Install.h"
#include "startup/Startup.h"
#include "sweep/office.h"
#include "ui/focushelper.h"
#include "ui/testing.h"
#include "ui/ui.h"
#include "vb/error.h"
#include "workbench/Archiving.h"

namespace sweep {

namespace rf = recordio::readfaults;

std::vector<Row>& Rows() {
    static std::vector<Row> rows;
    return rows;
}

namespace {

// Run modes: 0 clean (counting), 1 once at N, 2 from N on.
enum RunMode { kClean = 0, kOnce = 1, kFromNth = 2 };

const char* ModeName(int mode) {
    return mode == kOnce ? "once" : mode == kFromNth ? "from then on" : "clean";
}

// ---- The run's services: every box answered, every modal form run by the row's script ----------

}  // namespace

class Services final : public ui::Services {
  public:
    explicit Services(Program& p) : p_(p), previous_(ui::InstallServices(this)) {}
    ~Services() override { ui::InstallServices(previous_); }

    int MsgBox(const std::string& text, int style, const std::string& title) override {
        p_.capture.told.push_back({text, style, title, p_.later_});
        for (const auto& [contains, answer] : p_.answers_)
            if (text.find(contains) != std::string::npos) return answer;
        switch (style & 7) {
            case ui::vbOKCancel:
                return ui::vbOK;
            case ui::vbAbortRetryIgnore:
                return ui::vbAbort;
            case ui::vbYesNoCancel:
            case ui::vbYesNo:
                return ui::vbYes;
            case ui::vbRetryCancel:
                return ui::vbCancel;
            default:
                return ui::vbOK;
        }
    }
    void RunModal(ui::Form& form) override {
        p_.capture.forms.push_back(form.Name());
        auto it = p_.scripts_.find(typeid(form).name());
        if (it == p_.scripts_.end()) {
            p_.capture.forms.back() += " (no script)";
        } else {
            it->second(form);
        }
        if (form.IsLoaded() && form.IsShown()) form.Hide();
    }
    void DoEvents() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
    void SetScreenPointer(int pointer) override { pointer_ = pointer; }
    int ScreenPointer() const override { return pointer_; }
    void Beep() override {}
    int WinHelp(int32_t, const std::string&, int, int32_t) override { return 1; }
    QDateTime Now() override { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 41)); }
    int KeyboardShiftState() override { return 0; }
    bool FileDialog(ui::FileDialogRequest& request) override {
        p_.capture.forms.push_back("file dialog " + request.title);
        return false;
    }
    [[noreturn]] void EndProgram(int exitCode) override { throw ui::test::ProgramEnded{exitCode}; }

  private:
    Program& p_;
    ui::Services* previous_;
    int pointer_ = 0;
};

Archiving& Program::Window() {
    return ui::The<Archiving>();
}

void Program::Show(const std::string& view, const std::vector<std::string>& lines) {
    auto& into = acting_ ? capture.shown[view] : capture.before[view];
    into.insert(into.end(), lines.begin(), lines.end());
}

void Program::ShowList(const std::string& view) {
    Archiving& w = Window();
    std::vector<std::string> lines;
    for (int i = 0; i < w.List.ListCount(); ++i) {
        const std::string line = w.List.List(i);
        std::vector<std::string> fields;
        std::stringstream in(line);
        for (std::string f; std::getline(in, f, '\t');)
            fields.push_back(f);
        auto trimmed = [](std::string s) {
            while (!s.empty() && s.back() == ' ')
                s.pop_back();
            return s;
        };
        std::string item = fields.empty() ? "" : trimmed(fields[0]);
        if (w.OptF.Value() && fields.size() > 1) item += "/" + trimmed(fields[1]);
        lines.push_back(item + "|" + line);
    }
    Show(view, lines);
}

namespace {

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Arm(int mode, uint64_t nth) {
    rf::Arm(mode == kOnce ? rf::Mode::kOnce : mode == kFromNth ? rf::Mode::kFromNth : rf::Mode::kCount, nth);
}

// Runs a step of the row, the program's end and its escapes caught.
void Step(Program& p, const std::function<void(Program&)>& step, const char* what) {
    if (!step || p.capture.ended) return;
    try {
        step(p);
    } catch (const ui::test::ProgramEnded&) {
        p.capture.ended = true;
    } catch (const std::exception& e) {
        p.capture.trouble.push_back(std::string("an error escaped the ") + what + ": " + e.what());
    }
}

// The module state a fresh program begins with, where start-up leaves it as it found it.
void FreshModuleState() {
    fixtures::ResetSecurityState();
    ornidx::clear_important();
    ornstop::clear_noise();
}

// The state the main window and its dialogs share, as the program begins with it.
void FreshWindowState() {
    // The banners of the dialogs stand for no time.
    Disposition::BannerWait = [] {};
    offsite::BannerMilliseconds = 0;
    OtherContDlg::BannerMilliseconds = 0;
    modMain::ObjectKind = ObjectKinds::Files;
    modMain::OperationCode = 0;
    modMain::TargetDisposition.clear();
    modMain::TargetStatusWord.clear();
    modMain::ArchDlgFocusPending = false;
    for (auto* a :
         {&modMain::SelectedFileNos, &modMain::SelectedPartNos, &modMain::SelectedBoxNos,
          &modMain::SelectedContentBoxNos, &modMain::SelectedLooseDocNos, &modMain::SelectedAttachedDocNos})
        a->clear();
    modMain::LastLocation.clear();
    modMain::ViewOrigin = 0;
    modMain::PickAccepted = 0;
    modMain::PickedValue.clear();
    modMain::PreviousBoxNo.clear();
    modMain::OldSpaceNo.clear();
    modFnolist::MultiSelect = false;
    modFnolist::AnchorKey.clear();
    modFnolist::LimitWarned = false;
    modDnolist::MultiSelect = false;
    modDnolist::AnchorKey.clear();
    modDnolist::LimitWarned = false;
    modBxnumlst::SingleBox = false;
    modvsPrinter::Engine().KillDoc();
    fixtures::ResetReportState();
}

// Every form gone, without its events, as when the program ends.
void NoForms() {
    ui::ResetDefaultForms();
    ui::FocusHelper::Release();
}

// The main window as start-up leaves it, on the session the program has: shown, with the files'
// list, the disposition dialog loaded and hidden.
void MainWindowAgain() {
    Archiving& w = ui::The<Archiving>();
    if (clsColours* scheme = General::ColourScheme) {
        ui::FocusHelper::Instance().SetInactiveColor(scheme->Item(ColourKey::Inactive).Colour());
        ui::FocusHelper::Instance().SetFocusColor(scheme->Item(ColourKey::Focus).Colour());
    }
    w.SetLeft(600);
    w.SetTop(450);
    w.SetCaption(General::ModuleCaptions[modMain::ModuleNumber]);
    const int32_t handle = w.hWnd();
    sharedvalues::ipc_write_int32(General::ModuleWindowKeys[modMain::ModuleNumber], handle);
    General::SetWindowHandle(w, handle);
    Vb_io::vb_io_setMainHwnd(modMain::DbHandle, handle);
    modMain::IsIdle = true;
    w.Show(ui::vbModeless);
}

struct Run {
    Capture capture;
    Tables tables;
};

}  // namespace

// The program on the office across the runs of one row: started once, and again after a run that
// ended it, when a run must begin from start-up, or when asked.
class Session {
  public:
    Session(const Row& row, Office& office)
        : row_(row), office_(office), services_(program_), printers_(std::vector<std::string>{"Office"}) {
        startup::InstallNeighbours();
        built_ = office_.ReadAll();
    }
    ~Session() { Stop(); }
    const Tables& Built() const { return built_; }

    // One run from the office as built: the program started afresh when `restart` (always for a
    // row that fails from start-up), else the one running with its windows as start-up left them.
    Run RunOnce(int mode, uint64_t nth, bool restart) {
        static const bool timing = std::getenv("SWEEP_TIMING") != nullptr;
        const double t0 = Seconds();
        restart = restart || row_.fromStartUp || !running_;
        if (restart) Stop();
        NoForms();
        FreshWindowState();
        const double tr = Seconds();
        office_.Restore();
        const double ts = Seconds();
        office_.SignOn();
        if (timing)
            std::fprintf(stderr, "  forms %.1f ms, restore %.1f ms, sign-on %.1f ms\n", (tr - t0) * 1e3,
                         (ts - tr) * 1e3, (Seconds() - ts) * 1e3);
        program_.capture = Capture{};
        program_.scripts_.clear();
        program_.answers_.clear();
        program_.acting_ = false;
        printers_.AnswerPrintDialog(true);
        Program& p = program_;
        const double t1 = Seconds();
        if (restart) {
            FreshModuleState();
            if (row_.fromStartUp) {
                p.acting_ = true;
                Arm(mode, nth);
            }
            Step(
                p, [](Program&) { startup::Main(); }, "start-up");
            running_ = !p.capture.ended;
        } else {
            Step(
                p, [](Program&) { MainWindowAgain(); }, "main window");
        }
        const double t2 = Seconds();
        if (!row_.fromStartUp) {
            Step(p, row_.prepare, "preparation");
            p.acting_ = true;
            Arm(mode, nth);
        }
        Step(p, row_.act, "action");
        rf::Disarm();
        p.capture.reads = rf::Reads();
        p.capture.failed = rf::Failed();
        Step(p, row_.after, "steps after the action");
        if (p.capture.ended) running_ = false;
        p.capture.locksLeft = office_.LocksHeld();
        const double t3 = Seconds();
        Run run;
        run.capture = std::move(p.capture);
        run.tables = built_;
        for (auto& [name, images] : office_.Read(office_.Changed()))
            run.tables[name] = std::move(images);
        if (!office_.Error().empty()) run.capture.trouble.push_back("the office: " + office_.Error());
        if (timing)
            std::fprintf(stderr, "%s %s %llu: reset %.1f ms, %s %.1f ms, action %.1f ms, read %.1f ms\n",
                         row_.name.c_str(), ModeName(mode), static_cast<unsigned long long>(nth),
                         (t1 - t0) * 1e3, restart ? "start-up" : "window", (t2 - t1) * 1e3, (t3 - t2) * 1e3,
                         (Seconds() - t3) * 1e3);
        return run;
    }

  private:
    void Stop() {
        if (running_) {
            try {
                startup::TerminateModule();
            } catch (...) {
            }
        }
        running_ = false;
        NoForms();
    }

    const Row& row_;
    Office& office_;
    Program program_;
    Services services_;
    printing::test::ScriptedPrintService printers_;  // the office's printer, its dialog answered OK
    Tables built_;
    bool running_ = false;
};

namespace {
// ---- The database as items ------------------------------------------------------------------------

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

// One record's image in the buffer of its table, for the dictionary's field readers.
std::string Field(int t, const std::string& image, Fld::FieldId field) {
    std::memcpy(Vb_io::Block(t).Buffer, image.data(), recordio::kBufferSize);
    return Trim(Vb_io::GetText(field));
}

int TableNumber(const std::string& code) {
    const recordio::catalogue::TableDef* def = recordio::catalogue::FindTable(code);
    return def && !def->numbers.empty() ? def->numbers[0] : -1;
}

// The records of a state by item: item -> sorted "table: record" texts, audit numbers and the
// audit counter left out (the counter is checked against the audit records on its own).
struct Items {
    std::map<std::string, std::vector<std::string>> records;
    std::map<std::string, long> counters;                 // data set -> audit counter of "C00"
    std::map<std::string, long> audits;                   // data set -> audit records
    std::map<std::string, std::pair<long, long>> spaces;  // space -> boxes present, space left
    std::map<std::string, long> boxesIn;                  // space -> boxes whose record names it
};

// `wholeList`: the entry type whose entries of the user's picking list are one item, or empty.
Items ByItem(const Tables& tables, const std::string& wholeList = {}) {
    // Internal numbers name documents, boxes and file parts in the tables that refer to them.
    std::map<std::string, std::string> docOf, boxOf, fileOf;
    for (const auto& [name, images] : tables) {
        const std::string code = name.substr(name.find('_') + 1);
        for (const std::string& image : images) {
            if (code == "docs")
                docOf[Field(Tbl::DOCS, image, Fld::DOCS_InternalNo)] =
                    Field(Tbl::DOCS, image, Fld::DOCS_RegNo);
            if (code == "box")
                boxOf[Field(Tbl::BOX, image, Fld::BOX_InternalNo)] = Field(Tbl::BOX, image, Fld::BOX_BoxNo);
            if (code == "file")
                fileOf[Field(Tbl::FILE, image, Fld::FILE_Field84)] =
                    Field(Tbl::FILE, image, Fld::FILE_FileNo) + "/" +
                    Field(Tbl::FILE, image, Fld::FILE_PartNo);
        }
    }
    auto number = [](const std::string& s) {
        std::string digits = s;
        digits.erase(0, std::min(digits.find_first_not_of("0 "), digits.size()));
        return digits;
    };
    Items out;
    for (const auto& [name, images] : tables) {
        const std::string prefix = name.substr(0, name.find('_'));
        const std::string code = name.substr(name.find('_') + 1);
        std::string upper = code;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const int t = TableNumber(upper);
        for (std::string image : images) {
            std::string item = name;
            auto part = [&](Fld::FieldId no, Fld::FieldId partNo) {
                const std::string p = Field(t, image, partNo);
                return Field(t, image, no) + (p.empty() ? "" : "/" + p);
            };
            if (code == "file") item = part(Fld::FILE_FileNo, Fld::FILE_PartNo);
            if (code == "docs") item = Field(t, image, Fld::DOCS_RegNo);
            if (code == "box") item = Field(t, image, Fld::BOX_BoxNo);
            if (code == "bxct")
                item = Field(t, image, Fld::BXCT_RegNo).empty() ? part(Fld::BXCT_FileNo, Fld::BXCT_PartNo)
                                                                : Field(t, image, Fld::BXCT_RegNo);
            if (code == "move") item = part(Fld::MOVE_FileNo, Fld::MOVE_PartNo);
            if (code == "domv") item = docOf[Field(t, image, Fld::DOMV_DocInternalNo)];
            if (code == "bxmv") item = Field(t, image, Fld::BXMV_BoxNo);
            if (code == "cont") item = boxOf[Field(t, image, Fld::CONT_BoxInternalNo)];
            // A box's words in the keyword index are derived from its text, written after it: an
            // item of their own.
            if (code == "matr") item = "index of " + boxOf[number(Field(t, image, Fld::MATR_DocumentNo))];
            if (code == "word") item = "word " + Field(t, image, Fld::WORD_Word);
            if (code == "frz") item = fileOf[Field(t, image, Fld::FRZ_Field2)];
            if (code == "pl") {
                item = part(Fld::PL_Number, Fld::PL_Part);
                // A scan that replaces the user's entries of a kind works on them as one list.
                const std::string type = Field(t, image, Fld::PL_EntryType);
                if (wholeList == type && Field(t, image, Fld::PL_UserId) == kUser)
                    item = "picking list " + type;
            }
            if (code == "spce") {
                // A space's counts follow the boxes moved into it and out: checked against the boxes.
                const std::string space = Field(t, image, Fld::SPCE_SpaceNo);
                item = "space " + space;
                out.spaces[space] = {std::atol(Field(t, image, Fld::SPCE_BoxesPresent).c_str()),
                                     std::atol(Field(t, image, Fld::SPCE_SpaceLeft).c_str())};
                std::memset(image.data() + 204, ' ', 8);  // SpaceLeft, BoxesPresent
            }
            if (code == "box") ++out.boxesIn[Field(t, image, Fld::BOX_SpaceNo)];
            if (code == "aud") {
                // A document's records are kept under "L.D. Reg# " and its number.
                const std::string record = Field(t, image, Fld::AUD_RecordNo);
                item = record.rfind("L.D. Reg# ", 0) == 0 ? record.substr(10)
                                                          : part(Fld::AUD_RecordNo, Fld::AUD_PartNo);
                std::memset(image.data() + 20, ' ', 6);  // the audit number
                ++out.audits[prefix];
            }
            if (code == "conf" && Field(t, image, Fld::SystemConfig_RecordId) == "C00") {
                out.counters[prefix] = std::atol(Field(t, image, Fld::SystemConfig_AuditCounter).c_str());
                std::memset(image.data() + 378, ' ', 6);
            }
            if (item.empty()) item = name;
            out.records[item].push_back(name + ": " + Trim(image));
        }
    }
    for (auto& [item, records] : out.records)
        std::sort(records.begin(), records.end());
    return out;
}

// The first difference between two item states, short.
std::string Difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (const std::string& r : a)
        if (std::find(b.begin(), b.end(), r) == b.end()) return "has " + r.substr(0, 160);
    for (const std::string& r : b)
        if (std::find(a.begin(), a.end(), r) == a.end()) return "lacks " + r.substr(0, 160);
    return "the same";
}

// Each space's counts moved as the boxes that name it: boxes present by their number, the space
// left the other way.
std::vector<std::string> SpaceCounts(const Items& before, const Items& after) {
    std::vector<std::string> out;
    for (const auto& [space, counts] : after.spaces) {
        auto was = before.spaces.find(space);
        if (was == before.spaces.end()) continue;
        auto boxes = [&](const Items& s) {
            auto it = s.boxesIn.find(space);
            return it == s.boxesIn.end() ? 0L : it->second;
        };
        const long boxesMoved = boxes(after) - boxes(before);
        const long present = counts.first - was->second.first, left = counts.second - was->second.second;
        if (present != boxesMoved || left != -present)
            out.push_back("space " + space + " counts " + std::to_string(present) + " boxes more and " +
                          std::to_string(left) + " places more, for " + std::to_string(boxesMoved) +
                          " boxes more that name it");
    }
    return out;
}

// ---- The invariants ---------------------------------------------------------------------------------

}  // namespace

bool NamesTheFailure(const std::string& text) {
    if (text.find(rf::kReason) != std::string::npos) return true;
    // The status on its own: "110", not a part of a longer number.
    auto digit = [&](size_t i) {
        return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
    };
    for (size_t at = text.find("110"); at != std::string::npos; at = text.find("110", at + 1))
        if ((at == 0 || !digit(at - 1)) && !digit(at + 3)) return true;
    return false;
}

bool Program::Said() const {
    for (const Told& t : capture.told)
        if (NamesTheFailure(t.text)) return true;
    return false;
}

void Program::Later(const std::function<void()>& step) {
    const bool was = later_;
    later_ = was || Said();
    try {
        step();
    } catch (...) {
        later_ = was;
        throw;
    }
    later_ = was;
}

namespace {

// The words of a text, lower-cased, in order.
std::vector<std::string> LowerWords(const std::string& text) {
    std::vector<std::string> out;
    std::string w;
    for (char c : text + " ") {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!w.empty()) {
            out.push_back(w);
            w.clear();
        }
    }
    return out;
}

// A message that says something was done: "4 records were added.", "... have been updated.".
bool SaysDone(const std::string& text) {
    static const std::set<std::string> verbs = {"was", "were", "been", "is", "are"};
    static const std::set<std::string> done = {"added",    "written",   "printed", "saved",    "cleared",
                                               "updated",  "changed",   "deleted", "recorded", "moved",
                                               "archived", "destroyed", "frozen",  "unfrozen", "done"};
    const std::vector<std::string> w = LowerWords(text);
    for (size_t i = 0; i < w.size(); ++i) {
        if (w[i].rfind("success", 0) == 0 || w[i] == "complete" || w[i] == "completed") return true;
        if (!verbs.count(w[i])) continue;
        if ((i + 1 < w.size() && done.count(w[i + 1])) || (i + 2 < w.size() && done.count(w[i + 2])))
            return true;
    }
    return false;
}

// The words of a line, for the denied records.
std::set<std::string> Words(const std::string& line) {
    std::set<std::string> out;
    std::string w;
    for (char c : line + " ") {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            w += c;
        } else if (!w.empty()) {
            out.insert(w);
            w.clear();
        }
    }
    return out;
}

std::string Short(const std::string& s) {
    std::string out;
    for (char c : s.substr(0, 150))
        out += c == '\t' ? ' ' : c == '\r' || c == '\n' ? '/' : c;
    return out + (s.size() > 150 ? "..." : "");
}

std::vector<std::string> Texts(const Capture& c) {
    std::vector<std::string> out;
    for (const Told& t : c.told)
        out.push_back(t.text);
    return out;
}

// The item of a keyed line ("F1/0001|..."), and the line itself.
std::pair<std::string, std::string> Keyed(const std::string& line) {
    const size_t bar = line.find('|');
    if (bar == std::string::npos) return {"", line};
    return {line.substr(0, bar), line};
}

// What the view shows of each item (keyed lines only).
std::map<std::string, std::string> LinesByItem(const std::vector<std::string>& lines) {
    std::map<std::string, std::string> out;
    for (const std::string& l : lines) {
        auto [item, line] = Keyed(l);
        if (!item.empty()) out[item] = line;
    }
    return out;
}

// Records shown by a run that security denies.
void DeniedShown(const Capture& c, std::vector<std::string>& broken) {
    for (const auto* views : {&c.before, &c.shown})
        for (const auto& [view, lines] : *views)
            for (const std::string& l : lines)
                for (const std::string& w : Words(Keyed(l).second))
                    if ((view.rfind("list", 0) == 0 ? kDeniedOffTheList : kDenied).count(w)) {
                        broken.push_back("denied: " + view + " shows " + w + ": " + Short(l));
                        return;
                    }
}

std::vector<std::string> Check(const Run& clean, const Items& cleanItems, const Items& beforeItems,
                               const Run& run, const Items& runItems) {
    std::vector<std::string> broken;
    const Capture& c = run.capture;
    for (const std::string& t : c.trouble)
        broken.push_back("harness: " + t);
    if (c.failed == 0) broken.push_back("harness: the failing read never came");

    // said
    std::vector<std::string> said;
    for (const Told& t : c.told)
        if (NamesTheFailure(t.text) && !t.later) said.push_back(t.text);
    // What a later action tells names the failure too, or is what the clean run told.
    for (const Told& t : c.told)
        if (t.later && !NamesTheFailure(t.text) &&
            std::find_if(clean.capture.told.begin(), clean.capture.told.end(),
                         [&](const Told& o) { return o.text == t.text; }) == clean.capture.told.end()) {
            broken.push_back("said: closing after the failure tells \"" + Short(t.text) + "\"");
            break;
        }
    const bool sameDatabase = runItems.records == cleanItems.records;
    if (said.empty()) {
        std::string differs;
        if (Texts(c) != Texts(clean.capture)) {
            const auto a = Texts(c), b = Texts(clean.capture);
            differs = "told " + (a.empty() ? std::string("nothing") : "\"" + Short(a.back()) + "\"") +
                      " where the clean run told " +
                      (b.empty() ? std::string("nothing") : "\"" + Short(b.back()) + "\"");
        } else if (c.shown != clean.capture.shown) {
            for (const auto& [view, lines] : clean.capture.shown) {
                auto it = c.shown.find(view);
                const std::vector<std::string> none;
                const auto& mine = it == c.shown.end() ? none : it->second;
                if (mine != lines) {
                    std::string missing;
                    for (const std::string& l : lines)
                        if (std::find(mine.begin(), mine.end(), l) == mine.end()) {
                            missing = l;
                            break;
                        }
                    differs = "shows " + std::to_string(mine.size()) + " lines of " + view +
                              " where the clean run showed " + std::to_string(lines.size()) +
                              (missing.empty() ? "" : ", without " + Short(missing));
                    break;
                }
            }
            if (differs.empty()) differs = "shows a view the clean run did not";
        } else if (!sameDatabase) {
            for (const auto& [item, records] : runItems.records) {
                auto it = cleanItems.records.find(item);
                if (it == cleanItems.records.end() || it->second != records) {
                    differs = "item " + item + " " +
                              Difference(records, it == cleanItems.records.end() ? std::vector<std::string>{}
                                                                                 : it->second) +
                              " against the clean run";
                    break;
                }
            }
            if (differs.empty()) differs = "the database differs from the clean run's";
        } else if (c.ended != clean.capture.ended) {
            differs = c.ended ? "the program ended" : "the program did not end";
        } else if (c.forms != clean.capture.forms) {
            differs = "the forms shown differ from the clean run's";
        }
        if (!differs.empty()) broken.push_back("said: the failure is not said, and the run " + differs);
    } else if (said.size() > 1) {
        broken.push_back("said: the failure is said " + std::to_string(said.size()) + " times: \"" +
                         Short(said[0]) + "\", \"" + Short(said[1]) + "\"");
    }

    // shown
    for (const auto& [view, lines] : c.shown) {
        std::set<std::string> allowed;
        if (auto it = clean.capture.shown.find(view); it != clean.capture.shown.end())
            allowed.insert(it->second.begin(), it->second.end());
        for (const auto& [earlier, shown] : c.before)
            allowed.insert(shown.begin(), shown.end());
        for (const std::string& l : lines)
            if (!allowed.count(l)) {
                broken.push_back("shown: " + view + " shows " + Short(l) +
                                 ", neither the clean run's nor as before");
                break;
            }
    }
    for (const std::string& f : c.forms)
        if (std::find(clean.capture.forms.begin(), clean.capture.forms.end(), f) ==
            clean.capture.forms.end()) {
            broken.push_back("shown: form " + f + ", which the clean run did not show");
            break;
        }
    DeniedShown(c, broken);

    // records
    std::set<std::string> items;
    for (const Items* s : {&beforeItems, &cleanItems, &runItems})
        for (const auto& [item, records] : s->records)
            items.insert(item);
    std::set<std::string> changed;
    for (const std::string& item : items) {
        auto get = [&](const Items& s) {
            auto it = s.records.find(item);
            return it == s.records.end() ? std::vector<std::string>{} : it->second;
        };
        const auto now = get(runItems), then = get(beforeItems), done = get(cleanItems);
        if (now != then) changed.insert(item);
        if (now == then || now == done) continue;
        // A list replaced as a whole keeps, after a stop it has said, what it wrote before the stop.
        if (item.rfind("picking list ", 0) == 0 && !said.empty() &&
            std::all_of(now.begin(), now.end(), [&](const std::string& r) {
                return std::count(then.begin(), then.end(), r) + std::count(done.begin(), done.end(), r) > 0;
            }))
            continue;
        broken.push_back("records: item " + item + " is neither as before nor as the clean run left it: it " +
                         Difference(now, done));
    }
    for (const std::string& b : SpaceCounts(beforeItems, runItems))
        broken.push_back("records: " + b);
    for (const auto& [set, counter] : runItems.counters) {
        const long before = beforeItems.counters.count(set) ? beforeItems.counters.at(set) : 0;
        const long audits = (runItems.audits.count(set) ? runItems.audits.at(set) : 0) -
                            (beforeItems.audits.count(set) ? beforeItems.audits.at(set) : 0);
        if (counter - before != audits)
            broken.push_back("records: the audit counter of " + set + " moved by " +
                             std::to_string(counter - before) + " for " + std::to_string(audits) +
                             " audit records written");
    }
    // A line shown as the clean run changed it is of an item that was changed.
    for (const auto& [view, lines] : c.shown) {
        auto cleanView = clean.capture.shown.find(view);
        auto beforeView = c.before.find(view);
        if (cleanView == clean.capture.shown.end() || beforeView == c.before.end()) continue;
        const auto cleanLines = LinesByItem(cleanView->second), beforeLines = LinesByItem(beforeView->second);
        for (const auto& [item, line] : LinesByItem(lines)) {
            auto cl = cleanLines.find(item);
            auto bl = beforeLines.find(item);
            if (cl == cleanLines.end() || bl == beforeLines.end() || cl->second != line || bl->second == line)
                continue;
            if (!cleanItems.records.count(item) && !beforeItems.records.count(item)) continue;
            const bool cleanChanged = cleanItems.records.count(item) && beforeItems.records.count(item) &&
                                      cleanItems.records.at(item) != beforeItems.records.at(item);
            if (cleanChanged && !changed.count(item))
                broken.push_back("records: " + view + " shows item " + item +
                                 " changed, but it was not: " + Short(line));
        }
    }

    // done
    const auto cleanTexts = Texts(clean.capture);
    for (const Told& t : c.told)
        if (SaysDone(t.text) && !NamesTheFailure(t.text) &&
            std::find(cleanTexts.begin(), cleanTexts.end(), t.text) == cleanTexts.end()) {
            broken.push_back("done: says \"" + Short(t.text) + "\", which the clean run did not");
            break;
        }
    for (const Told& t : c.told)
        if (SaysDone(t.text) && !NamesTheFailure(t.text) &&
            std::find(cleanTexts.begin(), cleanTexts.end(), t.text) != cleanTexts.end() && !sameDatabase &&
            runItems.records == beforeItems.records && cleanItems.records != beforeItems.records) {
            broken.push_back("done: says \"" + Short(t.text) + "\", but nothing was changed");
            break;
        }

    // locks
    if (c.locksLeft) broken.push_back("locks: a record lock is left");
    return broken;
}

// What a run showed, told and changed, for the one who writes a row (SWEEP_SHOW=1).
void Print(const Row& row, const Capture& c, const Items& before, const Items& after) {
    std::fprintf(stderr, "---- %s: %llu reads%s\n", row.name.c_str(),
                 static_cast<unsigned long long>(c.reads), c.ended ? ", the program ended" : "");
    for (const Told& t : c.told)
        std::fprintf(stderr, "told [%d] %s\n", t.style, Short(t.text).c_str());
    for (const std::string& f : c.forms)
        std::fprintf(stderr, "form %s\n", f.c_str());
    for (const auto* views : {&c.before, &c.shown})
        for (const auto& [view, lines] : *views)
            for (const std::string& l : lines)
                std::fprintf(stderr, "%s %s: %s\n", views == &c.before ? "before" : "shown", view.c_str(),
                             Short(l).c_str());
    for (const auto& [item, records] : after.records) {
        auto it = before.records.find(item);
        if (it == before.records.end() || it->second != records)
            std::fprintf(
                stderr, "changed %s: %s\n", item.c_str(),
                Difference(records, it == before.records.end() ? std::vector<std::string>{} : it->second)
                    .c_str());
    }
    for (const std::string& t : c.trouble)
        std::fprintf(stderr, "trouble %s\n", t.c_str());
}

}  // namespace

Findings SweepRow(const Row& row, Office& office) {
    Findings out;
    Session session(row, office);
    const Items before = ByItem(session.Built(), row.wholeList);
    Run clean = session.RunOnce(kClean, 0, true);
    for (const std::string& t : clean.capture.trouble)
        out.error += (out.error.empty() ? "" : "; ") + ("the clean run: " + t);
    for (const std::string& f : clean.capture.forms)
        if (f.find("(no script)") != std::string::npos) out.error += "; the clean run: modal form " + f;
    for (const Told& t : clean.capture.told)
        if (NamesTheFailure(t.text)) out.error += "; the clean run says \"" + Short(t.text) + "\"";
    if (clean.capture.ended && !row.fromStartUp) out.error += "; the clean run ended the program";
    std::vector<std::string> denied;
    DeniedShown(clean.capture, denied);
    for (const std::string& d : denied)
        out.broken.push_back("clean run: " + d);
    if (clean.capture.locksLeft) out.broken.push_back("clean run: locks: a record lock is left");
    const Items cleanItems = ByItem(clean.tables, row.wholeList);
    for (const std::string& b : SpaceCounts(before, cleanItems))
        out.broken.push_back("clean run: records: " + b);
    if (std::getenv("SWEEP_SHOW") != nullptr) Print(row, clean.capture, before, cleanItems);
    if (std::getenv("SWEEP_CLEAN") != nullptr) return out;
    if (!out.error.empty()) return out;
    out.reads = clean.capture.reads;
    const auto sameAsClean = [&](const Run& run) {
        return Texts(run.capture) == Texts(clean.capture) && run.capture.shown == clean.capture.shown &&
               ByItem(run.tables, row.wholeList).records == cleanItems.records;
    };
    // The clean run on the program as it runs on: the same as from start-up.
    if (!sameAsClean(session.RunOnce(kClean, 0, false)))
        out.error = "the clean run differs when the program runs on from the run before";

    bool restart = false;
    for (uint64_t n = 1; n <= out.reads && out.error.empty(); ++n) {
        for (int mode : {kOnce, kFromNth}) {
            Run run = session.RunOnce(mode, n, restart);
            std::vector<std::string> broken =
                Check(clean, cleanItems, before, run, ByItem(run.tables, row.wholeList));
            // What a run breaks must not be the run before's doing: seen again from start-up, or it
            // is not the row's.
            if (!broken.empty() && !restart) {
                run = session.RunOnce(mode, n, true);
                broken = Check(clean, cleanItems, before, run, ByItem(run.tables, row.wholeList));
            }
            restart = !broken.empty();
            if (const char* show = std::getenv("SWEEP_RUN"); show && std::to_string(n) == show)
                Print(row, run.capture, before, ByItem(run.tables, row.wholeList));
            for (const std::string& b : broken)
                out.broken.push_back("N=" + std::to_string(n) + " " + ModeName(mode) + ": " + b);
        }
    }
    if (out.error.empty() && !sameAsClean(session.RunOnce(kClean, 0, false)))
        out.error = "the clean run, run again at the end, differs from the first";
    return out;
}

}  // namespace sweep
