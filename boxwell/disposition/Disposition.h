// The disposition dialog's processing: the entry loops that OK runs per object kind, the checks
// and locks of a file part, its retention dates and its disposition.
//
// One item at a time: validation, lock and checks first (each may tell the user why the item is
// refused, or ask), then every record change of the item in one transaction on the signed-on
// connection, then what the user sees (the list line, the banner, the audit warning), then the
// item's locks are released. A change that fails rolls the item back: nothing of it stays; so
// does a read or walk of the item that fails, and a failure of the database during the item.
// What the checks read before the locks, or before a question, is read again inside the
// transaction: an item that no longer passes is refused as its check refuses it (Refused).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "records/FieldCodec.h"
#include "ui/services.h"

class ArchDlg;

namespace Disposition {

// ---- Shared routines ----------------------------------------------------------------------------

// The text cut or blank-padded on the right to exactly `width` characters (0 and less: "").
std::string PadRight(const std::string& text, int width);

// The two questions before anything is marked destroyed; true only when both were answered OK.
bool ConfirmDestruction();

// True when box i of modMain::SelectedBoxNos exists; a missing box is said and the dialog's box
// field emptied.
bool BoxExists(ArchDlg& form, int index);

// One key field of a typed number, with the text as the user typed it.
struct TypedField {
    Fld::FieldId field;
    std::string text;
};

// Reads table t by key `key` without a lock, the fields set as typed; when no record has that key,
// once more with the texts upper-cased (unless that changes nothing), so that "b2019-0004" finds
// B2019-0004 while a number stored in lower case is still found as typed. True when a record was
// read: the buffer then holds it, with the number as it is stored. IoStatus is the last read's.
bool ReadAsTypedOrUpper(int t, int16_t key, std::initializer_list<TypedField> fields);

// The dialog's box field as the target box: "" when it is blank, the box's number as it is stored
// when it names a box that is neither destroyed nor archived (looked up as ReadAsTypedOrUpper
// does); otherwise says why and answers nothing.
std::optional<std::string> CheckTargetBox(ArchDlg& form);
// The same check inside the item's transaction, of the target box as stored and locked to the
// item's end: one archived, destroyed or gone since throws Refused with the check's message, one
// that another workstation holds "Box Record in Use (locked)". The BOX buffer is kept.
void RecheckTargetBox(const std::string& boxNo);

// The dialog's numbers as the default numbers of the other modules, unless the field shows the
// multiple-selection marker.
void PublishArchDlgBoxNo(ArchDlg& form);
void PublishArchDlgFileNo(ArchDlg& form);
void PublishArchDlgRegNo(ArchDlg& form);

// ---- Entry loops ----------------------------------------------------------------------------------

// Work through the selected numbers of one kind; each item shows its own failure and the run goes
// on, unless the database itself failed (StoreWatch). They report a run-time error that ends the
// run.
void ProcessSelectedFiles(ArchDlg& form);
void ProcessSelectedBoxes(ArchDlg& form);
void ProcessSelectedLooseDocs(ArchDlg& form);
void ProcessSelectedAttachedDocs(ArchDlg& form);

// While one lives (a run of items), a failure of the database itself (not a refusal of one item:
// a record in use, a check) stops the run: from the failure on no message reaches the user (it
// would be the first of one per item, or take the failure for a refusal, "Invalid Box No" for a
// sound box; each stays in the trace) and a question is answered as if declined, and the run,
// told by Failed(), ends after the item saying once what failed, why and how many items were done.
class StoreWatch final : public ui::ForwardingServices {
  public:
    StoreWatch();
    ~StoreWatch() override;
    // The innermost watch alive, or null: the run an item belongs to.
    static StoreWatch* Current();
    // True once the database has failed since the watch began.
    bool Failed();
    // The run's one message, shown and traced: `item` names the item at work ("File F1 Part
    // 0001"), `changed` whether it was changed all the same; `done` of `total` items were changed.
    void SayStopped(const std::string& item, bool changed, int done, int total);

    int MsgBox(const std::string& text, int style, const std::string& title) override;

