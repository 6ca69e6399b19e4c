#include "workstations/history.h"

#include <fstream>
#include <sstream>

#include "records/Vb_io.h"
#include "session/TextUtils.h"

namespace soak {
namespace {

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
        fields.push_back(line.substr(from, tab - from));
    fields.push_back(line.substr(from));
    return fields;
}

std::string Join(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& f : fields)
        line += (line.empty() ? "" : "\t") + Escape(f);
    return line + "\n";
}

int64_t Number(const std::vector<std::string>& f, std::size_t i) {
    return i < f.size() ? std::stoll(f[i]) : 0;
}

std::string Field(const std::vector<std::string>& f, std::size_t i) {
    return i < f.size() ? Unescape(f[i]) : std::string();
}

// The field's text in a record buffer of its table, without its trailing blanks.
std::string FieldText(const char* buffer, Fld::FieldId f) {
    const Vb_io::FieldDescriptor& d = Vb_io::Descriptor(f);
    return General::RTrim(std::string(buffer + d.Offset, static_cast<std::size_t>(d.Length)));
}

}  // namespace

AuditRecord DecodeAudit(const char* buffer, const std::string& set) {
    AuditRecord r;
    r.set = set;
    r.number = std::stoll(FieldText(buffer, Fld::AUD_SeqNo));
    r.event = FieldText(buffer, Fld::AUD_EventCode) + FieldText(buffer, Fld::AUD_EventAction);
    r.recordNo = FieldText(buffer, Fld::AUD_RecordNo);
    r.partNo = FieldText(buffer, Fld::AUD_PartNo);
    r.user = FieldText(buffer, Fld::AUD_UserId);
    return r;
}

std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        out += c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : c;
    }
    return out;
}

std::string Header(int workstation, uint64_t seed, const std::string& user) {
    return "seed\t" + std::to_string(seed) + "\tuser\t" + user + "\tworkstation\t" +
           std::to_string(workstation) + "\n";
}

std::string ListLine(const MainList& list) {
    std::vector<std::string> fields = {"list", list.kind};
    fields.insert(fields.end(), list.keys.begin(), list.keys.end());
    return Join(fields);
}

std::string Lines(const Action& a) {
    std::string out = Join({"A", std::to_string(a.number), std::to_string(a.start), std::to_string(a.end),
                            a.name, a.kind, a.detail});
    for (const Item& i : a.items)
        out += Join({"I", i.key, std::string(1, i.outcome)});
    for (const std::string& t : a.told)
        out += Join({"T", t});
    for (const AuditRecord& r : a.audit)
        out += Join({"U", r.set, std::to_string(r.number), r.event, r.recordNo, r.partNo});
    for (const std::string& x : a.unexpected)
        out += Join({"X", x});
    return out + Join({"E", std::to_string(a.number)});
}

History ReadHistory(const std::string& path, int workstation) {
    History h;
    h.workstation = workstation;
    std::ifstream in(path);
    Action a;
    bool open = false;
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> f = Split(line);
        const std::string& tag = f[0];
        if (tag == "seed") {
            h.seed = static_cast<uint64_t>(std::stoull(f.at(1)));
            h.user = Field(f, 3);
        } else if (tag == "A") {
            a = Action{};
            a.number = static_cast<int>(Number(f, 1));
            a.start = Number(f, 2);
            a.end = Number(f, 3);
            a.name = Field(f, 4);
            a.kind = Field(f, 5);
            a.detail = Field(f, 6);
            open = true;
        } else if (tag == "I" && open) {
            const std::string outcome = Field(f, 2);
            a.items.push_back({Field(f, 1), outcome.empty() ? '?' : outcome[0]});
        } else if (tag == "T" && open) {
            a.told.push_back(Field(f, 1));
        } else if (tag == "U" && open) {
            a.audit.push_back({Field(f, 1), Number(f, 2), Field(f, 3), Field(f, 4), Field(f, 5), ""});
        } else if (tag == "X" && open) {
            a.unexpected.push_back(Field(f, 1));
        } else if (tag == "E" && open) {
            h.actions.push_back(a);
            open = false;
        } else if (tag == "list") {
            MainList list{Field(f, 1), {}};
            for (std::size_t i = 2; i < f.size(); ++i)
                list.keys.push_back(Field(f, i));
            h.lists.resize(h.roundEnds.size());
            h.lists.push_back(list);
        } else if (tag == "round") {
            h.roundEnds.push_back(h.actions.size());
        } else if (tag == "end") {
            h.ended = true;
        }
    }
    return h;
}

History RoundOf(const History& h, int round) {
    History r = h;
    const std::size_t n = static_cast<std::size_t>(round);
    auto endOf = [&](std::size_t k) { return k < h.roundEnds.size() ? h.roundEnds[k] : h.actions.size(); };
    const std::size_t from = n == 0 ? 0 : endOf(n - 1);
    const std::size_t to = endOf(n);
    r.actions.assign(h.actions.begin() + static_cast<std::ptrdiff_t>(std::min(from, to)),
                     h.actions.begin() + static_cast<std::ptrdiff_t>(to));
    r.roundEnds.clear();
    r.lists.clear();
    if (n < h.lists.size()) r.lists.push_back(h.lists[n]);
    return r;
}

std::string Describe(const Action& a) {
    std::ostringstream out;
    out << "#" << a.number << " " << a.name << (a.kind.empty() ? "" : " " + a.kind);
    if (!a.detail.empty()) out << " (" << a.detail << ")";
    out << " [";
    for (std::size_t i = 0; i < a.items.size(); ++i)
        out << (i ? ", " : "") << a.items[i].key << " " << a.items[i].outcome;
    out << "]";
    for (const std::string& t : a.told)
        out << " told \"" << Escape(t) << "\"";
    for (const AuditRecord& r : a.audit)
        out << " audit " << r.set << " " << r.number << " " << r.event << " " << r.recordNo
            << (r.partNo.empty() ? "" : "/" + r.partNo);
    for (const std::string& x : a.unexpected)
        out << " UNEXPECTED \"" << Escape(x) << "\"";
    return out.str();
}

}  // namespace soak
