#include "sweep/invariants.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

namespace sweep {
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

// The words of a line, as they stand, in order.
std::vector<std::string> WordList(const std::string& line) {
    std::vector<std::string> out;
    std::string w;
    for (char c : line + " ") {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            w += c;
        } else if (!w.empty()) {
            out.push_back(w);
            w.clear();
        }
    }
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

bool IsList(const std::string& view) {
    return view.rfind("list", 0) == 0;
}

bool WasTold(const Capture& c, const std::string& text) {
    return std::any_of(c.told.begin(), c.told.end(), [&](const sweep::Told& t) { return t.text == text; });
}

// The messages of the run naming the store's failure, told by the action itself.
std::vector<std::string> SaidFailures(const Capture& c) {
    std::vector<std::string> said;
    for (const sweep::Told& t : c.told)
        if (NamesTheFailure(t.text) && !t.later) said.push_back(t.text);
    return said;
}

// True when the damaged run said what it could not read.
bool SaidUnreadable(const Look& l) {
    for (const sweep::Told& t : l.run.capture.told)
        if (SaysUnreadable(t.text) && !WasTold(l.clean.capture, t.text)) return true;
    return false;
}

// Records shown by a capture that security denies: in every view but the main list, which shows
// the picking list as it stands, those security denies; in the main list, those denied that are
// on no picking list.
void DeniedShown(const Capture& c, Broken& broken, const char* prefix) {
    for (const auto* views : {&c.before, &c.shown})
        for (const auto& [view, lines] : *views) {
            const std::set<std::string>& denied = IsList(view) ? kDeniedOffTheList : kDenied;
            for (const std::string& line : lines)
                for (const std::string& w : WordList(Keyed(line).second))
                    if (denied.count(w)) {
                        broken.push_back(std::string(prefix) + "denied: " + view + " shows " + w + ": " +
                                         Short(line));
                        return;
                    }
        }
}

// The entry type of the picking list a main list of `kind` shows.
std::string EntryTypeOf(const std::string& kind) {
    if (kind == "OC") return "B";
    if (kind == "AD") return "F";
    return kind;
}

}  // namespace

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

bool SaysUnreadable(const std::string& text) {
    std::string lower;
    for (char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* says : {"could not be read", "cannot be read", "can not be read", "unreadable",
                             "could not be judged", "cannot be judged"})
        if (lower.find(says) != std::string::npos) return true;
    return false;
}

std::string Short(const std::string& s) {
    std::string out;
    for (char c : s.substr(0, 150))
        out += c == '\t' ? ' ' : c == '\r' || c == '\n' ? '/' : c;
    return out + (s.size() > 150 ? "..." : "");
}

std::vector<std::string> Texts(const Capture& c) {
    std::vector<std::string> out;
    for (const sweep::Told& t : c.told)
        out.push_back(t.text);
    return out;
}

void DeniedInCleanRun(const Capture& clean, Broken& broken) {
    DeniedShown(clean, broken, "");
}

// ---- The invariants of a run that fails the store -------------------------------------------------

