// File parts and documents refused by their validation or their lock, from the main window's
// buttons through the disposition dialog: each refusal's message, and nothing written or left
// locked. Some of them come only from another workstation acting while the run goes on; it acts
// at the validation's reading of the clock, between the run's own look at the record and the
// item's, or while the item asks its question, after its checks.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "disposition/disposition_support.h"
#include "fixtures/AtTheMessage.h"
#include "recordio/recordio.h"
#include "ui/services.h"

namespace {

using disposition_support::DispositionTest;
using window_support::Pad;
using Texts = std::vector<std::string>;

// The services in force, but for the clock: its next reading first runs `action`, once.
class AtTheNextClockReading final : public ui::ForwardingServices {
  public:
    explicit AtTheNextClockReading(std::function<void()> action) : action_(std::move(action)) {}
    bool Ran() const { return !action_; }
    QDateTime Now() override {
        if (action_) std::exchange(action_, nullptr)();
        return ForwardingServices::Now();
    }

  private:
    std::function<void()> action_;
};

// Another workstation on the user's data set: it changes or deletes one record, each step
// checked.
class OtherWorkstation {
  public:
    explicit OtherWorkstation(const fixtures::RecordFixture& fx) {
        EXPECT_EQ(recordio::io_connect(1, connection_), recordio::kOk);
        std::string dir = fx.options().directory, prefix = fx.options().prefix;
        EXPECT_EQ(recordio::io_setDirectory(connection_, dir, prefix), recordio::kOk);
    }
    ~OtherWorkstation() { recordio::io_disconnect(1, connection_); }
    void Rewrite(const char* code, int16_t keyNo, int keyOffset, const std::string& key, int offset,
                 const std::string& value) {
        recordio::TableControlBlock b = Locked(code, keyNo, keyOffset, key);
        std::memcpy(b.Buffer + offset, value.data(), value.size());
        EXPECT_EQ(recordio::io_rewrite(b), recordio::kOk);
        recordio::io_unlock(b);
    }
    void Delete(const char* code, int16_t keyNo, int keyOffset, const std::string& key) {
        recordio::TableControlBlock b = Locked(code, keyNo, keyOffset, key);
        EXPECT_EQ(recordio::io_delete(b), recordio::kOk);
        recordio::io_unlock(b);
    }

  private:
    recordio::TableControlBlock Locked(const char* code, int16_t keyNo, int keyOffset,
                                       const std::string& key) {
        recordio::TableControlBlock b;
        std::memset(&b, 0, sizeof b);
        std::memset(b.Code, ' ', sizeof b.Code);
        std::memcpy(b.Code, code, std::strlen(code));
        std::memset(b.Buffer, ' ', sizeof b.Buffer);
        std::memcpy(b.Buffer + keyOffset, key.data(), key.size());
        b.ConnectionNo = connection_;
        std::string path;
        EXPECT_EQ(recordio::io_open(b, path), recordio::kOk);
        EXPECT_EQ(recordio::io_read(b, keyNo, 2), recordio::kOk) << code << " " << key;
        return b;
    }
    int16_t connection_ = -1;
};

// What makes the item refused.
enum class Cause {
    None,
    FileDenied,             // F1 carries a security group the user does not hold
    DocumentDenied,         // L1 likewise
    FileHeldElsewhere,      // another workstation holds F1
    BoxArchivedMeanwhile,   // another workstation archives box Z while the run goes on
    DocumentGoneMeanwhile,  // another workstation deletes L1 while the run goes on
    BoxArchivedWhileAsked   // another workstation archives box Z while the item asks (R1 kept longer)
};

struct Refusal {
    const char* name;
    ui::OptionButton Archiving::*kind;
    ui::CommandButton Archiving::*button;
    const char* number;    // typed into the number field
    const char* location;  // typed into the location field; nullptr leaves it
    const char* box;       // typed into the box field; nullptr leaves it
    Cause cause;
    Texts told;         // a question among them is answered Yes
    std::string title;  // of the last message
};

void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.name;
}

class Refused : public DispositionTest, public testing::WithParamInterface<Refusal> {
  protected:
    // F1/0001 (closed, at LOC1) in box A with R1 attached; the loose document L1 in box A; box Z.
    // F1 and L1 are on the picking list.
    Archiving& Office() {
        AddPlainBox("A");
        AddPlainBox("Z");
        AddFilePart("F1", "0001", "002", "A", 1);
        AddDoc("L1", "");
        AddContent("A", "", "", "L1");
        return Window();
    }
    std::string DocStatus(const std::string& regNo) {
        Vb_io::SetField(Fld::DOCS_RegNo, regNo);
        Vb_io::vb_io_read(Tbl::DOCS, 2, 0);
        return Vb_io::IoStatus == 0
                   ? Vb_io::GetText(Fld::DOCS_Status) + "|" + Vb_io::GetText(Fld::DOCS_Attached)
                   : "(missing)";
    }
};

