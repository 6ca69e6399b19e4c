// A file or registration number typed into the disposition dialog in other letters than its record
// stores: looked for as typed and, when no record has that number, upper-cased, as the validations
// upper-case it; the item then works on the number as it is stored. Entered with Enter, so that the
// number field is not completed on leaving it first.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "disposition/disposition_support.h"

namespace {

using disposition_support::DispositionTest;
using disposition_support::kDetachQuestion;
using window_support::Pad;
using Texts = std::vector<std::string>;

struct Typed {
    const char* name;
    ui::OptionButton Archiving::*kind;
    const char* number;
    const char* part;
    const char* stored;  // the number the item was taken as; "" when refused
    Texts files;         // number/part=disposition, sorted
    Texts docs;          // number=status, sorted
    Texts told;
};

void PrintTo(const Typed& t, std::ostream* os) {
    *os << t.name;
}

class TypedNumber : public DispositionTest, public testing::WithParamInterface<Typed> {
  protected:
    // The records of table t as "key/key=value", sorted.
    Texts Sorted(int t, std::initializer_list<Fld::FieldId> fields) {
        Texts rows = Rows(t, fields);
        for (std::string& r : rows) {
            r.replace(r.rfind('|'), 1, "=");
            std::replace(r.begin(), r.end(), '|', '/');
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }
};

TEST_P(TypedNumber, IsFoundAsTypedOrUpperCasedAndArchivedAsStored) {
    const Typed& t = GetParam();
    AddFile("F1", "0001", "002");
    AddFile("F1", "0002", "002");
    AddFile("f9", "0001", "002");
    AddDoc("L1", "");
    AddDoc("l2", "");
    AddDoc("R1", "", "", "F1", "0002");
    Archiving& w = Window();
    ui::test::Click(w.*t.kind);
    for (const std::string& m : t.told)
        ui.AnswerMsgBox(m == kDetachQuestion ? ui::vbYes : ui::vbOK, m);
    RunAction(w, w.ArchiveBtn, {}, [&](ArchDlg& d) {
        ui::test::Type(d.EFileNr, t.number);
        if (*t.part) d.EPartNr.SetText(t.part);
        ui::test::Focus(d.EFileNr);
        ui::test::PressKey(d, 13);
    });
    EXPECT_EQ(Messages(), t.told);
    EXPECT_EQ(Sorted(Tbl::FILE, {Fld::FILE_FileNo, Fld::FILE_PartNo, Fld::FILE_Disposition}), t.files);
    EXPECT_EQ(Sorted(Tbl::DOCS, {Fld::DOCS_RegNo, Fld::DOCS_Status}), t.docs);
    // The item is listed and picked under its number as stored, never as typed.
    const Texts lines = Lines(w), entries = PickEntries();
    auto listed = [&](const std::string& number) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.rfind(number, 0) == 0; });
    };
    auto picked = [&](const std::string& number) {
        return std::any_of(entries.begin(), entries.end(), [&](const std::string& e) {
            return e.find("|" + number + "|") != std::string::npos;
        });
    };
    if (*t.stored) {
        // A detached document leaves the list of attached documents.
        if (t.kind != &Archiving::OptAD) {
            EXPECT_TRUE(listed(t.stored)) << testing::PrintToString(lines);
        }
        EXPECT_TRUE(picked(t.stored)) << testing::PrintToString(entries);
    }
    if (t.number != std::string(t.stored)) {
        EXPECT_FALSE(listed(t.number)) << testing::PrintToString(lines);
        EXPECT_FALSE(picked(t.number)) << testing::PrintToString(entries);
    }
}

const Texts kFilesAsThey = {"F1/0001=002", "F1/0002=002", "f9/0001=002"};
const Texts kDocsAsThey = {"L1=", "R1=", "l2="};

// clang-format off
const Typed kTyped[] = {
    {"FilePartInLowerCase", &Archiving::OptF, "f1", "0001", "F1", {"F1/0001=003", "F1/0002=002", "f9/0001=002"},
     kDocsAsThey, {}},
    // The highest part of the number as stored, with its attached document.
    {"FileWithoutPartInLowerCase", &Archiving::OptF, "f1", "", "F1", {"F1/0001=002", "F1/0002=003", "f9/0001=002"},
     {"L1=", "R1=ARCHIVED", "l2="}, {}},
    {"FileStoredInLowerCase", &Archiving::OptF, "f9", "0001", "f9", {"F1/0001=002", "F1/0002=002", "f9/0001=003"},
     kDocsAsThey, {}},
    {"FileStoredInLowerCaseTypedInUpper", &Archiving::OptF, "F9", "0001", "", kFilesAsThey, kDocsAsThey,
     {"Invalid File/Part number - " + Pad("F9", 20) + " 0001"}},
    {"LooseDocumentInLowerCase", &Archiving::OptLD, "l1", "", "L1", kFilesAsThey, {"L1=ARCHIVED", "R1=", "l2="}, {}},
    {"LooseDocumentStoredInLowerCase", &Archiving::OptLD, "l2", "", "l2", kFilesAsThey,
     {"L1=", "R1=", "l2=ARCHIVED"}, {}},
    {"LooseDocumentStoredInLowerCaseTypedInUpper", &Archiving::OptLD, "L2", "", "", kFilesAsThey, kDocsAsThey,
     {"Document not foundL2"}},
    {"AttachedDocumentInLowerCase", &Archiving::OptAD, "r1", "", "R1", kFilesAsThey, {"L1=", "R1=ARCHIVED", "l2="},
     {kDetachQuestion}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(EachWay, TypedNumber, testing::ValuesIn(kTyped),
                         [](const testing::TestParamInfo<Typed>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
