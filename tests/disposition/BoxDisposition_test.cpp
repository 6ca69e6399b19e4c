// Boxes archived and destroyed from the main window's buttons, with contents in the signed-on and
// two other databases: what each database holds afterwards, the refusals, and the failures that
// leave every database as it was.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "disposition/ConnectionTable.h"
#include "disposition/disposition_support.h"
#include "fixtures/AtTheMessage.h"
#include "fixtures/EachCase.h"
#include "recordio/recordio.h"
#include "workbench/SpaceChange.h"
#include "workbench/frmFrzReason.h"
#include "workbench/modFreeze.h"

namespace {

using disposition_support::DispositionTest;
using window_support::Pad;
using Texts = std::vector<std::string>;

const std::string kToday = "05/03/2024";

// A data set of the test's installation.
struct Set {
    const char* name;  // as table DB names it
    const char* directory;
    const char* prefix;
};
const Set kDb1{"DB1", "db1", "tst"};  // the signed-on database
const Set kDb2{"DB2", "db2", "tb2"};
const Set kDb3{"DB3", "db3", "tb3"};
const Set kStd{"STD", "data", "std"};

// The tables a database's contents live in.
constexpr int kSetTables[] = {Tbl::FACT, Tbl::AUD,  Tbl::BUP,  Tbl::CONF,
                              Tbl::DOMV, Tbl::DOCS, Tbl::FILE, Tbl::MOVE};

// A connection of its own to one data set, holding locks as another workstation would.
struct Workstation : audit_support::OtherConnection {
    explicit Workstation(const Set& set) : OtherConnection(set.directory, set.prefix) {}
};

class BoxDisposition : public DispositionTest {
  protected:
    void SetUp() override {
        DispositionTest::SetUp();
        // The box tables live in the standard data set, as start-up opens them.
        const int boxTables[] = {Tbl::BOX, Tbl::BXCT, Tbl::BXMV, Tbl::SPCE, Tbl::DB};
        for (int t : boxTables)
            fx().Open(t);
        for (int t : boxTables)
            Vb_io::vb_io_close(t);
        Vb_io::vb_io_setDirectory(modMain::DbHandle, "data", "std");
        for (int t : boxTables)
            Vb_io::vb_io_open(t, "");
        Vb_io::vb_io_setDirectory(modMain::DbHandle, modMain::DatabaseDir, modMain::DbPrefix);
        connections.clear();
        Disposition::BeforeChange = [this](std::string_view change) -> int16_t {
            int16_t c = -1;
            Vb_io::GetConnection(c);
            connections.insert(c);
            return inject ? inject(change) : 0;
        };
    }

    void TearDown() override {
        Archive::BeforeSpaceWrite = nullptr;
        inject = nullptr;
        DispositionTest::TearDown();
    }

    // Runs body on a connection of its own to the data set, with its content tables open.
    void In(const Set& set, const std::function<void()>& body) {
        int16_t c = -1;
        Vb_io::vb_io_connect(1, c);
        ASSERT_EQ(Vb_io::IoStatus, 0);
        Vb_io::vb_io_setup(c);
        Vb_io::vb_io_setDirectory(c, set.directory, set.prefix);
        for (int t : kSetTables)
            Vb_io::vb_io_open(t, "");
        body();
        for (int t : kSetTables)
            Vb_io::vb_io_close(t);
        Vb_io::vb_io_disconnect(1, c);
        Vb_io::SetConnection(modMain::DbHandle);
    }
    void Put(int t, fixtures::Fields fields) {
        fx().Set(t, fields);
        Vb_io::vb_io_add(t);
        EXPECT_EQ(Vb_io::IoStatus, 0) << Vb_io::TableCode(t);
    }
    void PutFile(const std::string& fileNo, const std::string& code, const std::string& permanent = "") {
        Put(Tbl::FILE, {{Fld::FILE_FileNo, fileNo},
                        {Fld::FILE_PartNo, "0001"},
                        {Fld::FILE_Disposition, code},
                        {Fld::FILE_LocationCode, "LOC" + fileNo.substr(1)},
                        {Fld::FILE_Field1173, permanent}});
    }
    void PutDoc(const std::string& regNo, const std::string& status, int internalNo) {
        Put(Tbl::DOCS, {{Fld::DOCS_RegNo, regNo},
                        {Fld::DOCS_Status, status},
                        {Fld::DOCS_InternalNo, internalNo},
                        {Fld::DOCS_Attached, "N"}});
    }
    void Config(const std::string& counter) {
        Put(Tbl::CONF, {{Fld::SystemConfig_RecordId, "C00"},
                        {Fld::SystemConfig_AuditCounter, counter},
                        {Fld::SystemConfig_AuditLimit, "999999"},
                        {Fld::SystemConfig_AuditSwitch, "Y"}});
    }
    void Content(const std::string& regNo, const std::string& fileNo, const std::string& db,
                 const std::string& box = "B1") {
        fx().Add(Tbl::BXCT, {{Fld::BXCT_BoxNo, box},
                             {Fld::BXCT_FileNo, fileNo},
                             {Fld::BXCT_PartNo, fileNo.empty() ? "" : "0001"},
                             {Fld::BXCT_RegNo, regNo},
                             {Fld::BXCT_DatabaseName, db}});
    }
    void Database(const Set& s) {
        fx().Add(Tbl::DB, {{Fld::DB_DatabaseName, s.name},
                           {Fld::DB_DataDirectory, s.directory},
                           {Fld::DB_Prefix, s.prefix}});
    }

