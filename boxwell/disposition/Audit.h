// The audit trail: one AUD record per audited event, numbered from the audit counter of
// configuration record "C00".
//
// The writers never read the audited record: they take its key from the record buffers (FILE,
// DOCS, BOX and the others) as the caller left them, and work on AUD and CONF as they are open at
// the call. Every writer takes the database's write lock before "C00": its records go into the
// transaction open on the connection (one disposition item's), else into a short transaction of
// its own. It reads "C00" for update, waiting while another writer holds it, and keeps it until
// that transaction ends, so that no other writer reads the counter before the numbers taken are
// committed or rolled back. An audit switch of "N" turns the trail off.
//
// Numbering: the counter plus one, then the next number for as long as the add finds the number
// taken (by a writer that does not go through the counter), at most kMaxAttempts times. Numbers
// have six digits; when the next one would need a seventh the writer stops and writes nothing
// more. "Audit trail is nearly full!" shows after every call once the last number taken lies above
// the audit limit of "C00".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/Dictionary.h"
#include "workbench/Neighbours.h"

namespace Audit {

// Adds tried for one record before the writer gives up on finding a free number.
inline constexpr int kMaxAttempts = 1000;
// The highest audit number that fits its field.
inline constexpr int kHighestNumber = 999999;

// Writes the record of a one-letter event (upper-cased here): one record, or two for "N" and "S",
// whose second record is keyed by the description (characters 1-20, and 21-24 as the part number
// for "N"). The object key comes from the buffer the code names: documents for "E" to "L", boxes
// for "O" to "S", the file folder for every other code.
// True when the records were written and the counter rewritten (in the writer's own transaction:
// committed), and when the trail is switched off. False, with the reason traced, when nothing was
// written: "C00" could not be read for update, an add or the counter's rewrite failed, no free
// number was found, the writer's own transaction could not begin or commit (nothing of it stays),
// and after a run-time error, which is reported ("AUDIT", "AuditTrail"). A caller never takes
// false for written: it tells the user through its own failure path.
bool AuditTrail(const std::string& eventCode, const std::string& description);

// Writes the record of a two-character event code (class digit, action character), its object key
// chosen by KeySourceOf; the text is not used. A code not in the table leaves the key blank.
// Results as for AuditTrail.
bool AuditTrailEvent(const std::string& eventCode, const std::string& text);

// The object-key setters, from the current buffers:
// FILE.FileNo and FILE.PartNo into AUD.RecordNo and AUD.PartNo.
void SetFileKey();
// BOX.BoxNo into AUD.RecordNo.
void SetBoxKey();
// "L.D. Reg# " and DOCS.RegNo into AUD.RecordNo (FILE.FileNo when the registration number is
// blank), FILE.PartNo into AUD.PartNo, DOCS.SeqInFile into AUD.DocSeq.
void SetDocKey();

// Where AuditTrailEvent takes an object key from.
struct KeySource {
    enum Kind {
        kNone,      // the key stays blank
        kFile,      // SetFileKey
        kDocument,  // SetDocKey
        kBox,       // SetBoxKey
        kBytes,     // bytes [offset, offset + length) of table's buffer; optionally the part number too
        kField,     // one field of the dictionary
    };
    Kind kind = kNone;
    int table = 0;
    int offset = 0;
    int length = 0;
    int partOffset = -1;  // kBytes: where AUD.PartNo comes from, -1 for nowhere
    int partLength = 0;
    Fld::FieldId field{};  // kField
};

// The key source of an event code, letter case exact; kNone for a code not in the table.
KeySource KeySourceOf(std::string_view code);
// Every code of the table, in table order.
std::vector<std::string> EventCodes();

// While one lives, the writers work inside the caller's transaction (one disposition item): they
// keep "Audit trail is nearly full!" for ShowWarning, so that no message waits inside the
// transaction, and pass a run-time error on to the caller unreported (the caller rolls back
// first, then reports). The "C00" locks they take go when the transaction ends.
class InTransaction {
  public:
    InTransaction();
    ~InTransaction();
    InTransaction(const InTransaction&) = delete;
    InTransaction& operator=(const InTransaction&) = delete;
    // Shows the warning once when a write since the start took a number above the limit.
    void ShowWarning();
    // Whether it would show it; the warning is then taken (not shown again).
    bool TakeWarning();
};

// How long a writer waits for a "C00" that another writer holds: as long as a whole item of
// another workstation may take (kC00Waits times kC00WaitMs), but only briefly (kC00ShortWaits)
// while it holds another data set's counter for its item itself, as two writers that each hold
// one and want the other's would otherwise wait for each other to the end.
inline constexpr int kC00Waits = 1500;
inline constexpr int kC00ShortWaits = 100;
inline constexpr int kC00WaitMs = 20;

// The two writers as the other subsystems reach them (contracts::AuditWriter); start-up installs
// one instance.
class Writer final : public contracts::AuditWriter {
  public:
    bool AuditTrail(const std::string& eventCode, const std::string& description) override;
    bool AuditTrailEvent(const std::string& eventCode, const std::string& text) override;
    void InCallersTransaction(const std::function<void()>& body) override;
};

}  // namespace Audit
