// Record security over stored levels and groups that the codec cannot read as numbers, from the
// main window: a *ALL scan never picks a record whose level or code group cannot be judged, and
// reads a level written with a fraction as its nearest whole number.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "records/Vb_io.h"
#include "selection/BoxSelect.h"
#include "selection/DocSelect.h"
#include "selection/FileSelect.h"
#include "session/TextUtils.h"
#include "session/modMain.h"
#include "startup/Startup.h"
#include "startup_world.h"
#include "ui/gtest_ui.h"
#include "ui/ui.h"
#include "workbench/Archiving.h"

namespace {

using namespace std::string_literals;
using world::World;

// Adds a record of t with `fields`, then `bytes` in field `raw` as they stand: a stored value the
// codec would not write so ("   7.0", "7" and NULs).
void AddStoring(int t, const world::Fields& fields, Fld::FieldId raw, const std::string& bytes) {
    Vb_io::ClearRecord(t);
    for (const auto& [f, v] : fields)
        Vb_io::SetField(f, v);
    const Vb_io::FieldDescriptor& d = Vb_io::Descriptor(raw);
    bytes.copy(Vb_io::Block(t).Buffer + d.Offset, std::min<std::size_t>(bytes.size(), d.Length));
    Vb_io::vb_io_add(t);
    EXPECT_EQ(Vb_io::IoStatus, 0) << "adding to " << Vb_io::TableCode(t);
}

// The office of the start-up tests, and a user whose officer AO1 holds group 3 only, in this
// database and (for boxes) in the user's list of databases.
struct Office {
    explicit Office(const std::string& codeSecurity = "") : w(Options(codeSecurity)) {
        w.WithTables(world::kDir, world::kPrefix, {Tbl::ASEC}, [&] {
            w.Add(Tbl::ASEC, {{Fld::ASEC_GroupNo, 3}, {Fld::ASEC_Kind, "A"}, {Fld::ASEC_AONo, "AO1"}});
        });
        w.WithTables("data", "std", {Tbl::SEC, Tbl::DB, Tbl::UDB}, [&] {
            for (int g = 1; g <= 7; ++g)
                w.Add(Tbl::SEC, {{Fld::SEC_Name, "Group " + std::to_string(g)}});
            w.Add(Tbl::DB, {{Fld::DB_DatabaseName, world::kDbName}, {Fld::DB_Prefix, world::kPrefix}});
            w.Add(Tbl::UDB, {{Fld::UDB_UserId, world::kUser},
                             {Fld::UDB_DatabaseName, world::kDbName},
                             {Fld::UDB_AONo, "AO1"}});
        });
    }
    static World::Options Options(const std::string& codeSecurity) {
        World::Options o;
        o.codeSecurity = codeSecurity;
        return o;
    }

    // Starts the module, runs a *ALL scan of the kind from the main window and answers: the count
    // message, and the numbers of the main list's lines (each checked against the picking list).
    template <class Dialog>
    std::pair<std::string, std::vector<std::string>> ScanAll(ui::TextBox Dialog::*from,
                                                             ui::OptionButton Archiving::*kind,
                                                             const char* entryType) {
        w.SignOn();
        startup::Main();
        Archiving& a = ui::The<Archiving>();
        EXPECT_TRUE(a.IsShown());
        ui::test::Click(a.*kind);
        const std::size_t before = ui.MsgBoxes().size();
        ui.AnswerMsgBox(ui::vbOK, "WARNING: This may take a long time.");
        ui.AnswerMsgBox(ui::vbOK, "records were added.");
        ui.OnModal<Dialog>([&](Dialog& d) {
            ui::test::Type(d.*from, "*ALL");
            ui::test::Click(d.OkButton);
        });
        ui::test::Click(a.SelectBtn);
        std::string said = ui.MsgBoxes().size() == before + 2 ? ui.MsgBoxes().back().text : "<no count>";
        std::vector<std::string> listed;
        for (int i = 0; i < a.List.ListCount(); ++i) {
            const std::string line = a.List.List(i);
            listed.push_back(General::RTrim(line.substr(0, line.find('\t'))));
        }
        std::vector<std::string> picked;
        Vb_io::ClearRecord(Tbl::PL);
        Vb_io::vb_io_start(Tbl::PL, 1, 0, 1);
        for (;;) {
            Vb_io::vb_io_next(Tbl::PL, 0);
            if (Vb_io::IoStatus != 0) break;
            if (Vb_io::GetText(Fld::PL_UserId) == world::kUser &&
                Vb_io::GetText(Fld::PL_EntryType) == entryType)
                picked.push_back(Vb_io::GetText(Fld::PL_Number));
        }
        Vb_io::vb_io_endstart(Tbl::PL);
        std::vector<std::string> shown = listed;
        std::sort(shown.begin(), shown.end());
        std::sort(picked.begin(), picked.end());
        EXPECT_EQ(picked, shown) << "the picking list holds what the main list shows";
        modMain::TerminateModule();
        return {said, listed};
    }

