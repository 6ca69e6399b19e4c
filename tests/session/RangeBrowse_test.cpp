// The checked walk: the end of a table, or of a bound, is an end; a read the store fails is raised,
// never taken for one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/FailingReads.h"
#include "fixtures/RecordFixture.h"
#include "records/Vb_io.h"
#include "session/RangeBrowse.h"
#include "session/StoreFailure.h"

namespace {

using fixtures::RecordFixture;
using General::RangeBrowse;

class Walks : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* word : {"AND", "OF", "THE", "TO"})
            fx.Add(Tbl::STOP, {{Fld::STOP_NoiseWord, word}});
    }

    // The words a walk from `from` reads, with mode and flag; `to` bounds it when not empty.
    std::vector<std::string> Walk(const std::string& from, int16_t mode, int16_t flag = 0,
                                  const std::string& to = {}, int16_t* end = nullptr) {
        std::vector<std::string> words;
        RangeBrowse walk(Tbl::STOP, "the noise words");
        Vb_io::ClearRecord(Tbl::STOP);
        if (!to.empty()) {
            Vb_io::SetField(Fld::STOP_NoiseWord, to);
            Vb_io::vb_io_startRange(Tbl::STOP, 0);
        }
        Vb_io::SetField(Fld::STOP_NoiseWord, from);
        walk.Start(0, flag, mode);
        while (walk.Next())
            words.push_back(Vb_io::GetText(Fld::STOP_NoiseWord));
        EXPECT_FALSE(walk.Next()) << "an ended walk stays ended";
        if (end) *end = walk.status();
        return words;
    }

    RecordFixture fx;
};

using Words = std::vector<std::string>;

TEST_F(Walks, ForwardAndBackwardToTheEndOrTheBound) {
    int16_t end = -1;
    EXPECT_EQ(Walk("", 1025, 0, {}, &end), (Words{"AND", "OF", "THE", "TO"}));
    EXPECT_EQ(end, Vb_io::NotFound);
    EXPECT_EQ(Walk("OF", 1025, -1), (Words{"THE", "TO"}));
    EXPECT_EQ(Walk("THE", 2), (Words{"THE", "OF", "AND"}));
    EXPECT_EQ(Walk("B", 1025, 0, "OZ"), (Words{"OF"}));
    EXPECT_EQ(Walk("ZZ", 1025), Words{});
}

TEST_F(Walks, AFailedReadIsRaisedNamingTheWalk) {
    fixtures::FailingReads reads(fx.DatabaseFile());
    reads.Fail("tst_stop");
    for (const auto failure : {RangeBrowse::Failure::AnyRead, RangeBrowse::Failure::Database}) {
        RangeBrowse walk(Tbl::STOP, "the noise words", failure);
        Vb_io::ClearRecord(Tbl::STOP);
        try {
            walk.Start(0, 0, 1025);
            while (walk.Next()) {
            }
            ADD_FAILURE() << "the walk ended with status " << walk.status();
        } catch (const General::StoreFailure& e) {
            EXPECT_EQ(std::string(e.what()).rfind("the noise words could not be read (status 110: ", 0), 0u)
                << e.what();
        }
    }
    EXPECT_GT(reads.Failures(), 0);
}

// A table that is not open: a failure of the walk, or with the database rule the end of an empty
// table (the code-list fillers' rule).
TEST_F(Walks, ATableNotOpenFailsOrEndsByTheWalksRule) {
    Vb_io::ClearRecord(Tbl::AUT);
    {
        RangeBrowse walk(Tbl::AUT, "the authors");
        EXPECT_THROW(
            {
                walk.Start(0, 0, 1025);
                walk.Next();
            },
            General::StoreFailure);
    }
    RangeBrowse walk(Tbl::AUT, "the authors", RangeBrowse::Failure::Database);
    walk.Start(0, 0, 1025);
    EXPECT_FALSE(walk.Next());
    EXPECT_NE(walk.status(), Vb_io::Ok);
}

}  // namespace