TEST_P(Refused, IsToldAndWritesNothing) {
    const Refusal& r = GetParam();
    Archiving& w = Office();
    audit_support::OtherConnection holder(fx());
    OtherWorkstation other(fx());
    switch (r.cause) {
        case Cause::FileDenied:
            ChangeFile(Fld::FILE_SecurityLevel, 7);
            break;
        case Cause::DocumentDenied:
            Vb_io::SetField(Fld::DOCS_RegNo, "L1");
            Vb_io::vb_io_read(Tbl::DOCS, 2, 2);
            Vb_io::SetField(Fld::DOCS_SecurityLevel, 7);
            Vb_io::vb_io_rewrite(Tbl::DOCS);
            ASSERT_EQ(Vb_io::IoStatus, 0);
            break;
        case Cause::FileHeldElsewhere:
            ASSERT_EQ(holder.Lock("FILE", {{0, Pad("F1", 20)}, {1028, "0001"}}), recordio::kOk);
            break;
        case Cause::BoxArchivedWhileAsked:
            Change(Tbl::DOCS,
                   {{Fld::DOCS_FileNo, "F1"}, {Fld::DOCS_PartNo, "0001"}, {Fld::DOCS_SeqInFile, "0001"}},
                   Fld::DOCS_ActiveUntil, vbdate::Date::Serial(2040, 1, 1));
            break;
        default:
            break;
    }
    ui::test::Click(w.*r.kind);
    const std::string file = FileState("F1", "0001");
    const Texts contents = Contents(), entries = PickEntries(), lines = Lines(w);
    const std::string r1 = DocStatus("R1"), l1 = DocStatus("L1");
    for (const std::string& m : r.told)
        ui.AnswerMsgBox(m.find('?') != std::string::npos ? ui::vbYes : ui::vbOK, m);

    bool raced = true;
    RunAction(w, w.*r.button, {}, [&](ArchDlg& d) {
        ui::test::Type(d.EFileNr, r.number);
        if (r.location) d.LocCombo.SetText(r.location);
        if (r.box) d.BoxNumber.SetText(r.box);
        std::function<void()> race;
        if (r.cause == Cause::BoxArchivedMeanwhile || r.cause == Cause::BoxArchivedWhileAsked)
            race = [&] { other.Rewrite("BOX", 0, 0, Pad("Z", 20), 370, Pad("ARCHIVED", 10)); };
        if (r.cause == Cause::DocumentGoneMeanwhile)
            race = [&] { other.Delete("DOCS", 2, 588, Pad("L1", 10)); };
        if (r.cause == Cause::BoxArchivedWhileAsked) {
            // The question comes after the item's checks, the target box's among them.
            fixtures::AtTheMessage meanwhile(r.told.front().substr(0, 20), race);
            ui::test::Click(d.Ok);
            raced = meanwhile.Ran();
        } else if (race) {
            AtTheNextClockReading meanwhile(race);
            ui::test::Click(d.Ok);
            raced = meanwhile.Ran();
        } else {
            ui::test::Click(d.Ok);
        }
        if (r.location) {
            EXPECT_EQ(d.ActiveControl(), &d.LocCombo);
        }
    });
    EXPECT_TRUE(raced);
    EXPECT_EQ(Messages(), r.told);
    EXPECT_EQ(ui.MsgBoxes().back().title, r.title);
    EXPECT_EQ(FileState("F1", "0001"), file);
    EXPECT_EQ(DocStatus("R1"), r1);
    EXPECT_EQ(DocStatus("L1"), r.cause == Cause::DocumentGoneMeanwhile ? "(missing)" : l1);
    EXPECT_EQ(Contents(), contents);
    EXPECT_EQ(Movements(), Texts{});
    EXPECT_EQ(Rows(Tbl::DOMV, {Fld::DOMV_RegNo}), Texts{});
    EXPECT_EQ(AuditEvents(), Texts{});
    EXPECT_EQ(PickEntries(), entries);
    EXPECT_EQ(Lines(w), lines);
    EXPECT_EQ(banners, 0);
    // Nothing of the item stays locked.
    holder.UnlockAll();
    audit_support::OtherConnection after(fx());
    EXPECT_EQ(after.Lock("FILE", {{0, Pad("F1", 20)}, {1028, "0001"}}), recordio::kOk);
    EXPECT_EQ(after.Lock("DOCS", {{588, Pad("R1", 10)}}, 2), recordio::kOk);
    EXPECT_EQ(after.Lock("CONF", {{0, "C00"}}), recordio::kOk);
}

