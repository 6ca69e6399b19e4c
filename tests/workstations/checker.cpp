#include "workstations/checker.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "ado/ado.h"
#include "records/Vb_io.h"
#include "session/TextUtils.h"
#include "workstations/office.h"
#include "workstations/soak.h"

namespace soak {
namespace {

using Texts = std::vector<std::string>;

std::string Trim(const std::string& s) {
    return General::RTrim(s);
}

std::string Text(Fld::FieldId f) {
    return Trim(Vb_io::GetText(f));
}

std::string DateText(Fld::FieldId f) {
    const std::optional<vbdate::Date> d = Vb_io::GetDate(f);
    if (!d) return "";
    char s[16];
    std::snprintf(s, sizeof s, "%02d/%02d/%04d", d->Day(), d->Month(), d->Year());
    return s;
}

std::string FileKey(const std::string& fileNo, const std::string& partNo) {
    return "F|" + Trim(fileNo) + "|" + Trim(partNo);
}

// Runs `each` for every record of table t (open in the data set selected) in key 0 order, from
// the key that `from` sets in the cleared buffer on.
void ForEach(int t, const std::function<void()>& each, const std::function<void()>& from = {}) {
    Vb_io::ClearRecord(t);
    if (from) from();
    Vb_io::vb_io_start(t, 0, 0, 1);
    for (Vb_io::vb_io_next(t, 0); Vb_io::IoStatus == Vb_io::Ok; Vb_io::vb_io_next(t, 0))
        each();
    Vb_io::vb_io_endstart(t);
}

// ---- What the database holds -------------------------------------------------------------------

struct Record {
    std::string state;       // a file part's code, a box's or document's status word
    std::string reviewDate;  // dd/mm/yyyy or ""
};

struct Stored {
    std::map<std::string, Record> files, boxes, docs;  // by item key
    std::map<std::string, std::string> internalFile;   // internal number "00000001" -> file key
    std::map<std::string, std::string> boxSpace;       // box key -> its space
    std::map<std::string, int> boxInternal, boxContentCount;
    std::map<int, std::map<int, std::string>> contentLines;  // box internal number -> line -> text
    struct SpaceCounts {
        std::string spaceNo;
        int capacity, present, left;
    };
    std::vector<SpaceCounts> spaces;
    std::vector<std::pair<std::string, std::string>> contents;  // BXCT: (box, item key)
    std::map<std::string, std::vector<AuditRecord>> audit;      // by data set, in number order
    std::map<std::string, int64_t> counter;                     // "C00" by data set
    struct Freeze {
        int64_t bookmark;
        std::string type, internalNo, user, reason, previous;
    };
    std::vector<Freeze> freezes;
    std::vector<std::string> pickList;  // "USER F|F1|0001"
    std::string failure;                // a read that could not be made
};

// The stored counter of the data set selected.
int64_t StoredCounter(fixtures::RecordFixture& fx) {
    fx.Open(Tbl::CONF);
    if (!fx.Read(Tbl::CONF, 0, {{Fld::SystemConfig_RecordId, "C00"}})) return -1;
    return std::stoll(std::string(Vb_io::Block(Tbl::CONF).Buffer + 378, 6));
}

// The audit records after number `after` of the data set selected.
void ReadAudit(fixtures::RecordFixture& fx, const std::string& set, int64_t after, Stored& s) {
    fx.Open(Tbl::AUD);
    ForEach(
        Tbl::AUD,
        [&] {
            const char* b = Vb_io::Block(Tbl::AUD).Buffer;
            auto field = [b](int offset, int length) { return Trim(std::string(b + offset, length)); };
            s.audit[set].push_back({set, std::stoll(field(20, 6)), field(88, 1) + field(93, 1), field(0, 20),
                                    field(89, 4), field(34, 30)});
        },
        [&] { Vb_io::SetField(Fld::AUD_SeqNo, static_cast<int32_t>(after + 1)); });
    s.counter[set] = StoredCounter(fx);
}

Stored ReadStore(fixtures::RecordFixture& fx, const Baseline& from) {
    Stored s;
    for (int t : {Tbl::FILE, Tbl::DOCS, Tbl::PL})
        fx.Open(t);
    ForEach(Tbl::FILE, [&] {
        const std::string key = FileKey(Vb_io::GetText(Fld::FILE_FileNo), Vb_io::GetText(Fld::FILE_PartNo));
        s.files[key] = {Vb_io::GetText(Fld::FILE_Disposition), DateText(Fld::FILE_LastReviewDate)};
        char internal[16];
        std::snprintf(internal, sizeof internal, "%08d", Vb_io::GetNumber(Fld::FILE_Field84));
        s.internalFile[internal] = key;
    });
    ForEach(Tbl::DOCS, [&] {
        s.docs["D|" + Text(Fld::DOCS_RegNo)] = {Text(Fld::DOCS_Status), DateText(Fld::DOCS_LastReviewDate)};
    });
    ForEach(Tbl::PL, [&] {
        const std::string type = Text(Fld::PL_EntryType);
        const std::string key = type == "F"
                                    ? FileKey(Vb_io::GetText(Fld::PL_Number), Vb_io::GetText(Fld::PL_Part))
                                    : type + "|" + Text(Fld::PL_Number);
        s.pickList.push_back(Text(Fld::PL_UserId) + " " + key);
    });
    ReadAudit(fx, "tst", from.user, s);
    fx.InStandardSet([&] {
        for (int t : {Tbl::BOX, Tbl::CONT, Tbl::SPCE, Tbl::BXCT})
            fx.Open(t);
        ForEach(Tbl::BOX, [&] {
            const std::string key = "B|" + Text(Fld::BOX_BoxNo);
            s.boxes[key] = {Text(Fld::BOX_Status), DateText(Fld::BOX_LastReviewDate)};
            s.boxSpace[key] = Text(Fld::BOX_SpaceNo);
            s.boxInternal[key] = Vb_io::GetNumber(Fld::BOX_InternalNo);
            s.boxContentCount[key] = Vb_io::GetNumber(Fld::BOX_ContentCount);
        });
        ForEach(Tbl::CONT, [&] {
            s.contentLines[Vb_io::GetNumber(Fld::CONT_BoxInternalNo)][Vb_io::GetNumber(Fld::CONT_SeqNo)] =
                Text(Fld::CONT_Text);
        });
        ForEach(Tbl::SPCE, [&] {
            s.spaces.push_back({Text(Fld::SPCE_SpaceNo), Vb_io::GetNumber(Fld::SPCE_Capacity),
                                Vb_io::GetNumber(Fld::SPCE_BoxesPresent),
                                Vb_io::GetNumber(Fld::SPCE_SpaceLeft)});
        });
        ForEach(Tbl::BXCT, [&] {
            const std::string reg = Text(Fld::BXCT_RegNo);
            const std::string key =
                !reg.empty() ? "D|" + reg
                             : FileKey(Vb_io::GetText(Fld::BXCT_FileNo), Vb_io::GetText(Fld::BXCT_PartNo));
            s.contents.push_back({"B|" + Text(Fld::BXCT_BoxNo), key + "@" + Text(Fld::BXCT_DatabaseName)});
        });
        ReadAudit(fx, "std", from.standard, s);
    });
    // The freeze history, through SQL as the program writes and reads it.
    ado::Connection cn;
    ado::Status status = cn.Open("DSN=inhqsbl6;UID=;PWD=");
    ado::Recordset rs;
    if (status.ok())
        status = rs.Open(
            "select bookmark as b, HEXTOCHAR(RAWTOHEX(frz_type)) as t, HEXTOCHAR(RAWTOHEX(frz_internal_no)) "
            "as i, "
            "HEXTOCHAR(RAWTOHEX(frz_user_id)) as u, HEXTOCHAR(RAWTOHEX(frz_reason)) as r, "
            "HEXTOCHAR(RAWTOHEX(frz_prev_disposition)) as p from tst_frz order by bookmark",
            cn);
    if (!status.ok()) {
        s.failure = "the freeze history could not be read: " + status.message();
        return s;
    }
    for (; !rs.Eof(); rs.MoveNext()) {
        auto value = [&](const char* name) { return Trim(rs.Value(name).value_or("")); };
        s.freezes.push_back(
            {std::stoll(value("b")), value("t"), value("i"), value("u"), value("r"), value("p")});
    }
    return s;
}

// ---- What the histories say ------------------------------------------------------------------------

// An action of a workstation, with the workstation's number.
struct Act {
    int workstation;
    const Action* action;
};

std::string Who(const Act& a) {
    return "W" + std::to_string(a.workstation + 1) + " " + Describe(*a.action);
}

// The item an audit record names, as the histories name items: "F|F1|0001", "B|B1", "D|D1"; a
// document's record keyed by its file part is "DF|<file>|<part>".
std::string AuditKey(const AuditRecord& r) {
    static const std::set<std::string> boxes = {"47", "5B", "R", "4Z"};
    static const std::set<std::string> docs = {"42", "43", "45", "46", "49", "5A", "4W", "4X", "L"};
    if (r.event == "4Y") return "";
    if (boxes.count(r.event)) return "B|" + r.recordNo;
    const std::string reg = "L.D. Reg# ";
    if (docs.count(r.event)) {
        if (r.recordNo.rfind(reg, 0) == 0) return "D|" + Trim(r.recordNo.substr(reg.size()));
        return "DF|" + r.recordNo + "|" + r.partNo;
    }
    return FileKey(r.recordNo, r.partNo);
}

// The file part's code after a change with this audit event; "" for other events.
std::string CodeAfter(const std::string& event) {
    if (event == "40") return "002";
    if (event == "41") return "004";
    if (event == "44") return "003";
    if (event == "48") return "005";
    if (event == "C") return "001";
    return "";
}

// The records one item told done writes, by action and kind: (data set, event).
std::vector<std::pair<std::string, std::string>> Writes(const Action& a) {
    const std::string& n = a.name;
    const std::string& k = a.kind;
    if (k == "files") {
        if (n == "close") return {{"tst", "40"}};
        if (n == "intermediate") return {{"tst", "41"}, {"tst", "D"}};
        if (n == "archive") return {{"tst", "44"}, {"tst", "D"}};
        if (n == "destroy") return {{"tst", "48"}, {"tst", "D"}};
        if (n == "details") return {{"tst", "4V"}};
    } else if (k == "boxes") {
        if (n == "archive") return {{"tst", "47"}, {"std", "R"}};
        if (n == "destroy") return {{"tst", "5B"}, {"std", "R"}};
        if (n == "move") return {{"std", "R"}};
        if (n == "details") return {{"tst", "4Z"}};
    } else if (k == "loose") {
        if (n == "intermediate") return {{"tst", "43"}, {"tst", "L"}};
        if (n == "archive") return {{"tst", "46"}, {"tst", "L"}};
        if (n == "destroy") return {{"tst", "5A"}, {"tst", "L"}};
        if (n == "details") return {{"tst", "4X"}};
    } else if (k == "attached") {
        if (n == "intermediate") return {{"tst", "42"}, {"tst", "L"}};
        if (n == "archive") return {{"tst", "45"}, {"tst", "L"}};
        if (n == "destroy") return {{"tst", "49"}, {"tst", "L"}};
        if (n == "details") return {{"tst", "4W"}};
    } else if (k == "content") {
        if (n == "details") return {{"tst", "4Y"}};
    }
    return {};
}

// The records of the contents a box told done writes with it: any number of them.
bool ContentWrite(const Action& a, const AuditRecord& r) {
    if (a.kind != "boxes" || r.set != "tst") return false;
    if (a.name == "archive") return r.event == "44" || r.event == "D" || r.event == "46";
    if (a.name == "destroy") return r.event == "48" || r.event == "D" || r.event == "5A";
    return false;
}

// A text's field "date dd/mm/yyyy" of an action's detail.
std::string DetailDate(const Action& a) {
    const std::size_t at = a.detail.find("date ");
    return at == std::string::npos ? "" : a.detail.substr(at + 5, 10);
}

class Checker {
  public:
    Checker(Stored s, const std::vector<History>& histories, const Baseline& from)
        : s_(std::move(s)), histories_(histories), from_(from) {
        for (const History& h : histories_)
            for (const Action& a : h.actions)
                acts_.push_back({h.workstation, &a});
    }

