#include "Holdings.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <numeric>
#include <span>
#include <string_view>

#include "Calendar.h"
#include "DemoSite.h"
#include "DocumentExtras.h"

namespace demodata {

namespace {

// ---- Randomness --------------------------------------------------------------------------------

// A fixed sequence (splitmix64): the same options always give the same records.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1.
    int Below(int n) { return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    bool Chance(double p) { return static_cast<double>(Next() >> 11) * 0x1.0p-53 < p; }
    template <class T>
    const T& Pick(std::span<const T> items) {
        return items[Below(static_cast<int>(items.size()))];
    }
    // An index by weight.
    int Weighted(std::span<const int> weights) {
        int total = std::accumulate(weights.begin(), weights.end(), 0);
        int x = Below(total);
        for (size_t i = 0; i < weights.size(); ++i) {
            if (x < weights[i]) return static_cast<int>(i);
            x -= weights[i];
        }
        return 0;
    }

  private:
    uint64_t state_;
};

using Words = std::span<const char* const>;

// ---- Words for titles --------------------------------------------------------------------------

constexpr const char* kStreets[] = {"Harbour Street",  "Mill Lane",     "Station Road", "Church Street",
                                    "Victoria Parade", "Queen Street",  "Foundry Road", "Elm Grove",
                                    "Wharf Street",    "Hill Crescent", "Park Avenue",  "Bridge Road"};
constexpr const char* kSuppliers[] = {"Northgate Timber Supplies",  "Whitlock Engineering",
                                      "Bayside Office Products",    "Coastal Civil Contractors",
                                      "Summit Electrical Services", "Greenway Landscaping",
                                      "Metro Waste Services",       "Harbour Print and Mail"};
constexpr const char* kSurnames[] = {"Abbott",   "Baxter",  "Calder",    "Doyle",    "Ellison",  "Fenwick",
                                     "Garner",   "Hollis",  "Irving",    "Jarvis",   "Kendall",  "Lowry",
                                     "Marsh",    "Norwood", "Oakley",    "Prescott", "Quinlan",  "Rowe",
                                     "Sinclair", "Thorne",  "Underwood", "Vickers",  "Whitlock", "Yates"};
constexpr const char* kPositions[] = {"Records Officer",   "Senior Planner",    "Payroll Officer",
                                      "Civil Engineer",    "Library Assistant", "Customer Service Officer",
                                      "Building Surveyor", "Rates Officer"};
constexpr const char* kSites[] = {"Town Hall",
                                  "Works Depot",
                                  "Central Library",
                                  "Aquatic Centre",
                                  "Northgate Community Centre",
                                  "Riverside Pavilion",
                                  "Council Chambers"};
constexpr const char* kPrograms[] = {"Roads to Recovery", "Community Safety", "Library Services",
                                     "Heritage Restoration", "Bushfire Recovery"};
constexpr const char* kAreas[] = {"Payroll", "Procurement", "Rates", "Fleet management", "Cash handling"};
constexpr const char* kProducts[] = {"Finance system", "Records system", "Email service", "GIS mapping",
                                     "Library catalogue"};
constexpr const char* kVitalTypes[] = {"ESSENTIAL", "LEGAL", "EMERGENCY"};
constexpr const char* kMatters[] = {"Boundary dispute", "Planning appeal", "Contract variation",
                                    "Debt recovery",    "Easement",        "Road closure"};

struct Activity {
    const char* term;
    std::array<const char*, 4> subjects;  // patterns; nullptr ends the list
    bool privileged = false;              // legal advice: held by the legal group only
};

struct SeriesActivities {
    const char* series;
    std::array<Activity, 4> activities;  // term nullptr ends the list
};

// {s} street, {n} a number, {y} the year, {z} the next year, {p} supplier, {m} surname,
// {i} initial, {j} position, {t} site, {g} program, {a} area, {r} product, {q} matter.
const SeriesActivities kActivities[] = {
    {"ADM",
     {{{"POLICY",
        {"Records management policy", "Privacy policy review", "Delegations register",
         "Code of conduct review {y}"}},
       {"INSURANCE",
        {"Public liability claim - {s}", "Motor vehicle claim - fleet no {n}", "Insurance renewal {y}/{z}",
         nullptr}},
       {"FLEET", {"Vehicle replacement program {y}", "Fleet fuel cards", "Pool car bookings {y}", nullptr}},
       {"COMPLAINTS", {"Customer complaint - {s}", "Ombudsman enquiry {y}/{n}", nullptr, nullptr}}}}},
    {"COM",
     {{{"MEETINGS",
        {"Ordinary council meetings {y}", "Audit and Risk Committee {y}", "Works Committee {y}",
         "Community Grants Committee {y}"}}}}},
    {"FIN",
     {{{"ACCOUNTS PAYABLE", {"{p}", "Creditor payments {y}", nullptr, nullptr}},
       {"BUDGETING", {"Annual budget {y}/{z}", "Long term financial plan {y}", nullptr, nullptr}},
       {"AUDIT", {"External audit {y}/{z}", "Internal audit - {a}", nullptr, nullptr}},
       {"GRANTS", {"Grant funding - {g}", "Grant acquittal {y} - {g}", nullptr, nullptr}}}}},
    {"HRM",
     {{{"STAFF FILES", {"{m}, {i}.", nullptr, nullptr, nullptr}},
       {"RECRUITMENT", {"Recruitment - {j}", nullptr, nullptr, nullptr}},
       {"TRAINING", {"Training and development {y}", "Induction program {y}", nullptr, nullptr}},
       {"OCCUPATIONAL HEALTH",
        {"Workplace incident - {t}", "Health and safety committee {y}", nullptr, nullptr}}}}},
    {"LEG",
     {{{"CONTRACTS", {"Contract C{y}/{n} - {p}", "Tender T{y}/{n} - road resurfacing {s}", nullptr, nullptr}},
       {"LEGAL ADVICE", {"{q} - {s}", nullptr, nullptr, nullptr}, true},
       {"LITIGATION", {"{m} v Council", "Council v {p}", nullptr, nullptr}, true}}}},
    {"PRO",
     {{{"LEASING", {"Lease - {n} {s}", "Licence - {t} kiosk", nullptr, nullptr}},
       {"MAINTENANCE", {"Building maintenance - {t}", "Roof replacement - {t}", nullptr, nullptr}},
       {"ACQUISITION", {"Acquisition of land - Lot {n} {s}", nullptr, nullptr, nullptr}}}}},
    {"ICT",
     {{{"NETWORKS", {"Network upgrade - {t}", "Wireless network - {t}", nullptr, nullptr}},
       {"LICENSING", {"Software licensing - {r}", nullptr, nullptr, nullptr}},
       {"SYSTEMS", {"System documentation - {r}", "Disaster recovery plan {y}", nullptr, nullptr}}}}},
    {"PLN",
     {{{"DEVELOPMENT APPLICATIONS", {"DA{y}/{n} - {n} {s}", nullptr, nullptr, nullptr}},
       {"SUBDIVISIONS", {"Subdivision - Lot {n} {s}", nullptr, nullptr, nullptr}},
       {"HERITAGE", {"Heritage listing - {t}", nullptr, nullptr, nullptr}}}}},
};

// Share of each series among the folders, in the order of AllSeries().
constexpr int kSeriesWeights[] = {18, 6, 20, 12, 10, 12, 8, 14};

const SeriesActivities& ActivitiesOf(const Series& s) {
    for (const auto& a : kActivities) {
        if (std::string_view(a.series) == s.code) return a;
    }
    throw BuildError(std::string("no activities for series ") + s.code);
}

template <size_t N>
int CountOf(const std::array<const char*, N>& items) {
    int n = 0;
    while (n < static_cast<int>(N) && items[n])
        ++n;
    return n;
}

std::string Fill(std::string_view pattern, Rng& r, int year) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '{' || i + 2 >= pattern.size()) {
            out += pattern[i];
            continue;
        }
        const char key = pattern[i + 1];
        i += 2;
        switch (key) {
            case 's':
                out += r.Pick(Words(kStreets));
                break;
            case 'n':
                out += std::to_string(r.Between(1, 240));
                break;
            case 'y':
                out += std::to_string(year);
                break;
            case 'z':
                out += std::to_string(year + 1);
                break;
            case 'p':
                out += r.Pick(Words(kSuppliers));
                break;
            case 'm':
                out += r.Pick(Words(kSurnames));
                break;
            case 'i':
                out += static_cast<char>('A' + r.Below(26));
                break;
            case 'j':
                out += r.Pick(Words(kPositions));
                break;
            case 't':
                out += r.Pick(Words(kSites));
                break;
            case 'g':
                out += r.Pick(Words(kPrograms));
                break;
            case 'a':
                out += r.Pick(Words(kAreas));
                break;
            case 'r':
                out += r.Pick(Words(kProducts));
                break;
            case 'q':
                out += r.Pick(Words(kMatters));
                break;
            default:
                out += key;
                break;
        }
    }
    return out;
}