const Refusal kRefusals[] = {
    {"NoSuchFile",
     &Archiving::OptF,
     &Archiving::ArchiveBtn,
     "NOSUCH",
     nullptr,
     nullptr,
     Cause::None,
     {"Invalid File number - " + Pad("NOSUCH", 20)},
     "Vurazeviv"},
    {"FilePartDenied",
     &Archiving::OptF,
     &Archiving::ArchiveBtn,
     "F1",
     nullptr,
     nullptr,
     Cause::FileDenied,
     {"Invalid File/Part number - " + Pad("F1", 20) + " 0001"},
     "Vurazeviv"},
    {"UnknownLocation",
     &Archiving::OptF,
     &Archiving::IntStoBtn,
     "F1",
     "NOWH",
     nullptr,
     Cause::None,
     {"Invalid Location code"},
     "Vurazeviv"},
    {"FilePartHeldElsewhere",
     &Archiving::OptF,
     &Archiving::ArchiveBtn,
     "F1",
     nullptr,
     nullptr,
     Cause::FileHeldElsewhere,
     {"Record in Use (locked)"},
     "Vurazeviv"},
    {"DocumentDenied",
     &Archiving::OptLD,
     &Archiving::ArchiveBtn,
     "L1",
     nullptr,
     nullptr,
     Cause::DocumentDenied,
     {"Invalid Document number - " + Pad("L1", 10)},
     "Vurazeviv"},
    {"TargetBoxArchivedMeanwhile",
     &Archiving::OptAD,
     &Archiving::ArchiveBtn,
     "R1",
     nullptr,
     "Z",
     Cause::BoxArchivedMeanwhile,
     {"Box is archived", "Invalid Box ! Please Specify a Box"},
     "Vellmor Message"},
    {"DocumentGoneMeanwhile",
     &Archiving::OptLD,
     &Archiving::ArchiveBtn,
     "L1",
     nullptr,
     nullptr,
     Cause::DocumentGoneMeanwhile,
     {"Error locking DOCS record"},
     "Vurazeviv"},
    {"TargetBoxArchivedWhileTheFilePartAsks",
     &Archiving::OptF,
     &Archiving::ArchiveBtn,
     "F1",
     nullptr,
     "Z",
     Cause::BoxArchivedWhileAsked,
     {"Vellmor found some documents attached to this file that\rhave a retention period longer than the "
      "file retention period\r\rDo you wish to continue the current operation ?",
      "Box is archived"},
     "Vurazeviv"},
    {"TargetBoxArchivedWhileTheDocumentAsks",
     &Archiving::OptAD,
     &Archiving::ArchiveBtn,
     "R1",
     nullptr,
     "Z",
     Cause::BoxArchivedWhileAsked,
     {disposition_support::kDetachQuestion, "Box is archived"},
     "Vurazeviv"},
};

INSTANTIATE_TEST_SUITE_P(EachRefusal, Refused, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) {
                             return std::string(info.param.name);
                         });

// A file number typed without its part is the file's highest part; the part field shows it.
class HighestPart : public DispositionTest {
  protected:
    std::string Code(const std::string& part) {
        const std::string state = FileState("F1", part);
        return state.substr(0, state.find('|'));
    }
};

TEST_F(HighestPart, IsTheItemOfAFileTypedWithoutItsPart) {
    for (const char* part : {"0001", "0002", "0003"})
        AddFile("F1", part, "002");
    Archiving& w = Window();
    RunAction(w, w.ArchiveBtn, {}, [](ArchDlg& d) {
        ui::test::Type(d.EFileNr, "F1");
        EXPECT_EQ(d.EPartNr.Text(), "");
        ui::test::Click(d.Ok);
        EXPECT_EQ(d.EPartNr.Text(), "0003");
    });
    EXPECT_EQ(Messages(), Texts{});
    EXPECT_EQ(Code("0001"), "002");
    EXPECT_EQ(Code("0002"), "002");
    EXPECT_EQ(Code("0003"), "003003003");
    EXPECT_EQ(AuditEvents(), (Texts{"44", "D"}));
}

}  // namespace
