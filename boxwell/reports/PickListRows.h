// The rows and cards of the disposal-action reports: the data of one picking-list entry gathered
// from its record (the BOX, DOCS or FILE buffer the walk has just read, and the tables behind it)
// and written into the report's open table, with the whereabouts texts the report prints.
//
// Cells are written by row number: a new row is ReportRows + 1, and the table's row count follows
// it. Dates stand in the rows in the short-date form, a field without a date as one blank.
//
// Errors: each routine that reads or writes traps its run-time errors, shows "ERROR: " and the
// description (GetDocData its own message) and returns with what it had done; the walk goes on.
// GetFileBoxNo's errors reach GetFileData's trap; GetDocLocation shows nothing. A read that the
// store fails (StoreFailure) passes every trap: the walk stops the report. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "session/StoreFailure.h"

namespace printing {
class Document;
}

namespace modPickListArchive {

// Inside a catch block: "ERROR: " and the error's description, information icon, application
// title. The report code's way of showing its errors.
void ShowReportError();

// A read of the records that failed (session/StoreFailure.h), the rows' own reads and those of
// the session routines they call (record security, the location texts, the group names) alike. A
// report cannot be complete without the record, so the walk stops the report (nothing is
// written); no row trap holds it back.
using General::CheckRead;
using General::StoreFailure;

// ---- Boxes ------------------------------------------------------------------------------------------

struct BoxReportRow {
    std::string boxNo;
    std::string eventDate1, eventDate2, archDesDate, dateCreated;
    std::string retention;  // code and description
    std::string description;
    std::string status;
    std::string boxType, department, keyContact;  // codes with their names
    std::string spaceNo, consignmentNo, seriesCode, barcodeNo;
    std::string security;  // the group's name
    std::string recordsCenterBoxNo;
    std::string available;  // "Yes" or "No"
};

// The other content of the box whose card is printed next.
inline std::string BoxOtherContentText;

// Fills the row from the BOX buffer.
void GetBoxData(BoxReportRow& row);
// The box type, department and key contact of the BOX buffer: the code, " - " and the name, or
// the code alone when its table has no such record.
std::string GetBoxTypeText();
std::string GetDepartmentText();
std::string GetKeyContactText();
// CODE (type, code): the code, " - " and the description, or the code alone.
std::string GetCodeText(const std::string& type, const std::string& code);
// BoxOtherContentText := the first `lineCount` lines of box `owner` (its internal number) run
// together; the reading stops at the owner's last line.
void ReadBoxOtherContent(const std::string& owner, int lineCount);

// One row of the simple box table.
void PrintBoxRow(printing::Document& engine, const BoxReportRow& row);
// The 15-row card, in the table laid out for it.
void PrintBoxCard(printing::Document& engine, const BoxReportRow& row);

// ---- Documents --------------------------------------------------------------------------------------

struct DocReportRow {
    std::string regNo;
    std::string dated, received, replyBy, replySent, archive;
    std::string status, author, docType;
    std::string delegator, responsibleOfficer;  // officer numbers as stored
    std::string location;
    // An attached document's folder and place in it ("Doc #"); empty for a loose document, whose
    // rows have no such cell.
    std::string folder;
};

// Fills the row from the DOCS buffer, the location last. After an error the fields not yet
// filled stay empty.
void GetDocData(DocReportRow& row);
// The report's whereabouts text of the document in the DOCS buffer; false, with an empty text,
// when an error stopped it. A failed read raises StoreFailure.
bool GetDocLocation(std::string& location);

// The folder of the document in the DOCS buffer and its place in it: "F1/0001 #0002".
std::string DocumentFolderText();

// One row of the simple document table (after the folder's cell for an attached document).
void PrintDocRow(printing::Document& engine, const DocReportRow& row);
// One row of the detailed table and its four caption rows (author, officers, location), the
// same way.
void PrintDocDetail(printing::Document& engine, const DocReportRow& row);

// ---- File folders -----------------------------------------------------------------------------------

struct FileReportRow {
    std::string fileNo, partNo;  // the entry's
    std::string locationCode, disposition, department, fileType;
    std::string dateCreated, dateClosed, dateArchived;
    std::string titles[4];
    std::string barcodeNo;
    std::string location;
    std::string aoTelephone;
    std::string boxNo;  // the box that holds the part (GetFileBoxNo)
};

// Fills the row of the entry's file part (fileNo, partNo set): its FILE fields (empty when there
// is no FILE record), its box, where it is and the holder's telephone. False, with nothing
// filled, when record security withholds the file folder from the user.
bool GetFileData(FileReportRow& row);
// The holder of the part's newest movement, or empty.
std::string GetFileHolder(const std::string& fileNo, const std::string& partNo);
// The box that holds the part (BXCT, on the main connection), blank-padded to 20; empty when none.
std::string GetFileBoxNo(const std::string& fileNo, const std::string& partNo);

// The file card: eight rows and a blank one, in the nine-column table.
void PrintFileCard(printing::Document& engine, const FileReportRow& row);

}  // namespace modPickListArchive
