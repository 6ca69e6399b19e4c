// Read scopes: the reads and browse steps of a connection see one snapshot of the database while
// another process writes; writes inside a scope land as they would outside one.
#include "child_process.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using ReadScopes = StoreTest;
STORE_TEST_SUITE(ReadScopes);

// What the connection sees of BOX now: each record as number=text in key order (a browse), then
// whether B1 and B9 are there (keyed reads).
std::string Seen(Block& box) {
    std::string out;
    box.Clear();
    EXPECT_EQ(box.Start(0, 0, 1025), kOk);
    while (box.Next() == kOk)
        out += box.Text(0, 20) + "=" + box.Text(100, 5) + " ";
    box.End();
    for (const char* no : {"B1", "B9"})
        out += std::string(no) + (BoxKey(box, no).Read(0) == kOk ? " read " : " none ");
    return out;
}

// A child that changes BOX on each 'W' and answers 'w' when its change has landed: the first
// time B1's text and a new B9, the second time a new B7. Anything else ends it.
int Writer(Child& self) {
    Block b("BOX", ChildConnection());
    if (b.Open() != kOk) return 1;
    for (int round = 0; self.Receive() == 'W'; ++round) {
        if (round == 0) {
            if (BoxKey(b, "B1").Read(0, 1) != kOk || b.Set(100, 5, "new").Rewrite() != kOk ||
                b.Unlock() != kOk)
                return 2;
            if (BoxKey(b, "B9").Set(100, 5, "nine").Add() != kOk) return 3;
        } else if (BoxKey(b, "B7").Set(100, 5, "seven").Add() != kOk) {
            return 4;
        }
        self.Send('w');
    }
    return 0;
}

TEST_P(ReadScopes, AScopeSeesOneSnapshotWhileAnotherProcessWrites) {
    Block box = Opened("BOX");
    ASSERT_EQ(BoxKey(box, "B1").Set(100, 5, "old").Add(), kOk);
    Disconnect(conn_);
    Child writer(Writer);
    Block mine = Opened("BOX", Connect());
    const std::string before = "B1=old B1 read B9 none ";

    ASSERT_EQ(io_beginRead(mine.b.ConnectionNo), kOk);
    EXPECT_EQ(Seen(mine), before);
    // A browse begun before the other process writes, stepped after.
    BoxKey(mine, "");
    ASSERT_EQ(mine.Start(0, 0, 1025), kOk);
    writer.Send('W');
    ASSERT_EQ(writer.Receive(), 'w');
    std::string stepped;
    while (mine.Next() == kOk)
        stepped += mine.Text(0, 20) + "=" + mine.Text(100, 5) + " ";
    mine.End();
    EXPECT_EQ(stepped, "B1=old ");
    EXPECT_EQ(Seen(mine), before) << "keyed reads and a new browse see the same snapshot";
    EXPECT_EQ(BoxKey(mine, "B1").Read(0, 1), kOk) << "a locking read inside a scope";
    EXPECT_EQ(mine.Text(100, 5), "new") << "a record read under its lock is read afresh";
    ASSERT_EQ(mine.Unlock(), kOk);

    ASSERT_EQ(io_endRead(mine.b.ConnectionNo), kOk);
    EXPECT_EQ(Seen(mine), "B1=new B9=nine B1 read B9 read ")
        << "after the scope: the other process's changes";
    writer.Send('x');
    EXPECT_EQ(writer.Wait(), 0);
}

TEST_P(ReadScopes, WritesInsideAScopeLandAtOnceAndAreSeenAfter) {
    Block box = Opened("BOX");
    ASSERT_EQ(BoxKey(box, "B1").Set(100, 5, "old").Add(), kOk);
    Disconnect(conn_);
    Child writer(Writer);
    int16_t c = Connect();
    Block mine = Opened("BOX", c);
    Block watcher = Opened("BOX", Connect());  // another connection: what others see

    ASSERT_EQ(io_beginRead(c), kOk);
    EXPECT_EQ(Seen(mine), "B1=old B1 read B9 none ");
    writer.Send('W');
    ASSERT_EQ(writer.Receive(), 'w');
    ASSERT_EQ(BoxKey(mine, "B2").Set(100, 5, "two").Add(), kOk);
    EXPECT_EQ(BoxKey(watcher, "B2").Read(0), kOk) << "the write landed at once";
    EXPECT_EQ(Seen(mine), "B1=new B2=two B9=nine B1 read B9 read ")
        << "after a write, a fresh snapshot with the write and what others wrote before";
    writer.Send('W');
    ASSERT_EQ(writer.Receive(), 'w');
    EXPECT_EQ(Seen(mine), "B1=new B2=two B9=nine B1 read B9 read ") << "the fresh snapshot holds";

    // A transaction inside the scope commits as outside it.
    ASSERT_EQ(io_begin(c), kOk);
    ASSERT_EQ(BoxKey(mine, "B3").Set(100, 5, "three").Add(), kOk);
    EXPECT_EQ(BoxKey(watcher, "B3").Read(0), kNotFound);
    ASSERT_EQ(io_commit(c), kOk);
    EXPECT_EQ(BoxKey(watcher, "B3").Read(0), kOk);
    EXPECT_EQ(Seen(mine), "B1=new B2=two B3=three B7=seven B9=nine B1 read B9 read ");
    ASSERT_EQ(io_endRead(c), kOk);
    writer.Send('x');
    EXPECT_EQ(writer.Wait(), 0);
}

TEST_P(ReadScopes, ScopesNestAndEndOnlyWhatWasBegun) {
    Block box = Opened("BOX");
    ASSERT_EQ(BoxKey(box, "B1").Set(100, 5, "old").Add(), kOk);
    Block other = Opened("BOX", Connect());

    ASSERT_EQ(io_beginRead(conn_), kOk);
    ASSERT_EQ(io_beginRead(conn_), kOk);
    EXPECT_EQ(Seen(box), "B1=old B1 read B9 none ");
    ASSERT_EQ(BoxKey(other, "B9").Add(), kOk);
    ASSERT_EQ(io_endRead(conn_), kOk);
    EXPECT_EQ(Seen(box), "B1=old B1 read B9 none ") << "the outer scope still holds its snapshot";
    ASSERT_EQ(io_endRead(conn_), kOk);
    EXPECT_EQ(Seen(box), "B1=old B9= B1 read B9 read ");

    EXPECT_EQ(io_endRead(conn_), kTransaction) << "no scope open";
    EXPECT_EQ(io_beginRead(999), kNoConnection);
    EXPECT_EQ(io_endRead(999), kNoConnection);
    // A connection that goes with its scope open leaves nothing behind for the others.
    int16_t gone = Connect();
    Block third = Opened("BOX", gone);
    ASSERT_EQ(io_beginRead(gone), kOk);
    EXPECT_EQ(Seen(third), "B1=old B9= B1 read B9 read ");
    Disconnect(gone);
    EXPECT_EQ(BoxKey(other, "B8").Add(), kOk);
    EXPECT_EQ(BoxKey(box, "B8").Read(0), kOk);
}

}  // namespace
}  // namespace storetest