    std::vector<std::string> Run() {
        if (!s_.failure.empty()) Broken(s_.failure);
        Spaces();
        Contents();
        Audit();
        Freezes();
        FinalStates();
        OtherContents();
        ReviewDates();
        PickList();
        PickedDone();
        Messages();
        return broken_;
    }

  private:
    void Broken(const std::string& what) { broken_.push_back(what); }

    // Every space counts the boxes whose space it is.
    void Spaces() {
        std::map<std::string, int> held;
        for (const auto& [box, space] : s_.boxSpace)
            if (!space.empty()) ++held[space];
        for (const auto& sp : s_.spaces) {
            const int n = held[sp.spaceNo];
            const int left = std::max(0, sp.capacity - n);
            if (sp.present != n || sp.left != left)
                Broken("space " + sp.spaceNo + " counts " + std::to_string(sp.present) + " present and " +
                       std::to_string(sp.left) + " left, while it holds " + std::to_string(n) + " boxes (" +
                       std::to_string(left) + " left)");
        }
        for (const auto& [box, space] : s_.boxSpace) {
            if (space.empty()) continue;
            const bool known = std::any_of(s_.spaces.begin(), s_.spaces.end(),
                                           [&](const auto& sp) { return sp.spaceNo == space; });
            if (!known) Broken(box + " is in space " + space + ", which does not exist");
        }
    }

