// One workstation of the soak: Boxwell started as the program starts, its main window driven by a
// clerk who draws actions at random from a seed (the rows of actions.h), answers every question as
// a user who wants the work done, and takes a moment over each. Between the store's calls the
// workstation pauses now and then, and at the program's points between a check and its lock,
// before an item's rewrite and inside a freeze, so that the other workstations' changes land
// between any two of them.
//
// Two thirds of the time the workstations meet: for a second of the clock they all share, the
// clerks work on the same file part, box and document (drawn from the meeting's seed and the
// moment's number), drawing actions by the weights of a meeting on a file part (freezes,
// unfreezes, reviews and the changes of its code) or of one on a box (its changes and moves, its
// contents, the file parts put into it).
//
// It runs in rounds: after each round it writes down its main list and waits at a barrier until
// the parent has looked at the database (no lock may be held by then). What it did and what it
// was told goes to its history file (history.h), one action at a time.
//
// Its environment (set by the parent, soak_test.cpp):
//   BOXWELL_SETTINGS                   the installation settings: the store's engine and database
//   BOXWELL_SOAK_WORKSTATION           its number, 0 to 3: its user is Users()[number]
//   BOXWELL_SOAK_WORKSTATION_SEED      the seed of its draws
//   BOXWELL_SOAK_MEETING_SEED          the seed of the records the workstations meet on
//   BOXWELL_SOAK_MEETING               the folder of the histories and barriers
//   BOXWELL_SOAK_ROUNDS, BOXWELL_SOAK_ROUND_MS   how many rounds, how long each
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "disposition/Disposition.h"
#include "disposition/OtherContDlg.h"
#include "disposition/offsite.h"
#include "pickers/BoxNumberList.h"
#include "pickers/DocNumberList.h"
#include "pickers/FileNumberList.h"
#include "recordio/recordio.h"
#include "recordio/settings.h"
#include "records/Vb_io.h"
#include "selection/BoxSelect.h"
#include "selection/DocSelect.h"
#include "selection/FileSelect.h"
#include "session/DateUtils.h"
#include "session/SharedState.h"
#include "session/TextUtils.h"
#include "session/modMain.h"
#include "sharedvalues/sharedvalues.h"
#include "startup/Install.h"
#include "startup/Startup.h"
#include "ui/testing.h"
#include "ui/ui.h"
#include "views/BOXVIEW.h"
#include "views/FIC0.h"
#include "views/LDV0.h"
#include "workbench/ArchDlg.h"
#include "workbench/Archiving.h"
#include "workbench/frmFrzReason.h"
#include "workbench/modFreeze.h"
#include "workstations/actions.h"
#include "workstations/history.h"
#include "workstations/office.h"
#include "workstations/soak.h"

namespace soak {
namespace {

using Clock = std::chrono::steady_clock;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

int64_t Micros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

void Sleep(int microseconds) {
    if (microseconds > 0) std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

std::string Trimmed(const std::string& s) {
    return General::RTrim(s);
}

std::string FileKey(const std::string& fileNo, const std::string& partNo) {
    return "F|" + Trimmed(fileNo) + "|" + Trimmed(partNo);
}

// The audit records of one data set that this workstation's user wrote, read on a connection of
// their own.
class AuditReader {
  public:
    AuditReader(const std::string& directory, const std::string& prefix, std::string set)
        : set_(std::move(set)) {
        ok_ = recordio::io_connect(1, connection_) == recordio::kOk;
        std::string d = directory, p = prefix;
        ok_ = ok_ && recordio::io_setDirectory(connection_, d, p) == recordio::kOk;
        std::memset(&block_, ' ', sizeof block_);
        std::memcpy(block_.Code, "AUD ", 4);
        block_.ConnectionNo = connection_;
        block_.SubType = 0;
        std::string path;
        ok_ = ok_ && recordio::io_open(block_, path) == recordio::kOk;
    }
    ~AuditReader() {
        if (connection_ >= 0) recordio::io_disconnect(1, connection_);
    }

    // The records after the last one read whose user is `user`, in number order.
    std::vector<AuditRecord> Since(const std::string& user) {
        std::vector<AuditRecord> out;
        if (!ok_) return out;
        // The key from the next number on: the number zero-filled to its field.
        const Vb_io::FieldDescriptor& seq = Vb_io::Descriptor(Fld::AUD_SeqNo);
        std::string start = std::to_string(last_ + 1);
        start.insert(0, static_cast<std::size_t>(seq.Length) - std::min(start.size(), std::size_t(seq.Length)), '0');
        std::memset(block_.Buffer, ' ', sizeof block_.Buffer);
        std::memcpy(block_.Buffer + seq.Offset, start.data(), static_cast<std::size_t>(seq.Length));
        recordio::io_start(block_, 0, 0, 1);
        while (recordio::io_next(block_, 0) == recordio::kOk) {
            const AuditRecord r = DecodeAudit(block_.Buffer, set_);
            last_ = std::max(last_, r.number);
            if (r.user == user) out.push_back(r);
        }
        recordio::io_endstart(block_);
        return out;
    }

  private:
    std::string set_;
    bool ok_ = false;
    int16_t connection_ = -1;
    recordio::TableControlBlock block_{};
    int64_t last_ = 0;
};

// Watches the banner ("... being recorded") of a dialog: each time it shows, the item whose record
// the dialog has just changed is told done.
class BannerWatch : public QObject {
  public:
    std::function<void()> shown;
    // Installed again after each load of the form (Qt keeps one installation per object).
    void Watch(ui::Control& banner) {
        if (QWidget* widget = banner.Widget()) widget->installEventFilter(this);
    }
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show && shown) shown();
        return QObject::eventFilter(object, event);
    }
};

// What the workstations see of each other's work: for each, the moment its last whole change of a
// record of the meeting began (an action that wrote audit records, or a freeze or unfreeze that
// changed a part's keys), in a small file that all of them map.
class Board {
  public:
    Board(const std::string& path, int me) : me_(me) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
        if (fd < 0) return;
        if (::ftruncate(fd, sizeof(int64_t) * kSlots) == 0) {
            void* map = ::mmap(nullptr, sizeof(int64_t) * kSlots, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (map != MAP_FAILED) slots_ = static_cast<int64_t*>(map);
        }
        ::close(fd);
    }
    ~Board() {
        if (slots_ != nullptr) ::munmap(slots_, sizeof(int64_t) * kSlots);
    }
    // This workstation has run a whole change of a record of the meeting that began at `start`.
    void Done(int64_t start) {
        if (slots_ != nullptr) std::atomic_ref<int64_t>(slots_[me_]).store(start);
    }
    // Waits until another workstation has run a whole change of a record of the meeting that
    // began after `since`, at most until `until`.
    void AwaitAnother(int64_t since, std::chrono::steady_clock::time_point until) const {
        if (slots_ == nullptr) return;
        while (std::chrono::steady_clock::now() < until) {
            for (int w = 0; w < kSlots; ++w)
                if (w != me_ && std::atomic_ref<int64_t>(slots_[w]).load() > since) return;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }

  private:
    static constexpr int kSlots = 4;
    int me_;
    int64_t* slots_ = nullptr;
};

class Workstation;

// The user at the workstation: answers every message box as one who wants the work done (Yes, OK),
// after a moment that is longer for a question, and fills in each dialog with the script of the
// action at work.
class Clerk final : public ui::ForwardingServices {
  public:
    explicit Clerk(Workstation& w) : w_(w) {}
    int MsgBox(const std::string& text, int style, const std::string& title) override;
    void RunModal(ui::Form& form) override;