// An activity of the series and a subject under it.
std::pair<const Activity*, std::string> RandomSubject(const Series& s, Rng& r, int year) {
    const SeriesActivities& acts = ActivitiesOf(s);
    int count = 0;
    while (count < 4 && acts.activities[count].term)
        ++count;
    const Activity& act = acts.activities[r.Below(count)];
    return {&act, Fill(act.subjects[r.Below(CountOf(act.subjects))], r, year)};
}

// ---- Lifecycle of a part -----------------------------------------------------------------------

constexpr const char* kFreezeReasons[] = {
    "Legal hold - planning appeal before the tribunal",
    "Audit in progress - Office of the Auditor-General",
    "Freedom of information request pending",
    "Insurance claim under investigation",
    "Records requested by the Ombudsman",
};
constexpr const char* kReleaseReasons[] = {
    "Hold released by Legal Services",
    "Audit completed - no further action",
    "Request finalised",
};

enum class Store { kNone, kArchives, kIntermediate };

struct PlannedPart {
    Part part;
    Store store = Store::kNone;
};

void Freeze(Part& p, Rng& r, const vbdate::Date& today, bool stays) {
    const vbdate::Date from = p.movedOn ? *p.movedOn : p.closed ? *p.closed : p.created;
    const int span = DaysBetween(from, today);
    if (span < 60) return;
    std::vector<int> days;
    const int events = stays ? (r.Chance(0.4) ? 3 : 1) : 2;
    for (int i = 0; i < events; ++i)
        days.push_back(r.Between(20, span - 5));
    std::sort(days.begin(), days.end());
    std::string current = p.disposition;
    for (int i = 0; i < events; ++i) {
        const bool freeze = i % 2 == 0;
        FreezeEvent e{freeze ? 'F' : 'U', AddDays(from, days[i] + i), "", current};
        e.reason = freeze ? r.Pick(Words(kFreezeReasons)) : r.Pick(Words(kReleaseReasons));
        if (freeze) {
            current = kFrozen;
        } else {
            e.previous = kFrozen;
            current = p.disposition;
        }
        p.freezes.push_back(e);
    }
    if (stays) {
        p.disposition = kFrozen;
        p.due = false;
    }
}

