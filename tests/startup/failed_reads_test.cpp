// Start-up when the store fails the reads of one table (a disk's bad sectors): what start-up loads
// for record security, rights, captions, colours and the index is never taken as missing or as
// ending early. Start-up stops, says once what it could not read, and shuts the module down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/FailingReads.h"
#include "records/Vb_io.h"
#include "selection/FileSelect.h"
#include "session/modMain.h"
#include "startup/Startup.h"
#include "startup_world.h"
#include "ui/gtest_ui.h"
#include "ui/ui.h"
#include "workbench/Archiving.h"

namespace {

using world::Pad;
using world::World;

World::Options CodeSecurityOn() {
    World::Options o;
    o.codeSecurity = "Y";
    return o;
}

// Location L2, which the office's F1/0002 is in, belongs to group 9; the user's officer AO1 is in
// no group, so code security withholds F1/0002.
void GuardLocationL2(World& w) {
    w.WithTables(world::kDir, world::kPrefix, {Tbl::LOCN}, [&] {
        w.Add(Tbl::LOCN, {{Fld::LOCN_LocationCode, "L1"}, {Fld::LOCN_SecurityLevel, 0}});
        w.Add(Tbl::LOCN, {{Fld::LOCN_LocationCode, "L2"}, {Fld::LOCN_SecurityLevel, 9}});
    });
}

std::vector<std::string> Lines(Archiving& a) {
    std::vector<std::string> out;
    for (int i = 0; i < a.List.ListCount(); ++i)
        out.push_back(a.List.List(i));
    return out;
}

// A start-up that ended: the one message it showed, with the module shut down as any failed
// start-up leaves it.
void ExpectEndedSaying(ui::test::TestUi& ui, World& w, const std::string& what) {
    EXPECT_EQ(ui.EndedWith(), 1);
    ASSERT_EQ(ui.MsgBoxes().size(), 1u);
    EXPECT_EQ(ui.MsgBoxes()[0].text.find(what + " could not be read (status 110: "), 0u)
        << ui.MsgBoxes()[0].text;
    EXPECT_NE(ui.MsgBoxes()[0].text.find(" in MAIN-init"), std::string::npos) << ui.MsgBoxes()[0].text;
    EXPECT_FALSE(ui::The<Archiving>().IsShown());
    EXPECT_FALSE(modMain::IsIdle);
    EXPECT_EQ(modMain::DbHandle, -1);
    EXPECT_EQ(w.TablesOpenAtDisconnect(), std::set<std::string>{});
    const auto told = w.HostReceived(1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].message.message, General::USER_MSG_CLOSE);
}

// The locations' security cannot be read at start-up. Start-up ends there; a module that went on
// would show, once the disk reads again, the folder of L2 to a *ALL scan and count it.
TEST(StartUpFailedReads, LocationsThatCannotBeReadStopStartUpAndNoScanShowsWhatTheyGuard) {
    ui::test::TestUi ui;
    World w(CodeSecurityOn());
    GuardLocationL2(w);
    w.SignOn();
    fixtures::FailingReads reads(w.databaseFile);
    reads.Fail("tst_locn");
    ui.AnswerMsgBox(ui::vbOK, "could not be read");
    bool ended = false;
    try {
        startup::Main();
    } catch (const ui::test::ProgramEnded&) {
        ended = true;
    }
    EXPECT_GT(reads.Failures(), 0);
    reads.Restore();
    EXPECT_TRUE(ended) << "start-up went on without the locations' security";
    if (ended) {
        ExpectEndedSaying(ui, w, "Boxwell Run Time Error: 51 the security groups of the location codes");
        // The disk reads again: the user starts the module anew.
        startup::Main();
    }

    // From the main window: a *ALL scan of the file folders, replacing the list.
    Archiving& a = ui::The<Archiving>();
    ASSERT_TRUE(a.IsShown());
    ui::test::Click(a.OptF);
    const std::size_t before = ui.MsgBoxes().size();
    ui.AnswerMsgBox(ui::vbOK, "WARNING: This may take a long time.");
    ui.AnswerMsgBox(ui::vbOK, "records were added.");
    ui.OnModal<FileSelect>([](FileSelect& f) {
        ui::test::Type(f.FileNumberFrom, "*ALL");
        ui::test::Click(f.OkButton);
    });
    ui::test::Click(a.SelectBtn);
    ASSERT_EQ(ui.MsgBoxes().size(), before + 2);
    EXPECT_EQ(ui.MsgBoxes().back().text, "1 records were added.");
    EXPECT_EQ(Lines(a), std::vector<std::string>{Pad("F1", 20) + "\t0001\t001\tL1\tB1"});
    modMain::TerminateModule();
}

// Every loader start-up runs stops it on a read that fails, naming what it could not read: none
// takes the failure for a record that is missing or for the end of its table.
struct Loader {
    const char* name;
    const char* dir;  // the data set of the table whose reads fail
    const char* prefix;
    int table;
    const char* sqlTable;
    const char* what;  // as the message names it
};

void PrintTo(const Loader& l, std::ostream* os) {
    *os << l.name;
}

class StartUpLoaderFails : public ::testing::TestWithParam<Loader> {};

TEST_P(StartUpLoaderFails, StartUpEndsSayingWhatItCouldNotRead) {
    const Loader& l = GetParam();
    ui::test::TestUi ui;
    World w(CodeSecurityOn());
    w.WithTables(l.dir, l.prefix, {l.table});  // made, to fail
    w.SignOn();
    fixtures::FailingReads reads(w.databaseFile);
    reads.Fail(l.sqlTable);
    ui.AnswerMsgBox(ui::vbOK, "could not be read");
    EXPECT_THROW(startup::Main(), ui::test::ProgramEnded);
    EXPECT_GT(reads.Failures(), 0);
    reads.Restore();
    ExpectEndedSaying(ui, w, std::string("Boxwell Run Time Error: 51 ") + l.what);
}

const Loader kLoaders[] = {
    {"Rights", world::kDir, world::kPrefix, Tbl::CODE, "tst_code", "the rights of security level 01"},
    {"UserGroups", world::kDir, world::kPrefix, Tbl::ASEC, "tst_asec", "the security groups of officer AO1"},
    {"CodeSecuritySwitch", world::kDir, world::kPrefix, Tbl::CONF, "tst_conf",
     "the configuration record C00"},
    {"Thesaurus", world::kDir, world::kPrefix, Tbl::KWTH, "tst_kwth",
     "the security groups of the thesaurus terms"},
    {"Series", "data", "std", Tbl::SERS, "std_sers", "the security groups of the series codes"},
    {"UserDatabases", "data", "std", Tbl::UDB, "std_udb", "the databases of user TESTER"},
    {"BoxCaptions", "data", "std", Tbl::CONF, "std_conf", "the configuration record C06"},
    {"UserColours", "data", "std", Tbl::UID, "std_uid", "the colours of user tester"},
    {"NoiseWords", world::kDir, world::kPrefix, Tbl::STOP, "tst_stop", "the noise words"},
};

INSTANTIATE_TEST_SUITE_P(Loaders, StartUpLoaderFails, ::testing::ValuesIn(kLoaders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
