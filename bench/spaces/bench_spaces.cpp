// Paging the space picker through a records centre of 100,000 spaces of which one in ten takes the
// box type asked for, with centres of other spaces on either side: the first page, 50 pages on,
// 50 pages back, a type-ahead to 20 places in the centre, and a type-ahead after the centre's last
// space of the type. Each operation runs through the picker's own buttons and timer, list
// included (the typing itself is not timed), and is timed per page against a raw ranged browse of the same
// records from the same keys (as many as its fills read, probes included); the two sides are timed in turns
// and the median ratio printed (goal: 2x at most); and against hand-written SQL selects of the same
// rows (each fill's spaces of the type from its key within the centre, checked to be the page the
// picker shows). Last, the program's peak resident memory.
//
//   bench_spaces [SPACES] [ROUNDS]     SPACES in the centre, default 100,000; ROUNDS default 15
//
// With BOXWELL_BENCH_SCALING set, the scaling check instead (common/scaling.h): 10 and 80 pages on
// from the first, in a centre of 40,000 spaces.
#include <stdlib.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/fills.h"
#include "common/memory.h"
#include "common/scaling.h"
#include "pickers/Common.h"
#include "pickers/SpaceNoList2.h"
#include "recordio/recordio.h"
#include "recordio/settings.h"
#include "records/Vb_io.h"
#include "session/TextUtils.h"
#include "session/modMain.h"
#include "ui/ui.h"