// Counts the parts still in the office's hands.
struct RareStates {
    int live = 0;
};

Store Lifecycle(Part& p, Rng& r, RareStates& rare, const vbdate::Date& today) {
    const RetentionRule& rule = *p.rule;
    Store store = Store::kNone;
    if (!p.closed) {
        p.disposition = kActive;
        p.location = p.series->location;
    } else {
        const RetentionDates dates = DatesOnClosing(rule, *p.closed);
        p.activeUntil = dates.activeUntil;
        p.disposal = dates.disposal;
        p.disposition = kClosed;
        p.location = kRegistry;
        const vbdate::Date leaves =
            rule.permanent ? AddUnits(*p.closed, rule.period1, rule.unit) : dates.activeUntil;
        if (leaves < today && r.Chance(0.75)) {
            const vbdate::Date on = AddDays(leaves, r.Between(10, 150));
            if (on < today) {
                p.movedOn = on;
                if (rule.toArchives) {
                    // Archiving dates the part by the move.
                    p.disposition = kArchived;
                    p.location = kRecordsCentreLocation;
                    p.activeUntil = p.disposal = on;
                    store = Store::kArchives;
                } else {
                    p.disposition = kIntermediate;
                    p.location = kIntermediateStore;
                    store = Store::kIntermediate;
                }
            }
        }
        if (!rule.permanent && p.disposition != kArchived && dates.disposal < today && r.Chance(0.6)) {
            const vbdate::Date on = AddDays(dates.disposal, r.Between(20, 200));
            if (on < today) {
                p.disposition = kDestroyed;
                p.movedOn = on;
                p.activeUntil = p.disposal = on;
                store = Store::kNone;
            }
        }
        p.due = (p.disposition == kClosed || p.disposition == kIntermediate) && !rule.permanent &&
                *p.disposal <= today;
    }
    // The rare states come at fixed intervals, so that even a small office has each of them.
    const bool live = p.disposition == kActive || p.disposition == kClosed || p.disposition == kIntermediate;
    if (!live) return store;
    ++rare.live;
    if (p.disposition != kIntermediate && rare.live % 150 == 75) {
        p.disposition = kMissing;
        p.due = false;
    } else if (rare.live % 30 == 7) {
        Freeze(p, r, today, true);
    } else if (p.disposition == kClosed && rare.live % 40 == 19) {
        Freeze(p, r, today, false);
    }
    return store;
}