    // Box B1 in space S1 holding, in this order: F1 and D1 of the signed-on database (D1's entry
    // names it in lower case), F2 (archived), F3 (permanent) and D2 of DB2, F4 (frozen), F5, D3
    // (destroyed) and D4 of DB3. F1 has the attached document A1.
    // With `everywhere` false: only the signed-on database's contents, and no space.
    Archiving& Office(bool everywhere = true) {
        for (const Set& s : {kDb1, kDb2, kDb3})
            Database(s);
        fx().Add(Tbl::SPCE, {{Fld::SPCE_SpaceNo, "S1"},
                             {Fld::SPCE_Capacity, 10},
                             {Fld::SPCE_SpaceLeft, 7},
                             {Fld::SPCE_BoxesPresent, 3}});
        AddBox("B1", "");
        if (everywhere) Change(Tbl::BOX, {{Fld::BOX_BoxNo, "B1"}}, Fld::BOX_SpaceNo, "S1");
        In(kStd, [&] { Config("000500"); });
        fx().Add(Tbl::FILE, {{Fld::FILE_FileNo, "F1"},
                             {Fld::FILE_PartNo, "0001"},
                             {Fld::FILE_Disposition, "002"},
                             {Fld::FILE_LocationCode, "LOC1"}});
        fx().Add(Tbl::DOCS, {{Fld::DOCS_RegNo, "A1"},
                             {Fld::DOCS_FileNo, "F1"},
                             {Fld::DOCS_PartNo, "0001"},
                             {Fld::DOCS_SeqInFile, "0001"},
                             {Fld::DOCS_Attached, "Y"}});
        In(kDb1, [&] { PutDoc("D1", "", 1); });
        In(kDb2, [&] {
            Config("000200");
            PutFile("F2", "003");
            PutFile("F3", "001", "Y");
            PutDoc("D2", "", 2);
        });
        In(kDb3, [&] {
            Config("000300");
            PutFile("F4", "007");
            PutFile("F5", "002");
            PutDoc("D3", "DESTROYED", 3);
            PutDoc("D4", "", 4);
        });
        Content("", "F1", "DB1");
        Content("D1", "", "db1");
        if (everywhere) {
            Content("", "F2", "DB2");
            Content("", "F3", "DB2");
            Content("D2", "", "DB2");
            Content("", "F4", "DB3");
            Content("", "F5", "DB3");
            Content("D3", "", "DB3");
            Content("D4", "", "DB3");
        }
        Archiving& w = Window();
        ui::test::Click(w.OptB);
        return w;
    }

    // What one database's content tables hold, each line naming its table.
    Texts SetState(const Set& set) {
        Texts out;
        In(set, [&] {
            for (const std::string& r :
                 Rows(Tbl::FILE, {Fld::FILE_FileNo, Fld::FILE_Disposition, Fld::FILE_LocationCode,
                                  Fld::FILE_DateClosed, Fld::FILE_ArchDesDate}))
                out.push_back("FILE " + r);
            for (const std::string& r : Docs())
                out.push_back("DOCS " + r);
            for (const std::string& r : Movements())
                out.push_back("MOVE " + r);
            for (const std::string& r : Rows(Tbl::DOMV, {Fld::DOMV_RegNo, Fld::DOMV_Date, Fld::DOMV_Time,
                                                         Fld::DOMV_Field26, Fld::DOMV_Field75}))
                out.push_back("DOMV " + r);
            // number|key|part|event of each audit record
            for (const std::string& r : audit_support::AuditRecords(fx())) {
                size_t end = 0;
                for (int i = 0; i < 4; ++i)
                    end = r.find('|', end) + 1;
                out.push_back("AUD " + r.substr(0, end - 1));
            }
            out.push_back("C00 " + audit_support::StoredCounter(fx()));
        });
        return out;
    }
    // The box tables and the picking list.
    Texts BoxState() {
        Texts out;
        for (const std::string& r :
             Rows(Tbl::BOX, {Fld::BOX_BoxNo, Fld::BOX_Status, Fld::BOX_SpaceNo, Fld::BOX_Available,
                             Fld::BOX_ArchDesDate, Fld::BOX_ActiveUntil}))
            out.push_back("BOX " + r);
        for (const std::string& r :
             Rows(Tbl::BXCT, {Fld::BXCT_FileNo, Fld::BXCT_RegNo, Fld::BXCT_DatabaseName}))
            out.push_back("BXCT " + r);
        for (const std::string& r : Rows(Tbl::BXMV, {Fld::BXMV_BoxNo, Fld::BXMV_Date, Fld::BXMV_Time,
                                                     Fld::BXMV_PlaceKind, Fld::BXMV_Place}))
            out.push_back("BXMV " + r);
        for (const std::string& r :
             Rows(Tbl::SPCE, {Fld::SPCE_SpaceNo, Fld::SPCE_SpaceLeft, Fld::SPCE_BoxesPresent}))
            out.push_back("SPCE " + r);
        for (const std::string& r : PickEntries())
            out.push_back("PL " + r);
        return out;
    }
    std::map<std::string, Texts> Everything() {
        return {{"DB1", SetState(kDb1)},
                {"DB2", SetState(kDb2)},
                {"DB3", SetState(kDb3)},
                {"STD", SetState(kStd)},
                {"boxes", BoxState()}};
    }

