// The paging engine's reads: a page, with its probes, and a range scan each read one state of the
// records, whatever another workstation writes meanwhile; the next fill shows the writes.
#include <functional>
#include <memory>
#include <string>

#include "fixtures/OtherUser.h"
#include "picker_support.h"
#include "session/Paging.h"
#include "session/TextUtils.h"

namespace {

using namespace picker_support;
using Paging::Direction;

class PagingReads : public PickerTest {
  protected:
    void SetUp() override {
        PickerTest::SetUp();
        other_ = std::make_unique<fixtures::OtherUser>("FILE");
        InOneGo([&] {
            for (int i = 1; i <= 20; ++i)
                AddFile(Numbered("F", i, 2), "0001");
        });
    }

    void TearDown() override {
        other_.reset();
        PickerTest::TearDown();
    }

    // The file folders by number, each row "number/disposition". The first time the fill asks
    // whether a record is listed, another workstation gives F06 and F14 a new disposition: F14
    // lies beyond the browse's first batch whichever way it runs.
    Paging::Policy Policy() {
        Paging::Policy p;
        p.table = Tbl::FILE;
        p.lastColumn = 1;
        p.edges = Paging::Edges::Probe;
        p.setKey = [](const std::string& key, Direction) {
            Vb_io::SetField(Fld::FILE_FileNo, key);
            Vb_io::SetField(Fld::FILE_PartNo, "");
        };
        p.recordKey = [] { return Row(); };
        p.rowKey = [](const Paging::Row& r) { return r[1].substr(0, r[1].find('/')); };
        p.listed = [this] {
            if (!written_) {
                written_ = true;
                other_->SetDisposition("F06", "0001", "NEW");
                other_->SetDisposition("F14", "0001", "NEW");
            }
            return true;
        };
        p.buildRow = [](Paging::Row& r, Direction) { r[1] = Row(); };
        return p;
    }
    static std::string Row() {
        return General::Trim(Vb_io::GetText(Fld::FILE_FileNo)) + "/" +
               General::Trim(Vb_io::GetText(Fld::FILE_Disposition));
    }
    static std::string Rows(const Paging::Page& page) {
        std::string out;
        for (int r = 1; r <= page.Count(); ++r)
            out += (r > 1 ? " " : "") + page.RowAt(r)[1];
        return out;
    }

    std::unique_ptr<fixtures::OtherUser> other_;
    bool written_ = false;
};

constexpr const char kOld[] = "F05/ F06/ F07/ F08/ F09/ F10/ F11/ F12/ F13/ F14/ F15/ F16/ F17/ F18/ F19/";
constexpr const char kNew[] =
    "F05/ F06/NEW F07/ F08/ F09/ F10/ F11/ F12/ F13/ F14/NEW F15/ F16/ F17/ F18/ F19/";

TEST_F(PagingReads, APageAndItsProbesReadOneStateOfTheRecordsEachWay) {
    struct Case {
        const char* name;
        std::function<Paging::Fill(Paging::Page&)> fill;
    };
    const Case cases[] = {
        // The probe before F05 meets the write; the page after it still reads the state before.
        {"forward", [](Paging::Page& p) { return p.Forward("F05", 15, 15, true); }},
        {"backward", [](Paging::Page& p) { return p.Backward("F20", 15, 15); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        written_ = false;
        other_->SetDisposition("F06", "0001", "   ");
        other_->SetDisposition("F14", "0001", "   ");
        Paging::Page page(Policy());
        const Paging::Fill f = c.fill(page);
        ASSERT_TRUE(written_);
        EXPECT_EQ(f.taken, 15);
        EXPECT_TRUE(f.before);
        EXPECT_TRUE(f.after);
        EXPECT_EQ(Rows(page), kOld);

        page.Clear();
        page.Forward("F05", 15, 15, true);
        EXPECT_EQ(Rows(page), kNew) << "the next fill reads the records as they are";
    }
}

TEST_F(PagingReads, ARangeScanReadsOneStateOfTheRecords) {
    std::string seen;
    Paging::Scan(Policy(), "F05", true, Paging::kForwardMode, [&](const std::string& key) {
        seen += (seen.empty() ? "" : " ") + key;
        return key != "F19/";
    });
    ASSERT_TRUE(written_);
    EXPECT_EQ(seen, kOld);
    EXPECT_NE(Vb_io::vb_io_endRead(modMain::DbHandle), 0) << "the scan's scope ended with it";
}

}  // namespace