// ---- Documents ---------------------------------------------------------------------------------

struct DocKind {
    const char* type;
    bool outside;  // written by an outside author
};

std::span<const DocKind> DocKindsOf(const Series& s) {
    static constexpr DocKind kMeetings[] = {{"MINUTES", false}, {"REPORT", false}, {"MEMO", false}};
    static constexpr DocKind kFinance[] = {
        {"INVOICE", true}, {"LETTER", true}, {"MEMO", false}, {"EMAIL", false}};
    static constexpr DocKind kPlanning[] = {
        {"FORM", true}, {"PLAN", true}, {"LETTER", true}, {"REPORT", false}};
    static constexpr DocKind kLegal[] = {
        {"CONTRACT", true}, {"LETTER", true}, {"MEMO", false}, {"EMAIL", false}};
    static constexpr DocKind kOther[] = {
        {"LETTER", true}, {"MEMO", false}, {"EMAIL", false}, {"REPORT", false}};
    const std::string_view code = s.code;
    if (code == "COM") return kMeetings;
    if (code == "FIN") return kFinance;
    if (code == "PLN") return kPlanning;
    if (code == "LEG") return kLegal;
    return kOther;
}

std::string Abstract(const std::string& type, const std::string& author, const std::string& subject, Rng& r) {
    if (type == "LETTER") return "Letter from " + author + " regarding " + subject + ".";
    if (type == "INVOICE")
        return "Invoice " + Digits(r.Between(1000, 99999), 5) + " from " + author + " - " + subject + ".";
    if (type == "FORM") return "Application lodged by " + author + " - " + subject + ".";
    if (type == "PLAN") return "Site plan submitted by " + author + " - " + subject + ".";
    if (type == "CONTRACT") return "Signed agreement with " + author + " - " + subject + ".";
    if (type == "MEMO") return "Memorandum from " + author + ": " + subject + ". Action as noted.";
    if (type == "REPORT") return "Report by " + author + " on " + subject + ", with recommendations.";
    if (type == "MINUTES") return "Minutes and business papers - " + subject + ".";
    return "Email from " + author + " - " + subject + ".";
}

std::string SendersRef(const std::string& author, Rng& r) {
    std::string initials;
    for (size_t i = 0; i < author.size() && initials.size() < 3; ++i) {
        if ((i == 0 || author[i - 1] == ' ') && author[i] >= 'A' && author[i] <= 'Z') initials += author[i];
    }
    return initials + "/" + std::to_string(r.Between(100, 9999));
}

Document MakeDocument(const Series& series, const std::string& subject, const std::string& officer,
                      const vbdate::Date& from, const vbdate::Date& to, Rng& r) {
    Document d;
    const DocKind& kind = r.Pick(DocKindsOf(series));
    d.docType = kind.type;
    d.officer = officer;
    d.dated = AddDays(from, r.Below(std::max(1, DaysBetween(from, to))));
    if (kind.outside) {
        const Author& a = r.Pick(OutsideAuthors());
        d.author = a.name;
        d.authorType = a.type;
        d.received = AddDays(d.dated, r.Between(1, 6));
        d.sendersRef = SendersRef(d.author, r);
    } else {
        for (const Officer& o : Officers()) {
            if (officer == o.number) d.author = o.name;
        }
        d.authorType = "INT";
        d.received = d.dated;
    }
    if (d.received > to) d.received = to;
    d.abstract = Abstract(d.docType, d.author, subject, r);
    d.retention = series.retention;
    return d;
}

// ---- Boxes and spaces --------------------------------------------------------------------------

constexpr const char* kOtherContent[] = {
    "Also contains three plan rolls of the {t} works, 1:500, with the surveyor's field books.",
    "Includes the bound register of {a} receipts and the index cards for the period.",
    "Photographs and negatives relating to {s}; handle with gloves.",
    "Box also holds the original signed agreements, the common seal register extract and the "
    "correspondence with {p} about the variation of the works at {t}.",
    "Floppy disks (3) and a CD-ROM of the {r} backups; contents not verified.",
};