void Said(const Look& l, Broken& broken) {
    const Capture& c = l.run.capture;
    const Capture& clean = l.clean.capture;
    const std::vector<std::string> said = SaidFailures(c);
    // What a later action tells names the failure too, or is what the clean run told.
    for (const sweep::Told& t : c.told)
        if (t.later && !NamesTheFailure(t.text) && !WasTold(clean, t.text)) {
            broken.push_back("said: closing after the failure tells \"" + Short(t.text) + "\"");
            break;
        }
    if (said.size() > 1) {
        broken.push_back("said: the failure is said " + std::to_string(said.size()) + " times: \"" +
                         Short(said[0]) + "\", \"" + Short(said[1]) + "\"");
        return;
    }
    if (!said.empty()) return;
    // Not said: the run must have ended as the clean run did.
    std::string differs;
    if (Texts(c) != Texts(clean)) {
        const auto a = Texts(c), b = Texts(clean);
        differs = "told " + (a.empty() ? std::string("nothing") : "\"" + Short(a.back()) + "\"") +
                  " where the clean run told " +
                  (b.empty() ? std::string("nothing") : "\"" + Short(b.back()) + "\"");
    } else if (c.shown != clean.shown) {
        for (const auto& [view, lines] : clean.shown) {
            auto it = c.shown.find(view);
            const std::vector<std::string> none;
            const auto& mine = it == c.shown.end() ? none : it->second;
            if (mine == lines) continue;
            std::string missing;
            for (const std::string& line : lines)
                if (std::find(mine.begin(), mine.end(), line) == mine.end()) {
                    missing = line;
                    break;
                }
            differs = "shows " + std::to_string(mine.size()) + " lines of " + view +
                      " where the clean run showed " + std::to_string(lines.size()) +
                      (missing.empty() ? "" : ", without " + Short(missing));
            break;
        }
        if (differs.empty()) differs = "shows a view the clean run did not";
    } else if (l.runItems.records != l.cleanItems.records) {
        for (const auto& [item, records] : l.runItems.records) {
            auto it = l.cleanItems.records.find(item);
            if (it != l.cleanItems.records.end() && it->second == records) continue;
            differs = "item " + item + " " +
                      Difference(records,
                                 it == l.cleanItems.records.end() ? std::vector<std::string>{} : it->second) +
                      " against the clean run";
            break;
        }
        if (differs.empty()) differs = "the database differs from the clean run's";
    } else if (c.ended != clean.ended) {
        differs = c.ended ? "the program ended" : "the program did not end";
    } else if (c.forms != clean.forms) {
        differs = "the forms shown differ from the clean run's";
    }
    if (!differs.empty()) broken.push_back("said: the failure is not said, and the run " + differs);
}

void Shown(const Look& l, Broken& broken) {
    const Capture& c = l.run.capture;
    const Capture& clean = l.clean.capture;
    for (const auto& [view, lines] : c.shown) {
        std::set<std::string> allowed;
        if (auto it = clean.shown.find(view); it != clean.shown.end())
            allowed.insert(it->second.begin(), it->second.end());
        for (const auto& [earlier, shown] : c.before)
            allowed.insert(shown.begin(), shown.end());
        for (const std::string& line : lines)
            if (!allowed.count(line)) {
                broken.push_back("shown: " + view + " shows " + Short(line) +
                                 ", neither the clean run's nor as before");
                break;
            }
    }
    for (const std::string& f : c.forms)
        if (std::find(clean.forms.begin(), clean.forms.end(), f) == clean.forms.end()) {
            broken.push_back("shown: form " + f + ", which the clean run did not show");
            break;
        }
}

void Denied(const Look& l, Broken& broken) {
    DeniedShown(l.run.capture, broken, "");
}