    // Every box counts its other-content lines; no file part or document is in two boxes.
    void Contents() {
        for (const auto& [box, count] : s_.boxContentCount) {
            const auto lines = s_.contentLines.find(s_.boxInternal[box]);
            const int n = lines == s_.contentLines.end() ? 0 : static_cast<int>(lines->second.size());
            if (n != count)
                Broken(box + " counts " + std::to_string(count) + " lines of other content and has " +
                       std::to_string(n));
        }
        std::map<std::string, std::string> boxOf;
        for (const auto& [box, item] : s_.contents) {
            if (!s_.boxes.count(box)) Broken("a content entry names " + box + ", which does not exist");
            auto [it, fresh] = boxOf.try_emplace(item, box);
            if (!fresh) Broken(item + " is in " + it->second + " and in " + box);
        }
    }

    // Numbers unique and consecutive; each record one that an action told done writes.
    void Audit() {
        std::map<std::pair<std::string, int64_t>, std::string> owner;  // (set, number) -> user
        for (auto& [set, records] : s_.audit) {
            const int64_t first = (set == "tst" ? from_.user : from_.standard) + 1;
            for (std::size_t i = 0; i < records.size(); ++i) {
                const AuditRecord& r = records[i];
                owner[{set, r.number}] = r.user;
                if (r.number != first + static_cast<int64_t>(i)) {
                    Broken("audit record " + set + " " + std::to_string(r.number) + " stands where " +
                           std::to_string(first + static_cast<int64_t>(i)) + " should");
                    break;
                }
            }
            const int64_t last = records.empty() ? first - 1 : records.back().number;
            if (s_.counter[set] != last)
                Broken("the audit counter of " + set + " is " + std::to_string(s_.counter[set]) +
                       " after its last record " + std::to_string(last));
        }
        // Every record is reported by exactly one action of its user's workstation.
        std::map<std::pair<std::string, int64_t>, int> reported;
        for (const Act& a : acts_) {
            const std::string& user = histories_.at(static_cast<std::size_t>(a.workstation)).user;
            for (const AuditRecord& r : a.action->audit) {
                ++reported[{r.set, r.number}];
                auto o = owner.find({r.set, r.number});
                if (o == owner.end() || o->second != user)
                    Broken("audit record " + r.set + " " + std::to_string(r.number) + " reported by " +
                           Who(a) + " is not " + user + "'s in the database");
            }
            Expected(a);
        }
        for (const auto& [key, user] : owner)
            if (reported[key] != 1)
                Broken("audit record " + key.first + " " + std::to_string(key.second) + " of " + user +
                       " was reported by " + std::to_string(reported[key]) + " actions");
    }