std::string SpaceName(const char* prefix, int i, Space& s) {
    s.shelf = std::to_string(i % 4 + 1);
    s.bay = std::to_string(i / 4 % 5 + 1);
    s.row = Digits(i / 20 % 12 + 1, 2);
    s.room = std::string(1, static_cast<char>('A' + i / 240 % 26));
    return std::string(prefix) + "-" + s.room + s.row + "-" + s.bay + "-" + s.shelf;
}

void PlaceBoxes(Holdings& h, const std::string& centre, const char* prefix) {
    std::vector<int> order;
    for (int b = 0; b < static_cast<int>(h.boxes.size()); ++b) {
        if (h.boxes[b].centre == centre && h.boxes[b].status != "DESTROYED") order.push_back(b);
    }
    int n = 0;
    auto newSpace = [&] {
        Space s;
        s.centre = centre;
        s.spaceNo = SpaceName(prefix, n++, s);
        h.spaces.push_back(s);
        return static_cast<int>(h.spaces.size()) - 1;
    };
    int current = -1;
    for (int b : order) {
        // Shelves are filled to five or six, leaving room for returns.
        if (current < 0 || h.spaces[current].boxes >= 5 + (n % 2)) current = newSpace();
        h.boxes[b].space = current;
        ++h.spaces[current].boxes;
    }
    const int spare = 2 + static_cast<int>(order.size()) / 40;
    for (int i = 0; i < spare; ++i)
        newSpace();
}

void PlanBoxes(Holdings& h, std::vector<PlannedPart>& planned, bool lean, const vbdate::Date& today, Rng& r) {
    // Parts go into boxes by series and store, in transfer order.
    std::map<std::pair<std::string, Store>, std::vector<int>> groups;
    for (int i = 0; i < static_cast<int>(planned.size()); ++i) {
        const PlannedPart& pp = planned[i];
        if (pp.store != Store::kNone) groups[{pp.part.series->code, pp.store}].push_back(i);
    }
    for (auto& [key, members] : groups) {
        std::sort(members.begin(), members.end(),
                  [&](int a, int b) { return planned[a].part.movedOn < planned[b].part.movedOn; });
        const bool archives = key.second == Store::kArchives;
        // A box takes what is sent within two years of its first transfer, up to its size.
        size_t at = 0;
        while (at < members.size()) {
            const size_t size = lean ? r.Between(20, 30) : r.Between(6, 12);
            Box box;
            box.series = planned[members[at]].part.series;
            box.centre = archives ? kArchivesCentre : kIntermediateCentre;
            box.status = archives ? "ARCHIVED" : "";
            box.created = *planned[members[at]].part.movedOn;
            const vbdate::Date closes = AddDays(box.created, 730);
            while (at < members.size() && box.parts.size() < size &&
                   *planned[members[at]].part.movedOn <= closes)
                box.parts.push_back(members[at++]);
            h.boxes.push_back(box);
        }
    }
    // Boxes whose contents were destroyed long ago.
    const int destroyed = std::max(2, static_cast<int>(h.boxes.size()) / 15);
    for (int i = 0; i < destroyed; ++i) {
        Box box;
        do {
            box.series = &r.Pick(AllSeries());
        } while (box.series->security != kOpen || RuleOf(box.series->retention).permanent);
        box.centre = kIntermediateCentre;
        box.status = "DESTROYED";
        box.created = AddDays(today, -r.Between(365 * 12, 365 * 20));
        box.disposedOn = AddDays(box.created, r.Between(365 * 7, 365 * 9));
        box.otherContent = "Contents destroyed under disposal authority DA" +
                           std::to_string(box.disposedOn->Year()) + "/" + Digits(r.Between(1, 40), 2) +
                           ". Certificate of destruction held by Records Management.";
        h.boxes.push_back(box);
    }
    std::stable_sort(h.boxes.begin(), h.boxes.end(),
                     [](const Box& a, const Box& b) { return a.created < b.created; });
    std::map<int, int> perYear;
    int internal = 0;
    for (Box& b : h.boxes) {
        b.boxNo = "B" + std::to_string(b.created.Year()) + "-" + Digits(++perYear[b.created.Year()], 4);
        b.internalNo = ++internal;
        for (int i : b.parts)
            planned[i].part.box = static_cast<int>(&b - h.boxes.data());
        bool due = !b.parts.empty();
        for (int i : b.parts)
            due = due && planned[i].part.due;
        b.due = due;
    }
    // One box of intermediate storage is held with a frozen part in it.
    for (Box& b : h.boxes) {
        const bool holdsFrozen = std::any_of(b.parts.begin(), b.parts.end(),
                                             [&](int i) { return planned[i].part.disposition == kFrozen; });
        if (b.status.empty() && holdsFrozen) {
            b.status = "FROZEN";
            b.due = false;
            break;
        }
    }
    PlaceBoxes(h, kArchivesCentre, "NG");
    PlaceBoxes(h, kIntermediateCentre, "RS");
    bool longOne = false;
    for (Box& b : h.boxes) {
        if (!b.otherContent.empty() || !r.Chance(lean ? 0.1 : 0.35)) continue;
        const int year = b.created.Year();
        if (!longOne) {
            // Long enough for two lines of other content.
            longOne = true;
            std::string text;
            for (const char* pattern : kOtherContent)
                text += Fill(pattern, r, year) + " ";
            while (text.size() <= 560)
                text += "Further items listed on the transfer list " + Fill("TR{y}/{n}", r, year) + ". ";
            b.otherContent = text;
        } else {
            b.otherContent = Fill(r.Pick(Words(kOtherContent)), r, year);
        }
    }
}

}  // namespace