void Records(const Look& l, Broken& broken) {
    const bool said = !SaidFailures(l.run.capture).empty() || (l.damaged && SaidUnreadable(l));
    // The records whose security cannot be read.
    const std::set<std::string> unjudged = l.damaged && Unreadable(l.damaged->damage)
                                               ? JudgedBy(l.damaged->field)
                                               : std::set<std::string>{};
    std::set<std::string> items;
    for (const Items* s : {&l.beforeItems, &l.cleanItems, &l.runItems})
        for (const auto& [item, records] : s->records)
            items.insert(item);
    std::set<std::string> changed;
    for (const std::string& item : items) {
        auto get = [&](const Items& s) {
            auto it = s.records.find(item);
            return it == s.records.end() ? std::vector<std::string>{} : it->second;
        };
        const auto now = get(l.runItems), then = get(l.beforeItems), done = get(l.cleanItems);
        if (now != then) changed.insert(item);
        if (now == then || now == done) continue;
        // A picking list the action wrote without the records it could not judge.
        if (item.rfind("picking list ", 0) == 0 && !unjudged.empty()) {
            const std::string type = item.substr(std::string("picking list ").size());
            const std::vector<std::string> wrote = PickingList(l.run.tables, type),
                                           clean = PickingList(l.clean.tables, type);
            const auto in = [](const std::vector<std::string>& v, const std::string& e) {
                return std::find(v.begin(), v.end(), e) != v.end();
            };
            if (std::all_of(wrote.begin(), wrote.end(), [&](const std::string& e) { return in(clean, e); }) &&
                std::all_of(clean.begin(), clean.end(), [&](const std::string& e) {
                    return in(wrote, e) || unjudged.count(e.substr(0, e.find('/'))) ||
                           JudgedParts(l.damaged->field).count(e);
                }))
                continue;
        }
        // A list replaced as a whole keeps, after a stop it has said, what it wrote before the stop.
        if (item.rfind("picking list ", 0) == 0 && said &&
            std::all_of(now.begin(), now.end(), [&](const std::string& r) {
                return std::count(then.begin(), then.end(), r) + std::count(done.begin(), done.end(), r) > 0;
            }))
            continue;
        broken.push_back("records: item " + item + " is neither as before nor as the clean run left it: it " +
                         Difference(now, done));
    }
    for (const std::string& b : SpaceCounts(l.beforeItems, l.runItems))
        broken.push_back("records: " + b);
    // The audit writer counts a counter that holds no number as 0, by its rule.
    const bool counterUnread = l.damaged && l.damaged->field == Fld::SystemConfig_AuditCounter &&
                               Unreadable(l.damaged->damage);
    for (const auto& [set, counter] : l.runItems.counters) {
        long before = l.beforeItems.counters.count(set) ? l.beforeItems.counters.at(set) : 0;
        if (counterUnread && counter != before) before = 0;
        const long audits = (l.runItems.audits.count(set) ? l.runItems.audits.at(set) : 0) -
                            (l.beforeItems.audits.count(set) ? l.beforeItems.audits.at(set) : 0);
        if (counter - before != audits)
            broken.push_back("records: the audit counter of " + set + " moved by " +
                             std::to_string(counter - before) + " for " + std::to_string(audits) +
                             " audit records written");
    }
    // A line shown as the clean run changed it is of an item that was changed.
    const Capture& c = l.run.capture;
    for (const auto& [view, lines] : c.shown) {
        auto cleanView = l.clean.capture.shown.find(view);
        auto beforeView = c.before.find(view);
        if (cleanView == l.clean.capture.shown.end() || beforeView == c.before.end()) continue;
        const auto cleanLines = LinesByItem(cleanView->second), beforeLines = LinesByItem(beforeView->second);
        for (const auto& [item, line] : LinesByItem(lines)) {
            auto cl = cleanLines.find(item);
            auto bl = beforeLines.find(item);
            if (cl == cleanLines.end() || bl == beforeLines.end() || cl->second != line || bl->second == line)
                continue;
            if (!l.cleanItems.records.count(item) || !l.beforeItems.records.count(item)) continue;
            if (l.cleanItems.records.at(item) != l.beforeItems.records.at(item) && !changed.count(item))
                broken.push_back("records: " + view + " shows item " + item +
                                 " changed, but it was not: " + Short(line));
        }
    }
}

void Done(const Look& l, Broken& broken) {
    const Capture& c = l.run.capture;
    const auto cleanTexts = Texts(l.clean.capture);
    const bool sameDatabase = l.runItems.records == l.cleanItems.records;
    for (const sweep::Told& t : c.told)
        if (SaysDone(t.text) && !NamesTheFailure(t.text) &&
            std::find(cleanTexts.begin(), cleanTexts.end(), t.text) == cleanTexts.end()) {
            broken.push_back("done: says \"" + Short(t.text) + "\", which the clean run did not");
            break;
        }
    for (const sweep::Told& t : c.told)
        if (SaysDone(t.text) && !NamesTheFailure(t.text) &&
            std::find(cleanTexts.begin(), cleanTexts.end(), t.text) != cleanTexts.end() && !sameDatabase &&
            l.runItems.records == l.beforeItems.records && l.cleanItems.records != l.beforeItems.records) {
            broken.push_back("done: says \"" + Short(t.text) + "\", but nothing was changed");
            break;
        }
}

void Locks(const Look& l, Broken& broken) {
    const auto& left = l.run.capture.locksLeft;
    if (!left.empty())
        broken.push_back("locks: " + left.front() + " is left locked" +
                         (left.size() > 1 ? " (and " + std::to_string(left.size() - 1) + " more)" : ""));
}

