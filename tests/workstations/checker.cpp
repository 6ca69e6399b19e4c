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
#include "workstations/actions.h"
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

// Runs `each` for every record of table t (open in the data set selected) in the order of key
// `key`, from the key that `from` sets in the cleared buffer on.
void ForEach(int t, const std::function<void()>& each, const std::function<void()>& from = {}, int16_t key = 0) {
    Vb_io::ClearRecord(t);
    if (from) from();
    Vb_io::vb_io_start(t, key, 0, 1);
    for (Vb_io::vb_io_next(t, key); Vb_io::IoStatus == Vb_io::Ok; Vb_io::vb_io_next(t, key))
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
    std::vector<std::string> pickList;  // "USER F|F1|0001", in the order of the list's fill
    std::string failure;                // a read that could not be made
};

// The stored counter of the data set selected.
int64_t StoredCounter(fixtures::RecordFixture& fx) {
    fx.Open(Tbl::CONF);
    if (!fx.Read(Tbl::CONF, 0, {{Fld::SystemConfig_RecordId, "C00"}})) return -1;
    return std::stoll(Vb_io::GetText(Fld::SystemConfig_AuditCounter));
}

// The audit records after number `after` of the data set selected.
void ReadAudit(fixtures::RecordFixture& fx, const std::string& set, int64_t after, Stored& s) {
    fx.Open(Tbl::AUD);
    ForEach(
        Tbl::AUD, [&] { s.audit[set].push_back(DecodeAudit(Vb_io::Block(Tbl::AUD).Buffer, set)); },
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
    // Key 1, the order in which the main list is filled: user, type, extra, number, part.
    ForEach(Tbl::PL, [&] {
        const std::string type = Text(Fld::PL_EntryType);
        const std::string key = type == "F"
                                    ? FileKey(Vb_io::GetText(Fld::PL_Number), Vb_io::GetText(Fld::PL_Part))
                                    : type + "|" + Text(Fld::PL_Number);
        s.pickList.push_back(Text(Fld::PL_UserId) + " " + key);
    }, {}, 1);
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

// An action of a workstation, with the workstation's number and its row of the action table.
struct Act {
    int workstation;
    const Action* action;
    const ActionRow* row;
    // What the action writes for the kind it took; null for a kind it does not take.
    const KindWrites* Writes() const { return row->Kind(action->kind); }
};

std::string Who(const Act& a) {
    return "W" + std::to_string(a.workstation + 1) + " " + Describe(*a.action);
}

// The action in a few words: "W2 #17 archive files".
std::string Named(const Act& a) {
    return "W" + std::to_string(a.workstation + 1) + " #" + std::to_string(a.action->number) + " " +
           a.action->name + (a.action->kind.empty() ? "" : " " + a.action->kind);
}

// The item an audit record names, as the histories name items: "F|F1|0001", "B|B1", "D|D1"; a
// document's record keyed by its file part is "DF|<file>|<part>"; a viewing of other content
// ("4Y") names none.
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

// The status word of a document or box after a change with this audit event; "" for others.
std::string StatusAfter(const std::string& event) {
    if (event == "45" || event == "46" || event == "47") return "ARCHIVED";
    if (event == "49" || event == "5A" || event == "5B") return "DESTROYED";
    return "";
}

// A text's field "date dd/mm/yyyy" of an action's detail.
std::string DetailDate(const Action& a) {
    const std::size_t at = a.detail.find("date ");
    return at == std::string::npos ? "" : a.detail.substr(at + 5, 10);
}

// The main list's items of a kind, as the picking list of `user` holds them, in the order of the
// list's fill: the entries of its type; for attached documents those of the office's documents
// that belong to a file part listed (whether each is attached now is other workstations' doing,
// which a list filled before does not show).
std::vector<std::string> ListedItems(const Stored& s, const std::string& user, const std::string& kind) {
    const char type = kind == "files" || kind == "attached" ? 'F' : kind == "loose" ? 'D' : 'B';
    std::vector<std::string> items;
    for (const std::string& entry : s.pickList) {
        if (entry.substr(0, entry.find(' ')) != user) continue;
        const std::string key = entry.substr(entry.find(' ') + 1);
        if (key[0] != type) continue;
        if (kind != "attached") {
            items.push_back(key);
            continue;
        }
        for (const Document& d : Documents())
            if (!d.fileNo.empty() && FileKey(d.fileNo, d.partNo) == key) items.push_back("D|" + d.regNo);
    }
    return items;
}

class Checker {
  public:
    Checker(Stored s, const std::vector<History>& histories, const Baseline& from)
        : s_(std::move(s)), histories_(histories), from_(from) {
        for (const History& h : histories_)
            for (const Action& a : h.actions) {
                const ActionRow* row = FindAction(a.name);
                if (row == nullptr) {
                    Broken("W" + std::to_string(h.workstation + 1) + " " + Describe(a) +
                           ": an action the table does not hold");
                    continue;
                }
                acts_.push_back({h.workstation, &a, row});
            }
    }

    std::vector<std::string> Run() {
        if (!s_.failure.empty()) Broken(s_.failure);
        Spaces();
        Contents();
        Freezes();
        BoxesHoldWhatTheirChangeTook();
        Audit();
        FileHistories();
        FinalStates();
        OtherContents();
        ReviewDates();
        PickList();
        PickedDone();
        MainLists();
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

    // Every item whose entry names a box told archived or destroyed was changed with the box by
    // that action, was archived or destroyed already when the box was (and not frozen throughout
    // its action), or was said to be passed over.
    void BoxesHoldWhatTheirChangeTook() {
        for (const Act& a : acts_) {
            const KindWrites* writes = a.Writes();
            if (writes == nullptr || writes->contents.empty()) continue;
            for (const AuditRecord& boxRecord : a.action->audit) {
                const std::string status = StatusAfter(boxRecord.event);
                if (boxRecord.set != "tst" || status.empty() || AuditKey(boxRecord).rfind("B|", 0) != 0) continue;
                const std::string box = AuditKey(boxRecord);
                for (const auto& [entryBox, entry] : s_.contents) {
                    if (entryBox != box) continue;
                    const std::string item = entry.substr(0, entry.find('@'));
                    if (ChangedWith(a, *writes, item) || PassedOver(a, item)) continue;
                    std::string before;
                    const bool done = DoneBefore(item, boxRecord.number, before);
                    const std::string frozen = FrozenThroughout(item, a);
                    if (done && frozen.empty()) continue;
                    Broken(item + " is in " + box + ", which " + Who(a) + " told " +
                           (status == "ARCHIVED" ? "archived" : "destroyed") + " (audit " +
                           std::to_string(boxRecord.number) + "), and was neither changed with it, nor said to " +
                           "be passed over, " + (done ? "while it was " + frozen : "while it was " + before));
                }
            }
        }
    }

    // The box's action wrote a record of its contents for the item.
    static bool ChangedWith(const Act& a, const KindWrites& writes, const std::string& item) {
        return std::any_of(a.action->audit.begin(), a.action->audit.end(), [&](const AuditRecord& r) {
            const bool content = std::any_of(writes.contents.begin(), writes.contents.end(),
                                             [&](const AuditWrite& w) { return w.set == r.set && w.event == r.event; });
            return content && AuditKey(r) == item;
        });
    }

    // The item's last change before audit record `number` archived or destroyed it, or it was so
    // from the start; `last` says what it was then, and by which record.
    bool DoneBefore(const std::string& item, int64_t number, std::string& last) {
        std::string state;
        last = "as it started";
        for (const FilePart& p : FileParts())
            if (FileKey(p.fileNo, p.partNo) == item) state = p.code;
        for (const Document& d : Documents())
            if ("D|" + d.regNo == item) state = "";
        for (const AuditRecord& r : s_.audit["tst"]) {
            if (r.number >= number) break;
            if (AuditKey(r) != item) continue;
            const std::string code = item[0] == 'F' ? CodeAfter(r.event) : StatusAfter(r.event);
            if (code.empty()) continue;
            state = code;
            last = "as audit " + std::to_string(r.number) + " " + r.event + " left it";
        }
        last = "\"" + state + "\" " + last;
        return state == "003" || state == "005" || state == "ARCHIVED" || state == "DESTROYED";
    }

    // The freeze of the file part that ended before the action began, with no unfreeze of it begun
    // before the action ended: "frozen by row 12 of W2 #17 freeze files"; empty for none.
    std::string FrozenThroughout(const std::string& item, const Act& a) {
        std::string frozen;
        for (const auto& [row, by] : freezeRows_[item]) {
            if (row->type == "F" && by->action->end < a.action->start)
                frozen = "frozen by row " + std::to_string(row->bookmark) + " of " + Named(*by);
            if (row->type != "F" && by->action->start <= a.action->end) frozen.clear();
        }
        return frozen;
    }

    // The action said why it left the item as it was.
    static bool PassedOver(const Act& a, const std::string& item) {
        std::string named;
        if (item[0] == 'F') {
            const std::size_t bar = item.find('|', 2);
            named = "(File/Part No. " + item.substr(2, bar - 2) + " " + item.substr(bar + 1) + ") which is ";
        } else {
            named = "(Reg No. " + item.substr(2) + ") which is ";
        }
        return std::any_of(a.action->told.begin(), a.action->told.end(), [&](const std::string& t) {
            return t.rfind("This box contains a ", 0) == 0 && t.find(named) != std::string::npos;
        });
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

    // The action's records are those of its items told done, no more and no fewer; an item never
    // told has them or none.
    void Expected(const Act& a) {
        const Action& action = *a.action;
        const KindWrites* writes = a.Writes();
        if (writes == nullptr) {
            Broken(Who(a) + ": the action does not take " + action.kind);
            return;
        }
        std::vector<AuditRecord> left = action.audit;
        auto take = [&](const AuditWrite& w, const std::string& key) -> bool {
            for (auto it = left.begin(); it != left.end(); ++it) {
                if (it->set != w.set || it->event != w.event) continue;
                // A document's "L" record is keyed by its file part while it is attached.
                const std::string k = AuditKey(*it);
                const bool same = k == key || k.empty() || (w.event == "L" && k.rfind("DF|", 0) == 0);
                if (!same) continue;
                left.erase(it);
                return true;
            }
            return false;
        };
        for (const Item& item : action.items) {
            if (a.row->told == Told::Untold) {
                if (item.outcome == '?')
                    for (const AuditWrite& w : writes->each)
                        take(w, item.key);
                continue;
            }
            if (item.outcome != 'D') continue;
            for (const AuditWrite& w : writes->each)
                if (!take(w, item.key))
                    Broken(Who(a) + ": " + item.key + " was told done without its audit record " + w.event);
        }
        const bool done = std::any_of(action.items.begin(), action.items.end(),
                                      [](const Item& i) { return i.outcome == 'D'; });
        for (const AuditRecord& r : left) {
            const bool content = std::any_of(writes->contents.begin(), writes->contents.end(),
                                             [&](const AuditWrite& w) { return w.set == r.set && w.event == r.event; });
            if (done && content) continue;
            Broken(Who(a) + " wrote audit record " + r.set + " " + std::to_string(r.number) + " " + r.event +
                   " " + AuditKey(r) + " of no item it told done");
        }
    }

    // The action that a freeze row names, or null.
    const Act* FreezeAction(const Stored::Freeze& f) {
        int workstation = 0, number = 0;
        if (!NamedAction(f.reason, workstation, number)) return nullptr;
        for (const Act& a : acts_)
            if (a.workstation == workstation && a.action->number == number) return &a;
        return nullptr;
    }

    // Each freeze row matches the action whose reason it holds; freeze and unfreeze alternate.
    void Freezes() {
        freezeRows_.clear();
        for (const Stored::Freeze& f : s_.freezes) {
            const Act* a = FreezeAction(f);
            const auto file = s_.internalFile.find(f.internalNo);
            if (a == nullptr || file == s_.internalFile.end()) {
                Broken("freeze row " + std::to_string(f.bookmark) + " (" + f.type + " " + f.internalNo +
                       " \"" + f.reason + "\") was written by no action of the soak");
                continue;
            }
            const Sets expected = f.type == "F" ? Sets::Freeze : Sets::Unfreeze;
            const bool itsItem = std::any_of(a->action->items.begin(), a->action->items.end(),
                                             [&](const Item& i) { return i.key == file->second; });
            if (a->row->sets != expected || !itsItem ||
                f.user != histories_.at(static_cast<std::size_t>(a->workstation)).user)
                Broken("freeze row " + std::to_string(f.bookmark) + " (" + f.type + " of " + file->second +
                       " by " + f.user + ") does not match " + Who(*a));
            freezeRows_[file->second].push_back({&f, a});
        }
        for (const auto& [file, rows] : freezeRows_)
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
                           "): the " + (freeze ? "freeze" : "unfreeze") + " between was lost");
            }
    }

    // One change of a file part's code: an audit record of an action, or a freeze row.
    struct CodeChange {
        const Act* act;
        std::string code;                          // the code it leaves, for an audit record
        const Stored::Freeze* freeze = nullptr;    // the row, for a freeze or unfreeze
        int64_t number = 0;                        // the audit number or the row's bookmark
    };

    // Each file part's code is what its changes leave in some order the moments of their actions
    // allow: the audit records in their numbers' order, the freeze rows in theirs. A freeze row
    // holds the code the part had, and the part is then frozen until an unfreeze, which gives it
    // back that code; nothing else changes it meanwhile; its code at the end is the stored one.
    void FileHistories() {
        std::map<std::string, std::vector<CodeChange>> audited;
        for (const Act& a : acts_)
            for (const AuditRecord& r : a.action->audit)
                if (r.set == "tst" && !CodeAfter(r.event).empty())
                    audited[AuditKey(r)].push_back({&a, CodeAfter(r.event), nullptr, r.number});
        for (const FilePart& p : FileParts()) {
            const std::string key = FileKey(p.fileNo, p.partNo);
            std::vector<CodeChange>& codes = audited[key];
            std::sort(codes.begin(), codes.end(),
                      [](const CodeChange& x, const CodeChange& y) { return x.number < y.number; });
            std::vector<CodeChange> rows;
            for (const auto& [row, act] : freezeRows_[key])
                rows.push_back({act, "", row, row->bookmark});
            const std::string stored = s_.files[key].state;
            if (Fits(p.code, codes, rows, stored)) continue;
            // Its changes, with the moments of their actions (milliseconds from the first).
            int64_t origin = INT64_MAX;
            for (const std::vector<CodeChange>* chain : {&codes, &rows})
                for (const CodeChange& c : *chain)
                    origin = std::min(origin, c.act->action->start);
            auto when = [origin](const Act& a) {
                return " [" + std::to_string((a.action->start - origin) / 1000) + "-" +
                       std::to_string((a.action->end - origin) / 1000) + " ms]";
            };
            std::string story = key + " is " + stored + ", which no order of its changes leaves from " + p.code +
                                ":";
            for (const CodeChange& c : codes)
                story += " audit " + std::to_string(c.number) + " to " + c.code + " by " + Named(*c.act) +
                         when(*c.act) + ";";
            for (const CodeChange& c : rows)
                story += " row " + std::to_string(c.number) + " " + c.freeze->type + " of \"" +
                         c.freeze->previous + "\" by " + Named(*c.act) + when(*c.act) + ";";
            for (const Act& a : acts_) {
                if (a.row->sets != Sets::ReviewDate || origin == INT64_MAX) continue;
                for (const Item& i : a.action->items)
                    if (i.key == key && i.outcome == 'D') story += " reviewed by " + Named(a) + when(a) + ";";
            }
            Broken(story);
        }
    }

    // True when the two chains merge into one that runs from `first` to `last` as the freeze rows
    // say, each change placed before another only when its action had not begun after that
    // other's ended.
    static bool Fits(const std::string& first, const std::vector<CodeChange>& codes,
                     const std::vector<CodeChange>& rows, const std::string& last) {
        // The earliest end among the changes of a chain from position i on.
        auto earliestEnds = [](const std::vector<CodeChange>& chain) {
            std::vector<int64_t> ends(chain.size() + 1, INT64_MAX);
            for (std::size_t i = chain.size(); i-- > 0;)
                ends[i] = std::min(ends[i + 1], chain[i].act->action->end);
            return ends;
        };
        const std::vector<int64_t> codeEnds = earliestEnds(codes), rowEnds = earliestEnds(rows);
        // The code a freeze row gives back: that of the newest freeze before row j.
        auto restored = [&](std::size_t j) {
            for (std::size_t k = j; k-- > 0;)
                if (rows[k].freeze->type == "F") return Trim(rows[k].freeze->previous);
            return std::string("001");
        };
        std::set<std::tuple<std::size_t, std::size_t, std::string>> seen;
        std::vector<std::tuple<std::size_t, std::size_t, std::string>> todo = {{0, 0, first}};
        while (!todo.empty()) {
            auto [i, j, code] = todo.back();
            todo.pop_back();
            if (!seen.insert({i, j, code}).second) continue;
            if (i == codes.size() && j == rows.size() && code == last) return true;
            const bool frozen = code == "007";
            if (i < codes.size() && !frozen && codes[i].act->action->start <= rowEnds[j])
                todo.push_back({i + 1, j, codes[i].code});
            if (j < rows.size() && rows[j].act->action->start <= codeEnds[i]) {
                const Stored::Freeze& f = *rows[j].freeze;
                if (f.type == "F" && !frozen && Trim(f.previous) == code) todo.push_back({i, j + 1, "007"});
                if (f.type != "F" && frozen) todo.push_back({i, j + 1, restored(j)});
            }
        }
        return false;
    }

    // Each box and document as its last change told done left it.
    void FinalStates() {
        std::map<std::string, std::vector<std::string>> boxEvents, docEvents;
        for (const AuditRecord& r : s_.audit["tst"]) {
            if (StatusAfter(r.event).empty()) continue;
            const std::string key = AuditKey(r);
            (key[0] == 'B' ? boxEvents : docEvents)[key].push_back(r.event + "@" + std::to_string(r.number));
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

    // Of the actions told done on `key` that set `what`, those that no other such action followed.
    std::vector<const Act*> Latest(Sets what, const std::string& key) {
        std::vector<const Act*> done;
        for (const Act& a : acts_) {
            if (a.row->sets != what) continue;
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
            const std::vector<const Act*> latest = Latest(Sets::OtherContent, key);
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
                const std::vector<const Act*> latest = Latest(Sets::ReviewDate, key);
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
        for (const History& h : histories_) {
            std::map<std::string, const Action*> expected;  // entry ("F|F1|0001") -> the action
            for (const Act& a : acts_) {
                if (a.workstation != h.workstation) continue;
                const char type = a.action->kind == "files"                                    ? 'F'
                                  : a.action->kind == "loose" || a.action->kind == "attached" ? 'D'
                                                                                              : 'B';
                const bool replaced = a.row->picks == Picks::Clears ||
                                      (a.row->picks == Picks::Fills && a.action->detail.rfind("replace", 0) == 0);
                if (replaced) std::erase_if(expected, [&](const auto& e) { return e.first[0] == type; });
                if (a.row->picks != Picks::Done) continue;
                for (const Item& i : a.action->items)
                    if (i.outcome == 'D') expected[i.key] = a.action;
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

    // At the round's end each workstation's main list shows what its user's picking list holds,
    // each entry of the list's kind once: no line of an entry that is not there, none missing. A
    // list of attached documents shows only documents of the file parts listed, each once.
    void MainLists() {
        for (const History& h : histories_) {
            if (h.lists.empty()) continue;
            const MainList& shown = h.lists.front();
            std::vector<std::string> lines = shown.keys, held = ListedItems(s_, h.user, shown.kind);
            std::sort(lines.begin(), lines.end());
            std::sort(held.begin(), held.end());
            if (shown.kind == "attached" ? std::includes(held.begin(), held.end(), lines.begin(), lines.end()) &&
                                               std::adjacent_find(lines.begin(), lines.end()) == lines.end()
                                         : lines == held)
                continue;
            Broken("W" + std::to_string(h.workstation + 1) + "'s main list of " + shown.kind + " shows [" +
                   Join(shown.keys) + "] while " + h.user + "'s picking list holds [" +
                   Join(ListedItems(s_, h.user, shown.kind)) + "]" +
                   (h.actions.empty() ? "" : " (its last action: " + Describe(h.actions.back()) + ")"));
        }
    }

    // What each workstation was shown is what a user of a sound system is shown; every item not
    // done was said to be refused (a summary names its own).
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
            if (a.row->told != Told::Summary && notDone > said && !(stopped && said > 0))
                Broken(Who(a) + ": " + std::to_string(notDone) + " items were not done and " +
                       std::to_string(said) + " refusals said");
        }
    }

    Stored s_;
    const std::vector<History>& histories_;
    Baseline from_;
    std::vector<Act> acts_;
    // Each file part's freeze rows, in their order, with the action that wrote each.
    std::map<std::string, std::vector<std::pair<const Stored::Freeze*, const Act*>>> freezeRows_;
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

std::vector<std::string> NoLockLeft(fixtures::RecordFixture& fx) {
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
                held.push_back(set + "_" + Vb_io::TableCode(t) + " record " + std::to_string(b) +
                               " is still locked");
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