    // Destroys (or archives) B1 from the main window; the messages expected are answered OK.
    void Run(Archiving& w, ui::CommandButton& button, const Texts& expected) {
        if (&button == &w.DestroyBtn) {
            ui.AnswerMsgBox(ui::vbOK, "Destruction Requires Authority");
            ui.AnswerMsgBox(ui::vbOK, "are you sure");
        }
        for (const std::string& m : expected)
            ui.AnswerMsgBox(ui::vbOK, m);
        RunAction(w, button, {0}, [](ArchDlg& d) { ui::test::Click(d.Ok); });
    }
    // The messages after the two destruction questions.
    Texts Told() {
        Texts m = Messages();
        if (m.size() >= 2 && m[0].find("Destruction Requires") == 0) m.erase(m.begin(), m.begin() + 2);
        return m;
    }
    // The session as it was: the table calls on the signed-on connection, which reads its own set;
    // every further connection closed; nothing of the box locked.
    void ExpectSessionIntact() {
        int16_t now = -1;
        Vb_io::GetConnection(now);
        EXPECT_EQ(now, modMain::DbHandle);
        std::string dir, prefix;
        Vb_io::vb_io_getDirectory(modMain::DbHandle, dir, prefix);
        EXPECT_EQ(General::RTrim(dir), "db1");
        EXPECT_EQ(General::RTrim(prefix), "tst");
        for (int16_t c : connections) {
            if (c == modMain::DbHandle) continue;
            std::string buffer, code;
            int16_t length = 0;
            EXPECT_EQ(recordio::io_getDirectory(c, buffer, length, code), recordio::kNoConnection) << c;
        }
        Workstation std(kStd), db1(kDb1), db3(kDb3);
        EXPECT_EQ(std.Lock("BOX", {{0, Pad("B1", 20)}}), recordio::kOk);
        EXPECT_EQ(std.Lock("SPCE", {{0, Pad("S1", 20)}}), recordio::kOk);
        EXPECT_EQ(db1.Lock("FILE", {{0, Pad("F1", 20)}, {1028, "0001"}}), recordio::kOk);
        EXPECT_EQ(db1.Lock("DOCS", {{588, Pad("A1", 10)}}, 2), recordio::kOk);
        EXPECT_EQ(db3.Lock("DOCS", {{588, Pad("D4", 10)}}, 2), recordio::kOk);
        EXPECT_EQ(db3.Lock("FILE", {{0, Pad("F5", 20)}, {1028, "0001"}}), recordio::kOk);
        EXPECT_EQ(db3.Lock("CONF", {{0, "C00"}}), recordio::kOk);
        EXPECT_EQ(std.Lock("CONF", {{0, "C00"}}), recordio::kOk);
    }