    // The action's records are those of its items told done, no more and no fewer.
    void Expected(const Act& a) {
        const Action& action = *a.action;
        std::vector<AuditRecord> left = action.audit;
        auto take = [&](const std::string& set, const std::string& event, const std::string& key,
                        bool docOfFile) -> bool {
            for (auto it = left.begin(); it != left.end(); ++it) {
                if (it->set != set || it->event != event) continue;
                const std::string k = AuditKey(*it);
                const bool same = k == key || (event == "4Y") || (docOfFile && k.rfind("DF|", 0) == 0);
                if (!same) continue;
                left.erase(it);
                return true;
            }
            return false;
        };
        for (const Item& item : action.items) {
            if (action.name == "active") {
                if (item.outcome == '?') take("tst", "C", item.key, false);
                continue;
            }
            if (item.outcome != 'D') continue;
            for (const auto& [set, event] : Writes(action))
                // A document's "L" record is keyed by its file part while it is attached.
                if (!take(set, event, item.key, event == "L"))
                    Broken(Who(a) + ": " + item.key + " was told done without its audit record " + event);
        }
        const bool boxDone = std::any_of(action.items.begin(), action.items.end(),
                                         [](const Item& i) { return i.outcome == 'D'; });
        for (const AuditRecord& r : left) {
            if (boxDone && ContentWrite(action, r)) continue;
            Broken(Who(a) + " wrote audit record " + r.set + " " + std::to_string(r.number) + " " + r.event +
                   " " + AuditKey(r) + " of no item it told done");
        }
    }

