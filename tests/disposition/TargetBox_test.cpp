// The target box of an intermediate storage or an archive, typed into the disposition dialog: looked
// for as typed and, when no box has that number, upper-cased. So "b2019-0004" finds B2019-0004, a
// box stored in lower case is found as it is typed, and the item records the box as it is stored.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "disposition/disposition_support.h"

namespace {

using disposition_support::DispositionTest;
using disposition_support::kDetachQuestion;
using window_support::Pad;
using Texts = std::vector<std::string>;

struct Target {
    const char* name;
    ui::OptionButton Archiving::*kind;
    ui::CommandButton Archiving::*button;
    const char* typed;   // into the box field
    Texts contents;      // BXCT afterwards: box|file|document
    std::string listed;  // the item's main-list line begins so; empty: not looked at
    Texts told;
};

void PrintTo(const Target& t, std::ostream* os) {
    *os << t.name;
}

class TargetBoxTyped : public DispositionTest, public testing::WithParamInterface<Target> {};

TEST_P(TargetBoxTyped, IsFoundAsTypedOrUpperCasedAndRecordedAsStored) {
    const Target& t = GetParam();
    AddPlainBox("b7");
    AddPlainBox("B2019-0004");
    AddFile("F1", "0001", "002");
    AddDoc("L1", "");
    AddDoc("R1", "", "", "F1", "0001");
    Archiving& w = Window();
    ui::test::Click(w.*t.kind);
    for (const std::string& m : t.told)
        ui.AnswerMsgBox(m == kDetachQuestion ? ui::vbYes : ui::vbOK, m);
    RunAction(w, w.*t.button, {0}, [&](ArchDlg& d) {
        d.BoxNumber.SetText(t.typed);
        ui::test::Click(d.Ok);
    });
    EXPECT_EQ(Messages(), t.told);
    EXPECT_EQ(Rows(Tbl::BXCT, {Fld::BXCT_BoxNo, Fld::BXCT_FileNo, Fld::BXCT_RegNo}), t.contents);
    if (!t.listed.empty()) {
        const Texts lines = Lines(w);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front().rfind(t.listed, 0), 0u) << "[" << lines.front() << "]";
    }
}

const Texts kNone;
// The line of F1/0001 with its code, and of L1, each as far as the box.
std::string FileLine(const char* code, const char* box) {
    return Pad("F1", 20) + "\t0001\t" + code + "\tLOC1\t" + box;
}
std::string DocLine(const char* box) {
    return Pad("L1", 10) + "\t" + box + "\t";
}

// clang-format off
const Target kTargets[] = {
    // Typed in lower case, stored in upper case: the common case.
    {"FileArchived", &Archiving::OptF, &Archiving::ArchiveBtn, "b2019-0004", {"B2019-0004|F1|"},
     FileLine("003", "B2019-0004"), kNone},
    {"FileStored", &Archiving::OptF, &Archiving::IntStoBtn, "b2019-0004", {"B2019-0004|F1|"},
     FileLine("004", "B2019-0004"), kNone},
    {"LooseDocumentArchived", &Archiving::OptLD, &Archiving::ArchiveBtn, "b2019-0004", {"B2019-0004||L1"},
     DocLine("B2019-0004"), kNone},
    {"LooseDocumentStored", &Archiving::OptLD, &Archiving::IntStoBtn, "b2019-0004", {"B2019-0004||L1"},
     DocLine("B2019-0004"), kNone},
    {"AttachedDocumentArchived", &Archiving::OptAD, &Archiving::ArchiveBtn, "b2019-0004",
     {"B2019-0004||R1"}, "", {kDetachQuestion}},
    {"AttachedDocumentStored", &Archiving::OptAD, &Archiving::IntStoBtn, "b2019-0004",
     {"B2019-0004||R1"}, "", {kDetachQuestion}},
    // Stored in lower case: found as typed.
    {"StoredInLowerCase", &Archiving::OptF, &Archiving::ArchiveBtn, "b7", {"b7|F1|"},
     FileLine("003", "b7"), kNone},
    {"StoredInLowerCaseForADocument", &Archiving::OptLD, &Archiving::IntStoBtn, "b7", {"b7||L1"},
     DocLine("b7"), kNone},
    // Upper-cased is the only other way: "B7" is not b7.
    {"AnotherCase", &Archiving::OptF, &Archiving::ArchiveBtn, "B7", {}, "", {"Invalid Box No"}},
    {"AnotherCaseForAnAttachedDocument", &Archiving::OptAD, &Archiving::ArchiveBtn, "B7", {}, "", {"Invalid Box No"}},
    {"NoSuchBox", &Archiving::OptLD, &Archiving::IntStoBtn, "b2019-0005", {}, "", {"Invalid Box No"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(EachWay, TargetBoxTyped, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