    std::set<int16_t> connections;                    // where the changes went
    std::function<int16_t(std::string_view)> inject;  // the test's own hook
};

TEST_F(BoxDisposition, DestroysTheBoxWithItsContentsInEveryDatabaseAndPassesOverTheRefused) {
    Archiving& w = Office();
    const std::string lead = "This box contains a file folder (File/Part No. ";
    Run(w, w.DestroyBtn,
        {"This box contains a document (Reg No. D3) which is already destroyed.",
         lead + "F2 0001) which is archived. You are not permitted to destroy archived file folders.",
         lead + "F3 0001) which is marked as a permanent record and cannot be destroyed.",
         lead + "F4 0001) which is frozen and cannot be changed."});
    EXPECT_EQ(Told().size(), 4u);

    const std::string destroyed = "DESTROYED|" + kToday + "|" + kToday;
    const std::string fileDone = "005|LOC1|" + kToday + "|" + kToday;
    EXPECT_EQ(SetState(kDb1), (Texts{"FILE F1|" + fileDone, "DOCS D1|" + destroyed, "DOCS A1|" + destroyed,
                                     "MOVE F1|0001|" + kToday + "|0907|M", "DOMV D1|" + kToday + "|0907|M|D",
                                     "AUD 000101|L.D. Reg# D1||5A", "AUD 000102|F1|0001|48",
                                     "AUD 000103|F1|0001|D", "AUD 000104|B1||5B", "C00 000104"}));
    EXPECT_EQ(SetState(kDb2),
              (Texts{"FILE F2|003|LOC2|-|-", "FILE F3|001|LOC3|-|-", "DOCS D2|" + destroyed,
                     "DOMV D2|" + kToday + "|0907|M|D", "AUD 000201|L.D. Reg# D2||5A", "C00 000201"}));
    EXPECT_EQ(SetState(kDb3),
              (Texts{"FILE F4|007|LOC4|-|-", "FILE F5|005|LOC5|" + kToday + "|" + kToday,
                     "DOCS D3|DESTROYED|-|-", "DOCS D4|" + destroyed, "MOVE F5|0001|" + kToday + "|0907|M",
                     "DOMV D4|" + kToday + "|0907|M|D", "AUD 000301|L.D. Reg# D4||5A",
                     "AUD 000302|F5|0001|48", "AUD 000303|F5|0001|D", "C00 000303"}));
    EXPECT_EQ(SetState(kStd), (Texts{"AUD 000501|B1||R", "C00 000501"}));
    // The destroyed documents leave the box; the file parts and the passed-over document stay.
    EXPECT_EQ(BoxState(),
              (Texts{"BOX B1|DESTROYED||N|" + kToday + "|" + kToday, "BXCT D3|DB3", "BXCT F1||DB1",
                     "BXCT F2||DB2", "BXCT F3||DB2", "BXCT F4||DB3", "BXCT F5||DB3",
                     "BXMV B1|" + kToday + "|0907|D|", "SPCE S1|8|2", "PL B|B1||"}));
    EXPECT_EQ(Lines(w), (Texts{Pad("B1", 20) + "\tDESTROYED\t"}));
    EXPECT_EQ(banners, 1);
    EXPECT_EQ(ui::The<ArchDlg>().EffectiveDate.Text(), kToday);
    // Changes went to the signed-on connection and one further connection per other database.
    EXPECT_EQ(connections.size(), 3u);
    ExpectSessionIntact();
}

TEST_F(BoxDisposition, ContentsOfTheSignedOnDatabaseNeedNoFurtherConnection) {
    Archiving& w = Office(false);
    Run(w, w.DestroyBtn, {});
    EXPECT_EQ(Told(), Texts{});
    const std::string destroyed = "DESTROYED|" + kToday + "|" + kToday;
    EXPECT_EQ(SetState(kDb1),
              (Texts{"FILE F1|005|LOC1|" + kToday + "|" + kToday, "DOCS D1|" + destroyed,
                     "DOCS A1|" + destroyed, "MOVE F1|0001|" + kToday + "|0907|M",
                     "DOMV D1|" + kToday + "|0907|M|D", "AUD 000101|L.D. Reg# D1||5A",
                     "AUD 000102|F1|0001|48", "AUD 000103|F1|0001|D", "AUD 000104|B1||5B", "C00 000104"}));
    EXPECT_EQ(SetState(kStd), (Texts{"AUD 000501|B1||R", "C00 000501"}));
    // Without a space the box only becomes unavailable.
    EXPECT_EQ(BoxState(), (Texts{"BOX B1|DESTROYED||N|" + kToday + "|" + kToday, "BXCT F1||DB1",
                                 "BXMV B1|" + kToday + "|0907|D|", "SPCE S1|7|3", "PL B|B1||"}));
    EXPECT_EQ(Lines(w), (Texts{Pad("B1", 20) + "\tDESTROYED\t"}));
    EXPECT_EQ(banners, 1);
    EXPECT_EQ(connections, (std::set<int16_t>{modMain::DbHandle}));
    ExpectSessionIntact();
}

// Another workstation holding the contents of the box that follows in BXCT's box order (as
// while it destroys that box) does not stop this one: the probe of B1's contents never reads
// beyond them.
TEST_F(BoxDisposition, TheNextBoxsContentsHeldElsewhereDoNotStopTheBox) {
    Archiving& w = Office(false);
    AddBox("B2", "");
    Content("", "F6", "DB1", "B2");
    Workstation other(kStd);
    ASSERT_EQ(other.Lock("BXCT", {{20, Pad("F6", 20)}, {40, "0001"}, {44, Pad("", 10)}, {54, Pad("DB1", 10)}}),
              recordio::kOk);
    Run(w, w.DestroyBtn, {});
    EXPECT_EQ(Told(), Texts{});
    EXPECT_EQ(Lines(w), (Texts{Pad("B1", 20) + "\tDESTROYED\t"}));
    EXPECT_EQ(banners, 1);
}

TEST_F(BoxDisposition, ArchiveLeavesOutWhatItsOwnDatabaseHasArchivedAndKeepsEachLocation) {
    Archiving& w = Office();
    // F2 (archived in DB2) and D1 (archived in the signed-on database) are not gathered.
    In(kDb1, [&] {
        Vb_io::SetField(Fld::DOCS_RegNo, "D1");
        Vb_io::vb_io_read(Tbl::DOCS, 2, 2);
        Vb_io::SetField(Fld::DOCS_Status, "ARCHIVED");
        Vb_io::vb_io_rewrite(Tbl::DOCS);
    });
    // A move of the box in the same minute: its record takes the disposition and keeps its place.
    fx().Add(Tbl::BXMV, {{Fld::BXMV_BoxNo, "B1"},
                         {Fld::BXMV_Date, vbdate::Date::Serial(2024, 3, 5)},
                         {Fld::BXMV_Time, "0907"},
                         {Fld::BXMV_PlaceKind, "S"},
                         {Fld::BXMV_Place, "S1"}});
    const std::string lead = "This box contains a file folder (File/Part No. ";
    Run(w, w.ArchiveBtn,
        {"This box contains a document (Reg No. D3) which is destroyed. You cannot archive destroyed "
         "documents.",
         lead + "F4 0001) which is frozen and cannot be changed."});
    EXPECT_EQ(Told().size(), 2u);
    const std::string archived = "ARCHIVED|" + kToday + "|" + kToday;
    // Each file part keeps its own location; the permanent one may be archived.
    EXPECT_EQ(SetState(kDb2), (Texts{"FILE F2|003|LOC2|-|-", "FILE F3|003|LOC3|" + kToday + "|" + kToday,
                                     "DOCS D2|" + archived, "MOVE F3|0001|" + kToday + "|0907|A",
                                     "DOMV D2|" + kToday + "|0907|M|A", "AUD 000201|L.D. Reg# D2||46",
                                     "AUD 000202|F3|0001|44", "AUD 000203|F3|0001|D", "C00 000203"}));
    const Texts db1 = SetState(kDb1);
    EXPECT_EQ(db1.front(), "FILE F1|003|LOC1|" + kToday + "|" + kToday);
    EXPECT_EQ(db1.at(1), "DOCS D1|ARCHIVED|-|-");
    // An archive keeps the documents in the box and the box in its space.
    EXPECT_EQ(BoxState(), (Texts{"BOX B1|ARCHIVED|S1||" + kToday + "|" + kToday, "BXCT D1|db1", "BXCT D2|DB2",
                                 "BXCT D3|DB3", "BXCT D4|DB3", "BXCT F1||DB1", "BXCT F2||DB2", "BXCT F3||DB2",
                                 "BXCT F4||DB3", "BXCT F5||DB3", "BXMV B1|" + kToday + "|0907|A|S1",
                                 "SPCE S1|7|3", "PL B|B1||"}));
    ExpectSessionIntact();
}

TEST_F(BoxDisposition, ItsDocumentsStayLockedThroughTheChangeAndTheirMovementsNameThem) {
    Archiving& w = Office();
    // D2 went to intermediate storage in the same minute: its movement is taken over.
    In(kDb2, [&] {
        Put(Tbl::DOMV, {{Fld::DOMV_DocInternalNo, 2},
                        {Fld::DOMV_Date, vbdate::Date::Serial(2024, 3, 5)},
                        {Fld::DOMV_Time, "0907"},
                        {Fld::DOMV_RegNo, "D2"},
                        {Fld::DOMV_Field26, "M"},
                        {Fld::DOMV_Holder, "SHELF 4"},
                        {Fld::DOMV_Field75, "I"}});
    });
    // While the box's own records change, after every content's: another workstation finds each
    // document of the box locked, the passed-over one too.
    std::vector<int16_t> held;
    inject = [&](std::string_view change) -> int16_t {
        if (change != "BOX rewrite") return 0;
        Workstation db1(kDb1), db2(kDb2), db3(kDb3);
        held = {db1.Lock("DOCS", {{588, Pad("D1", 10)}}, 2), db2.Lock("DOCS", {{588, Pad("D2", 10)}}, 2),
                db3.Lock("DOCS", {{588, Pad("D3", 10)}}, 2), db3.Lock("DOCS", {{588, Pad("D4", 10)}}, 2)};
        return 0;
    };
    Run(w, w.ArchiveBtn, {"(Reg No. D3) which is destroyed", "F4 0001) which is frozen"});
    EXPECT_EQ(Told().size(), 2u);
    EXPECT_EQ(held, (std::vector<int16_t>(4, recordio::kRecordInUse)));
    auto movements = [&](const Set& set) {
        Texts out;
        In(set, [&] {
            out = Rows(Tbl::DOMV, {Fld::DOMV_DocInternalNo, Fld::DOMV_RegNo, Fld::DOMV_Date, Fld::DOMV_Time,
                                   Fld::DOMV_Field26, Fld::DOMV_Holder, Fld::DOMV_Field75});
        });
        return out;
    };
    EXPECT_EQ(movements(kDb1), (Texts{"1|D1|" + kToday + "|0907|M||A"}));
    EXPECT_EQ(movements(kDb2), (Texts{"2|D2|" + kToday + "|0907|M||A"}));
    EXPECT_EQ(movements(kDb3), (Texts{"4|D4|" + kToday + "|0907|M||A"}));
    ExpectSessionIntact();
}

using BoxRefused = fixtures::EachCase<BoxDisposition, 8>;

TEST_P(BoxRefused, ARefusedBoxOrContentChangesNothingInAnyDatabase) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        Texts messages;
        bool dateReset;  // the movement date back at today (it was typed as the day before)
    };
    const Case cases[] = {
        {"box archived",
         [this] {
             Change(Tbl::BOX, {{Fld::BOX_BoxNo, "B1"}}, Fld::BOX_Status, "ARCHIVED");
         },
         {"Already archived!"},
         true},
        {"box frozen",
         [this] {
             Change(Tbl::BOX, {{Fld::BOX_BoxNo, "B1"}}, Fld::BOX_Status, "FROZEN");
         },
         {"Box B1 is frozen and cannot be changed!"},
         true},
        {"box denied to the user",
         [this] {
             Change(Tbl::BOX, {{Fld::BOX_BoxNo, "B1"}}, Fld::BOX_SecurityLevel, 5);
         },
         {"Invalid Box number"},
         false},
        {"a file part's document kept longer, not confirmed",
         [this] {
             Change(Tbl::DOCS,
                    {{Fld::DOCS_FileNo, "F1"}, {Fld::DOCS_PartNo, "0001"}, {Fld::DOCS_SeqInFile, "0001"}},
                    Fld::DOCS_ArchDesDate, vbdate::Date::Serial(2030, 1, 1));
         },
         {"already destroyed", "have a retention period longer than the file retention period"},
         true},
        {"content database not listed",
         [this] {
             Change(Tbl::DB, {{Fld::DB_DatabaseName, "DB3"}}, Fld::DB_DatabaseName, "DB9");
         },
         {"Box B1 was not changed: the database DB3 of its contents is not a known database."},
         true},
        {"content database unreachable",
         [this] {
             Change(Tbl::DB, {{Fld::DB_DatabaseName, "DB3"}}, Fld::DB_Prefix, "b-3");
         },
         {"Box B1 was not changed: the database DB3 of its contents cannot be selected (status 103)."},
         true},
        {"incomplete action of a document",
         [this] {
             In(kDb2, [&] {
                 Put(Tbl::FACT, {{Fld::FACT_FileNo, ""}, {Fld::FACT_PartNo, ""}, {Fld::FACT_DocSeq, ""}});
             });
         },
         {"Document D2 has Incomplete Action."},
         true},
        {"resubmit of a file part",
         [this] { In(kDb3, [&] {
                      Put(Tbl::BUP, {{Fld::BUP_FileNo, "F5"}, {Fld::BUP_PartNo, "0001"}});
                  }); },
         {"already destroyed", "archived. You are not", "permanent record", "frozen",
          "File F5 Part 0001 has resubmits."},
         true},
    };
    static_assert(std::size(cases) == kCases);
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    Archiving& w = Office();
    c.setup();
    const auto before = Everything();
    ui.AnswerMsgBox(ui::vbOK, "Destruction Requires Authority");
    ui.AnswerMsgBox(ui::vbOK, "are you sure");
    for (const std::string& m : c.messages)
        ui.AnswerMsgBox(ui::vbOK, m);
    // The main window refuses a selected line that is archived or frozen: such a box is typed.
    const bool typed = c.messages.front().find("!") != std::string::npos;
    RunAction(w, w.DestroyBtn, typed ? std::vector<int>{} : std::vector<int>{0}, [&](ArchDlg& d) {
        d.EffectiveDate.SetText("04/03/2024");
        if (typed) ui::test::Type(d.BoxNumber, "B1");
        ui::test::Click(d.Ok);
        EXPECT_EQ(d.EffectiveDate.Text(), c.dateReset ? kToday : "04/03/2024");
    });
    EXPECT_EQ(Told().size(), c.messages.size());
    EXPECT_EQ(Everything(), before);
    EXPECT_EQ(banners, 0);
    ExpectSessionIntact();
}