namespace {

constexpr int kDefaultSpaces = 100000;
constexpr int kDefaultRounds = 15;
constexpr int kEvery = 10;          // one space in this many takes the box type
constexpr int kNeighbours = 10000;  // spaces of each neighbouring centre
constexpr int kSteps = 50;          // pages on, then back
constexpr int kTypeAheads = 20;
const char* const kCentre = "CENTRAL STORE";
const char* const kBoxType = "STD";

using bench::Operation;
using bench::Scan;

SpaceNoList2* g_picker = nullptr;
std::vector<Scan>* g_recording = nullptr;
std::string g_key;     // the key the next fills start from
double g_untimed = 0;  // seconds of the timed run spent typing

std::string SpaceNo(int i) {
    char s[16];
    std::snprintf(s, sizeof s, "S%06d", i);
    return s;
}

void PutKey(const std::string& centre, const std::string& key) {
    Vb_io::ClearRecord(Tbl::SPCE);
    Vb_io::SetField(Fld::SPCE_RecordsCenter, centre);
    Vb_io::vb_io_startRange(Tbl::SPCE, 1);
    Vb_io::SetField(Fld::SPCE_SpaceNo, key);
}

// `reads` records of the centre from `key` on in one direction, by the store alone.
void RawBrowse(const std::string& key, Paging::Direction d, bool atKey, int reads) {
    recordio::TableControlBlock& spce = Vb_io::Tables[Tbl::SPCE];
    PutKey(kCentre, key);
    const bool forward = d == Paging::Direction::Forward;
    recordio::io_start(spce, 1, atKey ? Paging::kAtKey : Paging::kBeyondKey, forward ? 1025 : 1026);
    for (int i = 0; i < reads; ++i) {
        if ((forward ? recordio::io_next(spce, 0) : recordio::io_prev(spce, 0)) != recordio::kOk) break;
    }
    recordio::io_endstart(spce);
}

void RawScans(const std::vector<Scan>& scans) {
    bench::RawScans(scans, RawBrowse);
}

// The user's steps, through the picker's own controls.
void Next() {
    g_key = g_picker->Pager().page().LastKey();
    g_picker->Nxt.Click();
}

void Previous() {
    g_key = g_picker->Pager().page().FirstKey();
    g_picker->Prv.Click();
}

// The typing is not timed: only the page the pause brings.
void TypeAhead(const std::string& text) {
    const auto start = std::chrono::steady_clock::now();
    g_picker->spaceNo.SetText(text);
    g_untimed += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    g_key = text;
    g_picker->Timer1.Tick();
}

// A space in the middle of the centre's i-th twentieth, between two spaces.
std::string MiddleKey(int i, int spaces) {
    return SpaceNo((i * spaces) / kTypeAheads + 123) + "5";
}

bool AddSpaces(int spaces) {
    if (recordio::io_begin(modMain::DbHandle) != 0) return false;
    auto add = [](const std::string& centre, const std::string& no, const std::string& type) {
        Vb_io::ClearRecord(Tbl::SPCE);
        Vb_io::SetField(Fld::SPCE_RecordsCenter, centre);
        Vb_io::SetField(Fld::SPCE_SpaceNo, no);
        Vb_io::SetField(Fld::SPCE_BoxType, type);
        Vb_io::SetField(Fld::SPCE_Capacity, 40);
        Vb_io::SetField(Fld::SPCE_SpaceLeft, 12);
        Vb_io::vb_io_add(Tbl::SPCE);
        return Vb_io::IoStatus == 0;
    };
    for (int i = 1; i <= kNeighbours; ++i)
        if (!add("ANNEX", SpaceNo(i), kBoxType) || !add("WEST WING", SpaceNo(i), kBoxType)) return false;
    // The centre's last space takes the type: the type-ahead after it finds nothing.
    for (int i = 1; i <= spaces; ++i)
        if (!add(kCentre, SpaceNo(i), i % kEvery == 0 ? kBoxType : "BIG")) return false;
    return recordio::io_commit(modMain::DbHandle) == 0;
}

// A key of the centre as key 1 holds it: the centre, then the space number.
std::string KeyBytes(const std::string& spaceNo) {
    return General::CutOrPad(kCentre, 20) + General::CutOrPad(spaceNo, 20);
}

// The hand-written selects: the centre's spaces of the box type (upper case, trailing blanks
// cut, as the picker compares it), read from the stored image; the probes take any space of it.
bool OpenSql(bench::SqlFills& sql, std::string& error) {
    const Vb_io::FieldDescriptor& type = Vb_io::Descriptor(Fld::SPCE_BoxType);
    return sql.Open({.name = "std_spce",
                     .key = "spce_key1",
                     .listed = "upper(rtrim(CAST(substr(image, " + std::to_string(type.Offset + 1) + ", " +
                               std::to_string(type.Length) + ") AS TEXT))) = '" + kBoxType + "'",
                     .probesSkipHidden = false,
                     .low = General::CutOrPad(kCentre, 20) + std::string(20, ' '),
                     .high = General::CutOrPad(kCentre, 20) + std::string(20, '\xFF'),
                     .keyBytes = KeyBytes},
                    error);
}

double Seconds(const std::function<void()>& run) {
    g_untimed = 0;
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - g_untimed;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int spaces = argc > 1 ? std::atoi(argv[1]) : kDefaultSpaces;
    if (spaces < kEvery * kTypeAheads) spaces = kDefaultSpaces;
    int rounds = argc > 2 ? std::atoi(argv[2]) : kDefaultRounds;
    if (rounds < 1) rounds = kDefaultRounds;
    const bool scaling = bench::ScalingMode();
    if (scaling) spaces = 40000;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ui::InitializeApplication();

    std::string dir = (std::filesystem::temp_directory_path() / "bench-spaces-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) return 1;
    recordio::InstallationSettings s;
    s.engine = "sqlite";
    s.databaseFile = dir + "/records.db";
    recordio::SetSettings(s);
    std::string why;
    if (recordio::io_createDatabase(&why) != recordio::kOk) {
        std::fprintf(stderr, "bench_spaces: %s\n", why.c_str());
        return 1;
    }
    Vb_io::vb_io_connect(1, modMain::DbHandle);
    Vb_io::vb_io_setup(modMain::DbHandle);
    modMain::UserId = "BENCH";
    Vb_io::vb_io_set_userid(modMain::UserId);
    Vb_io::vb_io_setDirectory(modMain::DbHandle, "data", "std");
    Vb_io::InitTableCodes();
    Vb_io::InitFieldInfo();
    Vb_io::vb_io_open(Tbl::SPCE, "");
    Vb_io::vb_io_open(Tbl::UCFG, "");
    if (!AddSpaces(spaces)) {
        std::fprintf(stderr, "bench_spaces: could not add the spaces (status %d)\n", Vb_io::IoStatus);
        return 1;
    }
    std::printf("bench_spaces: %d spaces in the centre, %d of box type %s, %d in each of two others\n",
                spaces, spaces / kEvery, kBoxType, kNeighbours);

    SpaceNoList2& picker = ui::The<SpaceNoList2>();
    picker.Source = {[] { return std::string(kCentre); }, [] { return std::string(kBoxType); }};
    picker.Show();
    g_picker = &picker;
    // Every fill is recorded with the key its step started it from.
    const auto sync = picker.Pager().syncEntry;
    picker.Pager().syncEntry = [sync](Paging::Direction d, const Paging::Fill& f) {
        if (g_recording) {
            const bool atKey = d == Paging::Direction::Forward && g_picker->Pager().navigationActive;
            g_recording->push_back({g_key, d, atKey, f.reads - f.readsBefore, f.readsBefore, f.taken});
        }
        sync(d, f);
    };
    std::printf("bench_spaces: %d rows a page\n", picker.Pager().PageSize());
    if (scaling) {
        const bool ok = bench::CheckScaling("bench_spaces", "pages on from the first (a page per item)", 10,
                                            [&](int pages) {
                                                TypeAhead("");
                                                std::string before = picker.Pager().page().LastKey();
                                                const double s = Seconds([&] {
                                                    for (int i = 0; i < pages; ++i)
                                                        Next();
                                                });
                                                return picker.Pager().page().LastKey() != before ? s : -1;
                                            });
        picker.Hide();
        ui::ResetDefaultForms();
        Vb_io::vb_io_disconnect(1, modMain::DbHandle);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        return ok ? 0 : 1;
    }
    const std::string afterLast = SpaceNo(spaces) + "5";

    std::vector<Operation> ops = {
        {"FirstPage", [] {}, [] { TypeAhead(""); }, 1, {}},
        {"NextPage",
         [] { TypeAhead(""); },
         [] {
             for (int i = 0; i < kSteps; ++i)
                 Next();
         },
         kSteps,
         {}},
        {"PreviousPage",
         [spaces] { TypeAhead(MiddleKey(kTypeAheads / 2, spaces)); },
         [] {
             for (int i = 0; i < kSteps; ++i)
                 Previous();
         },
         kSteps,
         {}},
        {"TypeAhead",
         [] {},
         [spaces] {
             for (int i = 0; i < kTypeAheads; ++i)
                 TypeAhead(MiddleKey(i, spaces));
         },
         kTypeAheads,
         {}},
        {"TypeAheadAfterLast", [] {}, [afterLast] { TypeAhead(afterLast); }, 1, {}},
    };
    bench::SqlFills sql;
    if (std::string error; !OpenSql(sql, error)) {
        std::fprintf(stderr, "bench_spaces: the hand-written selects: %s\n", error.c_str());
        return 1;
    }
    for (Operation& op : ops) {
        op.prepare();
        g_recording = &op.scans;
        op.run();
        g_recording = nullptr;
        std::printf("bench_spaces: %-20s %d fills, %d records read a page, page ends at %s\n",
                    op.name.c_str(), static_cast<int>(op.scans.size()), bench::Reads(op.scans) / op.pages,
                    picker.Pager().page().LastKey().c_str());
        std::vector<std::string> selected = sql.Run(op.scans);
        selected.resize(std::min(selected.size(), static_cast<size_t>(op.scans.back().rows)));
        if (selected != bench::LastFillRows(picker.Pager(), op.scans, KeyBytes)) {
            std::fprintf(stderr, "bench_spaces: %s: the hand-written selects give other rows than the page\n",
                         op.name.c_str());
            return 1;
        }
    }

    // Each round times both sides once, the order alternating, so that a busy spell of a shared
    // machine falls on both.
    for (const Operation& op : ops) {
        std::vector<double> ours, raw, selects, ratio, sqlRatio;
        for (int r = 0; r < rounds; ++r) {
            op.prepare();
            double a = 0, b = 0, c = 0;
            if (r % 2 == 0) {
                a = Seconds(op.run);
                b = Seconds([&] { RawScans(op.scans); });
                c = Seconds([&] { sql.Run(op.scans); });
            } else {
                c = Seconds([&] { sql.Run(op.scans); });
                b = Seconds([&] { RawScans(op.scans); });
                a = Seconds(op.run);
            }
            ours.push_back(a / op.pages);
            raw.push_back(b / op.pages);
            selects.push_back(c / op.pages);
            ratio.push_back(a / b);
            sqlRatio.push_back(a / c);
        }
        std::printf(
            "%-20s picker %9.1f us/page, raw ranged browse %9.1f us/page: %.2fx; hand-written SQL %9.1f "
            "us/page: %.2fx\n",
            op.name.c_str(), Median(ours) * 1e6, Median(raw) * 1e6, Median(ratio), Median(selects) * 1e6,
            Median(sqlRatio));
    }

    picker.Hide();
    ui::ResetDefaultForms();
    Vb_io::vb_io_disconnect(1, modMain::DbHandle);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    bench::PrintPeakResident("bench_spaces");
    return 0;
}