    // The moments of the action that a freeze row names, or null.
    const Act* FreezeAction(const Stored::Freeze& f) {
        int workstation = 0, number = 0;
        if (!NamedAction(f.reason, workstation, number)) return nullptr;
        for (const Act& a : acts_)
            if (a.workstation == workstation && a.action->number == number) return &a;
        return nullptr;
    }

    // Freeze and unfreeze alternate; the last freeze holds; nothing changes a frozen file part.
    void Freezes() {
        std::map<std::string, std::vector<std::pair<const Stored::Freeze*, const Act*>>> byFile;
        for (const Stored::Freeze& f : s_.freezes) {
            const Act* a = FreezeAction(f);
            const auto file = s_.internalFile.find(f.internalNo);
            if (a == nullptr || file == s_.internalFile.end()) {
                Broken("freeze row " + std::to_string(f.bookmark) + " (" + f.type + " " + f.internalNo +
                       " \"" + f.reason + "\") was written by no action of the soak");
                continue;
            }
            const std::string expected = f.type == "F" ? "freeze" : "unfreeze";
            const bool itsItem = std::any_of(a->action->items.begin(), a->action->items.end(),
                                             [&](const Item& i) { return i.key == file->second; });
            if (a->action->name != expected || !itsItem ||
                f.user != histories_.at(static_cast<std::size_t>(a->workstation)).user)
                Broken("freeze row " + std::to_string(f.bookmark) + " (" + f.type + " of " + file->second +
                       " by " + f.user + ") does not match " + Who(*a));
            byFile[file->second].push_back({&f, a});
        }
        // The changes of each file part, with the action that made them.
        std::map<std::string, std::vector<std::pair<const AuditRecord*, const Act*>>> changes;
        for (const Act& a : acts_)
            for (const AuditRecord& r : a.action->audit)
                if (r.set == "tst" && !CodeAfter(r.event).empty()) changes[AuditKey(r)].push_back({&r, &a});

        for (const auto& [file, rows] : byFile) {
            // The changes of the file part whose actions ran at some moment from `from` to `to`, and
            // its reviews told done then, which rewrite the record with no audit record of a code.
            auto meanwhile = [&, &file = file](int64_t from, int64_t to) {
                std::string out;
                for (const auto& [r, a] : changes[file])
                    if (a->action->end >= from && a->action->start <= to)
                        out += "; changed meanwhile (" + r->event + ", audit " + std::to_string(r->number) +
                               ") by " + Who(*a);
                for (const Act& a : acts_) {
                    if (a.action->name != "review" || a.action->end < from || a.action->start > to) continue;
                    for (const Item& i : a.action->items)
                        if (i.key == file && i.outcome == 'D') out += "; reviewed meanwhile by " + Who(a);
                }
                return out;
            };
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const Stored::Freeze& f = *rows[i].first;
                const bool freeze = f.type == "F";
                if (i == 0 && !freeze)
                    Broken(file + " was unfrozen (row " + std::to_string(f.bookmark) + ") before any freeze");
                if (i > 0 && rows[i - 1].first->type == f.type)
                    Broken(file + (freeze ? " was frozen again (row " : " was unfrozen again (row ") +
                           std::to_string(f.bookmark) + ", " + Who(*rows[i].second) + ") with no " +
                           (freeze ? "unfreeze" : "freeze") + " since row " +
                           std::to_string(rows[i - 1].first->bookmark) + " (" + Who(*rows[i - 1].second) +
                           "): the " + (freeze ? "freeze" : "unfreeze") + " between was lost" +
                           meanwhile(rows[i - 1].second->action->start, rows[i].second->action->start));
                if (!freeze) continue;
                // Frozen from the moment its freeze was told done to the moment the next unfreeze began.
                const int64_t from = rows[i].second->action->end;
                const bool thawed = i + 1 < rows.size();
                const int64_t to = thawed ? rows[i + 1].second->action->start : INT64_MAX;
                for (const auto& [r, a] : changes[file])
                    if (a->action->start > from && a->action->end < to)
                        Broken(file + " was changed (" + r->event + ", audit " + std::to_string(r->number) +
                               ", " + Who(*a) + ") while frozen by " + Who(*rows[i].second));
            }
            const bool frozen = rows.back().first->type == "F";
            const std::string code = s_.files[file].state;
            if (frozen != (code == "007"))
                Broken(file + " is " + code + " while its last freeze row (" +
                       std::to_string(rows.back().first->bookmark) + ", " + Who(*rows.back().second) +
                       ") is a" + (frozen ? " freeze" : "n unfreeze") +
                       meanwhile(rows.back().second->action->start, INT64_MAX));
        }
        for (const auto& [file, record] : s_.files)
            if (!byFile.count(file) && record.state == "007") Broken(file + " is frozen with no freeze row");
        frozenFiles_.clear();
        for (const auto& [file, rows] : byFile)
            frozenFiles_.insert(file);
    }