INSTANTIATE_TEST_SUITE_P(EachCase, BoxRefused, testing::Range(0, BoxRefused::kCases));

// While the box asks about F1's document kept longer, another workstation changes what the box's
// checks read: an item put into the box, a content left out as archived made active, or F1 frozen
// (which takes no lock). The box's change finds it under its locks and the box is refused, nothing
// of it changed.
using BoxChangedWhileAsked = fixtures::EachCase<BoxDisposition, 3>;

TEST_P(BoxChangedWhileAsked, IsRefusedAndChangesNothing) {
    struct Case {
        const char* name;
        bool destroy;
        std::function<void()> setup, meanwhile, undo;
        std::string told;
    };
    const std::string changed = "Box B1 was not changed: another workstation changed its contents meanwhile.";
    auto freeze = [](frmFrzReason::Mode mode) {
        modFreeze::FreezeOrUnfreezeFile("00000017", "F", "hold", mode);
    };
    const Case cases[] = {
        {"an item put into the box", true, [] {}, [this] { Content("", "F9", "DB1"); },
         [this] {
             fx().Set(
                 Tbl::BXCT,
                 {{Fld::BXCT_FileNo, "F9"}, {Fld::BXCT_PartNo, "0001"}, {Fld::BXCT_DatabaseName, "DB1"}});
             Vb_io::vb_io_read(Tbl::BXCT, 0, 2);
             Vb_io::vb_io_delete(Tbl::BXCT);
             EXPECT_EQ(Vb_io::IoStatus, 0);
         },
         changed},
        {"an archived content made active", false,
         [this] {
             PutFile("F2", "003");
             Content("", "F2", "DB1");
         },
         [this] {
             In(kDb1, [&] {
                 Change(Tbl::FILE, {{Fld::FILE_FileNo, "F2"}, {Fld::FILE_PartNo, "0001"}},
                        Fld::FILE_Disposition, "001");
             });
         },
         [this] {
             Change(Tbl::FILE, {{Fld::FILE_FileNo, "F2"}, {Fld::FILE_PartNo, "0001"}}, Fld::FILE_Disposition,
                    "003");
         },
         changed},
        {"a content frozen", true,
         [this] {
             ::setenv("BOXWELL_SETTINGS", (Folder() + "/no-settings.ini").c_str(), 1);
             // The code in all three places, which the unfreeze puts back.
             Change(Tbl::FILE, {{Fld::FILE_FileNo, "F1"}, {Fld::FILE_PartNo, "0001"}}, Fld::FILE_Field84, 17);
             ChangeFile(Fld::FILE_Disposition2, "002");
             ChangeFile(Fld::FILE_Disposition3, "002");
         },
         [&] { freeze(frmFrzReason::Mode::kFreeze); },
         [&] {
             EXPECT_EQ(FileState("F1", "0001").substr(0, 9), "007007007");
             freeze(frmFrzReason::Mode::kUnfreeze);
         },
         "Box B1 was not changed: File F1 Part 0001 is frozen and cannot be changed!"},
    };
    static_assert(std::size(cases) == kCases);
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    Archiving& w = Office(false);
    Change(Tbl::DOCS, {{Fld::DOCS_FileNo, "F1"}, {Fld::DOCS_PartNo, "0001"}, {Fld::DOCS_SeqInFile, "0001"}},
           Fld::DOCS_ArchDesDate, vbdate::Date::Serial(2030, 1, 1));
    c.setup();
    const auto before = Everything();
    if (c.destroy) {
        ui.AnswerMsgBox(ui::vbOK, "Destruction Requires Authority");
        ui.AnswerMsgBox(ui::vbOK, "are you sure");
    }
    ui.AnswerMsgBox(ui::vbYes, "retention period longer");
    ui.AnswerMsgBox(ui::vbOK, c.told);
    {
        fixtures::AtTheMessage meanwhile("retention period longer", c.meanwhile);
        RunAction(w, c.destroy ? w.DestroyBtn : w.ArchiveBtn, {0}, [](ArchDlg& d) { ui::test::Click(d.Ok); });
        EXPECT_TRUE(meanwhile.Ran());
    }
    EXPECT_EQ(Told().size(), 2u);
    c.undo();
    ::unsetenv("BOXWELL_SETTINGS");
    EXPECT_EQ(Everything(), before);
    EXPECT_EQ(banners, 0);
    ExpectSessionIntact();
}

