// The small records office every row of the sweep runs on, on one engine of the store: a database
// with the user's data set and the suite's standard set, a session of shared values with the
// sign-on, and what the sweep needs between its runs: the database put back as it was built, every
// table read back, which record locks are still held, and a field stored damaged.
//
// The office (user TESTER, officer AO1 in groups 1 and 2, code security on):
//   files    F1/0001 closed LOC1 in box B1, documents A1 A2 attached, moved to RM01
//            F1/0002 active LOC2          F2/0001 archived          F3/0001 frozen, with its reason
//            FX/0001 closed in LOCX (a location of group 9: denied), on no picking list
//            F4/0001 closed, retention code RX (of group 9: denied)
//            F6/0001 closed, on no picking list (a scan appending adds it)
//            F7/0001 closed, of security level 7 (denied), on no picking list
//            F1/0001 and F5/0001 vital records (V1); every file of department ADMN
//   documents D1 loose in box B2, moved to RM01    D2 loose    D3 loose, on no picking list (a scan
//            appending adds it)    DX loose of level 9 (denied)
//            AX attached to FX/0001 (denied with its folder)    D7 loose of level 7 (denied), on
//            no picking list; all but DX and D7 vital records (V1)
//   boxes    B1 at space SP-1, newest movement with RM01, two lines of other content, holds F1/0001
//            B2 holds D1     B3 archived     B4 on no picking list (a scan appending adds it)
//            BX retention code RX (denied)
//            B7 of security level 7 (denied), on no picking list; every box of retention code R1
//            or RX, vital (V1), of department ADMN
//   spaces   SP-1 and SP-2 of the records centre NORTHGATE RC
//   the user's picking list: every file part, box and loose document above but F6, FX, F7, B4, B7,
//   D3, D7;
//   another user's too.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "recordio/settings.h"
#include "records/Dictionary.h"
#include "sweep/damage.h"

struct sqlite3;

namespace sweep {

inline constexpr char kUser[] = "TESTER";
inline constexpr char kAoNo[] = "AO1";
inline constexpr char kDir[] = "db1";
inline constexpr char kPrefix[] = "tst";
inline constexpr char kDbName[] = "TESTDB";

// The records the user may not see: no card, page or picker shows them, and no list shows those
// that are not on the user's picking list (the main list shows the picking list as it stands).
inline const std::set<std::string> kDenied = {"FX", "F4", "F7", "DX", "D7", "AX", "BX", "B7"};
inline const std::set<std::string> kDeniedOffTheList = {"FX", "F7", "D7", "AX", "B7"};

// The records whose security `field` takes part in judging, by number: each record's own level,
// the groups of the codes it holds (location, department, retention and vital-record codes), and
// for an attached document its folder's. A record only some of whose parts hold the code is left
// out (F1: only F1/0001 is a vital record), as the sweep tells records by their numbers.
std::set<std::string> JudgedBy(Fld::FieldId field);
// The file parts whose security `field` takes part in judging where only some parts of their file
// hold the code (JudgedBy leaves their files out): "F1/0001".
std::set<std::string> JudgedParts(Fld::FieldId field);
// True when the text of `field` decides that security denies a record of the office (FX on its
// location code LOCX), or what an action does with it (a status word: B3 is archived): that text
// damaged is another code or word, which the program judges afresh, changing other records than
// the clean run.
bool DecidesTheOutcome(Fld::FieldId field);

// Every record of every table: SQL table name ("tst_file") -> record images in key order.
using Tables = std::map<std::string, std::vector<std::string>>;

class Office {
  public:
    // Makes the office on `engine` ("sqlite", "postgres"); Error() says why when it could not.
    explicit Office(const std::string& engine);
    ~Office();
    Office(const Office&) = delete;
    Office& operator=(const Office&) = delete;

    const std::string& Error() const { return error_; }
    const std::string& Engine() const { return settings_.engine; }

    // Keeps the database as it stands now as the state every run begins from, and from now on
    // notes which tables the runs change. REQUIRES: every table the program opens is made.
    void Snapshot();
    // The SQL tables changed since the snapshot or the last Restore.
    std::set<std::string> Changed() const;
    // Puts the changed tables back as they were at the snapshot, in one transaction, while the
    // program's connections stay open.
    void Restore();
    // A fresh session of shared values (VELWIN_SESSION) holding the sign-on.
    void SignOn();
    // The tables named, or every table of the store, read through a connection of the office's own.
    Tables ReadAll() { return Read({}, true); }
    Tables Read(const std::set<std::string>& names) { return Read(names, false); }
    // The records of the tables read so far that another connection holds locked, as
    // "tst_file record 3": each tried with a locking read of the office's own connection.
    std::vector<std::string> LocksHeld();
    // Writes every record of SQL table `name` again with the bytes of `field` (each element)
    // damaged as `damage` makes them, through the store; a record whose damaged key another
    // record holds already stays as it was. Answers the records damaged. Restore puts them back.
    int StoreDamaged(const std::string& name, Fld::FieldId field, Damage damage);

  private:
    void Build();
    Tables Read(const std::set<std::string>& names, bool all);
    // SQLite: the connection the office keeps for its own reads and writes, the snapshot attached.
    sqlite3* Raw() const;

    recordio::InstallationSettings settings_;
    std::string folder_, session_, golden_, error_;
    std::string database_;  // PostgreSQL: the office's own database on the test server
    std::vector<std::string> sequences_;
    int16_t reader_ = -1;                                    // the connection Read uses
    std::map<std::string, std::vector<int32_t>> bookmarks_;  // of the records Read read, by table
    mutable sqlite3* raw_ = nullptr;
};

}  // namespace sweep
