#include "sweep/harness.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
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
#include "recordio/store_faults.h"
#include "recordio/catalogue.h"
#include "records/FieldCodec.h"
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
#include "sweep/damage.h"
#include "sweep/invariants.h"
#include "sweep/items.h"
#include "sweep/office.h"
#include "ui/focushelper.h"
#include "ui/testing.h"
#include "ui/ui.h"
#include "vb/error.h"
#include "workbench/Archiving.h"

namespace sweep {

namespace sf = storefaults;

std::vector<Row>& Rows() {
    static std::vector<Row> rows;
    return rows;
}

const char* SweepName(Sweep sweep) {
    switch (sweep) {
        case Sweep::kReads:
            return "FailedReads";
        case Sweep::kWrites:
            return "FailedWrites";
        case Sweep::kCommits:
            return "FailedCommits";
        case Sweep::kDamage:
            return "DamagedValues";
    }
    return "?";
}

namespace {

// What a run fails: nothing (a clean run, or one over damaged values), or the Nth call of the
// sweep's kind, once or from then on.
struct Plan {
    Sweep sweep = Sweep::kReads;
    sf::Mode mode = sf::Mode::kCount;
    uint64_t nth = 0;
    std::optional<DamagedField> damaged = {};

    bool Clean() const { return mode == sf::Mode::kCount; }
    // What the seam is armed with: the kind of the calls swept, with what the engine answers
    // for it (a commit fails as on a full disk, the SQLite engine's answer to a commit the disk
    // has no room for).
    sf::Plan Faults() const {
        switch (sweep) {
            case Sweep::kWrites:
                return {.kind = sf::Kind::kWrite, .mode = mode, .nth = nth, .reason = sf::kIoError};
            case Sweep::kCommits:
                return {.kind = sf::Kind::kCommit, .mode = mode, .nth = nth, .reason = sf::kDiskFull};
            case Sweep::kReads:
            case Sweep::kDamage:
                break;
        }
        return {.kind = sf::Kind::kRead,
                .mode = Clean() ? sf::Mode::kCount : mode,
                .nth = nth,
                .reason = sf::kIoError};
    }
    // "write N=3 once", "damaged BOX.SecurityLevel (letters)", "clean".
    std::string Name() const {
        if (damaged)
            return "damaged " + Vb_io::FieldName(damaged->field) + " (" + DamageName(damaged->damage) + ")";
        if (Clean()) return "clean";
        const char* kind = sweep == Sweep::kWrites ? "write" : sweep == Sweep::kCommits ? "commit" : "read";
        return std::string(kind) + " N=" + std::to_string(nth) +
               (mode == sf::Mode::kOnce ? " once" : " from then on");
    }
};

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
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

// The main list as it stands: its kind and its lines' items.
MainList ListAsItStands() {
    MainList out;
    Archiving& w = ui::The<Archiving>();
    const std::pair<ui::OptionButton*, const char*> kinds[] = {
        {&w.OptF, "F"}, {&w.OptB, "B"}, {&w.OptLD, "D"}, {&w.OptOC, "OC"}, {&w.OptAD, "AD"}};
    for (const auto& [option, kind] : kinds)
        if (option->Value()) out.kind = kind;
    for (int i = 0; i < w.List.ListCount(); ++i) {
        std::stringstream in(w.List.List(i));
        std::vector<std::string> fields;
        for (std::string f; std::getline(in, f, '\t');)
            fields.push_back(f);
        auto trimmed = [](std::string s) {
            while (!s.empty() && s.back() == ' ')
                s.pop_back();
            return s;
        };
        std::string item = fields.empty() ? "" : trimmed(fields[0]);
        if (out.kind == "F" && fields.size() > 1) item += "/" + trimmed(fields[1]);
        out.items.push_back(item);
    }
    return out;
}

// The fields the codec reads while a run's action runs.
std::set<Fld::FieldId>* g_fieldsRead = nullptr;

void NoteFieldRead(const Vb_io::FieldDescriptor& d) {
    const Vb_io::FieldDescriptor* first = &Vb_io::Descriptor(static_cast<Fld::FieldId>(0));
    if (g_fieldsRead == nullptr || std::less<>{}(&d, first) || !std::less<>{}(&d, first + Fld::kFieldCount))
        return;
    g_fieldsRead->insert(static_cast<Fld::FieldId>(&d - first));
}

// True when the field's bytes are part of a key of its table. A key field damaged as text is
// another key, under which the program no longer finds the record: such damage is left out.
bool InAKey(Fld::FieldId field) {
    const Vb_io::FieldDescriptor d = Vb_io::DictionaryEntry(field);
    const recordio::catalogue::TableDef* def = recordio::catalogue::FindTable(Vb_io::TableCode(d.TableNo));
    if (def == nullptr) return false;
    const int end = d.Offset + d.Length * std::max<int>(d.Occurs, 1);
    for (const recordio::catalogue::KeyDef& key : def->keys)
        for (const recordio::catalogue::KeyField& f : key.fields)
            if (f.offset < end && d.Offset < f.offset + f.length) return true;
    return false;
}

}  // namespace

// The program on the office across the runs of one row: started once, and again after a run that
// ended it, when a run must begin from start-up, or when asked.
class Session {
  public:
    Session(const Row& row, Office& office)
        : row_(row), office_(office), services_(program_), printers_(std::vector<std::string>{"Office"}) {
        startup::InstallNeighbours();
        // The office as built, not as the sweep before this one on it left it.
        office_.Restore();
        built_ = office_.ReadAll();
    }
    ~Session() { Stop(); }
    const Tables& Built() const { return built_; }

