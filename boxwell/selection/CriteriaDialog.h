// What the three criteria dialogs share: the run of OK (check the entries, warn, scan one table
// forward from the first number, test every record, list and pick the matches, report the count),
// Cancel, the "None:" check box, the date boxes' handlers and the Replace/Append options.
//
// A dialog derives from CriteriaDialog, declares its controls, hands the shared ones to Bind in
// its constructor and provides the hooks below: its own checks, the start key, its tests and
// what a match writes. The dialog owns no state between openings: it is loaded afresh each time
// and unloads after a completed scan.
//
// The scan is the main list's only writer while it runs. It ends at the first record whose number
// (upper-cased) sorts after To, at the end of the table, at a run-time error, when the list is
// full or at a read the store fails (StoreFailure: said once, the dialog stays open); what it has
// written stays. Numbers go into lines, entries and reads as the records hold
// them; only the range test upper-cases them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "selection/Criteria.h"
#include "session/ErrorReport.h"
#include "session/RecordSecurity.h"
#include "ui/ui.h"

namespace Selection {

// The main list while a scan writes it. With Append, a match's line replaces the line with the
// same key (found through a map of the list's keys made at the start), else it is appended; either
// way it is selected, so that the main window's actions take it, and the last one becomes the
// current line. The list is given both when the scan's lines are done, the selection in one
// change (line by line, the list takes a layout for each current line and a look through every
// earlier selected line for each selection). The other lines keep their selection. With Replace
// the line is appended.
class ScanLines {
  public:
    // `keyWidth`: how many leading characters of a line are its key.
    ScanLines(ui::ListBox& list, bool append, std::size_t keyWidth);
    // Selects the lines put and makes the last one the current line.
    ~ScanLines();
    ScanLines(const ScanLines&) = delete;
    ScanLines& operator=(const ScanLines&) = delete;
    bool Appending() const { return append_; }
    // Puts the line of the item `key` (exactly keyWidth characters) into the list. A full list
    // raises run-time error 7 and nothing changes.
    void Put(const std::string& key, const std::string& line);
    // Takes the last Put back: its line removed, or the line it replaced restored with its
    // selection.
    void Undo();
    // The list was filled again from the picking list: nothing is selected or made current at the
    // end, and Undo does nothing.
    void Forget();

  private:
    ui::ListBox& list_;
    bool append_;
    std::size_t keyWidth_;
    std::unordered_map<std::string, int> lines_;  // key -> first line with it
    int current_ = -1;                            // the line to make current at the end; -1: none
    std::vector<int> selecting_;                  // the lines to select at the end
    // The last Put, for Undo.
    std::string lastKey_;
    int lastIndex_ = -1;
    int lastCurrent_ = -1;
    bool lastReplaced_ = false;
    bool lastSelecting_ = false;  // it added its line to selecting_
    std::string replacedLine_;
};

class CriteriaDialog : public ui::Form {
  public:
    // What differs between the dialogs' runs of OK.
    struct Kind {
        const char* sourceFile;  // for error reports: "FSELECT"
        const char* entryType;   // the picking-list entries: "F", "B" or "D"
        int table;               // the table scanned, by key `key`
        int16_t key;
        Fld::FieldId numberField;  // the record's number
        std::size_t width;         // of the number range
        char allFrom;              // "*ALL" starts at `width` of these
        const char* mandatoryMessage;
        const char* orderMessage;
        std::size_t lineKeyWidth;  // the leading characters of a list line that are its key
    };

    // The shared controls, members of the derived dialog.
    struct SharedControls {
        ui::TextBox* numberFrom;
        ui::TextBox* numberTo;
        ui::ComboBox* disposalFrom;
        ui::ComboBox* disposalTo;
        ui::CheckBox* none;
        ui::CheckBox* frozen;
        ui::TextBox* scopeNotes;
        ui::Frame* options;
        ui::ControlArray<ui::OptionButton>* item;  // 0 Replace, 1 Append
        ui::CommandButton* ok;
        ui::CommandButton* cancel;
        std::vector<DatePair> dates;  // in the dialog's order of pairs
    };

