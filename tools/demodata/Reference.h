// The demo office's reference data: configuration, rights, code tables, departments, locations,
// action officers, series, records centres, box types, users, databases and security groups.
// The holdings generator files its records under these codes.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "RecordWriter.h"
#include "records/VbDate.h"

namespace demodata {

// A retention code (CODE type "S") with the dates it gives a file part when it is closed.
struct RetentionRule {
    const char* code;
    const char* description;
    int period1;  // active after closing
    int period2;  // then kept this much longer before disposal
    char unit;    // 'Y', 'M' or 'D'
    bool roundToYearEnd;
    int yearEndMonth;
    bool cutoff;           // counts from the end of the code's year in which the part closed
    const char* citation;  // linked citation (CIDI), or nullptr
    bool permanent;        // kept for ever: never due for disposal
    bool toArchives;       // inactive parts go to the records centre (archived), else to intermediate storage
    const char* scope;     // scope notes
};

struct RetentionDates {
    vbdate::Date activeUntil;
    vbdate::Date disposal;  // archive or destruction date
};

// Security groups (SEC record numbers).
enum Group : int {
    kOpen = 0,
    kGeneral = 1,
    kRecordsManagement = 2,
    kStaffInConfidence = 3,
    kLegalPrivilege = 4
};

struct Series {
    const char* code;
    const char* title;
    const char* dept;
    const char* retention;
    const char* fileType;
    const char* function;  // thesaurus term that heads the titles
    const char* location;  // where the department keeps its current files
    const char* officer;   // the department's main action officer
    int security;          // group of the series' files, 0 when open
};

struct Officer {
    const char* number;
    const char* name;
    const char* dept;
    bool inactive;
};

// An outside author of documents (AUT) with its author type (CODE type "A").
struct Author {
    const char* name;
    const char* type;
};

std::span<const RetentionRule> RetentionRules();
const RetentionRule& RuleOf(std::string_view code);
// The active-until and disposal dates of a part of this code closed on `closed`, as the
// disposition dialog works them out (code periods, year-end rounding or cut-off, citations).
RetentionDates DatesOnClosing(const RetentionRule& rule, const vbdate::Date& closed);

std::span<const Series> AllSeries();
std::span<const Officer> Officers();
std::span<const Author> OutsideAuthors();
// Officers of a department still in office.
std::vector<const Officer*> OfficersOf(std::string_view dept);

// Locations of file parts that left the department.
inline constexpr char kRegistry[] = "REG1";
inline constexpr char kIntermediateStore[] = "INTS";
inline constexpr char kRecordsCentreLocation[] = "NGRC";

// Records centres and box types.
inline constexpr char kArchivesCentre[] = "NORTHGATE RC";
inline constexpr char kIntermediateCentre[] = "RIVERSIDE STORE";
inline constexpr char kStandardBox[] = "STD";

// Writes the reference records: the user's data set and the standard one (the configuration,
// code tables and departments go into both, as each set's readers expect them).
void WriteReference(RecordWriter& w);

}  // namespace demodata