INSTANTIATE_TEST_SUITE_P(EachCase, BoxChangedWhileAsked, testing::Range(0, BoxChangedWhileAsked::kCases));

using BoxHeldElsewhere = fixtures::EachCase<BoxDisposition, 4>;

TEST_P(BoxHeldElsewhere, ARecordHeldElsewhereStopsTheBoxBeforeAnythingChanges) {
    struct Case {
        const char* name;
        Set set;
        const char* code;
        std::pair<int, std::string> key;
        int16_t keyNo;
        Texts messages;
    };
    const Case cases[] = {
        {"the box", kStd, "BOX", {0, Pad("B1", 20)}, 0, {"Box Record in Use (locked)"}},
        {"a content entry", kStd, "BXCT", {44, Pad("D2", 10)}, 0, {"Box Content Record in Use (locked)"}},
        {"a document in another database",
         kDb3,
         "DOCS",
         {588, Pad("D4", 10)},
         2,
         {"already destroyed", "Record in Use (locked)"}},
        {"a file part's attached document",
         kDb1,
         "DOCS",
         {588, Pad("A1", 10)},
         2,
         {"already destroyed", "Attached Document record in Use (locked)"}},
    };
    static_assert(std::size(cases) == kCases);
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    Archiving& w = Office();
    const auto before = Everything();
    {
        Workstation other(c.set);
        std::string key = c.key.second;
        if (std::string(c.code) == "BXCT") {
            // BXCT's key 0: file, part, registration number, database.
            ASSERT_EQ(other.Lock("BXCT", {{20, Pad("", 24)}, {44, Pad("D2", 10)}, {54, Pad("DB2", 10)}}),
                      recordio::kOk);
        } else {
            ASSERT_EQ(other.Lock(c.code, {{c.key.first, key}}, c.keyNo), recordio::kOk);
        }
        Run(w, w.DestroyBtn, c.messages);
    }
    EXPECT_EQ(Told().size(), c.messages.size());
    EXPECT_EQ(Everything(), before);
    ExpectSessionIntact();
}

INSTANTIATE_TEST_SUITE_P(EachCase, BoxHeldElsewhere, testing::Range(0, BoxHeldElsewhere::kCases));

using BoxFailedChange = fixtures::EachCase<BoxDisposition, 6>;

TEST_P(BoxFailedChange, AChangeThatFailsRollsBackEveryDatabase) {
    struct Case {
        const char* name;
        const char* change;
        int occurrence;  // the failing one of that change
        std::string message;
    };
    const Case cases[] = {
        {"the third content", "DOCS rewrite", 3, "Box B1 was not changed: DOCS rewrite failed (status 110)."},
        {"a file part in the third database", "FILE rewrite", 2,
         "Box B1 was not changed: FILE rewrite failed (status 110)."},
        {"the box's space", "SPCE old", 1, "Box B1 was not changed: the space's counts failed."},
        {"the box", "BOX rewrite", 1, "Box B1 was not changed: BOX rewrite failed (status 110)."},
        {"the box's movement", "BXMV add", 1, "Box B1 was not changed: BXMV add failed (status 110)."},
        {"the standard set's audit", "AUD add", 9, "Box B1 was not changed: audit R failed."},
    };
    static_assert(std::size(cases) == kCases);
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    Archiving& w = Office();
    const auto before = Everything();
    int seen = 0;
    inject = [&](std::string_view change) -> int16_t {
        return change == c.change && ++seen == c.occurrence ? 110 : 0;
    };
    Archive::BeforeSpaceWrite = inject;
    Run(w, w.DestroyBtn,
        {"already destroyed", "archived. You are not", "permanent record", "frozen", c.message});
    EXPECT_EQ(seen, c.occurrence);
    EXPECT_EQ(Everything(), before);
    EXPECT_EQ(banners, 0);
    EXPECT_EQ(Lines(w), (Texts{Pad("B1", 20) + "\t\t"}));
    ExpectSessionIntact();
}