    // Each record as its last change left it.
    void FinalStates() {
        std::map<std::string, std::string> lastCode;
        std::map<std::string, std::vector<std::string>> boxEvents, docEvents;
        for (const AuditRecord& r : s_.audit["tst"]) {
            const std::string key = AuditKey(r);
            if (!CodeAfter(r.event).empty()) lastCode[key] = CodeAfter(r.event);
            if (r.event == "47" || r.event == "5B")
                boxEvents[key].push_back(r.event + "@" + std::to_string(r.number));
            if (r.event == "45" || r.event == "46" || r.event == "49" || r.event == "5A")
                docEvents[key].push_back(r.event + "@" + std::to_string(r.number));
        }
        for (const FilePart& p : FileParts()) {
            const std::string key = FileKey(p.fileNo, p.partNo);
            if (frozenFiles_.count(key)) continue;
            const std::string expected = lastCode.count(key) ? lastCode[key] : p.code;
            if (s_.files[key].state != expected)
                Broken(key + " is " + s_.files[key].state + " while its last change told done leaves it " +
                       expected);
        }
        for (const auto& [box, record] : s_.boxes) {
            const Texts& events = boxEvents[box];
            if (events.size() > 1) Broken(box + " was archived or destroyed twice: " + Join(events));
            const std::string expected = events.empty()                  ? ""
                                         : events[0].rfind("47", 0) == 0 ? "ARCHIVED"
                                                                         : "DESTROYED";
            if (record.state != expected)
                Broken(box + " is \"" + record.state + "\" while its changes leave it \"" + expected + "\"");
        }
        for (const auto& [doc, events] : docEvents)
            if (events.size() > 1) Broken(doc + " was archived or destroyed twice: " + Join(events));
    }

    static std::string Join(const Texts& texts) {
        std::string out;
        for (const std::string& t : texts)
            out += (out.empty() ? "" : ", ") + t;
        return out;
    }

    // Of the actions told done on `key` by `name`, those that no other such action followed.
    std::vector<const Act*> Latest(const std::string& name, const std::string& key) {
        std::vector<const Act*> done;
        for (const Act& a : acts_) {
            if (a.action->name != name) continue;
            for (const Item& i : a.action->items)
                if (i.key == key && i.outcome == 'D') done.push_back(&a);
        }
        std::vector<const Act*> latest;
        for (const Act* a : done) {
            const bool followed = std::any_of(
                done.begin(), done.end(), [&](const Act* b) { return b->action->start > a->action->end; });
            if (!followed) latest.push_back(a);
        }
        return latest;
    }

    // Each box's other content is the text of its last save told done.
    void OtherContents() {
        for (const Box& b : Boxes()) {
            const std::string key = "B|" + b.boxNo;
            const std::map<int, std::string>& lines = s_.contentLines[b.internalNo];
            auto holds = [&](const std::string& text) {
                const int n = text.empty() ? 0 : static_cast<int>(text.size()) / 500 + 1;
                if (static_cast<int>(lines.size()) != n) return false;
                for (int k = 1; k <= n; ++k) {
                    auto line = lines.find(k);
                    if (line == lines.end() ||
                        line->second != Trim(text.substr(static_cast<std::size_t>(k - 1) * 500, 500)))
                        return false;
                }
                return true;
            };
            const std::vector<const Act*> latest = Latest("content", key);
            bool held = latest.empty() && holds(b.otherContent);
            for (const Act* a : latest)
                held = held || holds(a->action->detail);
            if (!held) {
                std::string shown = lines.empty() ? "" : lines.begin()->second.substr(0, 40);
                Broken(key + "'s other content (\"" + shown + "...\", " + std::to_string(lines.size()) +
                       " lines) is not the text of its last save told done" +
                       (latest.empty() ? " (none: its first text)" : " (" + Who(*latest.front()) + ")"));
            }
        }
    }

    // Each record's review date is the one of its last review told done.
    void ReviewDates() {
        auto check = [&](const std::map<std::string, Record>& records) {
            for (const auto& [key, record] : records) {
                const std::vector<const Act*> latest = Latest("review", key);
                bool held = latest.empty() && record.reviewDate.empty();
                for (const Act* a : latest)
                    held = held || DetailDate(*a->action) == record.reviewDate;
                if (!held)
                    Broken(key + "'s last review date is \"" + record.reviewDate +
                           "\", not that of its last review told done" +
                           (latest.empty() ? " (none)" : " (" + Who(*latest.front()) + ")"));
            }
        };
        check(s_.files);
        check(s_.boxes);
        check(s_.docs);
    }

