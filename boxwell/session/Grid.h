// The list grids of the paged pickers and the file details view: the row store behind a list
// view, the page size, the selected-file key, and each user's column layout (table UCFG).
//
//   Grid::RowBuffer rows;                         // owned by the form
//   Grid::InitGrid(0, 4, rows);                   // texts of columns 0..4, grows by 20 rows
//   Grid::InsertGridRow(-1, {"", fileNo, partNo, title, key}, rows);
//   std::string title = rows.Rows[1][3];          // rows 1..Count in display order
//
//   Grid::LoadColumnLayout(lvwFiles, Grid::ListNo::FilePicker);   // Form_Load
//   Grid::SaveColumnLayout(lvwFiles, Grid::ListNo::FilePicker);   // Form_Unload
//
// UI thread only, like everything that touches a list view or a record buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ui {
class Form;
class ListView;
}  // namespace ui

namespace Grid {

// The rows a form keeps of its list. Row 0 is never used; rows 1..Count hold data in display
// order. Invariant: 0 <= Count <= Capacity, Rows has Capacity + 1 rows of LastCol + 1 texts.
struct RowBuffer {
    std::vector<std::vector<std::string>> Rows;
    int16_t Count = 0;        // rows in use
    int16_t InitialRows = 0;  // the capacity asked for at InitGrid; kept for the caller
    int16_t Capacity = 0;     // rows the table holds
    int16_t LastCol = 0;      // index of the last column
    int16_t Cols = 0;         // the column argument of InitGrid; kept for the caller
};

// Empties the buffer: room for `rows` rows (0 lets the first insert grow it), columns 0..lastCol.
// Run-time error 9 for a negative argument.
void InitGrid(int rows, int lastCol, RowBuffer& buffer);

// Inserts `row` (texts of columns 0..LastCol; more are ignored) at `position`, moving that row and
// the ones after it down; -1 appends. A full buffer grows by 20 rows first.
// REQUIRES: position is -1 or 1..Count + 1, and row has LastCol + 1 texts; else run-time error 9.
// Error 6 when the buffer would grow past 32,767 rows.
void InsertGridRow(int position, const std::vector<std::string>& row, RowBuffer& buffer);

// Removes the row at `position`, moving the later rows up. Nothing happens for a position outside
// 1..Count.
void DeleteGridRow(int position, RowBuffer& buffer);

// Copies columns 0..LastCol of row `row` into `out` (grown to LastCol + 1 texts when shorter).
// Nothing happens for a row outside 1..Count.
void GetGridRow(int row, std::vector<std::string>& out, const RowBuffer& buffer);

// The number of rows one page of the list loads: the whole lines that fit the list's height in
// its font, less a margin for the header and borders; one more when that is below 10; at least 1.
int RowsPerPage(const ui::Form& form, ui::ListView& list);

// Makes the last column as wide as the whole list. Any failure is passed over.
void StretchLastColumn(ui::ListView& list);

// The 24-character key of a file part in the selected-file lists: the file number in 20
// characters, then the part in 4 (each blank-filled or cut).
std::string MakeFileKey(const std::string& fileNo, const std::string& partNo);
void MakeFileKey(const std::string& fileNo, const std::string& partNo, std::string& key);

// Lists whose layout is kept (UCFG.ListNo).
namespace ListNo {
inline constexpr int FilePicker = 0;
inline constexpr int FileDocuments = 1;  // documents table of the file details view
inline constexpr int BoxPicker = 6;
inline constexpr int SpacePicker = 17;
inline constexpr int DocumentPicker = 25;
}  // namespace ListNo

// The most columns a layout record keeps.
inline constexpr int kLayoutColumns = 10;

// Applies the signed-on user's stored layout of list `listNo` (the user id as the shared value
// "USER_ID" holds it): each stored position and width above 0 replaces the design's. Without a
// stored layout the list keeps its design. Run-time error 9 for a list of more than ten columns.
void LoadColumnLayout(ui::ListView& list, int listNo);

// Stores the list's column positions and widths (whole twips, 9999 at most) for the signed-on
// user, when they differ from the stored layout: the record is rewritten under a lock (one held by
// someone else leaves it as it is, silently), or added the first time. Run-time error 9 for a list
// of more than ten columns; StoreFailure when the database failed to read the stored layout, or to
// take the layout written.
void SaveColumnLayout(ui::ListView& list, int listNo);

}  // namespace Grid