Holdings PlanHoldings(int folders, bool lean, const vbdate::Date& today) {
    Rng r(0x5EED0000ull + static_cast<uint64_t>(folders) * 2 + (lean ? 1 : 0));
    Holdings h;
    h.folders = folders;

    // Folders: series and creation day, numbered per series and year in creation order.
    const int lastYear = today.Year();
    const int firstYear = lastYear - 24;
    struct Seed {
        const Series* series;
        vbdate::Date created;
    };
    std::vector<Seed> seeds;
    seeds.reserve(folders);
    for (int f = 0; f < folders; ++f) {
        const Series* s = &AllSeries()[r.Weighted(kSeriesWeights)];
        // More recent years hold more folders.
        const int year =
            lastYear - std::min(r.Below(lastYear - firstYear + 1), r.Below(lastYear - firstYear + 1));
        vbdate::Date created = AddDays(vbdate::Date::Serial(year, 1, 1), r.Below(365));
        if (created >= today) created = AddDays(today, -r.Between(1, 60));
        seeds.push_back({s, created});
    }
    std::stable_sort(seeds.begin(), seeds.end(),
                     [](const Seed& a, const Seed& b) { return a.created < b.created; });

    // Numbers within a series and year have four digits, or as many as the busiest one needs.
    std::map<std::pair<std::string, int>, int> sequence;
    for (const Seed& seed : seeds)
        ++sequence[{seed.series->code, seed.created.Year()}];
    int width = 4;
    for (const auto& [key, count] : sequence)
        width = std::max(width, static_cast<int>(std::to_string(count).size()));
    sequence.clear();

    std::vector<PlannedPart> planned;
    int internal = 0;
    RareStates rare;
    static constexpr int kPartWeights[] = {70, 20, 8, 2};
    static constexpr int kLeanPartWeights[] = {90, 10};
    for (int f = 0; f < folders; ++f) {
        const Seed& seed = seeds[f];
        const Series& s = *seed.series;
        const int year = seed.created.Year();
        const int number = ++sequence[{s.code, year}];
        const std::string fileNo =
            std::string(s.code) + "/" + std::to_string(year) + "/" + Digits(number, width);

        const auto [activity, subject] = RandomSubject(s, r, year);
        const Activity& act = *activity;
        int security = s.security;
        if (act.privileged) security = kLegalPrivilege;
        if (security == kOpen && std::string_view(s.code) == "ADM" && r.Chance(0.1)) security = kGeneral;
        const auto officers = OfficersOf(s.dept);
        const std::string officer =
            r.Chance(0.7) || officers.empty() ? s.officer : officers[r.Below(officers.size())]->number;

        const int parts = 1 + (lean ? r.Weighted(kLeanPartWeights) : r.Weighted(kPartWeights));
        vbdate::Date start = seed.created;
        for (int k = 1; k <= parts; ++k) {
            PlannedPart pp;
            Part& p = pp.part;
            p.fileNo = fileNo;
            p.partNo = Digits(k, 4);
            p.internalNo = ++internal;
            p.folder = f;
            p.series = &s;
            p.rule = &RuleOf(s.retention);
            p.activity = act.term;
            p.subject = subject;
            p.officer = officer;
            p.security = security;
            p.created = start;
            const vbdate::Date closes = AddDays(start, r.Between(300, 1500));
            if (closes < today) p.closed = closes;
            if (r.Chance(0.04)) p.vitalType = r.Pick(Words(kVitalTypes));
            pp.store = Lifecycle(p, r, rare, today);
            planned.push_back(pp);
            if (!p.closed) break;
            start = AddDays(*p.closed, 1);
            if (start >= today) break;
        }
    }

    PlanBoxes(h, planned, lean, today, r);
    for (PlannedPart& pp : planned)
        h.parts.push_back(std::move(pp.part));

    // Attached documents, dated within their part's life.
    for (int i = 0; i < static_cast<int>(h.parts.size()); ++i) {
        Part& p = h.parts[i];
        static constexpr int kDocWeights[] = {12, 20, 25, 18, 12, 8, 5};
        const int count = lean ? (r.Chance(0.12) ? 1 : 0) : r.Weighted(kDocWeights);
        const vbdate::Date to = p.closed ? *p.closed : AddDays(today, -1);
        for (int k = 0; k < count; ++k) {
            Document d = MakeDocument(*p.series, p.subject, p.officer, p.created, to, r);
            d.part = i;
            d.security = p.security;
            d.retention = p.rule->code;
            if (p.disposition == kArchived) d.status = "ARCHIVED";
            if (p.disposition == kDestroyed) d.status = "DESTROYED";
            h.docs.push_back(d);
        }
        p.docCount = count;
    }
    // Loose documents: recent ones with their officers, older ones archived or destroyed.
    const int loose = lean ? std::max(20, folders / 50) : 45;
    for (int k = 0; k < loose; ++k) {
        const Series* s = nullptr;
        do {
            s = &r.Pick(AllSeries());
        } while (s->security != kOpen);
        const vbdate::Date from = AddDays(today, -r.Between(5, 365 * 15));
        Document d =
            MakeDocument(*s, RandomSubject(*s, r, from.Year()).second, s->officer, from, AddDays(from, 3), r);
        const int age = DaysBetween(d.received, today);
        if (age > 365 * 7) {
            if (r.Chance(0.5)) {
                d.status = "ARCHIVED";
                d.disposedOn = AddDays(d.received, 365 * 7 + r.Between(10, 200));
                if (*d.disposedOn >= today) d.disposedOn = AddDays(today, -1);
                // Into an archive box of the records centre made after it.
                std::vector<int> candidates;
                for (int b = 0; b < static_cast<int>(h.boxes.size()); ++b) {
                    if (h.boxes[b].status == "ARCHIVED" && h.boxes[b].created >= *d.disposedOn)
                        candidates.push_back(b);
                }
                if (!candidates.empty()) {
                    d.box = candidates[r.Below(static_cast<int>(candidates.size()))];
                    h.boxes[d.box].docs.push_back(static_cast<int>(h.docs.size()));
                }
            } else if (r.Chance(0.4)) {
                d.status = "DESTROYED";
                d.disposedOn = AddDays(d.received, 365 * 7 + r.Between(10, 300));
                if (*d.disposedOn >= today) d.disposedOn = AddDays(today, -1);
            }
        }
        h.docs.push_back(d);
    }

    // Registration numbers by year in order of receipt; folios in order of date.
    std::vector<int> order(h.docs.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return h.docs[a].received < h.docs[b].received; });
    std::map<int, int> perYear;
    int docInternal = 0;
    for (int i : order) {
        Document& d = h.docs[i];
        const int year = d.received.Year();
        if (++perYear[year] > 99999) throw BuildError("more than 99999 documents in one year");
        d.regNo = std::to_string(year) + "/" + Digits(perYear[year], 5);
        d.internalNo = ++docInternal;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return h.docs[a].dated < h.docs[b].dated; });
    std::map<int, int> folio;
    for (int i : order) {
        if (h.docs[i].part >= 0) h.docs[i].seqInFile = ++folio[h.docs[i].part];
    }
    RefreezeOnOneDay(h);
    return h;
}

}  // namespace demodata