  private:
    Workstation& w_;
};

// The records the workstations meet on at a moment: one file part, one box, one loose document and
// one attached document, the same for every workstation.
struct Focus {
    bool on = false;
    bool onBox = false;  // a meeting on the box: the file part is one of its contents when it has one
    std::string file, box, loose, attached;  // item keys: "F|F1|0001", "B|B1", "D|D1", "D|A1"
    // The records of the meeting: on a box, the box and its file part; else all four.
    bool Holds(const std::string& key) const {
        return on && !key.empty() &&
               (key == file || key == box || (!onBox && (key == loose || key == attached)));
    }
    // The focus of a kind of the main list.
    const std::string& Of(const std::string& kind) const {
        return kind == "files"                           ? file
               : kind == "boxes" || kind == "content" ? box
               : kind == "loose"                        ? loose
                                                        : attached;
    }
};

// The moments of a round are kMomentMicros long from its start; the first kMeetingMicros of each
// are a meeting. A round's first meeting is on a box, which the office's restock has left as it
// starts; later ones one time in two.
constexpr int64_t kMomentMicros = 1000000;
constexpr int64_t kMeetingMicros = 700000;

uint64_t Mixed(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

Focus MeetingAt(uint64_t meetingSeed, int round, int64_t micros) {
    Focus f;
    const int64_t moment = micros / kMomentMicros;
    f.on = micros % kMomentMicros < kMeetingMicros;
    uint64_t h = Mixed(meetingSeed ^ Mixed(static_cast<uint64_t>(round) << 32 ^ static_cast<uint64_t>(moment)));
    auto draw = [&h](std::size_t n) {
        const std::size_t k = static_cast<std::size_t>(h % n);
        h = Mixed(h);
        return k;
    };
    f.onBox = draw(2) == 0 || moment == 0;
    const FilePart& part = FileParts()[draw(FileParts().size())];
    f.file = FileKey(part.fileNo, part.partNo);
    // A meeting on a box is on one that holds file parts.
    std::vector<const Box*> boxes;
    for (const Box& b : Boxes())
        if (!f.onBox || std::any_of(b.contents.begin(), b.contents.end(),
                                    [](const std::string& c) { return c.find('/') != std::string::npos; }))
            boxes.push_back(&b);
    const Box& box = *boxes[draw(boxes.size())];
    f.box = "B|" + box.boxNo;
    // Its file part is, more often than not, one that starts archived: the box's archive leaves it
    // out as archived already, and a change of it meanwhile is what the box's archive must see.
    std::vector<std::string> contents, archived;
    for (const std::string& c : box.contents) {
        const std::size_t slash = c.find('/');
        if (slash == std::string::npos) continue;
        contents.push_back(FileKey(c.substr(0, slash), c.substr(slash + 1)));
        for (const FilePart& p : FileParts())
            if (p.fileNo == c.substr(0, slash) && p.partNo == c.substr(slash + 1) && p.code == "003")
                archived.push_back(contents.back());
    }
    if (f.onBox && !archived.empty() && draw(4) != 0) contents = archived;
    if (f.onBox && !contents.empty()) f.file = contents[draw(contents.size())];
    std::vector<std::string> loose, attached;
    for (const Document& d : Documents())
        (d.fileNo.empty() ? loose : attached).push_back("D|" + d.regNo);
    f.loose = loose[draw(loose.size())];
    f.attached = attached[draw(attached.size())];
    return f;
}

class Workstation {
  public:
    Workstation(int number, uint64_t seed, uint64_t meetingSeed, std::string meeting)
        : number_(number),
          seed_(seed),
          meetingSeed_(meetingSeed),
          user_(Users().at(static_cast<std::size_t>(number))),
          meeting_(std::move(meeting)),
          draws_(seed),
          pauses_(seed ^ 0x9e3779b97f4a7c15ull),
          board_(meeting_ + "/board", number) {}

    int Run(int rounds, int roundMilliseconds);
    // Something the scripts did not expect, on the action at work.
    void Note(const std::string& what) { action_.unexpected.push_back(what); }

    // ---- What the clerk does ----
    int Answer(const std::string& text, int style);
    void Fill(ui::Form& form);

  private:
    using Script = std::function<void(ui::Form&)>;
    using Runs = void (Workstation::*)(const ActionRow&);
    // The method that runs each action of the table, by the action's name.
    static const std::map<std::string, Runs> kRuns;

    int Draw(int n) { return n <= 1 ? 0 : static_cast<int>(draws_() % static_cast<uint64_t>(n)); }
    bool Chance(int percent) { return Draw(100) < percent; }
    template <class T>
    const T& Pick(const std::vector<T>& from) {
        return from.at(static_cast<std::size_t>(Draw(static_cast<int>(from.size()))));
    }
    int PauseMicros(int most) { return static_cast<int>(pauses_() % static_cast<uint64_t>(most + 1)); }
    // Where a workstation pauses: before an item's locks, after the checks that take none (or
    // before a freeze's transaction); inside an item's transaction, before its rewrite; inside a
    // freeze's transaction, before its keys change.
    enum class Point { BeforeLocks, BeforeRewrite, BeforeKeys };
    // A moment at one of the program's points: often and long while the workstations meet. On
    // SQLite a transaction holds the database's write lock from its begin, so that no other
    // workstation's change lands inside it: the workstation does not pause there.
    void Moment(Point point);
    // The next action of the table, by the weights of a meeting or of ordinary times.
    const ActionRow& DrawAction();
    // The kind an action takes: while meeting, file parts more often than not.
    std::string DrawKind(const ActionRow& row);

    Archiving& Window() { return ui::The<Archiving>(); }
    void Begin(const ActionRow& row, const std::string& kind);
    void End();
    void Expect(const std::string& formName, Script script) { scripts_[formName] = std::move(script); }
    // Writes down the main list and waits at the end of a round until the parent has checked and
    // restocked the office; false when the run is to stop.
    bool Barrier(int round);
    // Ends the action unrun: the window does not offer it now (the clerk turns to something else).
    void NotOffered();
    // Presses the button when the window offers it; else ends the action as NotOffered.
    bool Press(ui::CommandButton& button);

    // ---- The main list ----
    ui::OptionButton& Option(const std::string& kind);
    // Shows the kind's list; now and then filled afresh, else as it stands (lines may be old).
    void ShowKind(const std::string& kind);
    // Selects up to `most` lines at random as the user clicks them (none now and then, and none
    // for 0); the current line is the last one clicked. While meeting, the focus's line first.
    void SelectLines(int most);
    // Selects the one line, as a click on it does.
    void SelectLine(int line);
    // A line at random; while meeting, the focus's line when the list shows it.
    int DrawLine(const std::string& kind);
    std::string LineKey(const std::string& kind, int line);
    std::string CurrentItemKey(const std::string& kind);
    // The kind the main list shows, as the program holds it.
    std::string KindShown();

    // ---- The dialogs ----
    std::string RandomDate();
    // A box of the office; while meeting, the focus's box more often than not.
    std::string DrawBox();
    std::vector<std::string> DialogItems(ArchDlg& d, const std::string& kind);
    void DispositionDialog(ui::CommandButton& button, const std::string& kind, bool typed, bool review);
    // Chooses a line of a number-list picker and presses its OK.
    void PickFromList(ui::Form& form);
    void Disposition(const ActionRow& row, ui::CommandButton Archiving::*button);
    void Outcomes(const std::vector<std::string>& keys);

    // ---- The actions ----
    void FillList(const ActionRow& row);
    void ClearList(const ActionRow& row);
    void CloseFiles(const ActionRow& row) { Disposition(row, &Archiving::CloseFileBtn); }
    void Intermediate(const ActionRow& row) { Disposition(row, &Archiving::IntStoBtn); }
    void Archive(const ActionRow& row) { Disposition(row, &Archiving::ArchiveBtn); }
    void Destroy(const ActionRow& row) { Disposition(row, &Archiving::DestroyBtn); }
    void Review(const ActionRow& row) { Disposition(row, &Archiving::cmdVRReview); }
    void Freeze(const ActionRow& row) { FreezeOrUnfreeze(row, &Archiving::freezeBtn); }
    void Unfreeze(const ActionRow& row) { FreezeOrUnfreeze(row, &Archiving::unfreezeBtn); }
    void FreezeOrUnfreeze(const ActionRow& row, ui::CommandButton Archiving::*button);
    void TakeSelectedFiles();
    void MakeActive(const ActionRow& row);
    void MoveBoxes(const ActionRow& row);
    void OtherContent(const ActionRow& row);
    void Details(const ActionRow& row);

    int number_;
    uint64_t seed_;
    uint64_t meetingSeed_;
    std::string user_;
    std::string meeting_;
    std::mt19937_64 draws_;   // what the clerk does
    std::mt19937_64 pauses_;  // how long the clerk and the store pause
    bool postgres_ = false;   // the store is on PostgreSQL
    Board board_;
    Clock::time_point roundEnd_;  // when the round at work ends
    int actions_ = 0;
    Action action_;
    Focus focus_;                            // what the workstations meet on during the action
    std::vector<std::string> taking_;        // the items the action at work takes, once its dialog knows
    bool keyed_ = false;                     // the freeze or unfreeze at work has changed a part's keys
    std::map<std::string, Script> scripts_;  // the action's dialogs by form name
    std::vector<std::string> banners_;       // the items told done during the action
    std::ofstream history_;
    AuditReader userAudit_{"db1", "tst", "tst"};
    AuditReader standardAudit_{"data", "std", "std"};
    BannerWatch watch_;
    std::string kind_;       // the kind the main list shows
    std::string rewritten_;  // the attached document whose record was rewritten last
};

const std::map<std::string, Workstation::Runs> Workstation::kRuns = {
    {"fill", &Workstation::FillList},
    {"clear", &Workstation::ClearList},
    {"close", &Workstation::CloseFiles},
    {"intermediate", &Workstation::Intermediate},
    {"archive", &Workstation::Archive},
    {"destroy", &Workstation::Destroy},
    {"review", &Workstation::Review},
    {"freeze", &Workstation::Freeze},
    {"unfreeze", &Workstation::Unfreeze},
    {"active", &Workstation::MakeActive},
    {"move", &Workstation::MoveBoxes},
    {"content", &Workstation::OtherContent},
    {"details", &Workstation::Details},
};

int Clerk::MsgBox(const std::string& text, int style, const std::string&) {
    return w_.Answer(text, style);
}

void Clerk::RunModal(ui::Form& form) {
    w_.Fill(form);
}

int Workstation::Answer(const std::string& text, int style) {
    action_.told.push_back(text);
    const int buttons = style & 7;
    const bool question = buttons != ui::vbOKOnly;
    // A question is read before it is answered; a notice is waved away.
    Sleep(PauseMicros(question ? 150000 : 5000));
    switch (buttons) {
        case ui::vbYesNo:
        case ui::vbYesNoCancel:
            return ui::vbYes;
        case ui::vbAbortRetryIgnore:
            return ui::vbIgnore;
        case ui::vbRetryCancel:
            return ui::vbCancel;
        default:
            return ui::vbOK;
    }
}

void Workstation::Fill(ui::Form& form) {
    auto it = scripts_.find(form.Name());
    if (it == scripts_.end()) {
        Note("the form " + form.Name() + " was shown");
        form.Hide();
        return;
    }
    Script script = it->second;
    scripts_.erase(it);
    Sleep(PauseMicros(30000));
    script(form);
    if (form.IsLoaded() && form.IsShown()) {
        Note("the form " + form.Name() + " stayed open after its script");
        form.Hide();
    }
}

// ---- Actions, histories and barriers --------------------------------------------------------------

void Workstation::Begin(const ActionRow& row, const std::string& kind) {
    action_ = Action{};
    action_.number = ++actions_;
    action_.name = row.name;
    action_.kind = kind;
    action_.start = Micros();
    scripts_.clear();
    banners_.clear();
    taking_.clear();
    keyed_ = false;
}

void Workstation::End() {
    if (action_.end == 0) action_.end = Micros();
    // A dialog that a check of the main window kept closed was said so by the check.
    scripts_.clear();
    for (AuditReader* reader : {&userAudit_, &standardAudit_})
        for (const AuditRecord& r : reader->Since(user_))
            action_.audit.push_back(r);
    history_ << Lines(action_) << std::flush;
    const bool ofMeeting = std::any_of(action_.items.begin(), action_.items.end(),
                                       [&](const Item& i) { return focus_.Holds(i.key); });
    if (ofMeeting && (!action_.audit.empty() || keyed_)) board_.Done(action_.start);
}

void Workstation::NotOffered() {
    scripts_.clear();
    action_.detail = "not offered";
    End();
}

bool Workstation::Press(ui::CommandButton& button) {
    if (!button.Enabled() || !button.Visible()) {
        NotOffered();
        return false;
    }
    ui::test::Click(button);
    return true;
}

bool Workstation::Barrier(int round) {
    MainList shown{KindShown(), {}};
    for (int i = 0; i < Window().List.ListCount(); ++i)
        shown.keys.push_back(LineKey(shown.kind, i));
    history_ << ListLine(shown) << "round\t" << round << "\n" << std::flush;
    const std::filesystem::path meeting = meeting_;
    std::ofstream(meeting / ("round" + std::to_string(round) + "-" + std::to_string(number_)));
    const std::filesystem::path go = meeting / ("go" + std::to_string(round));
    while (!std::filesystem::exists(go))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !std::filesystem::exists(meeting / "stop");
}

void Workstation::Moment(Point point) {
    if (point != Point::BeforeLocks && !postgres_) return;
    const int draw = static_cast<int>(pauses_() % 100);
    const bool meets =
        std::any_of(taking_.begin(), taking_.end(), [&](const std::string& key) { return focus_.Holds(key); });
    // At ordinary times, on records other than the meeting's, and before a freeze's keys change
    // (its transaction, which another's pause is to hold whole, stays short), a short pause now
    // and then.
    if (!meets || point == Point::BeforeKeys) {
        if (draw < (focus_.on ? 30 : 10)) Sleep(PauseMicros(focus_.on ? 20000 : 10000));
        return;
    }
    // On the meeting's records, most of the time the pause lasts until another workstation has run
    // a whole change of them (or a moment at most): its change lands between this check and its
    // lock, or this read and its rewrite. Not past the round's end, when the others stop.
    if (draw < 80) board_.AwaitAnother(Micros(), std::min(Clock::now() + std::chrono::milliseconds(400), roundEnd_));
}

const ActionRow& Workstation::DrawAction() {
    auto weight = [&](const ActionRow& r) {
        return !focus_.on ? r.weight : focus_.onBox ? r.onBox : r.onFilePart;
    };
    int total = 0;
    for (const ActionRow& r : Actions())
        total += weight(r);
    int draw = Draw(total);
    for (const ActionRow& r : Actions()) {
        if (draw < weight(r)) return r;
        draw -= weight(r);
    }
    return Actions().front();
}

std::string Workstation::DrawKind(const ActionRow& row) {
    if (focus_.on && focus_.onBox && row.Kind("boxes") && (!row.Kind("files") || Chance(60))) return "boxes";
    if (focus_.on && row.Kind("files") && Chance(85)) return "files";
    return Pick(row.KindNames());
}

int Workstation::Run(int rounds, int roundMilliseconds) {
    history_.open(meeting_ + "/history-" + std::to_string(number_), std::ios::app);
    history_ << Header(number_, seed_, user_) << std::flush;
    postgres_ = recordio::Settings().engine == "postgres";
    for (const ActionRow& r : Actions())
        if (!kRuns.count(r.name)) {
            std::cerr << "soak_workstation: the action " << r.name << " has no method\n";
            return 5;
        }
    watch_.shown = [this] { banners_.push_back(CurrentItemKey(kind_)); };
    // An attached document's banner follows a fill of the list, which reads other documents: the
    // document is the one whose record its change rewrote. Before an item's rewrite, and at the
    // other points where a check waits for its lock or write, the clerk's workstation may pause.
    Disposition::BeforeChange = [this](std::string_view change) -> int16_t {
        if (change == "DOCS rewrite" && kind_ == "attached")
            rewritten_ = "D|" + Trimmed(Vb_io::GetText(Fld::DOCS_RegNo));
        if (change.ends_with(" rewrite")) Moment(Point::BeforeRewrite);
        return 0;
    };
    Disposition::BeforeLocks = [this](std::string_view) { Moment(Point::BeforeLocks); };
    offsite::BeforeLocks = [this](const std::string&) { Moment(Point::BeforeLocks); };
    modFreeze::BeforeStep = [this](std::string_view step) {
        keyed_ = keyed_ || step == "keys";
        Moment(step == "keys" ? Point::BeforeKeys : Point::BeforeLocks);
    };
    for (int round = 0; round < rounds; ++round) {
        roundEnd_ = Clock::now() + std::chrono::milliseconds(roundMilliseconds);
        const int64_t start = Micros();
        while (Clock::now() < roundEnd_) {
            focus_ = MeetingAt(meetingSeed_, round, Micros() - start);
            const ActionRow& row = DrawAction();
            try {
                (this->*kRuns.at(row.name))(row);
            } catch (const std::exception& e) {
                Note(std::string("an exception escaped the action: ") + e.what());
                End();
            } catch (const ui::test::ProgramEnded& e) {
                Note("the program ended (" + std::to_string(e.exitCode) + ")");
                End();
                return 1;
            }
        }
        if (!Barrier(round)) break;
    }
    history_ << "end\n" << std::flush;
    return 0;
}

// ---- The main list ---------------------------------------------------------------------------------

ui::OptionButton& Workstation::Option(const std::string& kind) {
    Archiving& w = Window();
    if (kind == "boxes") return w.OptB;
    if (kind == "content") return w.OptOC;
    if (kind == "loose") return w.OptLD;
    if (kind == "attached") return w.OptAD;
    return w.OptF;
}

void Workstation::ShowKind(const std::string& kind) {
    if (kind_ != kind || Chance(40)) {
        // An option clicked again fills nothing: another kind first.
        ui::test::Click(Option(kind == "files" ? "boxes" : "files"));
        ui::test::Click(Option(kind));
    }
    kind_ = kind;
}

void Workstation::SelectLines(int most) {
    ui::ListBox& list = Window().List;
    const int lines = list.ListCount();
    int count = lines == 0 || most == 0 || Chance(8) ? 0 : 1 + Draw(std::min(most, lines));
    if (count == 0) {
        for (int i = 0; i < lines; ++i)
            list.SetSelected(i, false);
        list.SetListIndex(-1);
        return;
    }
    // While meeting, the focus alone more often than not.
    if (focus_.on && count > 1 && Chance(60)) count = 1;
    ui::test::ClickLine(list, DrawLine(kind_));
    for (int k = 1; k < count; ++k) {
        const int line = Draw(lines);
        if (!list.Selected(line)) ui::test::ClickLine(list, line, ui::vbCtrlMask);
    }
}

void Workstation::SelectLine(int line) {
    ui::test::ClickLine(Window().List, line);
}

int Workstation::DrawLine(const std::string& kind) {
    const int lines = Window().List.ListCount();
    if (focus_.on && Chance(85))
        for (int i = 0; i < lines; ++i)
            if (LineKey(kind, i) == focus_.Of(kind)) return i;
    return Draw(lines);
}

std::string Workstation::KindShown() {
    switch (modMain::ObjectKind) {
        case ObjectKinds::Boxes:
            return "boxes";
        case ObjectKinds::LooseDocuments:
            return "loose";
        case ObjectKinds::OtherContent:
            return "content";
        case ObjectKinds::AttachedDocuments:
            return "attached";
        default:
            return "files";
    }
}

std::string Workstation::LineKey(const std::string& kind, int line) {
    const std::string text = Window().List.List(line);
    if (kind == "files") return FileKey(text.substr(0, 20), text.size() > 21 ? text.substr(21, 4) : "");
    if (kind == "boxes" || kind == "content") return "B|" + Trimmed(text.substr(0, 20));
    return "D|" + Trimmed(text.substr(0, 10));
}

// The item whose record a dialog has just changed, from the record buffer of its kind.
std::string Workstation::CurrentItemKey(const std::string& kind) {
    if (kind == "files") return FileKey(Vb_io::GetText(Fld::FILE_FileNo), Vb_io::GetText(Fld::FILE_PartNo));
    if (kind == "boxes" || kind == "content") return "B|" + Trimmed(Vb_io::GetText(Fld::BOX_BoxNo));
    if (kind == "attached") return rewritten_;
    return "D|" + Trimmed(Vb_io::GetText(Fld::DOCS_RegNo));
}

void Workstation::Outcomes(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        const bool told = std::find(banners_.begin(), banners_.end(), key) != banners_.end();
        action_.items.push_back({key, told ? 'D' : 'N'});
    }
    for (const std::string& key : banners_)
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            Note("told done of " + key + ", which the action did not take");
}

// ---- The disposition dialog ------------------------------------------------------------------------

std::string Workstation::RandomDate() {
    // A movement date of the last three years; today now and then.
    const vbdate::Date today = General::Today();
    const vbdate::Date date = vbdate::Date::Serial(today.Year() - Draw(3), 1 + Draw(12), 1 + Draw(28));
    return General::DateToMaskText(Chance(30) || date > today ? today : date);
}

// The items the dialog's OK takes: the selected numbers while its field shows the marker, else the
// number in the field.
std::string Workstation::DrawBox() {
    if (focus_.on && Chance(80)) return focus_.box.substr(2);
    return Pick(Boxes()).boxNo;
}

std::vector<std::string> Workstation::DialogItems(ArchDlg& d, const std::string& kind) {
    std::vector<std::string> keys;
    const bool boxes = kind == "boxes";
    const std::string entry = General::Trim((boxes ? d.BoxNumber : d.EFileNr).Text());
    if (entry.empty()) return keys;
    if (!General::SameText(entry, modMain::MultipleSelectionMarker)) {
        if (kind == "files") return {FileKey(entry, d.EPartNr.Text())};
        return {(boxes ? "B|" : "D|") + entry};
    }
    if (kind == "files") {
        for (std::size_t i = 0; i < modMain::SelectedFileNos.size(); ++i)
            if (!modMain::SelectedFileNos[i].empty())
                keys.push_back(FileKey(modMain::SelectedFileNos[i], i < modMain::SelectedPartNos.size()
                                                                        ? modMain::SelectedPartNos[i]
                                                                        : ""));
        return keys;
    }
    const std::vector<std::string>& numbers = boxes                ? modMain::SelectedBoxNos
                                              : kind == "attached" ? modMain::SelectedAttachedDocNos
                                                                   : modMain::SelectedLooseDocNos;
    for (const std::string& n : numbers)
        if (!General::IsBlank(n)) keys.push_back((boxes ? "B|" : "D|") + Trimmed(n));
    return keys;
}

void Workstation::PickFromList(ui::Form& form) {
    ui::ListView* list = nullptr;
    ui::CommandButton *ok = nullptr, *cancel = nullptr;
    if (auto* f = dynamic_cast<FileNumberList*>(&form)) list = &f->lsvTable, ok = &f->Ok, cancel = &f->Cancel;
    if (auto* f = dynamic_cast<BoxNumberList*>(&form)) list = &f->lsvTable, ok = &f->Ok, cancel = &f->Cancel;
    if (auto* f = dynamic_cast<DocNumberList*>(&form)) list = &f->lsvTable, ok = &f->Ok, cancel = &f->Cancel;
    if (list == nullptr) return;
    // An empty list offers nothing to pick: the clerk cancels it.
    if (list->ItemCount() > 0) {
        ui::test::ClickItem(*list, 1 + Draw(list->ItemCount()));
        ui::test::Click(*ok);
    }
    if (form.IsLoaded() && form.IsShown()) ui::test::Click(*cancel);
}

void Workstation::DispositionDialog(ui::CommandButton& button, const std::string& kind, bool typed,
                                    bool review) {
    std::vector<std::string> keys;
    std::string detail;
    Expect("ArchDlg", [&](ui::Form& form) {
        ArchDlg& d = static_cast<ArchDlg&>(form);
        watch_.Watch(d.ArchMsg);
        if (typed && Chance(50)) {
            // A number picked from the dialog's number list.
            ui::CommandButton& picker = kind == "files"   ? d.FileNumber
                                        : kind == "boxes" ? d.Box_button
                                                          : d.DocNumber;
            Expect(kind == "files"   ? "FileNumberList"
                   : kind == "boxes" ? "BoxNumberList"
                                     : "DocNumberList",
                   [&](ui::Form& f) { PickFromList(f); });
            ui::test::Click(picker);
            action_.detail += "picked ";
        } else if (typed) {
            // A number typed by hand: one of the office's, or one it does not have.
            if (kind == "files") {
                const FilePart& p = Pick(FileParts());
                ui::test::Type(d.EFileNr, Chance(10) ? "F9" : p.fileNo);
                ui::test::Type(d.EPartNr, p.partNo);
            } else if (kind == "boxes") {
                ui::test::Type(d.BoxNumber, Chance(10) ? "B9" : DrawBox());
            } else {
                ui::test::Type(d.EFileNr, Chance(10) ? "D9" : Pick(Documents()).regNo);
            }
        }
        if (d.LocCombo.Visible() && Chance(70)) {
            const std::string location = Pick(Locations());
            d.LocCombo.SetText(location);
            detail += "location " + location + " ";
        }
        if (kind != "boxes" && d.BoxNumber.Visible() && !review) {
            // While meeting on a box, into that box more often than not.
            const std::string box = Chance(focus_.on && focus_.onBox ? 20 : 50) ? "" : DrawBox();
            ui::test::Type(d.BoxNumber, box);
            detail += "box " + (box.empty() ? "-" : box) + " ";
        }
        const std::string date = RandomDate();
        d.EffectiveDate.SetText(date);
        detail += "date " + date;
        keys = DialogItems(d, kind);
        taking_ = keys;
        ui::test::Click(d.Ok);
        ui::test::Click(d.Cancel);
    });
    ui::test::Click(button);
    action_.detail = detail;
    if (!review) {
        Outcomes(keys);
        return;
    }
    // The review says which records it left as they were.
    std::string summary;
    for (const std::string& t : action_.told)
        if (t.find("Last Review date") != std::string::npos) summary = t;
    for (const std::string& key : keys) {
        std::string name;
        if (key[0] == 'F') {
            const std::size_t bar = key.find('|', 2);
            name = "File " + key.substr(2, bar - 2) + " Part " + key.substr(bar + 1);
        } else {
            name = (key[0] == 'B' ? "Box " : "Document ") + key.substr(2);
        }
        const bool skipped = summary.rfind("No Last Review date was updated", 0) == 0 ||
                             summary.find("\r" + name + ":") != std::string::npos;
        action_.items.push_back({key, summary.empty() || skipped ? 'N' : 'D'});
    }
}

void Workstation::Disposition(const ActionRow& row, ui::CommandButton Archiving::*button) {
    const std::string kind = DrawKind(row);
    Begin(row, kind);
    ShowKind(kind);
    const bool typed = Chance(8);
    if (typed) {
        SelectLines(0);
    } else {
        SelectLines(kind == "boxes" ? 2 : 3);
    }
    ui::CommandButton& b = Window().*button;
    if (!b.Enabled() || !b.Visible()) return NotOffered();
    DispositionDialog(b, kind, typed, row.told == Told::Summary);
    End();
}

// ---- Filling and clearing the picking list -----------------------------------------------------

void Workstation::FillList(const ActionRow& row) {
    const std::string kind = Pick(row.KindNames());
    Begin(row, kind);
    ShowKind(kind);
    const bool append = Chance(60);
    auto range = [&](const std::vector<std::string>& numbers, ui::TextBox& from, ui::TextBox& to,
                     ui::ControlArray<ui::OptionButton>& item, ui::CommandButton& ok) {
        std::string first = Pick(numbers), last = Pick(numbers);
        if (last < first) std::swap(first, last);
        ui::test::Type(from, first);
        ui::test::Type(to, last);
        ui::test::Click(item(append ? 1 : 0));
        action_.detail = std::string(append ? "append " : "replace ") + first + " to " + last;
        ui::test::Click(ok);
    };
    std::vector<std::string> numbers;
    if (kind == "files") {
        for (const FilePart& p : FileParts())
            numbers.push_back(p.fileNo);
        Expect("FileSelect", [&](ui::Form& f) {
            FileSelect& s = static_cast<FileSelect&>(f);
            range(numbers, s.FileNumberFrom, s.FileNumberTo, s.Item, s.OkButton);
        });
    } else if (kind == "loose") {
        for (const Document& d : Documents())
            if (d.fileNo.empty()) numbers.push_back(d.regNo);
        Expect("DocSelect", [&](ui::Form& f) {
            DocSelect& s = static_cast<DocSelect&>(f);
            range(numbers, s.RegNumberFrom, s.RegNumberTo, s.Item, s.OkButton);
        });
    } else {
        for (const Box& b : Boxes())
            numbers.push_back(b.boxNo);
        Expect("BoxSelect", [&](ui::Form& f) {
            BoxSelect& s = static_cast<BoxSelect&>(f);
            range(numbers, s.BoxNumberFrom, s.BoxNumberTo, s.Item, s.OkButton);
        });
    }
    ui::test::Click(Window().SelectBtn);
    End();
}

void Workstation::ClearList(const ActionRow& row) {
    const std::string kind = Pick(row.KindNames());
    Begin(row, kind);
    ShowKind(kind);
    ui::test::Click(Window().ClearPickListFile);
    End();
}

// ---- Freeze, unfreeze and make active ----------------------------------------------------------

void Workstation::FreezeOrUnfreeze(const ActionRow& row, ui::CommandButton Archiving::*button) {
    Begin(row, "files");
    ShowKind("files");
    SelectLines(3);
    TakeSelectedFiles();
    // The reason names the action: the freeze history tells which action wrote each row.
    const std::string reason = ReasonText(number_, action_.number);
    action_.detail = reason;
    Expect("frmFrzReason", [&](ui::Form& f) {
        frmFrzReason& r = static_cast<frmFrzReason&>(f);
        ui::test::Type(r.frzReason, reason);
        ui::test::Click(r.Ok);
    });
    // Its moments are those of the click: the checker orders its rows by them.
    action_.start = Micros();
    ui::test::Click(Window().*button);
    action_.end = Micros();
    // Lines that the check took out never reach the reason dialog.
    scripts_.clear();
    End();
}

// The file parts selected, each an item that the action does not tell of.
void Workstation::TakeSelectedFiles() {
    ui::ListBox& list = Window().List;
    for (int i = 0; i < list.ListCount(); ++i) {
        if (!list.Selected(i)) continue;
        action_.items.push_back({LineKey("files", i), '?'});
        taking_.push_back(action_.items.back().key);
    }
}

void Workstation::MakeActive(const ActionRow& row) {
    Begin(row, "files");
    ShowKind("files");
    SelectLines(3);
    TakeSelectedFiles();
    ui::test::Click(Window().cmdActive);
    End();
}

// ---- Boxes: their move and their other content ----------------------------------------------------

void Workstation::MoveBoxes(const ActionRow& row) {
    Begin(row, "boxes");
    ShowKind("boxes");
    SelectLines(2);
    std::vector<std::string> keys;
    Expect("offsite", [&](ui::Form& f) {
        offsite& d = static_cast<offsite&>(f);
        watch_.Watch(d.ArchMsg);
        const bool typed = General::IsBlank(d.BoxNumber.Text()) || Chance(5);
        if (typed) ui::test::Type(d.BoxNumber, DrawBox());
        // A space of its centre, a centre alone, or nowhere.
        const Space& space = Pick(Spaces());
        const int where = Draw(10);
        const std::string centre = where < 8 ? space.centre : where == 8 ? Pick(Centres()) : "";
        const std::string spaceNo = where < 8 ? space.spaceNo : "";
        d.RCCombo.SetText(centre);
        ui::test::Type(d.Space_No, spaceNo);
        // The space's centre is shown by a timer.
        ui::test::Wait(5);
        action_.detail =
            "centre " + (centre.empty() ? "-" : centre) + " space " + (spaceNo.empty() ? "-" : spaceNo);
        const std::string entry = General::Trim(d.BoxNumber.Text());
        if (d.BoxNumber.Tag() == modMain::MultipleSelectionMarker &&
            General::SameText(entry, modMain::MultipleSelectionMarker)) {
            for (const std::string& b : modMain::SelectedBoxNos)
                if (!General::IsBlank(b)) keys.push_back("B|" + Trimmed(b));
        } else if (!entry.empty()) {
            keys.push_back("B|" + entry);
        }
        taking_ = keys;
        ui::test::Click(d.Ok);
        ui::test::Click(d.Cancel);
    });
    if (!Press(Window().IntStoBtn)) return;
    // The second banner of a box that goes from no space to none names the same box.
    std::vector<std::string> once;
    for (const std::string& k : banners_)
        if (std::find(once.begin(), once.end(), k) == once.end()) once.push_back(k);
    banners_ = once;
    Outcomes(keys);
    End();
}

void Workstation::OtherContent(const ActionRow& row) {
    Begin(row, "content");
    ShowKind("content");
    ui::ListBox& list = Window().List;
    if (list.ListCount() == 0) return NotOffered();
    const int line = DrawLine("content");
    SelectLine(line);
    const std::string key = LineKey("content", line);
    taking_ = {key};
    const std::string text = ContentText(number_, action_.number, Draw(3));
    action_.detail = text;
    Expect("OtherContDlg", [&](ui::Form& f) {
        OtherContDlg& d = static_cast<OtherContDlg&>(f);
        watch_.Watch(d.ArchMsg);
        d.Content.SetText(text);
        ui::test::Click(d.Ok);
        ui::test::Click(d.Cancel);
    });
    if (!Press(Window().IntStoBtn)) return;
    Outcomes({key});
    End();
}

// ---- The detail cards --------------------------------------------------------------------------------

void Workstation::Details(const ActionRow& row) {
    const std::string kind = Pick(row.KindNames());
    Begin(row, kind);
    ShowKind(kind);
    ui::ListBox& list = Window().List;
    if (list.ListCount() == 0) return NotOffered();
    const int line = DrawLine(kind);
    SelectLine(line);
    // Details shows a card only for exactly one selected line, and does nothing otherwise: a click
    // that left another line selected too, or the button disabled, offers no card.
    if (list.SelCount() != 1 || !Window().DetailsBtn.Enabled()) return NotOffered();
    const std::string key = LineKey(kind, line);
    bool shown = false;
    // Each card is closed with its own button.
    auto close = [&](ui::CommandButton& button) {
        shown = true;
        ui::test::Click(button);
    };
    if (kind == "files") {
        Expect("FIC0", [&](ui::Form& f) { close(static_cast<FIC0&>(f).Cancel); });
    } else if (kind == "boxes") {
        Expect("BOXVIEW", [&](ui::Form& f) { close(static_cast<BOXVIEW&>(f).Cancel); });
    } else if (kind == "content") {
        Expect("OtherContDlg", [&](ui::Form& f) { close(static_cast<OtherContDlg&>(f).Cancel); });
    } else {
        Expect("LDV0", [&](ui::Form& f) { close(static_cast<LDV0&>(f).Command3); });
    }
    ui::test::Click(Window().DetailsBtn);
    if (!shown) scripts_.clear();
    action_.items.push_back({key, shown ? 'D' : 'N'});
    End();
}

}  // namespace
}  // namespace soak

