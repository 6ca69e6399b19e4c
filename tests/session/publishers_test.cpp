// The default-number publishers: what reaches the shared values, the marker, and the withdrawal
// of a number the user may not see.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "fixtures/FailingReads.h"
#include "fixtures/RecordFixture.h"
#include "records/Vb_io.h"
#include "session/DefaultNumbers.h"
#include "session/ModUserSec.h"
#include "session/SharedValues.h"
#include "session/StoreFailure.h"
#include "sharedvalues/sharedvalues.h"

namespace {

class Publishers : public ::testing::Test {
  protected:
    fixtures::RecordFixture fx;
    std::string session;
    sharedvalues::Store store{""};

    void SetUp() override {
        ASSERT_EQ(sharedvalues::CreateSession(fx.Folder(), session), sharedvalues::kOk);
        ::setenv(sharedvalues::kSessionVariable, session.c_str(), 1);
        store = sharedvalues::Store(session);
        ModUserSec::Unrestricted = false;
        ModUserSec::UserGroups = {3};
    }
    void TearDown() override {
        ::unsetenv(sharedvalues::kSessionVariable);
        sharedvalues::RemoveSession(session);
    }
    // The value under `key`, or "(none)".
    std::string Value(const char* key) {
        std::string v;
        return store.Read(key, v) == sharedvalues::kOk ? "[" + v + "]" : "(none)";
    }
};

TEST_F(Publishers, NumbersAreWrittenAtTheirWidthsAndTheMarkerNever) {
    General::PublishDefaultBoxNo("multiple selection ");
    EXPECT_EQ(Value(SharedKey::DefaultBoxNo), "(none)");
    General::PublishDefaultBoxNo("B1");
    EXPECT_EQ(Value(SharedKey::DefaultBoxNo), "[B1]");

    Vb_io::ClearRecord(Tbl::FILE);
    General::PublishDefaultFileNo("MULTIPLE SELECTION", "1");
    EXPECT_EQ(Value(SharedKey::DefaultFileNo), "(none)");
    General::PublishDefaultFileNo("ABC", "1");
    EXPECT_EQ(Value(SharedKey::DefaultFileNo), "[ABC" + std::string(17, ' ') + "]");
    EXPECT_EQ(Value(SharedKey::DefaultPartNo), "[1   ]");

    Vb_io::ClearRecord(Tbl::DOCS);
    General::PublishDefaultRegNo("MULTIPLE SELECTION");
    EXPECT_EQ(Value(SharedKey::DefaultRegNo), "(none)");
    General::PublishDefaultRegNo("R7");
    EXPECT_EQ(Value(SharedKey::DefaultRegNo), "[R7        ]");
}

TEST_F(Publishers, ADeniedRecordTakesBackOnlyItsOwnNumber) {
    // The record in the buffer belongs to group 5, which the user does not hold.
    Vb_io::ClearRecord(Tbl::FILE);
    Vb_io::SetField(Fld::FILE_SecurityLevel, 5);
    Vb_io::SetField(Fld::FILE_FileNo, "BUFFER");
    store.Write(SharedKey::DefaultFileNo, "OTHER");
    store.Write(SharedKey::DefaultPartNo, "0001");
    General::PublishDefaultFileNo("F1", "0001");
    EXPECT_EQ(Value(SharedKey::DefaultFileNo), "[OTHER]");  // another number stays
    store.Write(SharedKey::DefaultFileNo, "f1");
    General::PublishDefaultFileNo("F1", "0001");
    EXPECT_EQ(Value(SharedKey::DefaultFileNo), "(none)");
    EXPECT_EQ(Value(SharedKey::DefaultPartNo), "(none)");
    EXPECT_EQ(Vb_io::GetText(Fld::FILE_FileNo), "BUFFER");  // the buffer is put back

    Vb_io::ClearRecord(Tbl::DOCS);
    Vb_io::SetField(Fld::DOCS_SecurityLevel, 5);
    store.Write(SharedKey::DefaultRegNo, "R2");
    General::PublishDefaultRegNo("R1");
    EXPECT_EQ(Value(SharedKey::DefaultRegNo), "[R2]");
    General::PublishDefaultRegNo("R2");
    EXPECT_EQ(Value(SharedKey::DefaultRegNo), "(none)");
}

// An attached document whose folder the store cannot read is withheld as a denied one: its
// number is taken back, the buffer put back, and the failure reaches the caller.
TEST_F(Publishers, ADocumentWhoseFolderCannotBeReadIsTakenBack) {
    fx.Open(Tbl::FILE);
    fx.Add(Tbl::FILE, {{Fld::FILE_FileNo, "F1"}, {Fld::FILE_PartNo, "0001"}});
    fx.Set(Tbl::DOCS, {{Fld::DOCS_RegNo, "BUFFER"},
                       {Fld::DOCS_Attached, "Y"},
                       {Fld::DOCS_FileNo, "F1"},
                       {Fld::DOCS_PartNo, "0001"}});
    store.Write(SharedKey::DefaultRegNo, "R2");
    fixtures::FailingReads reads(fx.DatabaseFile());
    reads.Fail("tst_file");
    EXPECT_THROW(General::PublishDefaultRegNo("R2"), General::StoreFailure);
    EXPECT_EQ(Value(SharedKey::DefaultRegNo), "(none)");
    EXPECT_EQ(Vb_io::GetText(Fld::DOCS_RegNo), "BUFFER");
    reads.Restore();
    General::PublishDefaultRegNo("R2");
    EXPECT_EQ(Value(SharedKey::DefaultRegNo), "[R2        ]");
}

TEST_F(Publishers, NoDocumentNumberWhileAnotherConnectionIsInUse) {
    Vb_io::ClearRecord(Tbl::DOCS);
    int16_t mine = 0;
    Vb_io::GetConnection(mine);
    Vb_io::SetConnection(static_cast<int16_t>(mine + 7));
    General::PublishDefaultRegNo("R1");
    Vb_io::SetConnection(mine);
    EXPECT_EQ(Value(SharedKey::DefaultRegNo), "(none)");
}

}  // namespace