INSTANTIATE_TEST_SUITE_P(EachCase, BoxFailedChange, testing::Range(0, BoxFailedChange::kCases));

using BoxReadFails = fixtures::EachCase<BoxDisposition, 4>;

// The reads of one table's pages fail from OK until the box's first change: a walk or read of the
// box's checks that meets it does not end as if it had come to its end. Nothing of the box changes
// in any database, and the run stops, said once.
TEST_P(BoxReadFails, AReadThatFailsChangesNothingInAnyDatabaseAndStopsTheRun) {
    struct Case {
        const char* name;
        const char* table;
        Texts messages;  // before the failure
        bool withD1 = true;
    };
    const Texts passedOver = {"already destroyed", "archived. You are not", "permanent record", "frozen"};
    const Case cases[] = {
        {"the box's contents", "std_bxct", {}},
        {"a document's actions in another database", "tb2_fact", {}},
        {"a file part's resubmits in another database", "tb3_bup", passedOver},
        // Without D1 in the box, F1's attached document is the first document its database reads.
        {"a file part's attached documents", "tst_docs", {"already destroyed"}, false},
    };
    static_assert(std::size(cases) == kCases);
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    Archiving& w = Office();
    if (!c.withD1) {
        fx().Set(Tbl::BXCT, {{Fld::BXCT_FileNo, ""},
                             {Fld::BXCT_PartNo, ""},
                             {Fld::BXCT_RegNo, "D1"},
                             {Fld::BXCT_DatabaseName, "db1"}});
        Vb_io::vb_io_read(Tbl::BXCT, 0, 2);
        ASSERT_EQ(Vb_io::IoStatus, 0);
        Vb_io::vb_io_delete(Tbl::BXCT);
        ASSERT_EQ(Vb_io::IoStatus, 0);
        Vb_io::vb_io_unlock(Tbl::BXCT);
    }
    const auto before = Everything();
    fixtures::FailingReads reads(fx().DatabaseFile());
    inject = [&](std::string_view) -> int16_t {
        reads.Restore();
        return 0;
    };
    disposition_support::AtTheMessage atOk("are you sure", [&] { reads.Fail(c.table); });
    Texts answered = c.messages;
    answered.push_back("The run was stopped: 0 of 1 item was done.");
    Run(w, w.DestroyBtn, answered);
    reads.Restore();
    EXPECT_TRUE(atOk.Ran());
    EXPECT_GT(reads.Failures(), 0);
    Texts told = Told();
    ASSERT_EQ(told.size(), c.messages.size() + 1) << testing::PrintToString(told);
    std::string reason;
    Vb_io::vb_io_engineFailures(&reason);
    EXPECT_EQ(told.back(), "Box B1 was not changed: the database failed (" + reason +
                               "). The run was stopped: 0 of 1 item was done.");
    EXPECT_EQ(Everything(), before);
    EXPECT_EQ(banners, 0);
    EXPECT_EQ(Lines(w), (Texts{Pad("B1", 20) + "\t\t"}));
    ExpectSessionIntact();
}

INSTANTIATE_TEST_SUITE_P(EachCase, BoxReadFails, testing::Range(0, BoxReadFails::kCases));

// Several boxes through one OK, on each engine: B1 of the office and B2, whose contents are in
// all three databases too, destroyed together.
class BoxesInOneOk : public disposition_support::OnEachEngine<BoxDisposition> {};