void List(const Look& l, Broken& broken) {
    const Capture& c = l.run.capture;
    if (c.ended || c.list.kind.empty()) return;
    std::vector<std::string> held;
    if (c.list.kind == "AD") {
        // The documents attached to the picked file parts.
        const std::vector<std::string> parts = PickingList(l.run.tables, "F");
        for (const auto& [doc, folder] : AttachedDocuments(l.run.tables))
            if (std::find(parts.begin(), parts.end(), folder) != parts.end()) held.push_back(doc);
    } else {
        held = PickingList(l.run.tables, EntryTypeOf(c.list.kind));
    }
    std::vector<std::string> shown = c.list.items;
    std::sort(shown.begin(), shown.end());
    std::sort(held.begin(), held.end());
    for (size_t i = 1; i < shown.size(); ++i)
        if (shown[i] == shown[i - 1]) {
            broken.push_back("list: the main list shows " + shown[i] + " twice");
            return;
        }
    std::vector<std::string> extra, missing;
    std::set_difference(shown.begin(), shown.end(), held.begin(), held.end(), std::back_inserter(extra));
    std::set_difference(held.begin(), held.end(), shown.begin(), shown.end(), std::back_inserter(missing));
    if (!extra.empty())
        broken.push_back("list: the main list (" + c.list.kind + ") shows " + extra.front() +
                         ", which the picking list does not hold");
    // A fill whose reads failed shows what it could read, and has said so.
    const bool couldNotRead = (l.failedReads && !SaidFailures(c).empty()) || (l.damaged && SaidUnreadable(l));
    if (!missing.empty() && !couldNotRead)
        broken.push_back("list: the main list (" + c.list.kind + ") lacks " + missing.front() +
                         ", which the picking list holds");
}

// ---- The invariants of a run over damaged values ----------------------------------------------------

void Harness(const Look& l, Broken& broken) {
    for (const std::string& t : l.run.capture.trouble)
        broken.push_back("harness: " + t);
}

void Judged(const Look& l, Broken& broken) {
    if (!l.damaged || !Unreadable(l.damaged->damage)) return;
    const std::set<std::string> unjudged = JudgedBy(l.damaged->field);
    if (unjudged.empty()) return;
    const Capture& c = l.run.capture;
    for (const auto& [view, lines] : c.shown) {
        if (IsList(view) || view == "dialog") continue;
        for (const std::string& line : lines)
            for (const std::string& w : WordList(Keyed(line).second))
                if (unjudged.count(w)) {
                    broken.push_back("judged: " + view + " shows " + w +
                                     ", whose security cannot be read: " + Short(line));
                    return;
                }
    }
    // Picked: an entry the action added to the user's picking list.
    for (const char* type : {"F", "B", "D"}) {
        const std::vector<std::string> was = PickingList(l.beforeTables, type);
        for (const std::string& entry : PickingList(l.run.tables, type)) {
            const std::string number = entry.substr(0, entry.find('/'));
            if (!unjudged.count(number) || std::find(was.begin(), was.end(), entry) != was.end()) continue;
            broken.push_back("judged: " + entry +
                             ", whose security cannot be read, is put on the picking list");
            return;
        }
    }
}