    // One run from the office as built (with the plan's damage stored): the program started afresh
    // when `restart` (always for a row that fails from start-up, and over a damaged field that
    // start-up reads), else the one running with its windows as start-up left them. `before`
    // receives the office as the run began; false when the plan's damage found no record to damage.
    bool RunOnce(const Plan& plan, bool restart, Run& run, Tables& before) {
        static const bool timing = std::getenv("SWEEP_TIMING") != nullptr;
        const double t0 = Seconds();
        // A damaged field that start-up reads needs a start-up over it; any other damage is met
        // by the program running on, as a failing call is.
        restart = restart || row_.fromStartUp || !running_ ||
                  (plan.damaged && startUpReads_.count(plan.damaged->field) > 0);
        if (restart) Stop();
        NoForms();
        FreshWindowState();
        office_.Restore();
        before = built_;
        if (plan.damaged && !StoreDamaged(*plan.damaged, before)) return false;
        office_.SignOn();
        program_.capture = Capture{};
        program_.scripts_.clear();
        program_.answers_.clear();
        program_.acting_ = false;
        printers_.AnswerPrintDialog(true);
        Program& p = program_;
        const double t1 = Seconds();
        if (restart) {
            FreshModuleState();
            if (row_.fromStartUp) Arm(plan);
            // What start-up reads through the codec, in a run that damages nothing.
            const bool noting = !row_.fromStartUp && !plan.damaged;
            if (noting) {
                g_fieldsRead = &startUpReads_;
                Vb_io::internal::fieldRead = &NoteFieldRead;
            }
            Step(
                p, [](Program&) { startup::Main(); }, "start-up");
            if (noting) {
                Vb_io::internal::fieldRead = nullptr;
                g_fieldsRead = nullptr;
            }
            running_ = !p.capture.ended;
        } else {
            Step(
                p, [](Program&) { MainWindowAgain(); }, "main window");
        }
        const double t2 = Seconds();
        if (!row_.fromStartUp) {
            Step(p, row_.prepare, "preparation");
            Arm(plan);
        }
        Step(p, row_.act, "action");
        Disarm();
        Step(p, row_.after, "steps after the action");
        if (p.capture.ended) running_ = false;
        if (running_) {
            try {
                p.capture.list = ListAsItStands();
            } catch (const std::exception& e) {
                p.capture.trouble.push_back(std::string("the main list cannot be read: ") + e.what());
            }
        }
        const double t3 = Seconds();
        run = Run{};
        run.capture = std::move(p.capture);
        run.tables = before;
        for (auto& [name, images] : office_.Read(office_.Changed()))
            run.tables[name] = std::move(images);
        run.capture.locksLeft = office_.LocksHeld();
        if (!office_.Error().empty()) run.capture.trouble.push_back("the office: " + office_.Error());
        if (timing)
            std::fprintf(stderr, "%s %s: reset %.1f ms, %s %.1f ms, action %.1f ms, read %.1f ms\n",
                         row_.name.c_str(), plan.Name().c_str(), (t1 - t0) * 1e3,
                         restart ? "start-up" : "window", (t2 - t1) * 1e3, (t3 - t2) * 1e3,
                         (Seconds() - t3) * 1e3);
        return true;
    }