TEST_P(BoxesInOneOk, EachWithItsContentsInEveryDatabase) {
    Archiving& w = Office();
    AddBox("B2", "");
    fx().Add(Tbl::FILE, {{Fld::FILE_FileNo, "F7"},
                         {Fld::FILE_PartNo, "0001"},
                         {Fld::FILE_Disposition, "002"},
                         {Fld::FILE_LocationCode, "LOC7"}});
    In(kDb2, [&] { PutFile("F6", "002"); });
    In(kDb3, [&] { PutDoc("D5", "", 5); });
    Content("", "F6", "DB2", "B2");
    Content("D5", "", "DB3", "B2");
    Content("", "F7", "DB1", "B2");
    ui::test::Click(w.OptF);
    ui::test::Click(w.OptB);
    ASSERT_EQ(w.List.ListCount(), 2);
    ui.AnswerMsgBox(ui::vbOK, "Destruction Requires Authority");
    ui.AnswerMsgBox(ui::vbOK, "are you sure");
    // B1's contents that may not be destroyed, as the office has them.
    for (int i = 0; i < 4; ++i)
        ui.AnswerMsgBox(ui::vbOK, "This box contains a ");
    RunAction(w, w.DestroyBtn, {0, 1}, [](ArchDlg& d) { ui::test::Click(d.Ok); });
    EXPECT_EQ(Told().size(), 4u);

    const std::string destroyed = "DESTROYED|" + kToday + "|" + kToday;
    EXPECT_EQ(SetState(kDb1),
              (Texts{"FILE F1|005|LOC1|" + kToday + "|" + kToday, "FILE F7|005|LOC7|" + kToday + "|" + kToday,
                     "DOCS D1|" + destroyed, "DOCS A1|" + destroyed, "MOVE F1|0001|" + kToday + "|0907|M",
                     "MOVE F7|0001|" + kToday + "|0907|M", "DOMV D1|" + kToday + "|0907|M|D",
                     "AUD 000101|L.D. Reg# D1||5A", "AUD 000102|F1|0001|48", "AUD 000103|F1|0001|D",
                     "AUD 000104|B1||5B", "AUD 000105|F7|0001|48", "AUD 000106|F7|0001|D",
                     "AUD 000107|B2||5B", "C00 000107"}));
    EXPECT_EQ(SetState(kDb2), (Texts{"FILE F2|003|LOC2|-|-", "FILE F3|001|LOC3|-|-",
                                     "FILE F6|005|LOC6|" + kToday + "|" + kToday, "DOCS D2|" + destroyed,
                                     "MOVE F6|0001|" + kToday + "|0907|M", "DOMV D2|" + kToday + "|0907|M|D",
                                     "AUD 000201|L.D. Reg# D2||5A", "AUD 000202|F6|0001|48",
                                     "AUD 000203|F6|0001|D", "C00 000203"}));
    EXPECT_EQ(SetState(kDb3), (Texts{"FILE F4|007|LOC4|-|-", "FILE F5|005|LOC5|" + kToday + "|" + kToday,
                                     "DOCS D3|DESTROYED|-|-", "DOCS D4|" + destroyed, "DOCS D5|" + destroyed,
                                     "MOVE F5|0001|" + kToday + "|0907|M", "DOMV D4|" + kToday + "|0907|M|D",
                                     "DOMV D5|" + kToday + "|0907|M|D", "AUD 000301|L.D. Reg# D4||5A",
                                     "AUD 000302|F5|0001|48", "AUD 000303|F5|0001|D",
                                     "AUD 000304|L.D. Reg# D5||5A", "C00 000304"}));
    EXPECT_EQ(SetState(kStd), (Texts{"AUD 000501|B1||R", "AUD 000502|B2||R", "C00 000502"}));
    const Texts boxes = BoxState();
    EXPECT_EQ(Texts(boxes.begin(), boxes.begin() + 2),
              (Texts{"BOX B1|DESTROYED||N|" + kToday + "|" + kToday,
                     "BOX B2|DESTROYED||N|" + kToday + "|" + kToday}));
    EXPECT_EQ(Lines(w), (Texts{Pad("B1", 20) + "\tDESTROYED\t", Pad("B2", 20) + "\tDESTROYED\t"}));
    EXPECT_EQ(banners, 2);
    EXPECT_EQ(w.List.SelCount(), 0);
    ExpectSessionIntact();
}

INSTANTIATE_TEST_SUITE_P(Engines, BoxesInOneOk, testing::ValuesIn(storetest::Engines()),
                         disposition_support::EngineName);

// Another workstation that reads a data set's "C00" for update while a box's item runs finds it
// held by the item until the item has committed, however often the item points the audit tables
// at another data set meanwhile; then it reads the counter the item left, never the old one.
class BoxCounters : public disposition_support::OnEachEngine<BoxDisposition> {};

TEST_P(BoxCounters, EveryDataSetsCounterStaysHeldUntilTheBoxIsCommitted) {
    Archiving& w = Office();
    Workstation db1(kDb1), db3(kDb3), std(kStd);
    Texts seen;
    inject = [&](std::string_view change) -> int16_t {
        // The standard set's "R" record: the contents' and the box's events are written.
        if (change == "AUD add" && Vb_io::GetText(Fld::AUD_EventCode) == "R")
            seen = {"DB1 " + db1.Counter(), "DB3 " + db3.Counter()};
        return 0;
    };
    Run(w, w.DestroyBtn, {"already destroyed", "archived. You are not", "permanent record", "frozen"});
    EXPECT_EQ(seen, (Texts{"DB1 84", "DB3 84"}));
    EXPECT_EQ(Lines(w), (Texts{Pad("B1", 20) + "\tDESTROYED\t"}));
    EXPECT_EQ((Texts{db1.Counter(), db3.Counter(), std.Counter()}), (Texts{"000104", "000303", "000501"}));
    ExpectSessionIntact();
}

INSTANTIATE_TEST_SUITE_P(Engines, BoxCounters, testing::ValuesIn(storetest::Engines()),
                         disposition_support::EngineName);

TEST(ConnectionTable, OneConnectionPerDatabaseClosedAtTheEnd) {
    fixtures::RecordFixture fx;
    fx.InStandardSet([&] {
        fx.Add(Tbl::DB,
               {{Fld::DB_DatabaseName, "DB2"}, {Fld::DB_DataDirectory, "db2"}, {Fld::DB_Prefix, "tb2"}});
        fx.Add(Tbl::DB,
               {{Fld::DB_DatabaseName, "BAD"}, {Fld::DB_DataDirectory, "x"}, {Fld::DB_Prefix, "a-b"}});
    });
    Vb_io::vb_io_setDirectory(modMain::DbHandle, "data", "std");
    Vb_io::vb_io_open(Tbl::DB, "");
    Vb_io::vb_io_setDirectory(modMain::DbHandle, modMain::DatabaseDir, modMain::DbPrefix);
    modMain::DatabaseName = "DB1";
    int16_t further = -1;
    {
        Disposition::ConnectionTable table;
        std::string why;
        EXPECT_EQ(table.Connect("db1 ", why), modMain::DbHandle);
        further = table.Connect("DB2", why);
        EXPECT_GE(further, 0);
        EXPECT_NE(further, modMain::DbHandle);
        EXPECT_EQ(table.Connect("db2", why), further);
        EXPECT_EQ(table.Connect("DB9", why), -1);
        EXPECT_EQ(why, "is not a known database");
        EXPECT_EQ(table.Connect("BAD", why), -1);
        EXPECT_EQ(why, "cannot be selected (status 103)");
        EXPECT_EQ(table.size(), 2u);
        int16_t now = -1;
        Vb_io::GetConnection(now);
        EXPECT_EQ(now, modMain::DbHandle);
    }
    std::string buffer, code;
    int16_t length = 0;
    EXPECT_EQ(recordio::io_getDirectory(further, buffer, length, code), recordio::kNoConnection);
    Vb_io::vb_io_close(Tbl::DB);
}

}  // namespace