  private:
    uint64_t seen_;       // the database's failures when the watch began
    std::string reason_;  // the database's reason for the last one
    bool saying_ = false;
    StoreWatch* outer_;  // the watch that was current before this one
};

// ---- One file part ----------------------------------------------------------------------------------

// The values the validation fills for one file part, and its record as the lock read it.
struct FileItem {
    std::string fileNo;     // 20 characters, as stored
    std::string partNo;     // 4
    std::string location;   // 4
    std::string targetBox;  // 20, or empty
    vbdate::Date movementDate;
    std::array<char, 1536> locked{};  // the record the checks passed
    int32_t bookmark = 0;             // its record number
};

// Carries out the operation on file part `index` of modMain::SelectedFileNos/SelectedPartNos.
// True when it was done to its end.
bool ProcessFile(ArchDlg& form, int index);

// A file part's change, worked out before its transaction opens: the new FILE image and the
// record's number.
struct FileChange {
    FileItem item;
    int32_t bookmark = 0;
    std::array<char, 1536> image{};
};

// Works out the file part's new record, with its retention dates, from the record as its lock
// read it (the date rule may say something).
void PrepareFileChange(const FileItem& item, FileChange& change);
// Every record change of the file part, inside the caller's transaction, on the connection in use
// (for a box content: its own database's). First the record is read again: one that is no longer
// the record the checks passed (frozen since, which takes no lock) is refused (Refused, with the
// check's message). A change that fails throws ChangeFailed (ItemChange.h); `step` names the
// routine at work, for the report of a run-time error.
void WriteFileChange(const FileChange& change, std::string& step);

// The checks, in the order ProcessFile runs them. Each says why it refuses.
bool ArchivingFileDataValidation(ArchDlg& form, FileItem& item, int index);
// Locks the file part and every document attached to it, keeping the record it read; the
// location is filled from the record for close and destroy when blank. On a refusal everything it
// locked is released.
bool LockFileRecord(FileItem& item);
bool CheckFileAlreadyDone(const FileItem& item);
// Inside the item's transaction: the file part's record read again; Refused, with the message of
// the check that now refuses it, when it is not the record the lock read.
void RecheckFileRecord(const FileItem& item);
bool CheckResubmitForAnyAO(const FileItem& item);
// Warns of an incomplete action; true unless a run-time error stopped it.
bool CheckFileAction(const FileItem& item);
bool CheckPermanentRecord(const FileItem& item);
// Documents attached to the file part, and whether one is kept longer than the part (by the
// dates of the FILE buffer as the lock left it).
bool FileHasAttachedDocs(const std::string& fileNo, const std::string& partNo);
bool FileHasLongerRetentionDocs(const std::string& fileNo, const std::string& partNo);
bool ConfirmLongerDocRetention();

// The retention-derived dates of the file part in the FILE buffer, after its closing date was set:
// FILE.ActiveUntil and FILE.ArchDesDate from its retention code and the code's citations. A
// period unit that is not Y, M or D (said once by the date rule) or a start without a date leaves
// both dates as they were.
void ApplyRetentionDates(const vbdate::Date& movementDate);

// Releases the locks of an item on FILE, CONF, MOVE, DOCS, DOMV, BOX and BXCT.
void UnlockRecords();

// The banner "Date and disposition are being recorded." over the dialog for two seconds of the
// program's clock; nothing else runs meanwhile (InputAfterBanner).
void FlashArchMsg(ArchDlg& form);

// While one lives (a run of a dialog's OK): the keys and clicks that came while a banner stood,
// whose wait handles no events, are dropped when the program next listens to the user (a message
// box, a modal form, a yield) or else when the run ends. A key or click queued meanwhile never
// starts another run, nor answers what the run asks next. The other events waiting run then, as
// they would have.
class InputAfterBanner final : public ui::ForwardingServices {
  public:
    InputAfterBanner() = default;
    // `running`, the dialog's flag by which its window's close is refused, is true from now until
    // the end, once the input queued meanwhile is dropped and the events waiting with it have run:
    // a close among them is refused too.
    explicit InputAfterBanner(bool& running) : running_(&running) { running = true; }
    ~InputAfterBanner() override;
    // Said by a banner as it goes: the input that came meanwhile is to be dropped.
    static void BannerEnded();

    int MsgBox(const std::string& text, int style, const std::string& title) override;
    void RunModal(ui::Form& form) override;
    void DoEvents() override;

  private:
    bool* running_ = nullptr;  // the dialog's flag, or none
};

// ---- Test hooks -------------------------------------------------------------------------------

// Called before each record change of an item, with the change's name ("FILE rewrite",
// "DOCS rewrite", "BXCT add", "BXCT rewrite", "BXCT delete", "PL add", "MOVE add", "MOVE rewrite",
// "AUD add"); a non-zero answer makes that change fail with it as its status.
inline std::function<int16_t(std::string_view change)> BeforeChange;
// Called after an item's checks that take no lock, before its locks, with its table ("FILE",
// "DOCS", "BOX"; a box once its contents are gathered, before theirs): tests time another
// workstation's change there.
inline std::function<void(std::string_view table)> BeforeLocks;
// Replaces the banner's two-second wait.
inline std::function<void()> BannerWait;

}  // namespace Disposition