    // An item told done is on its user's picking list, unless that user has cleared the list of
    // its kind since, or filled it anew.
    void PickedDone() {
        std::set<std::string> listed(s_.pickList.begin(), s_.pickList.end());
        static const std::set<std::string> picking = {"close",   "intermediate", "archive",
                                                      "destroy", "move",         "content"};
        for (const History& h : histories_) {
            std::map<std::string, const Action*> expected;  // entry ("F|F1|0001") -> the action
            for (const Action& a : h.actions) {
                const char type = a.kind == "files"                           ? 'F'
                                  : a.kind == "loose" || a.kind == "attached" ? 'D'
                                                                              : 'B';
                const bool replaced =
                    a.name == "clear" || (a.name == "fill" && a.detail.rfind("replace", 0) == 0);
                if (replaced) std::erase_if(expected, [&](const auto& e) { return e.first[0] == type; });
                if (!picking.count(a.name)) continue;
                for (const Item& i : a.items)
                    if (i.outcome == 'D') expected[i.key] = &a;
            }
            for (const auto& [key, a] : expected)
                if (!listed.count(h.user + " " + key))
                    Broken(key + " was told done by W" + std::to_string(h.workstation + 1) + " " +
                           Describe(*a) + " and is not on " + h.user + "'s picking list");
        }
    }

    // Every entry names a record that exists, and one of the users.
    void PickList() {
        for (const std::string& entry : s_.pickList) {
            const std::string user = entry.substr(0, entry.find(' '));
            const std::string key = entry.substr(entry.find(' ') + 1);
            const bool exists = s_.files.count(key) || s_.boxes.count(key) || s_.docs.count(key);
            if (!exists) Broken("the picking-list entry " + entry + " names a record that does not exist");
            if (std::find(Users().begin(), Users().end(), user) == Users().end())
                Broken("the picking-list entry " + entry + " is of no user");
        }
    }

    // What each workstation was shown is what a user of a sound system is shown; every item not
    // done was said to be refused.
    void Messages() {
        for (const Act& a : acts_) {
            int said = 0;
            bool stopped = false;
            for (const std::string& t : a.action->told) {
                const char c = Classify(t);
                if (c == 'R' || c == 'F' || c == 'S') ++said;
                stopped = stopped || c == 'S';
                if (c == 'F') Broken(Who(a) + ": told a failure \"" + Escape(t) + "\"");
                if (c == '?') Broken(Who(a) + ": told \"" + Escape(t) + "\", which no one expects");
            }
            for (const std::string& x : a.action->unexpected)
                Broken(Who(a) + ": " + x);
            const auto notDone = std::count_if(a.action->items.begin(), a.action->items.end(),
                                               [](const Item& i) { return i.outcome == 'N'; });
            if (a.action->name != "review" && notDone > said && !(stopped && said > 0))
                Broken(Who(a) + ": " + std::to_string(notDone) + " items were not done and " +
                       std::to_string(said) + " refusals said");
        }
    }

    Stored s_;
    const std::vector<History>& histories_;
    Baseline from_;
    std::vector<Act> acts_;
    std::set<std::string> frozenFiles_;
    std::vector<std::string> broken_;
};

}  // namespace

