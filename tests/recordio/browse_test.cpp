// Browses, case by case as the system's scans use them. Each row names the scan it stands for
// (its ID in the audit of browse call sites) and says which records the walk meets, in order,
// and the status that ended it ("|4" = end of the browse).
#include <functional>

#include "store_fixture.h"

namespace storetest {
namespace {

using Fill = std::function<void(Block&)>;
using Label = std::function<std::string(const Block&)>;

constexpr int kToEnd = 50;

struct BrowseCase {
    const char* id;
    int key;
    Fill bound;  // key fields for io_startRange; empty: no range
    Fill start;  // key fields for io_start
    int flag;
    int mode;
    int steps;         // at most this many steps
    const char* want;  // labels of the records met, then "|status" if a step failed
};

bool Forward(int mode) {
    return mode == 1 || mode == 1025 || mode == 2049;
}

// Runs one case the way the callers do: clear, bound, clear, start, step.
std::string Walk(Block& t, const BrowseCase& c, const Label& label) {
    if (c.bound) {
        c.bound(t.Clear());
        EXPECT_EQ(t.Range(c.key), kOk) << c.id;
    }
    c.start(t.Clear());
    EXPECT_EQ(t.Start(c.key, c.flag, c.mode), kOk) << c.id;
    std::string met;
    for (int i = 0; i < c.steps; ++i) {
        int16_t st = Forward(c.mode) ? t.Next() : t.Prev();
        if (!met.empty()) met += ' ';
        if (st != kOk) {
            met += "|" + std::to_string(st);
            break;
        }
        met += label(t);
    }
    EXPECT_EQ(t.End(), kOk);
    return met;
}

void RunCases(Block& t, std::initializer_list<BrowseCase> cases, const Label& label) {
    for (const BrowseCase& c : cases)
        EXPECT_EQ(Walk(t, c, label), c.want) << c.id;
}

std::string Blank(int n) {
    return std::string(n, ' ');
}

using Browses = StoreTest;
STORE_TEST_SUITE(Browses);

// ---- Code and master lists browsed whole ------------------------------------------------------

TEST_P(Browses, MasterListsFromBlankKeysMeetEveryRecordInKeyOrder) {
    struct List {
        const char* id;
        const char* code;
        int key, offset, length;
    } lists[] = {
        {"P1-05 KWTH", "KWTH", 0, 1, 50}, {"P1-06 LOCN", "LOCN", 0, 0, 4},
        {"P1-07 DEPT", "DEPT", 0, 0, 4},  {"P1-08 SERS", "SERS", 0, 0, 10},
        {"P1-09 AUT", "AUT", 0, 0, 50},   {"P1-17 AO by name", "AO", 1, 10, 30},
        {"P1-18 BOXT", "BOXT", 0, 0, 10}, {"P1-21 RPST", "RPST", 0, 0, 20},
    };
    for (const List& l : lists) {
        Block t = Opened(l.code);
        int n = 0;
        for (std::string_view v : {"M", "B", "Z", "b"}) {
            t.Clear().Set(l.offset, l.length, v);
            if (std::string_view(l.code) == "AO")
                t.Set(0, 10, std::to_string(++n));  // a unique officer number
            ASSERT_EQ(t.Add(), kOk) << l.id;
        }
        BrowseCase c{l.id, l.key, {},     [&](Block& b) { b.Set(l.offset, l.length, Blank(l.length)); },
                     0,    1025,  kToEnd, "B M Z b |4"};
        EXPECT_EQ(Walk(t, c, [&](const Block& b) { return b.Text(l.offset, l.length); }), c.want) << l.id;
    }
}

TEST_P(Browses, NoiseWordsAndUserDatabases) {
    Block stop = Opened("STOP");
    for (std::string_view w : {"the", " ", "a"})
        ASSERT_EQ(stop.Clear().Set(0, 20, w).Add(), kOk);
    RunCases(stop,
             {{"P1-01 flag -1 passes the blank word",
               0,
               {},
               [](Block& b) { b.Set(0, 20, " "); },
               -1,
               1025,
               kToEnd,
               "a the |4"}},
             [](const Block& b) { return b.Text(0, 20); });

    // UDB k0 = user [0,30), database [30,10): the user's rows first, the caller stops at another user.
    Block udb = Opened("UDB");
    for (auto [user, db] : {std::pair{"JSMITHX", "D9"}, {"JSMITH", "D2"}, {"ABC", "D1"}, {"JSMITH", "D1"}}) {
        ASSERT_EQ(udb.Clear().Set(0, 30, user).Set(30, 10, db).Add(), kOk);
    }
    RunCases(udb,
             {{"P1-04",
               0,
               {},
               [](Block& b) { b.Set(0, 30, "JSMITH"); },
               0,
               1025,
               3,
               "JSMITH/D1 JSMITH/D2 JSMITHX/D9"}},
             [](const Block& b) { return b.Text(0, 30) + "/" + b.Text(30, 10); });
}

// ---- Bound above the start: the code fillers ---------------------------------------------------

TEST_P(Browses, CodeFillersBoundAboveTheStart) {
    Block c = Opened("CODE");
    for (auto [type, code] : {std::pair{"S", "R2"},
                              {"T", "T1"},
                              {"S", "ZZZZZZZZZZ"},
                              {"S", "abc"},
                              {"A", "A1"},
                              {"B", "B1"},
                              {"S", "R1"},
                              {"R", "Q1"}}) {
        ASSERT_EQ(c.Clear().Set(0, 1, type).Set(1, 10, code).Add(), kOk);
    }
    auto key = [](const char* type, std::string code) {
        return [=](Block& b) { b.Set(0, 1, type).Set(1, 10, code); };
    };
    std::string z(10, 'Z');
    RunCases(c,
             {
                 // The type's own codes up to ten "Z": a code sorting above that ("abc") is not met.
                 {"P1-10 security of type S", 0, key("S", z), key("S", Blank(10)), 0, 1025, kToEnd,
                  "S/R1 S/R2 S/ZZZZZZZZZZ |4"},
                 {"P1-12 retention list", 0, key("T", z), key("S", Blank(10)), 0, 1025, kToEnd,
                  "S/R1 S/R2 S/ZZZZZZZZZZ S/abc T/T1 |4"},
                 {"P1-13 author types", 0, key("B", z), key("A", Blank(10)), 0, 1025, kToEnd, "A/A1 B/B1 |4"},
                 {"P1-16 code list, next letter", 0, key("T", std::string(10, 'Z')), key("S", Blank(10)), 0,
                  1025, 2, "S/R1 S/R2"},
                 {"P1-14 type with no codes", 0, key("H", z), key("G", Blank(10)), 0, 1025, kToEnd, "|4"},
             },
             [](const Block& b) { return b.Text(0, 1) + "/" + b.Text(1, 10); });
}

// ---- Bound equal to the start with trailing blanks ---------------------------------------------

// PL: extra [0,4), type [4,1), number [5,20), part [25,4), user [29,10).
void Pick(Block& pl, const char* user, const char* type, const char* number, const char* part,
          const char* extra = "") {
    pl.Clear().Set(29, 10, user).Set(4, 1, type).Set(5, 20, number).Set(25, 4, part).Set(0, 4, extra);
}

TEST_P(Browses, SharedPickListRangesKeepToOneUserAndType) {
    Block pl = Opened("PL");
    Pick(pl, "ANNA", "F", "N2", "0001", "L1");
    ASSERT_EQ(pl.Add(), kOk);
    Pick(pl, "ANNA", "F", "N1", "0002", "L2");
    ASSERT_EQ(pl.Add(), kOk);
    Pick(pl, "ANNA", "F", "N1", "0001", "L2");
    ASSERT_EQ(pl.Add(), kOk);
    Pick(pl, "ANNA", "B", "BX1", "");
    ASSERT_EQ(pl.Add(), kOk);
    Pick(pl, "ANNA", "D", "R1", "");
    ASSERT_EQ(pl.Add(), kOk);
    Pick(pl, "BOB", "F", "N1", "0001", "L1");
    ASSERT_EQ(pl.Add(), kOk);
    Pick(pl, "ANNA", "F", "N1", "0001");
    EXPECT_EQ(pl.Add(), kDuplicateKey);  // key 1 is unique: a box or file is on a list once

    auto key = [](const char* user, const char* type, const char* number, const char* part) {
        return [=](Block& b) { Pick(b, user, type, number, part); };
    };
    Label label = [](const Block& b) {
        return b.Text(29, 10) + "/" + b.Text(4, 1) + "/" + b.Text(5, 20) + "/" + b.Text(25, 4);
    };
    RunCases(
        pl,
        {
            {"P1-25 clear one type", 1, key("ANNA", "F", "", ""), key("ANNA", "F", "", ""), 0, 1025, kToEnd,
             "ANNA/F/N1/0001 ANNA/F/N1/0002 ANNA/F/N2/0001 |4"},
            {"P1-26 fill boxes", 1, key("ANNA", "B", "", ""), key("ANNA", "B", "", ""), 0, 1025, kToEnd,
             "ANNA/B/BX1/ |4"},
            {"P1-27 attached documents' files", 1, key("ANNA", "F", "", ""), key("ANNA", "F", "", ""), 0,
             1025, 1, "ANNA/F/N1/0001"},
            {"P1-24 add file, with part", 1, key("ANNA", "F", "N1", "0002"), key("ANNA", "F", "N1", "0002"),
             0, 1025, kToEnd, "ANNA/F/N1/0002 |4"},
            {"P1-24 add file, blank part", 1, key("ANNA", "F", "N1", ""), key("ANNA", "F", "N1", ""), 0, 1025,
             kToEnd, "ANNA/F/N1/0001 ANNA/F/N1/0002 |4"},
            // Without a range the walk runs on; the print walks have their own stop test.
            {"P3-18 box list walk", 1, {}, key("ANNA", "B", "", ""), 0, 1025, 2, "ANNA/B/BX1/ ANNA/D/R1/"},
            {"P3-20 file list walk",
             1,
             {},
             key("ANNA", "F", "", ""),
             0,
             1,
             4,
             "ANNA/F/N1/0001 ANNA/F/N1/0002 ANNA/F/N2/0001 BOB/F/N1/0001"},
            {"P3-23 file list by number", 1, {}, key("ANNA", "F", "", ""), 0, 1, 1, "ANNA/F/N1/0001"},
        },
        label);

    // Key 0 orders every user's file entries by location code, then number and part.
    RunCases(pl,
             {{"P3-22 file list by location",
               0,
               {},
               [](Block& b) { b.Set(4, 1, "F"); },
               0,
               1025,
               kToEnd,
               "L1/N1/0001 L1/N2/0001 L2/N1/0001 L2/N1/0002 |4"}},
             [](const Block& b) { return b.Text(0, 4) + "/" + b.Text(5, 20) + "/" + b.Text(25, 4); });
}

TEST_P(Browses, PerUserPickListHasNoUserInItsKeys) {
    ChangeSettings([](InstallationSettings& s) { s.storageKind = 2; });
    Block pl("PL", conn_);
    ASSERT_EQ(pl.Open("ANNA"), kOk);
    for (auto [type, number] : {std::pair{"F", "N2"}, {"B", "BX1"}, {"F", "N1"}}) {
        pl.Clear().Set(4, 1, type).Set(5, 20, number).Set(25, 4, *type == 'F' ? "0001" : "");
        ASSERT_EQ(pl.Add(), kOk);
    }
    auto key = [](const char* type) { return [=](Block& b) { b.Set(4, 1, type); }; };
    RunCases(pl,
             {{"P1-25 per-user clear", 1, key("F"), key("F"), 0, 1025, kToEnd, "F/N1 F/N2 |4"},
              {"P1-26 per-user fill", 1, key("B"), key("B"), 0, 1025, kToEnd, "B/BX1 |4"}},
             [](const Block& b) { return b.Text(4, 1) + "/" + b.Text(5, 20); });
}

TEST_P(Browses, SecurityGroupsOfOneOfficerInRecordOrder) {
    // ASEC: group [0,6), kind [6,1), officer [7,10). Key 1 is kind and officer only.
    Block asec = Opened("ASEC");
    for (auto [group, kind, officer] : {std::tuple{"000002", "A", "AO1"},
                                        {"000001", "A", "AO2"},
                                        {"000001", "A", "AO1"},
                                        {"000003", "B", "AO1"},
                                        {"000003", "A", "AO1"}}) {
        ASSERT_EQ(asec.Clear().Set(0, 6, group).Set(6, 1, kind).Set(7, 10, officer).Add(), kOk);
    }
    auto key = [](Block& b) { b.Set(0, 6, "000000").Set(6, 1, "A").Set(7, 10, "AO1"); };
    RunCases(asec, {{"P1-02 groups of the officer", 1, key, key, 0, 1025, kToEnd, "000002 000001 000003 |4"}},
             [](const Block& b) { return b.Text(0, 6); });
}

// ---- Bound below the start without blanks: a file part's documents -----------------------------

// DOCS: file [0,20), folio [20,4), registration [588,10), part [615,4).
void Doc(Block& d, const char* file, const char* part, const char* folio, const char* reg = "") {
    d.Clear().Set(0, 20, file).Set(615, 4, part).Set(20, 4, folio).Set(588, 10, reg);
}

TEST_P(Browses, AttachedDocumentsOfOnePart) {
    Block d = Opened("DOCS");
    for (auto [file, part, folio] : {std::tuple{"F1", "0001", "9999"},
                                     {"F1", "0002", "0001"},
                                     {"F1", "0001", "0001"},
                                     {"F0", "0001", "0003"},
                                     {"F1", "0001", "0005"}}) {
        Doc(d, file, part, folio);
        ASSERT_EQ(d.Add(), kOk);
    }
    auto key = [](const char* part, const char* folio) {
        return [=](Block& b) { Doc(b, "F1", part, folio); };
    };
    Label label = [](const Block& b) { return b.Text(0, 20) + "/" + b.Text(615, 4) + "/" + b.Text(20, 4); };
    RunCases(
        d,
        {
            // The range stops the walk at the part's end: the print walk has no test of its own.
            {"P1-28 list attached documents", 0, key("0001", "0001"), key("0001", "9999"), 0, 1025, kToEnd,
             "F1/0001/0001 F1/0001/0005 F1/0001/9999 |4"},
            {"P3-16 file card documents", 0, key("0001", "0001"), key("0001", "9999"), 0, 1025, kToEnd,
             "F1/0001/0001 F1/0001/0005 F1/0001/9999 |4"},
            {"P3-21 print attached documents", 0, key("0001", "0001"), key("0001", "9999"), 0, 1025, kToEnd,
             "F1/0001/0001 F1/0001/0005 F1/0001/9999 |4"},
            {"P2-18 has attached documents", 0, key("0001", "0001"), key("0001", "9999"), 0, 1025, 1,
             "F1/0001/0001"},
            {"P2-19 longer retention documents", 0, key("0001", "0001"), key("0001", "9999"), 0, 1025, kToEnd,
             "F1/0001/0001 F1/0001/0005 F1/0001/9999 |4"},
            {"P2-18 part without documents", 0, key("0003", "0001"), key("0003", "9999"), 0, 1025, 1, "|4"},
            // Unbounded from folio 0001 (the mended archive and lock steps): their own loop stops
            // at the next part.
            {"P2-04 archive documents from 0001",
             0,
             {},
             key("0001", "0001"),
             0,
             1,
             4,
             "F1/0001/0001 F1/0001/0005 F1/0001/9999 F1/0002/0001"},
            {"P2-15 lock documents from 0001",
             0,
             {},
             key("0001", "0001"),
             0,
             1,
             3,
             "F1/0001/0001 F1/0001/0005 F1/0001/9999"},
            // As written they start at 9999 and meet at most that folio: why the mend is needed.
            {"P2-04 from 9999 unmended", 0, {}, key("0001", "9999"), 0, 1, 2, "F1/0001/9999 F1/0002/0001"},
        },
        label);
}

TEST_P(Browses, HighestPartOfAFileBackward) {
    Block f = Opened("FILE");
    for (auto [no, part] :
         {std::pair{"T", "0002"}, {"T", "0001"}, {"U", "0001"}, {"T", "0003"}, {"S", "0007"}}) {
        ASSERT_EQ(f.Clear().Set(0, 20, no).Set(1028, 4, part).Add(), kOk);
    }
    auto key = [](const char* no, const char* part) {
        return [=](Block& b) { b.Set(0, 20, no).Set(1028, 4, part); };
    };
    RunCases(f,
             {
                 {"P2-14 highest part", 0, {}, key("T", "9999"), 0, 2, 1, "T/0003"},
                 {"P3-04 latest part", 0, {}, key("T", "9999"), 0, 2050, 2, "T/0003 T/0002"},
                 {"P3-04 file without parts", 0, {}, key("R", "9999"), 0, 2050, 1, "|4"},
                 {"P3-01 probe before the key", 0, {}, key("T", "0002"), -1, 2050, 1, "T/0001"},
                 {"P3-02 page from the key", 0, {}, key("T", "0002"), 0, 2049, 3, "T/0002 T/0003 U/0001"},
                 {"P3-02 page after the key", 0, {}, key("T", "0002"), -1, 2049, kToEnd, "T/0003 U/0001 |4"},
                 {"P3-03 page backward", 0, {}, key("T", "0002"), -1, 2050, kToEnd, "T/0001 S/0007 |4"},
                 {"P3-05 range select", 0, {}, key("S", "0007"), 0, 2049, 3, "S/0007 T/0001 T/0002"},
                 {"P1-11 file exists", 0, {}, key("T", "    "), 0, 1, 1, "T/0001"},
                 {"P1-23 number in use", 0, {}, key("T", "    "), 0, 1, 1, "T/0001"},
                 {"P2-01 files from", 0, {}, key("T", "    "), 0, 1025, 2, "T/0001 T/0002"},
                 {"P2-01 *ALL", 0, {}, key("", "    "), 0, 1025, 1, "S/0007"},
             },
             [](const Block& b) { return b.Text(0, 20) + "/" + b.Text(1028, 4); });
}

// ---- Descending movements ----------------------------------------------------------------------

std::string When(const Block& b, int dateAt, int timeAt) {
    std::string date = b.Get(dateAt, 4);
    if (date == kNoDate) return "nodate";
    auto c = [&](int i) { return static_cast<int>(static_cast<unsigned char>(date[i])); };
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d@%s", c(0) * 100 + c(1), c(2), c(3),
                  b.Text(timeAt, 4).c_str());
    return text;
}

struct Movement {
    const char* number;
    std::string date;
    const char* time;
};

const std::vector<Movement> kMovements = {
    {"N1", Date(2020, 1, 5), "0900"}, {"N1", Date(2021, 3, 1), "0800"}, {"N2", Date(2023, 1, 1), "1000"},
    {"N1", kNoDate, "    "},          {"N1", Date(2021, 3, 1), "1400"}, {"N0", Date(2024, 1, 1), "1000"},
};

TEST_P(Browses, FileMovementsNewestFirst) {
    // MOVE: file [0,20), date [20,4), time [24,4), part [39,4).
    Block m = Opened("MOVE");
    for (const Movement& mv : kMovements) {
        ASSERT_EQ(
            m.Clear().Set(0, 20, mv.number).Set(39, 4, "0001").Set(20, 4, mv.date).Set(24, 4, mv.time).Add(),
            kOk);
    }
    m.Clear().Set(0, 20, "N1").Set(39, 4, "0001").Set(20, 4, Date(2021, 3, 1)).Set(24, 4, "1400");
    EXPECT_EQ(m.Add(), kDuplicateKey);  // one movement per part and minute
    auto newest = [](Block& b) {
        b.Set(0, 20, "N1").Set(39, 4, "0001").Set(20, 4, kMaxDate).Set(24, 4, "9999");
    };
    RunCases(m,
             {{"P3-11 location text", 0, {}, newest, 0, 1, 1, "N1:2021-03-01@1400"},
              {"P3-28 file holder",
               0,
               {},
               newest,
               0,
               1,
               4,
               "N1:2021-03-01@1400 N1:2021-03-01@0800 N1:2020-01-05@0900 N1:nodate"}},
             [](const Block& b) { return b.Text(0, 20) + ":" + When(b, 20, 24); });
}

TEST_P(Browses, BoxAndDocumentMovementsNewestFirst) {
    // BXMV: box [0,20), date [20,4), time [24,4). DOMV: document [0,8), date [8,4), time [12,4).
    Block bx = Opened("BXMV");
    Block dm = Opened("DOMV");
    for (const Movement& mv : kMovements) {
        ASSERT_EQ(bx.Clear().Set(0, 20, mv.number).Set(20, 4, mv.date).Set(24, 4, mv.time).Add(), kOk);
        ASSERT_EQ(dm.Clear().Set(0, 8, mv.number).Set(8, 4, mv.date).Set(12, 4, mv.time).Add(), kOk);
    }
    auto sentinel = [](int numberLength, int dateAt) {
        return [=](Block& b) {
            b.Set(0, numberLength, "N1").Set(dateAt, 4, kMaxDate).Set(dateAt + 4, 4, "9999");
        };
    };
    // The bound of the location lookups: no date, blank time; in stored order it is the high end.
    auto oldest = [](int numberLength, int dateAt) {
        return [=](Block& b) {
            b.Set(0, numberLength, "N1").Set(dateAt, 4, kNoDate).Set(dateAt + 4, 4, "    ");
        };
    };
    RunCases(bx,
             {{"P3-12 box location text", 0, {}, sentinel(20, 20), 0, 1, 1, "N1:2021-03-01@1400"},
              {"P3-14 document's box", 0, {}, sentinel(20, 20), 0, 1, 1, "N1:2021-03-01@1400"},
              {"P3-17 box card", 0, {}, sentinel(20, 20), 0, 1, 1, "N1:2021-03-01@1400"},
              {"P3-26 ranged newest", 0, oldest(20, 20), sentinel(20, 20), 0, 1, kToEnd,
               "N1:2021-03-01@1400 N1:2021-03-01@0800 N1:2020-01-05@0900 N1:nodate |4"},
              {"P3-27 flag -1 past the sentinel", 0, {}, sentinel(20, 20), -1, 1025, 1, "N1:2021-03-01@1400"},
              {"P3-27 after the box's last",
               0,
               {},
               sentinel(20, 20),
               -1,
               1025,
               5,
               "N1:2021-03-01@1400 N1:2021-03-01@0800 N1:2020-01-05@0900 N1:nodate N2:2023-01-01@1000"}},
             [](const Block& b) { return b.Text(0, 20) + ":" + When(b, 20, 24); });
    RunCases(dm,
             {{"P3-13 document location text", 0, {}, sentinel(8, 8), 0, 1, 1, "N1:2021-03-01@1400"},
              {"P3-25 ranged newest", 0, oldest(8, 8), sentinel(8, 8), 0, 1, kToEnd,
               "N1:2021-03-01@1400 N1:2021-03-01@0800 N1:2020-01-05@0900 N1:nodate |4"},
              {"P3-25 number without movements", 0, [](Block& b) { b.Set(0, 8, "N9").Set(8, 4, kNoDate); },
               [](Block& b) { b.Set(0, 8, "N9").Set(8, 4, kMaxDate).Set(12, 4, "9999"); }, 0, 1, 1, "|4"}},
             [](const Block& b) { return b.Text(0, 8) + ":" + When(b, 8, 12); });
}

// ---- Other keyed starts ------------------------------------------------------------------------

TEST_P(Browses, ActionsResubmitsCitationsAndContents) {
    // FACT k0: file, part [147,4), document [20,4), date [24,4).
    Block fa = Opened("FACT");
    for (auto [part, doc, date] : {std::tuple{"0001", "0004", Date(2020, 1, 1)},
                                   {"0001", "0003", Date(2021, 1, 1)},
                                   {"0002", "0003", Date(2019, 1, 1)},
                                   {"0001", "0003", Date(2020, 6, 1)}}) {
        ASSERT_EQ(fa.Clear().Set(0, 20, "F1").Set(147, 4, part).Set(20, 4, doc).Set(24, 4, date).Add(), kOk);
    }
    auto action = [](const char* doc) {
        return [=](Block& b) { b.Set(0, 20, "F1").Set(147, 4, "0001").Set(20, 4, doc).Set(24, 4, kNoDate); };
    };
    RunCases(fa,
             {{"P2-05 actions of a document",
               0,
               {},
               action("0003"),
               0,
               1,
               3,
               "0001/0003/2020 0001/0003/2021 0001/0004/2020"},
              {"P2-17 actions of a part",
               0,
               {},
               action("0000"),
               0,
               1,
               4,
               "0001/0003/2020 0001/0003/2021 0001/0004/2020 0002/0003/2019"}},
             [](const Block& b) {
                 return b.Text(147, 4) + "/" + b.Text(20, 4) + "/" + When(b, 24, 0).substr(0, 4);
             });

    // BUP k0: file, part [42,4), date [20,4): part before date.
    Block bup = Opened("BUP");
    for (auto [part, date] :
         {std::pair{"0003", Date(2019, 1, 1)}, {"0002", Date(2020, 1, 1)}, {"0001", Date(2021, 1, 1)}}) {
        ASSERT_EQ(bup.Clear().Set(0, 20, "F1").Set(42, 4, part).Set(20, 4, date).Add(), kOk);
    }
    RunCases(bup,
             {{"P2-16 resubmits of the part",
               0,
               {},
               [](Block& b) { b.Set(0, 20, "F1").Set(20, 4, kNoDate).Set(42, 4, "0002"); },
               0,
               1,
               1,
               "0002"}},
             [](const Block& b) { return b.Text(42, 4); });

    // CIDI k0: retention code [0,10), citation [10,20).
    Block cidi = Opened("CIDI");
    for (auto [code, cit] : {std::pair{"R2", "C1"}, {"R1", "C2"}, {"R1", "C1"}}) {
        ASSERT_EQ(cidi.Clear().Set(0, 10, code).Set(10, 20, cit).Add(), kOk);
    }
    RunCases(cidi,
             {{"P2-13 citations of a code",
               0,
               {},
               [](Block& b) { b.Set(0, 10, "R1"); },
               0,
               1,
               3,
               "R1/C1 R1/C2 R2/C1"}},
             [](const Block& b) { return b.Text(0, 10) + "/" + b.Text(10, 20); });

    // BXCT k0: file [20,20), part [40,4), registration [44,10), database [54,10); k1: box [0,20).
    Block bc = Opened("BXCT");
    for (auto [box, file, db] : {std::tuple{"B1", "F1", "DB2"}, {"B2", "F2", "DB1"}}) {
        ASSERT_EQ(bc.Clear().Set(0, 20, box).Set(20, 20, file).Set(40, 4, "0001").Set(54, 10, db).Add(), kOk);
    }
    RunCases(bc,
             {{"P3-29 box of a file part",
               0,
               {},
               [](Block& b) { b.Set(20, 20, "F1").Set(40, 4, "0001"); },
               0,
               1,
               1,
               "B1"}},
             [](const Block& b) { return b.Text(0, 20); });

    // CONT k0: owner [0,8), line [8,3).
    Block ct = Opened("CONT");
    for (auto [owner, line] : {std::pair{"00000002", "001"}, {"00000001", "002"}, {"00000001", "001"}}) {
        ASSERT_EQ(ct.Clear().Set(0, 8, owner).Set(8, 3, line).Add(), kOk);
    }
    auto from = [](const char* owner, const char* line) {
        return [=](Block& b) { b.Set(0, 8, owner).Set(8, 3, line); };
    };
    RunCases(
        ct,
        {{"P3-15 other content",
          0,
          {},
          from("00000001", "001"),
          0,
          1,
          3,
          "00000001/001 00000001/002 00000002/001"},
         {"P3-24 box other content, ends on 4", 0, {}, from("00000002", "001"), 0, 1, 3, "00000002/001 |4"},
         {"P2-11 box with no lines at the table's end", 0, {}, from("00000003", "000"), 0, 1, 1, "|4"}},
        [](const Block& b) { return b.Text(0, 8) + "/" + b.Text(8, 3); });
}

// ---- Flags on unique and non-unique keys, table edges ------------------------------------------

TEST_P(Browses, FlagsOnDuplicateKeys) {
    Block bc = Opened("BXCT");
    for (auto [box, file] : {std::pair{"B1", "f1"}, {"B0", "f0"}, {"B1", "f2"}, {"B2", "f4"}, {"B1", "f3"}}) {
        ASSERT_EQ(bc.Clear().Set(0, 20, box).Set(20, 20, file).Add(), kOk);
    }
    auto box = [](const char* no) { return [=](Block& b) { b.Set(0, 20, no); }; };
    RunCases(bc,
             {{"P2-06 lock box contents, first duplicate first", 1, {}, box("B1"), 0, 1025, 4, "f1 f2 f3 f4"},
              {"P2-07 box contents", 1, {}, box("B1"), 0, 1, 3, "f1 f2 f3"},
              {"flag -1 passes every duplicate", 1, {}, box("B1"), -1, 1025, kToEnd, "f4 |4"},
              {"backward flag 0 takes the duplicates, last first",
               1,
               {},
               box("B1"),
               0,
               1026,
               kToEnd,
               "f3 f2 f1 f0 |4"},
              {"backward flag -1 passes them", 1, {}, box("B1"), -1, 1026, kToEnd, "f0 |4"}},
             [](const Block& b) { return b.Text(20, 20); });
}

TEST_P(Browses, DocumentNumbersWithBlankRegistrations) {
    Block d = Opened("DOCS");
    for (const char* reg : {"R2", "", "R1", "", "R3"}) {
        Doc(d, "F", "0001", "0001", reg);
        ASSERT_EQ(d.Add(), kOk);
    }
    std::string allKey = std::string(9, ' ') + "!";
    auto key = [](std::string reg) { return [=](Block& b) { b.Set(588, 10, reg); }; };
    RunCases(d,
             {{"P2-03 *ALL", 2, {}, key(std::string(10, '!')), 0, 1025, kToEnd, "R1 R2 R3 |4"},
              {"P3-06 first page", 2, {}, key(allKey), 0, 1025, 2, "R1 R2"},
              {"P3-07 page backward keeps the blank ones", 2, {}, key("R2"), -1, 1026, kToEnd, "R1 _ _ |4"},
              {"P3-08 range select", 2, {}, key("R2"), 0, 2049, kToEnd, "R2 R3 |4"}},
             [](const Block& b) {
                 std::string r = b.Text(588, 10);
                 return r.empty() ? "_" : r;
             });
}

TEST_P(Browses, FirstAndLastAnswerForTheWholeTable) {
    Block box = Opened("BOX");
    for (const char* no : {"B", "C", "A"})
        ASSERT_EQ(box.Clear().Set(0, 20, no).Add(), kOk);

    box.Clear();
    ASSERT_EQ(box.Start(0, 0, 2049), kOk);
    EXPECT_EQ(io_is_first(box.b), 0) << "no record loaded yet";
    ASSERT_EQ(box.Next(), kOk);
    EXPECT_NE(io_is_first(box.b), 0) << "P3-09 first of the table";
    EXPECT_EQ(io_is_last(box.b), 0);
    ASSERT_EQ(box.Next(), kOk);
    EXPECT_EQ(io_is_first(box.b), 0);
    EXPECT_EQ(io_is_last(box.b), 0);
    ASSERT_EQ(box.Next(), kOk);
    EXPECT_NE(io_is_last(box.b), 0) << "P3-09 last of the table";
    EXPECT_EQ(box.Next(), kNotFound);
    EXPECT_NE(io_is_last(box.b), 0) << "P3-06 asked after a failed step";
    ASSERT_EQ(box.End(), kOk);

    box.Clear().Set(0, 20, "C");
    ASSERT_EQ(box.Start(0, -1, 2050), kOk);
    ASSERT_EQ(box.Prev(), kOk);
    EXPECT_EQ(box.Text(0, 20), "B");
    EXPECT_EQ(io_is_first(box.b), 0) << "P3-10";
    ASSERT_EQ(box.Prev(), kOk);
    EXPECT_NE(io_is_first(box.b), 0) << "P3-10 first of the table";
    EXPECT_EQ(box.Prev(), kNotFound);
    EXPECT_NE(io_is_first(box.b), 0);
    ASSERT_EQ(box.End(), kOk);
    EXPECT_EQ(io_is_first(box.b), 0) << "no browse";
}

TEST_P(Browses, EdgesCountRecordsOutsideTheRangeAndInvisibleOnes) {
    Block d = Opened("DOCS");
    for (const char* reg : {"", "R1", "R2"}) {
        Doc(d, "F", "0001", "0001", reg);
        ASSERT_EQ(d.Add(), kOk);
    }
    d.Clear().Set(588, 10, std::string(9, ' ') + "!");
    ASSERT_EQ(d.Start(2, 0, 1025), kOk);
    ASSERT_EQ(d.Next(), kOk);
    EXPECT_EQ(io_is_first(d.b), 0) << "P3-06: a blank registration lies before it";
    ASSERT_EQ(d.End(), kOk);

    // A ranged walk ending at its bound is not at the table's end.
    Block f = Opened("FILE");
    for (const char* no : {"A", "B"})
        ASSERT_EQ(f.Clear().Set(0, 20, no).Set(1028, 4, "0001").Add(), kOk);
    f.Clear().Set(0, 20, "A");
    ASSERT_EQ(f.Range(0), kOk);
    ASSERT_EQ(f.Start(0, 0, 1025), kOk);
    ASSERT_EQ(f.Next(), kOk);
    EXPECT_EQ(f.Next(), kNotFound);
    EXPECT_EQ(io_is_last(f.b), 0);
}

// ---- Bounds and their lifetime -----------------------------------------------------------------

TEST_P(Browses, SpacesOfOneRecordsCentre) {
    // SPCE k1: centre [40,20), space [0,20).
    Block sp = Opened("SPCE");
    for (auto [centre, space] : {std::pair{"C1", "S05"},
                                 {"C0", "S09"},
                                 {"C1", "S01"},
                                 {"C2", "S00"},
                                 {"C1", "S07"},
                                 {"C1", "S03"}}) {
        ASSERT_EQ(sp.Clear().Set(40, 20, centre).Set(0, 20, space).Add(), kOk);
    }
    auto at = [](const char* space) { return [=](Block& b) { b.Set(40, 20, "C1").Set(0, 20, space); }; };
    auto centre = at("");
    RunCases(sp,
             {
                 {"P2-09 type-ahead from the key", 1, centre, at("S03"), 0, 1025, kToEnd,
                  "C1/S03 C1/S05 C1/S07 |4"},
                 {"P2-09 page after the key", 1, centre, at("S03"), -1, 1025, kToEnd, "C1/S05 C1/S07 |4"},
                 {"P2-09 key between spaces", 1, centre, at("S04"), 0, 1025, kToEnd, "C1/S05 C1/S07 |4"},
                 {"P2-09 blank key", 1, centre, at(""), 0, 1025, kToEnd, "C1/S01 C1/S03 C1/S05 C1/S07 |4"},
                 {"P2-10 before the key", 1, centre, at("S05"), -1, 1026, kToEnd, "C1/S03 C1/S01 |4"},
                 {"P2-10 blank key", 1, centre, at(""), -1, 1026, kToEnd, "|4"},
                 {"P2-08 probe", 1, {}, at("S03"), -1, 2, 1, "C1/S01"},
                 {"P2-08 probe at the centre's start", 1, {}, at("S01"), -1, 2, 1, "C0/S09"},
             },
             [](const Block& b) { return b.Text(40, 20) + "/" + b.Text(0, 20); });
}

TEST_P(Browses, ABoundServesOneStartOnly) {
    Block f = Opened("FILE");
    for (const char* no : {"A", "B", "C"}) {
        ASSERT_EQ(f.Clear().Set(0, 20, no).Set(1028, 4, "0001").Set(935, 20, no).Add(), kOk);
    }
    auto walk = [&] {
        std::string met;
        while (f.Next() == kOk)
            met += f.Text(0, 20);
        f.End();
        return met;
    };
    f.Clear().Set(0, 20, "A").Set(1028, 4, "0001");
    ASSERT_EQ(f.Range(0), kOk);
    ASSERT_EQ(f.Start(0, 0, 1025), kOk);
    EXPECT_EQ(walk(), "A");
    f.Clear();
    ASSERT_EQ(f.Start(0, 0, 1025), kOk);
    EXPECT_EQ(walk(), "ABC") << "the bound went with the first start";

    f.Clear().Set(0, 20, "A").Set(1028, 4, "0001");
    ASSERT_EQ(f.Range(0), kOk);
    ASSERT_EQ(f.End(), kOk);
    f.Clear();
    ASSERT_EQ(f.Start(0, 0, 1025), kOk);
    EXPECT_EQ(walk(), "ABC") << "io_endstart drops a bound left by an error path";

    f.Clear().Set(0, 20, "A");
    ASSERT_EQ(f.Range(0), kOk);
    f.Clear();
    ASSERT_EQ(f.Start(3, 0, 1025), kOk);  // a start on another key takes the bound away unused
    EXPECT_EQ(walk(), "ABC");
    f.Clear();
    ASSERT_EQ(f.Start(0, 0, 1025), kOk);
    EXPECT_EQ(walk(), "ABC");
}

// ---- Changes during a browse -------------------------------------------------------------------

TEST_P(Browses, DeleteThenNextReturnsTheFollowingRecord) {
    Block pl = Opened("PL");
    for (const char* n : {"N1", "N2", "N3", "N4"}) {
        Pick(pl, "ANNA", "F", n, "0001");
        ASSERT_EQ(pl.Add(), kOk);
    }
    Pick(pl, "ANNA", "B", "BX", "");
    ASSERT_EQ(pl.Add(), kOk);
    // P1-25 in the shared table: step without a lock, delete each of the type, go on.
    Pick(pl, "ANNA", "F", "", "");
    ASSERT_EQ(pl.Range(1), kOk);
    Pick(pl, "ANNA", "F", "", "");
    ASSERT_EQ(pl.Start(1, 0, 1025), kOk);
    std::string deleted;
    while (pl.Next(0) == kOk) {
        deleted += pl.Text(5, 20);
        ASSERT_EQ(pl.Delete(), kOk);
    }
    ASSERT_EQ(pl.End(), kOk);
    EXPECT_EQ(deleted, "N1N2N3N4");
    Pick(pl, "ANNA", "B", "BX", "");
    EXPECT_EQ(pl.Read(1), kOk) << "the other type stays";
}

TEST_P(Browses, PerUserClearRestartsAfterEachDelete) {
    ChangeSettings([](InstallationSettings& s) { s.storageKind = 2; });
    Block pl("PL", conn_);
    ASSERT_EQ(pl.Open("ANNA"), kOk);
    for (const char* n : {"N1", "N2", "N3"})
        ASSERT_EQ(pl.Clear().Set(4, 1, "F").Set(5, 20, n).Add(), kOk);
    int deletes = 0;
    auto start = [&] {
        pl.Clear().Set(4, 1, "F");
        EXPECT_EQ(pl.Range(1), kOk);
        pl.Clear().Set(4, 1, "F");
        EXPECT_EQ(pl.Start(1, 0, 1025), kOk);
    };
    start();
    while (pl.Next(0) == kOk && pl.Text(4, 1) == "F") {
        ASSERT_EQ(pl.Delete(), kOk);
        ++deletes;
        start();
    }
    pl.End();
    EXPECT_EQ(deletes, 3);
}

TEST_P(Browses, RewritingAndDeletingContentLinesDuringTheBrowse) {
    Block ct = Opened("CONT");
    auto line = [&](const char* owner, const char* no, const char* text) {
        return ct.Clear().Set(0, 8, owner).Set(8, 3, no).Set(11, 10, text).Add();
    };
    for (const char* no : {"001", "002", "003", "004", "005"})
        ASSERT_EQ(line("00000001", no, "old"), kOk);
    ASSERT_EQ(line("00000002", "001", "other"), kOk);

    // P2-11: rewrite lines 1 and 2 by bookmark while the browse goes on, then add line 6.
    ct.Clear().Set(0, 8, "00000001").Set(8, 3, "000");
    ASSERT_EQ(ct.Start(0, 0, 1), kOk);
    for (int k = 1; k <= 2; ++k) {
        ASSERT_EQ(ct.Next(2), kOk);
        int32_t bm = ct.Bookmark();
        ct.Set(11, 10, "new");
        ASSERT_EQ(io_rewrec(ct.b, bm), kOk);
        ASSERT_EQ(ct.Unlock(), kOk);
    }
    ASSERT_EQ(ct.Next(2), kOk);
    EXPECT_EQ(ct.Text(8, 3), "003") << "the rewrites did not move the browse";
    ASSERT_EQ(ct.Unlock(), kOk);
    ASSERT_EQ(ct.End(), kOk);

    // P2-12: delete lines 3 to 5.
    ct.Clear().Set(0, 8, "00000001").Set(8, 3, "003");
    ASSERT_EQ(ct.Start(0, 0, 1), kOk);
    for (int k = 3; k <= 5; ++k) {
        ASSERT_EQ(ct.Next(2), kOk);
        EXPECT_EQ(ct.Text(8, 3), "00" + std::to_string(k));
        ASSERT_EQ(ct.Delete(), kOk);
        ASSERT_EQ(ct.Unlock(), kOk);
    }
    ASSERT_EQ(ct.End(), kOk);

    BrowseCase all{
        "after P2-11 and P2-12",      0, {}, [](Block& b) { b.Set(0, 8, "00000001"); }, 0, 1, kToEnd,
        "001:new 002:new 00000002 |4"};
    EXPECT_EQ(Walk(ct, all,
                   [](const Block& b) {
                       return b.Text(0, 8) == "00000001" ? b.Text(8, 3) + ":" + b.Text(11, 10) : b.Text(0, 8);
                   }),
              all.want);
}

TEST_P(Browses, KeyedCallsOnTheSameTableDoNotMoveTheBrowse) {
    Block d = Opened("DOCS");
    for (auto [folio, reg] : {std::pair{"0001", "R7"}, {"0002", "R3"}, {"0003", "R5"}}) {
        Doc(d, "F1", "0001", folio, reg);
        ASSERT_EQ(d.Add(), kOk);
    }
    // P2-15: browse by key 0, re-read each document by key 2 with a lock.
    Doc(d, "F1", "0001", "0001");
    ASSERT_EQ(d.Start(0, 0, 1), kOk);
    std::string met;
    while (d.Next() == kOk && d.Text(0, 20) == "F1") {
        met += d.Text(20, 4) + " ";
        std::string reg = d.Text(588, 10);
        d.Clear().Set(588, 10, reg);
        ASSERT_EQ(d.Read(2, 2), kOk);
        d.Set(700, 5, "seen");
        ASSERT_EQ(d.Rewrite(), kOk);
        // P2-03: an unrelated keyed read and an add on the same table.
        d.Clear().Set(588, 10, "R3");
        ASSERT_EQ(d.Read(2), kOk);
    }
    d.End();
    d.Unlock();
    EXPECT_EQ(met, "0001 0002 0003 ");

    // P2-02: a keyed read of another box and a browse of another table inside a BOX browse.
    Block box = Opened("BOX");
    Block ct = Opened("CONT");
    for (const char* no : {"B1", "B2", "B3"})
        ASSERT_EQ(box.Clear().Set(0, 20, no).Add(), kOk);
    box.Clear();
    ASSERT_EQ(box.Start(0, 0, 1025), kOk);
    met.clear();
    while (box.Next() == kOk) {
        met += box.Text(0, 20);
        box.Clear().Set(0, 20, "B3");
        ASSERT_EQ(box.Read(0), kOk);
        ct.Clear();
        ASSERT_EQ(ct.Start(0, 0, 1), kOk);
        EXPECT_EQ(ct.Next(), kNotFound);
        ct.End();
    }
    box.End();
    EXPECT_EQ(met, "B1B2B3");
}

TEST_P(Browses, RecordsAddedAheadOfTheBrowseAreMet) {
    Block box = Opened("BOX");
    for (const char* no : {"B10", "B20", "B30"})
        ASSERT_EQ(box.Clear().Set(0, 20, no).Add(), kOk);
    Block other = Opened("BOX", Connect());
    box.Clear();
    ASSERT_EQ(box.Start(0, 0, 1025), kOk);
    ASSERT_EQ(box.Next(), kOk);
    ASSERT_EQ(other.Clear().Set(0, 20, "B15").Add(), kOk);  // another connection, ahead
    ASSERT_EQ(box.Clear().Set(0, 20, "B05").Add(), kOk);    // this one, behind
    std::string met;
    while (box.Next() == kOk)
        met += box.Text(0, 20) + " ";
    EXPECT_EQ(met, "B15 B20 B30 ");
}

TEST_P(Browses, RekeyedCurrentRecordKeepsTheBrowsePosition) {
    Block box = Opened("BOX");
    for (const char* no : {"B1", "B2", "B3"})
        ASSERT_EQ(box.Clear().Set(0, 20, no).Add(), kOk);
    box.Clear();
    ASSERT_EQ(box.Start(0, 0, 1025), kOk);
    ASSERT_EQ(box.Next(1), kOk);
    box.Set(0, 20, "B9");
    ASSERT_EQ(box.Rewrite(), kOk);
    ASSERT_EQ(box.Unlock(), kOk);
    std::string met;
    while (box.Next() == kOk)
        met += box.Text(0, 20) + " ";
    EXPECT_EQ(met, "B2 B3 B9 ");
}

TEST_P(Browses, LongWalksReadAheadInBatchesAndStayExact) {
    Block f = Opened("FILE");
    ASSERT_EQ(io_begin(conn_), kOk);
    for (int i = 0; i < 3000; ++i) {
        char no[21];
        std::snprintf(no, sizeof no, "N%06d", (i * 7919) % 3000);
        ASSERT_EQ(f.Clear().Set(0, 20, no).Set(1028, 4, "0001").Add(), kOk);
    }
    ASSERT_EQ(io_commit(conn_), kOk);
    f.Clear();
    ASSERT_EQ(f.Start(0, 0, 1025), kOk);
    int n = 0;
    std::string last;
    while (f.Next() == kOk) {
        std::string no = f.Text(0, 20);
        ASSERT_LT(last, no);
        last = no;
        ++n;
        if (n == 1500) {  // turn round mid-way: the read-ahead of the other direction is dropped
            ASSERT_EQ(f.Prev(), kOk);
            EXPECT_EQ(f.Text(0, 20), "N001498");
            ASSERT_EQ(f.Next(), kOk);
            EXPECT_EQ(f.Text(0, 20), "N001499");
        }
    }
    EXPECT_EQ(n, 3000);
}

}  // namespace
}  // namespace storetest