int main() {
    using namespace soak;
    const int number = std::atoi(Env(kWorkstationVariable).c_str());
    const uint64_t seed = std::strtoull(Env(kWorkstationSeedVariable).c_str(), nullptr, 10);
    const uint64_t meetingSeed = std::strtoull(Env(kMeetingSeedVariable).c_str(), nullptr, 10);
    const std::string meeting = Env(kMeetingVariable);
    const int rounds = std::max(1, std::atoi(Env(kRoundsVariable).c_str()));
    const int roundMilliseconds = std::max(100, std::atoi(Env(kRoundMillisecondsVariable).c_str()));
    if (meeting.empty()) {
        std::cerr << "soak_workstation: run by the workstations soak (" << kMeetingVariable << " unset)\n";
        return 2;
    }

    ui::test::EnsureApplication();
    ui::test::ScriptedServices scripted;

    // The sign-on, as the suite's host leaves it in a session of the workstation's own.
    std::string session;
    if (sharedvalues::CreateSession(meeting, session) != sharedvalues::kOk) return 3;
    ::setenv(sharedvalues::kSessionVariable, session.c_str(), 1);
    const sharedvalues::Store store(session);
    const std::string& user = Users().at(static_cast<std::size_t>(number));
    const std::map<std::string, std::string> values = {{"USER_ID", user},
                                                       {"USER_PASSWORD", "*"},
                                                       {"USER_SLEVEL", "01"},
                                                       {"USER_AONO", "AO" + std::to_string(number + 1)},
                                                       {"DATABASEDIR", "db1"},
                                                       {"DB_PREFIX", "tst"},
                                                       {"DATABASENAME", kDatabaseName},
                                                       {"VELWIN_TRACE", "N"}};
    for (const auto& [name, value] : values)
        store.Write(name, value);

    std::cout << "workstation W" << number + 1 << " (" << user << "): seed " << seed << std::endl;
    Workstation w(number, seed, meetingSeed, meeting);
    scripted.SetFailureHandler([&](const std::string& message) { w.Note(message); });
    Clerk clerk(w);
    startup::InstallNeighbours();
    // No banner waits its two seconds: the workstations meet as often as they can.
    Disposition::BannerWait = [] {};
    offsite::BannerMilliseconds = 0;
    OtherContDlg::BannerMilliseconds = 0;
    try {
        startup::Main();
    } catch (const ui::test::ProgramEnded& e) {
        std::cerr << "soak_workstation: the program ended at its start (" << e.exitCode << ")\n";
        return 4;
    }
    std::mt19937_64 pauses(seed + 1);
    Vb_io::BeforeCall = [&pauses](int) {
        // One call in eight waits up to two milliseconds, as a busy machine or network makes it;
        // one in four hundred stalls up to a tenth of a second, as a machine that swaps does.
        const uint64_t draw = pauses() % 400;
        if (draw < 50) std::this_thread::sleep_for(std::chrono::microseconds(pauses() % 2000));
        if (draw == 399) std::this_thread::sleep_for(std::chrono::milliseconds(20 + pauses() % 80));
    };
    const int result = w.Run(rounds, roundMilliseconds);
    Vb_io::BeforeCall = nullptr;
    Disposition::BeforeChange = nullptr;
    Disposition::BeforeLocks = nullptr;
    offsite::BeforeLocks = nullptr;
    modFreeze::BeforeStep = nullptr;
    startup::TerminateModule();
    return result;
}