char Classify(const std::string& text) {
    struct Known {
        char kind;
        const char* text;
        bool prefix;  // at the start of the message, else anywhere in it
    };
    static const Known known[] = {
        // Questions, answered as one who wants the work done.
        {'Q', "have a retention period longer than the file retention period", false},
        {'Q', "Destruction Requires Authority", true},
        {'Q', "Marking records as destroyed, are you sure?", true},
        {'Q', "SpaceNo specified is already full. Do you want to proceed?", true},
        {'Q', "The selected document(s) will be detached from this file.", false},
        {'Q', "For all Files with a Disposition Code of 002 to 006", true},
        {'Q', "Click OK to clear User Picking List", true},
        // Notices.
        {'N', "WARNING: This may take a long time.", false},
        {'N', " records were added.", false},
        {'N', "No records were added", false},
        {'N', "User Picking List was cleared", true},
        {'N', "User Picking List is empty", true},
        {'N', "The Last Review dates of the selected records have been updated", true},
        {'N', "No Last Review date was updated:", true},
        {'N', "No records were valid for this operation.", true},
        {'N', "There are no items in the list.", true},
        {'N', "Please select an item from the list.", true},
        {'N', "Please select a box.", true},
        {'N', "No entry is selected", true},
        {'N', " number is mandatory", false},
        // Refusals of an item: the record in use, or its state rules the action out.
        {'R', "Record in Use (locked)", false},
        {'R', "record in Use (locked)", false},
        {'R', "failed (status 84)", false},
        {'R', " already archived!", false},
        {'R', " already destroyed!", false},
        {'R', "Already archived!", true},
        {'R', "Already destroyed!", true},
        {'R', "Box already archived!", true},
        {'R', "Box already destroyed!", true},
        {'R', "' - Box already destroyed!", false},
        {'R', " is frozen and cannot be changed!", false},
        {'R', "Already done! ", true},
        {'R', " is marked as a permanent record and cannot be destroyed.", false},
        {'R', "Movement aborted - Box No. ", true},
        {'R', "Invalid File/Part number - ", true},
        {'R', "Invalid File number - ", true},
        {'R', "Invalid Box number", true},
        // Refusals of the target box, which end the run: the items after are not taken.
        {'S', "Invalid Box No", true},
        {'S', "Box is archived", true},
        {'S', "Box is destroyed.", true},
        {'R', "Date must not be in future", true},
        {'R', "Box not found: ", true},
        {'R', "Document not found", true},
        {'R', "Invalid Document number - ", true},
        {'R', "This box contains a ", true},
        {'R', "The selected item ", true},
        {'R', " is already frozen", false},
        {'R', "The record is already Frozen.", true},
        {'R', "The record is already Unfrozen.", true},
        {'R', "Record not found", true},
        {'R', "File not found", true},
        {'R', "Space No has different box type", true},
        {'R', "Invalid Space No", true},
        {'R', "This Space No is from different Records Center.", true},
        {'R', "Invalid Box ! Please Specify a Box", true},
        {'R', "Invalid Location code", true},
        {'R', " was not changed: another workstation changed ", false},
        // Failures: the store failed, or a run-time error.
        {'F', "Run Time Error", false},
        {'F', " was not changed: ", false},
        {'F', "could not be written", false},
        {'F', "The database failed", false},
    };
    for (const Known& k : known) {
        const bool found = k.prefix ? text.rfind(k.text, 0) == 0 : text.find(k.text) != std::string::npos;
        if (found) return k.kind;
    }
    return '?';
}

Baseline Counters(fixtures::RecordFixture& fx) {
    Baseline b;
    b.user = StoredCounter(fx);
    fx.InStandardSet([&] { b.standard = StoredCounter(fx); });
    return b;
}

std::vector<std::string> Check(fixtures::RecordFixture& fx, const std::vector<History>& histories,
                               const Baseline& from) {
    return Checker(ReadStore(fx, from), histories, from).Run();
}

std::vector<std::string> LockedRecords(fixtures::RecordFixture& fx) {
    std::vector<std::string> held;
    auto probe = [&](const std::string& set, int t) {
        fx.Open(t);
        std::vector<int32_t> bookmarks;
        ForEach(t, [&] {
            int32_t b = 0;
            Vb_io::vb_io_get_bookmark(t, b);
            bookmarks.push_back(b);
        });
        for (int32_t b : bookmarks) {
            Vb_io::vb_io_readrec(t, b, 2);
            if (Vb_io::IoStatus == Vb_io::RecordInUse)
                held.push_back(set + "_" + Vb_io::TableCode(t) + " record " + std::to_string(b));
            Vb_io::vb_io_unlock(t);
        }
    };
    for (int t : {Tbl::FILE, Tbl::DOCS, Tbl::PL, Tbl::CONF, Tbl::MOVE, Tbl::DOMV, Tbl::AUD})
        probe("tst", t);
    fx.InStandardSet([&] {
        for (int t : {Tbl::BOX, Tbl::BXCT, Tbl::BXMV, Tbl::SPCE, Tbl::CONT, Tbl::CONF, Tbl::AUD})
            probe("std", t);
    });
    return held;
}

Figures Count(const std::vector<History>& histories) {
    Figures f;
    for (const History& h : histories)
        for (const Action& a : h.actions) {
            ++f.actions;
            for (const Item& i : a.items) {
                ++f.items;
                if (i.outcome == 'D') ++f.done;
                if (i.outcome == 'N') ++f.refused;
                if (i.outcome == '?') ++f.notTold;
            }
        }
    return f;
}

}  // namespace soak