    ui::test::TestUi ui;
    World w;
};

// The office's two open file parts of F1, F2/0001 with the level as stored, and F2/0002 of the
// user's group 3. A level that reads as a group other than 3, or not at all, withholds F2/0001.
TEST(UnreadableSecurity, AFilePartWhoseLevelCannotBeReadIsNeverPickedByAnAllScan) {
    const struct {
        std::string stored;
        bool picked;
    } cases[] = {
        {"   7.0", false},  // group 7, which the user does not hold
        {"7\0\0\0\0\0"s, false}, {"ABCDEF", false}, {std::string(6, '\0'), false},
        {"   3.0", true},   // group 3: held
        {"  2.5 ", false},  // group 2
        {"      ", true},   // no level: open
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level '" + c.stored + "'");
        Office office;
        office.w.WithTables(world::kDir, world::kPrefix, {Tbl::FILE}, [&] {
            AddStoring(Tbl::FILE,
                       {{Fld::FILE_FileNo, "F2"}, {Fld::FILE_PartNo, "0001"}, {Fld::FILE_Disposition, "001"}},
                       Fld::FILE_SecurityLevel, c.stored);
            office.w.Add(Tbl::FILE, {{Fld::FILE_FileNo, "F2"},
                                     {Fld::FILE_PartNo, "0002"},
                                     {Fld::FILE_Disposition, "001"},
                                     {Fld::FILE_SecurityLevel, 3}});
        });
        const auto [said, listed] = office.ScanAll(&FileSelect::FileNumberFrom, &Archiving::OptF, "F");
        const std::vector<std::string> files = c.picked ? std::vector<std::string>{"F1", "F1", "F2", "F2"}
                                                        : std::vector<std::string>{"F1", "F1", "F2"};
        EXPECT_EQ(said, std::to_string(files.size()) + " records were added.");
        EXPECT_EQ(listed, files);
    }
}

// A location code whose group cannot be read guards the file parts in it, with code security on.
TEST(UnreadableSecurity, ACodeWhoseGroupCannotBeReadWithholdsItsRecords) {
    for (const std::string& stored : {"7\0\0\0\0\0"s, "ABCDEF"s}) {
        SCOPED_TRACE("group '" + stored + "'");
        Office office("Y");
        office.w.WithTables(world::kDir, world::kPrefix, {Tbl::LOCN}, [&] {
            AddStoring(Tbl::LOCN, {{Fld::LOCN_LocationCode, "L2"}}, Fld::LOCN_SecurityLevel, stored);
        });
        const auto [said, listed] = office.ScanAll(&FileSelect::FileNumberFrom, &Archiving::OptF, "F");
        EXPECT_EQ(said, "1 records were added.");
        EXPECT_EQ(listed, std::vector<std::string>{"F1"}) << "F1/0002 is in location L2";
    }
}

// Boxes and loose documents: a level that cannot be read withholds the record as a level of a
// group the user does not hold does.
TEST(UnreadableSecurity, BoxesAndDocumentsWhoseLevelCannotBeReadAreNeverPicked) {
    for (const std::string& stored : {"7\0\0\0\0\0"s, "ABCDEF"s, "000007"s, "   7.0"s, "000003"s}) {
        SCOPED_TRACE("level '" + stored + "'");
        const bool held = stored == "000003";
        {
            Office office;
            office.w.WithTables("data", "std", {Tbl::BOX}, [&] {
                AddStoring(Tbl::BOX, {{Fld::BOX_BoxNo, "B3"}, {Fld::BOX_InternalNo, 9}},
                           Fld::BOX_SecurityLevel, stored);
            });
            const auto [said, listed] = office.ScanAll(&BoxSelect::BoxNumberFrom, &Archiving::OptB, "B");
            const std::vector<std::string> boxes =
                held ? std::vector<std::string>{"B1", "B2", "B3"} : std::vector<std::string>{"B1", "B2"};
            EXPECT_EQ(said, std::to_string(boxes.size()) + " records were added.");
            EXPECT_EQ(listed, boxes);
        }
        {
            Office office;
            office.w.WithTables(world::kDir, world::kPrefix, {Tbl::DOCS}, [&] {
                AddStoring(Tbl::DOCS, {{Fld::DOCS_RegNo, "D6"}, {Fld::DOCS_Attached, "N"}},
                           Fld::DOCS_SecurityLevel, stored);
            });
            const auto [said, listed] = office.ScanAll(&DocSelect::RegNumberFrom, &Archiving::OptLD, "D");
            EXPECT_EQ(std::count(listed.begin(), listed.end(), "D6"), held ? 1 : 0);
            EXPECT_EQ(said, std::to_string(listed.size()) + " records were added.");
        }
    }
}

}  // namespace