void Unread(const Look& l, Broken& broken) {
    if (!l.damaged || OfText(l.damaged->damage) || RollsOver(l.damaged->damage)) return;
    // A security level or code that cannot be read denies its records: judged checks them, and
    // what is shown without them (a report of fewer records) is not worked out from the value.
    if (Unreadable(l.damaged->damage) && !JudgedBy(l.damaged->field).empty()) return;
    const Capture& c = l.run.capture;
    const Capture& clean = l.clean.capture;
    if (l.damaged->damage == Damage::kFraction) {
        // The number reads as the one it holds: the run is the clean run.
        if (Texts(c) != Texts(clean)) {
            const auto a = Texts(c);
            broken.push_back(
                "unread: a number with a fraction, which reads as the number it holds, and the run tells " +
                (a.empty() ? std::string("nothing") : "\"" + Short(a.back()) + "\"") +
                " where the clean run did not");
        } else if (c.shown != clean.shown) {
            for (const auto& [view, lines] : c.shown) {
                auto it = clean.shown.find(view);
                for (const std::string& line : lines)
                    if (it == clean.shown.end() ||
                        std::find(it->second.begin(), it->second.end(), line) == it->second.end()) {
                        broken.push_back(
                            "unread: a number with a fraction, which reads as the number it holds, and " +
                            view + " shows " + Short(line) + " where the clean run did not");
                        return;
                    }
            }
        }
        return;
    }
    // Written: each record holds in the damaged field what it held, what the clean run stored there,
    // or nothing. The audit counter is the exception: a counter that holds no number counts as 0,
    // by the audit writer's rule, and numbers on from there (records above checks it).
    if (l.damaged->field == Fld::SystemConfig_AuditCounter) return;
    const Vb_io::FieldDescriptor d = Vb_io::DictionaryEntry(l.damaged->field);
    const std::string table = Vb_io::TableCode(d.TableNo);
    const size_t width = static_cast<size_t>(d.Length) * std::max<int>(d.Occurs, 1);
    auto valuesOf = [&](const Tables& tables, std::set<std::string>& out) {
        for (const auto& [name, images] : tables) {
            std::string code = name.substr(name.find('_') + 1);
            for (char& ch : code)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if (code != table) continue;
            for (const std::string& image : images) {
                std::string value = image.size() > static_cast<size_t>(d.Offset) ? image.substr(d.Offset, width) : "";
                value.resize(width, ' ');
                out.insert(value);
            }
        }
    };
    std::set<std::string> allowed, written;
    valuesOf(l.beforeTables, allowed);
    valuesOf(l.clean.tables, allowed);
    allowed.insert(std::string(width, ' '));
    allowed.insert(std::string(width, '\0'));
    valuesOf(l.run.tables, written);
    for (const std::string& value : written)
        if (!allowed.count(value)) {
            std::string shown;
            for (char ch : value)
                shown += ch >= ' ' && ch < 127 ? std::string(1, ch) : "\\x" + std::to_string(static_cast<unsigned char>(ch));
            broken.push_back("unread: " + Vb_io::FieldName(l.damaged->field) + " is written \"" + shown +
                             "\", neither what the record held nor what the clean run wrote");
            return;
        }
    if (SaidUnreadable(l)) return;
    // Each line shown is the clean run's, one shown before, or the clean run's counterpart with values
    // left out: no word the counterpart lacks.
    for (const auto& [view, lines] : c.shown) {
        auto cleanView = clean.shown.find(view);
        const std::vector<std::string> none;
        const auto& cleanLines = cleanView == clean.shown.end() ? none : cleanView->second;
        std::set<std::string> before;
        for (const auto& [earlier, shown] : c.before)
            before.insert(shown.begin(), shown.end());
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            if (before.count(line) ||
                std::find(cleanLines.begin(), cleanLines.end(), line) != cleanLines.end())
                continue;
            // The counterpart: the same item, the same control (its n-th line for the n-th), or
            // the line at the same place.
            const std::string* counterpart = nullptr;
            const auto [item, text] = Keyed(line);
            const size_t colon = line.find(": ");
            if (!item.empty()) {
                for (const std::string& cl : cleanLines)
                    if (Keyed(cl).first == item) counterpart = &cl;
            } else if (colon != std::string::npos) {
                const std::string control = line.substr(0, colon + 2);
                auto sameControl = [&](const std::string& other) { return other.rfind(control, 0) == 0; };
                const long nth = std::count_if(lines.begin(), lines.begin() + static_cast<long>(i), sameControl);
                long seen = 0;
                for (const std::string& cl : cleanLines)
                    if (sameControl(cl) && seen++ == nth) {
                        counterpart = &cl;
                        break;
                    }
            } else if (i < cleanLines.size()) {
                counterpart = &cleanLines[i];
            }
            // A line of its own (an item the clean run did not show) is for the other invariants.
            if (counterpart == nullptr) continue;
            std::vector<std::string> theirs = WordList(*counterpart);
            std::string extra;
            for (const std::string& w : WordList(line)) {
                auto at = std::find(theirs.begin(), theirs.end(), w);
                if (at == theirs.end()) {
                    extra = w;
                    break;
                }
                theirs.erase(at);
            }
            if (extra.empty()) continue;
            broken.push_back("unread: " + view + " shows \"" + extra + "\" in " + Short(line) +
                             " where the clean run showed " + Short(*counterpart));
            return;
        }
    }
}

Broken Check(const Look& l) {
    Broken broken;
    Harness(l, broken);
    if (l.damaged) {
        Judged(l, broken);
        Denied(l, broken);
        Records(l, broken);
        Locks(l, broken);
        List(l, broken);
        Unread(l, broken);
        return broken;
    }
    if (l.run.capture.failed == 0) broken.push_back("harness: the failing call never came");
    Said(l, broken);
    Shown(l, broken);
    Denied(l, broken);
    Records(l, broken);
    Done(l, broken);
    Locks(l, broken);
    List(l, broken);
    return broken;
}

}  // namespace sweep
