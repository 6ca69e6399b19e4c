// The target box of an intermediate storage or an archive, typed as the box is stored: box numbers
// are keys, compared as bytes, so a box stored in lower case is taken as it is and no other.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "disposition/disposition_support.h"

namespace {

using disposition_support::DispositionTest;
using Texts = std::vector<std::string>;

struct Target {
    const char* name;
    ui::OptionButton Archiving::*kind;
    ui::CommandButton Archiving::*button;
    const char* typed;  // into the box field
    Texts contents;     // BXCT afterwards: box|file|document
    Texts told;
};

void PrintTo(const Target& t, std::ostream* os) {
    *os << t.name;
}

class TargetBoxAsStored : public DispositionTest, public testing::WithParamInterface<Target> {};

TEST_P(TargetBoxAsStored, IsTakenAsTypedAndOnlyAsStored) {
    const Target& t = GetParam();
    AddPlainBox("b7");
    AddFile("F1", "0001", "002");
    AddDoc("L1", "");
    Archiving& w = Window();
    ui::test::Click(w.*t.kind);
    for (const std::string& m : t.told)
        ui.AnswerMsgBox(ui::vbOK, m);
    RunAction(w, w.*t.button, {0}, [&](ArchDlg& d) {
        d.BoxNumber.SetText(t.typed);
        ui::test::Click(d.Ok);
    });
    EXPECT_EQ(Messages(), t.told);
    EXPECT_EQ(Rows(Tbl::BXCT, {Fld::BXCT_BoxNo, Fld::BXCT_FileNo, Fld::BXCT_RegNo}), t.contents);
}

const Target kTargets[] = {
    {"FileArchived", &Archiving::OptF, &Archiving::ArchiveBtn, "b7", {"b7|F1|"}, {}},
    {"FileStored", &Archiving::OptF, &Archiving::IntStoBtn, "b7", {"b7|F1|"}, {}},
    {"LooseDocumentArchived", &Archiving::OptLD, &Archiving::ArchiveBtn, "b7", {"b7||L1"}, {}},
    {"AnotherCase", &Archiving::OptF, &Archiving::ArchiveBtn, "B7", {}, {"Invalid Box No"}},
};

INSTANTIATE_TEST_SUITE_P(EachWay, TargetBoxAsStored, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