  private:
    void Arm(const Plan& plan) {
        program_.acting_ = true;
        g_fieldsRead = &program_.capture.fieldsRead;
        Vb_io::internal::fieldRead = &NoteFieldRead;
        sf::Arm(plan.Faults());
    }
    void Disarm() {
        sf::Disarm();
        Vb_io::internal::fieldRead = nullptr;
        g_fieldsRead = nullptr;
        Capture& c = program_.capture;
        c.reads = sf::Counted(sf::Kind::kRead);
        c.writes = sf::Counted(sf::Kind::kWrite);
        c.commits = sf::Counted(sf::Kind::kCommit);
        c.failed = sf::Failed();
    }
    // Stores the damage in every table of the field's table; `before` gets the tables as damaged.
    bool StoreDamaged(const DamagedField& d, Tables& before) {
        const std::string code = Vb_io::TableCode(Vb_io::DictionaryEntry(d.field).TableNo);
        int damaged = 0;
        for (const auto& [name, images] : built_) {
            std::string upper = name.substr(name.find('_') + 1);
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (upper == code && !images.empty()) damaged += office_.StoreDamaged(name, d.field, d.damage);
        }
        for (auto& [name, images] : office_.Read(office_.Changed()))
            before[name] = std::move(images);
        return damaged > 0;
    }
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
    std::set<Fld::FieldId> startUpReads_;  // the fields start-up read, in the runs that damage nothing
};

namespace {

// What a run showed, told and changed, for the one who writes a row (SWEEP_SHOW=1).
void Print(const Row& row, const std::string& what, const Capture& c, const Items& before,
           const Items& after) {
    std::fprintf(stderr, "---- %s, %s: %llu reads, %llu writes, %llu commits%s\n", row.name.c_str(),
                 what.c_str(), static_cast<unsigned long long>(c.reads),
                 static_cast<unsigned long long>(c.writes), static_cast<unsigned long long>(c.commits),
                 c.ended ? ", the program ended" : "");
    for (const sweep::Told& t : c.told)
        std::fprintf(stderr, "told [%d] %s\n", t.style, Short(t.text).c_str());
    for (const std::string& f : c.forms)
        std::fprintf(stderr, "form %s\n", f.c_str());
    for (const auto* views : {&c.before, &c.shown})
        for (const auto& [view, lines] : *views)
            for (const std::string& l : lines)
                std::fprintf(stderr, "%s %s: %s\n", views == &c.before ? "before" : "shown", view.c_str(),
                             Short(l).c_str());
    std::string list;
    for (const std::string& item : c.list.items)
        list += " " + item;
    std::fprintf(stderr, "main list (%s):%s\n", c.list.kind.c_str(), list.c_str());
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

uint64_t CallsOf(const Capture& c, Sweep sweep) {
    switch (sweep) {
        case Sweep::kReads:
            return c.reads;
        case Sweep::kWrites:
            return c.writes;
        case Sweep::kCommits:
            return c.commits;
        case Sweep::kDamage:
            return c.fieldsRead.size();
    }
    return 0;
}

}  // namespace

bool NamesTheFailure(const std::string& text) {
    return text.find(sf::kIoError) != std::string::npos || text.find(sf::kDiskFull) != std::string::npos;
}

bool Program::Said() const {
    for (const sweep::Told& t : capture.told)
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

Findings SweepRow(const Row& row, Office& office, Sweep sweep) {
    Findings out;
    Session session(row, office);
    const Items built = ByItem(session.Built(), row.wholeList);
    Run clean;
    Tables before;
    session.RunOnce(Plan{.sweep = sweep}, true, clean, before);
    ++out.runs;
    for (const std::string& t : clean.capture.trouble)
        out.error += (out.error.empty() ? "" : "; ") + ("the clean run: " + t);
    for (const std::string& f : clean.capture.forms)
        if (f.find("(no script)") != std::string::npos) out.error += "; the clean run: modal form " + f;
    for (const sweep::Told& t : clean.capture.told)
        if (NamesTheFailure(t.text)) out.error += "; the clean run says \"" + Short(t.text) + "\"";
    if (clean.capture.ended && !row.fromStartUp) out.error += "; the clean run ended the program";
    const Items cleanItems = ByItem(clean.tables, row.wholeList);
    {
        Broken broken;
        DeniedInCleanRun(clean.capture, broken);
        const Look look{clean, cleanItems, built, session.Built(), clean, cleanItems};
        Locks(look, broken);
        List(look, broken);
        for (const std::string& b : SpaceCounts(built, cleanItems))
            broken.push_back("records: " + b);
        for (const std::string& b : broken)
            out.broken.push_back("clean run: " + b);
    }
    if (std::getenv("SWEEP_SHOW") != nullptr) Print(row, "clean", clean.capture, built, cleanItems);
    if (std::getenv("SWEEP_CLEAN") != nullptr || !out.error.empty()) return out;
    out.calls = CallsOf(clean.capture, sweep);
    const auto sameAsClean = [&](const Run& run) {
        return Texts(run.capture) == Texts(clean.capture) && run.capture.shown == clean.capture.shown &&
               ByItem(run.tables, row.wholeList).records == cleanItems.records;
    };
    // The clean run on the program as it runs on: the same as from start-up.
    Run again;
    session.RunOnce(Plan{.sweep = sweep}, false, again, before);
    ++out.runs;
    if (!sameAsClean(again)) out.error = "the clean run differs when the program runs on from the run before";

    const char* show = std::getenv("SWEEP_RUN");
    const char* showDamage = std::getenv("SWEEP_DAMAGE");
    if (sweep == Sweep::kDamage) {
        bool restart = false;
        for (Fld::FieldId field : clean.capture.fieldsRead) {
            if (!out.error.empty()) break;
            // A key field damaged is another key, under which the program finds the record no
            // longer; a code or status word that decides a denial or an action, damaged as text
            // that is no UTF-8, is another code or word (office.h: DecidesTheOutcome).
            if (InAKey(field)) continue;
            const Items cleanItemsWithout = ByItem(clean.tables, row.wholeList, field);
            for (Damage damage : DamagesOf(Vb_io::DictionaryEntry(field).Type)) {
                if (damage == Damage::kNotUtf8 && DecidesTheOutcome(field)) continue;
                const Plan plan{.sweep = sweep, .damaged = DamagedField{field, damage}};
                Run run;
                Items beforeItems, runItems;
                auto judge = [&] {
                    beforeItems = ByItem(before, row.wholeList, field, &clean.tables);
                    runItems = ByItem(run.tables, row.wholeList, field, &clean.tables);
                    return Check({.clean = clean,
                                  .cleanItems = cleanItemsWithout,
                                  .beforeItems = beforeItems,
                                  .beforeTables = before,
                                  .run = run,
                                  .runItems = runItems,
                                  .damaged = plan.damaged});
                };
                if (!session.RunOnce(plan, restart, run, before)) continue;
                ++out.runs;
                Broken broken = judge();
                // Seen again from start-up, as a failing run that broke an invariant.
                if (!broken.empty() && !restart) {
                    session.RunOnce(plan, true, run, before);
                    ++out.runs;
                    broken = judge();
                }
                restart = !broken.empty();
                if (showDamage && plan.Name().find(showDamage) != std::string::npos)
                    Print(row, plan.Name(), run.capture, beforeItems, runItems);
                for (const std::string& b : broken)
                    out.broken.push_back(plan.Name() + ": " + b);
            }
        }
    } else {
        bool restart = false;
        for (uint64_t n = 1; n <= out.calls && out.error.empty(); ++n) {
            for (sf::Mode mode : {sf::Mode::kOnce, sf::Mode::kFromNth}) {
                const Plan plan{.sweep = sweep, .mode = mode, .nth = n};
                auto judge = [&](const Run& run) {
                    const Items runItems = ByItem(run.tables, row.wholeList);
                    return Check({.clean = clean,
                                  .cleanItems = cleanItems,
                                  .beforeItems = built,
                                  .beforeTables = session.Built(),
                                  .run = run,
                                  .runItems = runItems,
                                  .failedReads = sweep == Sweep::kReads});
                };
                Run run;
                session.RunOnce(plan, restart, run, before);
                ++out.runs;
                Broken broken = judge(run);
                // What a run breaks must not be the run before's doing: seen again from start-up, or it
                // is not the row's.
                if (!broken.empty() && !restart) {
                    session.RunOnce(plan, true, run, before);
                    ++out.runs;
                    broken = judge(run);
                }
                restart = !broken.empty();
                if (show && std::to_string(n) == show)
                    Print(row, plan.Name(), run.capture, built, ByItem(run.tables, row.wholeList));
                for (const std::string& b : broken)
                    out.broken.push_back(plan.Name() + ": " + b);
            }
        }
    }
    session.RunOnce(Plan{.sweep = sweep}, false, again, before);
    ++out.runs;
    if (out.error.empty() && !sameAsClean(again))
        out.error = "the clean run, run again at the end, differs from the first";
    return out;
}

}  // namespace sweep
