// Keyed calls: read, find, add, write, rewrite, delete, unlock, bookmarks, and their statuses.
#include "store_fixture.h"

namespace storetest {
namespace {

using KeyedCalls = StoreTest;
STORE_TEST_SUITE(KeyedCalls);

// FILE: number [0,20), part [1028,4), disposition [20,3), barcode [935,20).
Block& FilePart(Block& f, std::string_view no, std::string_view part, std::string_view disposition = "001") {
    return f.Clear().Set(0, 20, no).Set(1028, 4, part).Set(20, 3, disposition);
}

TEST_P(KeyedCalls, AddThenReadByKeyGivesTheWholeRecordBack) {
    Block f = Opened("FILE");
    FilePart(f, "F-100", "0001").Set(200, 10, "payload");
    f.b.Buffer[kBufferSize - 1] = '\xE9';  // Windows-1252 bytes travel unchanged
    std::string added = f.Image();
    ASSERT_EQ(f.Add(), kOk);

    Block g = Opened("FILE");
    g.Set(0, 20, "F-100").Set(1028, 4, "0001");
    ASSERT_EQ(g.Read(0), kOk);
    EXPECT_EQ(g.Image(), added);
}

TEST_P(KeyedCalls, FailedCallsLeaveTheBufferAsItWas) {
    Block f = Opened("FILE");
    FilePart(f, "F-1", "0001");
    ASSERT_EQ(f.Add(), kOk);

    f.Clear().Set(0, 20, "F-2").Set(1028, 4, "0001").Set(300, 5, "keep!");
    std::string before = f.Image();
    EXPECT_EQ(f.Read(0), kNotFound);
    EXPECT_EQ(f.Image(), before);
    EXPECT_EQ(f.Find(0), kNotFound);
    EXPECT_EQ(f.Image(), before);

    f.Set(0, 20, "F-1");
    EXPECT_EQ(f.Find(0), kOk);  // found, and still the buffer as set
    EXPECT_EQ(f.Image(), f.Clear().Set(0, 20, "F-1").Set(1028, 4, "0001").Set(300, 5, "keep!").Image());
}

TEST_P(KeyedCalls, DuplicateUniqueKeyAnswers5OnAddWriteAndRekey) {
    Block f = Opened("FILE");
    ASSERT_EQ(FilePart(f, "F-1", "0001").Add(), kOk);
    ASSERT_EQ(FilePart(f, "F-1", "0002").Add(), kOk);
    EXPECT_EQ(FilePart(f, "F-1", "0001").Add(), kDuplicateKey);
    EXPECT_EQ(io_write(FilePart(f, "F-1", "0001").b), kDuplicateKey);

    // Re-keying part 0002 onto 0001 is refused; the record keeps its old key.
    FilePart(f, "F-1", "0002");
    ASSERT_EQ(f.Read(0, 1), kOk);
    f.Set(1028, 4, "0001");
    EXPECT_EQ(f.Rewrite(), kDuplicateKey);
    EXPECT_EQ(f.Unlock(), kOk);
    EXPECT_EQ(FilePart(f, "F-1", "0002").Read(0), kOk);
}

TEST_P(KeyedCalls, NonUniqueKeyReadsTheFirstRecordAndAcceptsDuplicates) {
    Block d = Opened("DOCS");
    for (std::string_view author : {"first", "second"}) {
        d.Clear().Set(588, 10, "R-1").Set(700, 10, author);
        ASSERT_EQ(d.Add(), kOk);
    }
    d.Clear().Set(588, 10, "R-1");
    ASSERT_EQ(d.Read(2), kOk);
    EXPECT_EQ(d.Text(700, 10), "first");
}

TEST_P(KeyedCalls, RewriteChangesKeyFieldsAndRekeysTheRecord) {
    Block f = Opened("FILE");
    ASSERT_EQ(FilePart(f, "F-1", "0001").Set(935, 20, "BC-OLD").Add(), kOk);
    FilePart(f, "F-1", "0001");
    ASSERT_EQ(f.Read(0, 2), kOk);
    f.Set(0, 20, "F-9").Set(935, 20, "BC-NEW").Set(20, 3, "003");
    ASSERT_EQ(f.Rewrite(), kOk);
    ASSERT_EQ(f.Unlock(), kOk);

    Block g = Opened("FILE");
    EXPECT_EQ(FilePart(g, "F-1", "0001").Read(0), kNotFound);
    EXPECT_EQ(FilePart(g, "F-9", "0001").Read(0), kOk);
    EXPECT_EQ(g.Text(20, 3), "003");
    g.Clear().Set(935, 20, "BC-NEW");
    EXPECT_EQ(g.Read(3), kOk);
    g.Clear().Set(935, 20, "BC-OLD");
    EXPECT_EQ(g.Read(3), kNotFound);
}

TEST_P(KeyedCalls, BookmarksNameRecordsForReadrecAndRewrec) {
    Block b = Opened("BOX");
    b.Set(0, 20, "BOX-1").Set(100, 10, "one");
    ASSERT_EQ(b.Add(), kOk);
    int32_t first = b.Bookmark();
    b.Clear().Set(0, 20, "BOX-2");
    ASSERT_EQ(b.Add(), kOk);
    int32_t second = b.Bookmark();
    EXPECT_GT(second, first);

    b.Clear().Set(0, 20, "BOX-1");
    ASSERT_EQ(b.Read(0), kOk);
    EXPECT_EQ(b.Bookmark(), first);
    b.Set(100, 10, "changed");
    ASSERT_EQ(io_rewrec(b.b, first), kOk);

    b.Clear();
    ASSERT_EQ(io_readrec(b.b, first, 0), kOk);
    EXPECT_EQ(b.Text(0, 20), "BOX-1");
    EXPECT_EQ(b.Text(100, 10), "changed");

    int32_t gone = second + 100;
    EXPECT_EQ(io_readrec(b.b, gone, 0), kNotFound);
    EXPECT_EQ(io_rewrec(b.b, gone), kNotFound);
}

TEST_P(KeyedCalls, BookmarksGrowAndAreNeverReused) {
    Block b = Opened("BOX");
    ASSERT_EQ(b.Set(0, 20, "A").Add(), kOk);
    ASSERT_EQ(b.Clear().Set(0, 20, "B").Add(), kOk);
    int32_t last = b.Bookmark();
    ASSERT_EQ(b.Delete(), kOk);  // the newest record goes
    ASSERT_EQ(b.Clear().Set(0, 20, "C").Add(), kOk);
    EXPECT_GT(b.Bookmark(), last);
}

TEST_P(KeyedCalls, DeleteRemovesTheCurrentRecord) {
    Block c = Opened("CODE");
    ASSERT_EQ(c.Set(0, 1, "S").Set(1, 10, "R1").Add(), kOk);
    c.Clear().Set(0, 1, "S").Set(1, 10, "R1");
    ASSERT_EQ(c.Read(0, 2), kOk);
    ASSERT_EQ(c.Delete(), kOk);
    EXPECT_EQ(c.Unlock(), kOk);
    EXPECT_EQ(c.Read(0), kNotFound);
    int32_t bm = 0;
    EXPECT_EQ(io_get_bookmark(c.b, bm), kNoCurrentRecord);
    EXPECT_EQ(c.Delete(), kNoCurrentRecord);
    EXPECT_EQ(c.Rewrite(), kNoCurrentRecord);
}

// Every status a keyed call answers for bad input, one row each.
TEST_P(KeyedCalls, BadInputAnswersAClearStatus) {
    Block f = Opened("FILE");
    ASSERT_EQ(FilePart(f, "F-1", "0001").Add(), kOk);
    Block closed("CODE", conn_);
    Block unknown("ZZZZ", conn_);
    Block noConnection("FILE", 999);
    int32_t bm = 1, zero = 0;

    struct Case {
        const char* what;
        int16_t got;
        int16_t want;
    } cases[] = {
        {"read of a table not open", closed.Read(0), kBadTable},
        {"add to a table not open", closed.Add(), kBadTable},
        {"browse of a table not open", closed.Start(0, 0, 1), kBadTable},
        {"open of an unknown code", unknown.Open(), kOpenRefused},
        {"read on no connection", noConnection.Read(0), kNoConnection},
        {"open on no connection", noConnection.Open(), kNoConnection},
        {"key the table does not have", f.Read(1), kBadKey},
        {"find by a key the table does not have", f.Find(4), kBadKey},
        {"start on a key the table does not have", f.Start(9, 0, 1), kBadKey},
        {"range on a key the table does not have", f.Range(1), kBadKey},
        {"lock value 3", f.Read(0, 3), kBadArgument},
        {"flag 1", f.Start(0, 1, 1), kBadArgument},
        {"mode 3", f.Start(0, 0, 3), kBadArgument},
        {"readrec of record 0", io_readrec(f.b, zero, 0), kBadArgument},
        {"next without a start", f.Next(), kNoBrowse},
        {"prev without a start", f.Prev(), kNoBrowse},
        {"readrec with lock 7", io_readrec(f.b, bm, 7), kBadArgument},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}

TEST_P(KeyedCalls, CloseAndReopenKeepTheRecords) {
    Block u = Opened("UID");
    ASSERT_EQ(u.Set(0, 30, "JSMITH").Add(), kOk);
    ASSERT_EQ(u.Close(), kOk);
    EXPECT_EQ(u.Close(), kBadTable);
    EXPECT_EQ(u.Read(0), kBadTable);
    ASSERT_EQ(u.Open(), kOk);
    u.Clear().Set(0, 30, "JSMITH");
    EXPECT_EQ(u.Read(0), kOk);
}

TEST_P(KeyedCalls, EveryCatalogueTableOpensAndTakesARecord) {
    for (const char* code :
         {"FACT", "AO",   "AUD",  "BUP",  "CAL",  "CODE", "CONF", "DEPT", "DOMV", "DOCS", "DSEQ",
          "DWFL", "FILE", "KWTH", "LOCN", "MOVE", "ORG",  "PL",   "PHRA", "SACT", "SEQ",  "SNDR",
          "THES", "UID",  "WORD", "DB",   "REMO", "MATR", "CENS", "DMS",  "EDAT", "BOX",  "BOXT",
          "RPST", "SPCE", "CONT", "BXMV", "BUPO", "BXCT", "SERS", "UCFG", "CIT",  "CIDI", "AOLD",
          "DOMO", "FACO", "MOVO", "ORGO", "MOV1", "FAC1", "KREL", "VIT",  "STOP", "FILT", "ATTS",
          "VERS", "COMP", "AUD1", "IDXM", "RSDV", "SLCT", "RELD", "LEKT", "IDXQ", "AIMC", "REPS",
          "REPO", "COP1", "UDB",  "ASEC", "SEC",  "EXT",  "FRZ",  "SSEC", "AUT",  "NOTE", "RULE"}) {
        Block t(code, conn_);
        ASSERT_EQ(t.Open(), kOk) << code;
        EXPECT_EQ(t.Set(0, 30, "X").Add(), kOk) << code;
    }
}

}  // namespace
}  // namespace storetest