    // The handlers every dialog has.
    void OkButton_Click();
    void CancelButton_Click();
    void chkNone_Click();
    void SetOkCancelEnabled(bool enabled);

  protected:
    CriteriaDialog(std::string name, const Kind& kind);
    // Wires the shared controls' handlers. Called once by the derived constructor.
    void Bind(SharedControls controls);

    // Form_Load's shared steps: the masks of the date boxes (also on every activation), the option
    // captions with Replace selected.
    void SetDateMasks();
    void SetOptionCaptions();
    // Each label gets entry `entry` of the caption array (as start-up loaded it, else the built-in
    // caption) followed by `suffix`, cut to fit (General::FitCaption).
    struct ConfiguredCaption {
        ui::Label& label;
        std::size_t entry;
        const char* suffix;
    };
    void FitCaptions(const std::vector<std::string>& labels, std::vector<std::string> (*defaults)(),
                     std::initializer_list<ConfiguredCaption> captions);
    void Form_Activate() override;
    void Form_Unload(int& cancel) override;

    // ---- Hooks ------------------------------------------------------------------------------------
    // The dialog's checks after the number range (code ranges, dates, codes). False after the
    // failing check's message and focus change. Reads the criteria for the scan.
    virtual bool CheckCriteria() = 0;
    // Sets the key fields of the scan's first record.
    virtual void SetStartKey(const std::string& from) = 0;
    // The record in the buffer meets the criteria and the user may see it. The criteria are tested
    // first: most records fail one, and the security check costs more.
    virtual bool Matches() = 0;
    // Puts the matching record's line and picking-list entry; returns the entry writer's status
    // (0 when the entry is on the list).
    virtual int16_t WriteMatch(ScanLines& lines) = 0;

    // The date ranges CheckCriteria's ValidateDateRanges gave, in the order of SharedControls::dates.
    std::vector<DateRange> dates_;
    // The scan's look-ups of CODE.
    CodeLookups lookups_;
    // The record security of the scan, made when it begins.
    General::SecurityScan security_;
    // The criteria of the "None:" box, the disposal range and the scope notes as read at OK.
    bool noneChecked_ = false;
    bool frozenOnly_ = false;
    std::string scopeText_;  // empty when no scope-notes test
    // ValidateCodeRange on the disposal combos, skipped while "None:" is checked.
    bool CheckDisposalRange();
    // The retention code's tests shared by the dialogs: scope notes, then "None:" or the range.
    bool RetentionPasses(const std::string& retentionCode, const CodeRange& disposal);
    // Whether RetentionPasses tests the code at all: without a test any code passes, and the
    // record's code need not be read.
    bool RetentionTested(const CodeRange& disposal) const;
    // The date tests of the record in the buffer: each stored date against its pair, then the next
    // review date, worked out from the last review date and the vital-record type, against its pair.
    struct StoredDate {
        int pair;
        Fld::FieldId field;
    };
    bool DatesPass(std::initializer_list<StoredDate> stored, int nextReviewPair, Fld::FieldId lastReview,
                   Fld::FieldId vitalRecordType);
    // The shared Validate and GotFocus of a date box.
    void WireDateBox(ui::MaskEdBox& box);
    // Runs `body` as an event handler, its errors trapped under the dialog's source name.
    template <class F>
    void Guard(const std::string& procedure, F&& body) {
        General::TrapErrors(kind_.sourceFile, procedure, std::forward<F>(body));
    }

    const Kind& kind_;
    SharedControls c_;

  private:
    // Steps 2 and 8 to 10: false when the entries stop OK; `done` after a completed scan.
    bool CheckNumbers(std::string& from, std::string& to);
    bool Warned();
    void Scan(const std::string& from, const std::string& to, bool& done);
};

}  // namespace Selection
