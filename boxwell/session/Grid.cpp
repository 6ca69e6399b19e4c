#include "session/Grid.h"

#include <algorithm>
#include <cmath>

#include "records/Vb_io.h"
#include "session/SharedValues.h"
#include "session/StoreFailure.h"
#include "session/SuiteSettings.h"
#include "session/TextUtils.h"
#include "ui/controls.h"
#include "vb/error.h"

namespace Grid {

namespace {

constexpr int kGrowth = 20;
constexpr int kMostRows = 32767;  // counts are 16-bit
constexpr int kWidestStored = 9999;

// Header lines and borders, in lines of the list's font.
constexpr double kPageMargin = 3.2682926829268;

// The signed-on user's id exactly as the shared value holds it; empty when it is missing.
std::string SignedOnUser() {
    std::string id;
    General::ipcReadString(SharedKey::UserId, id);
    return id;
}

void CheckLayoutColumns(ui::ListView& list) {
    if (list.ColumnCount() > kLayoutColumns) vb::Raise(vb::kSubscriptOutOfRange);
}

// Reads the user's layout record of list listNo into the UCFG buffer; IoStatus tells.
void ReadLayout(const std::string& user, int listNo, int16_t lock) {
    Vb_io::SetField(Fld::UCFG_UserId, user);
    Vb_io::SetField(Fld::UCFG_ListNo, listNo);
    Vb_io::vb_io_read(Tbl::UCFG, 0, lock);
}

// A width as the record stores it: whole twips, 9999 at most.
int32_t StoredWidth(double twips) {
    return static_cast<int32_t>(std::min<double>(std::nearbyint(twips), kWidestStored));
}

// True when some column's position or width differs from the stored layout.
bool LayoutDiffers(ui::ListView& list, const std::vector<int32_t>& positions,
                   const std::vector<int32_t>& widths) {
    for (int i = 1; i <= list.ColumnCount(); ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        if (list.ColumnPosition(i) != positions[k] || StoredWidth(list.ColumnWidth(i)) != widths[k])
            return true;
    }
    return false;
}

// Puts the list's layout into the UCFG buffer; columns the list does not have keep `positions`
// and `widths`.
void PutLayout(ui::ListView& list, std::vector<int32_t> positions, std::vector<int32_t> widths) {
    for (int i = 1; i <= list.ColumnCount(); ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        positions[k] = list.ColumnPosition(i);
        widths[k] = StoredWidth(list.ColumnWidth(i));
    }
    Vb_io::SetFieldArray(Fld::UCFG_ColumnOrder, positions);
    Vb_io::SetFieldArray(Fld::UCFG_ColumnWidth, widths);
}

}  // namespace

void InitGrid(int rows, int lastCol, RowBuffer& buffer) {
    if (rows < 0 || rows > kMostRows || lastCol < 0 || lastCol > kMostRows)
        vb::Raise(vb::kSubscriptOutOfRange);
    buffer.Rows.assign(static_cast<std::size_t>(rows) + 1,
                       std::vector<std::string>(static_cast<std::size_t>(lastCol) + 1));
    buffer.Count = 0;
    buffer.InitialRows = buffer.Capacity = static_cast<int16_t>(rows);
    buffer.LastCol = buffer.Cols = static_cast<int16_t>(lastCol);
}

void InsertGridRow(int position, const std::vector<std::string>& row, RowBuffer& buffer) {
    const int count = buffer.Count;
    const auto columns = static_cast<std::size_t>(buffer.LastCol) + 1;
    if (position != -1 && (position < 1 || position > count + 1)) vb::Raise(vb::kSubscriptOutOfRange);
    if (row.size() < columns) vb::Raise(vb::kSubscriptOutOfRange);
    if (count >= buffer.Capacity) {
        if (count + kGrowth > kMostRows) vb::Raise(vb::kOverflow);
        buffer.Capacity = static_cast<int16_t>(count + kGrowth);
    }
    buffer.Rows.resize(static_cast<std::size_t>(buffer.Capacity) + 1, std::vector<std::string>(columns));

    const auto at = static_cast<std::size_t>(position == -1 ? count + 1 : position);
    const auto end = static_cast<std::size_t>(count) + 1;  // one past the last row in use
    // Rows at..count move down one; the spare row after them is overwritten.
    std::move_backward(buffer.Rows.begin() + at, buffer.Rows.begin() + end, buffer.Rows.begin() + end + 1);
    buffer.Rows[at].assign(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(columns));
    ++buffer.Count;
}

void DeleteGridRow(int position, RowBuffer& buffer) {
    const int count = buffer.Count;
    if (position <= 0 || count <= 0 || position > count) return;
    auto& rows = buffer.Rows;
    // Rows after it move up; the old last row keeps its texts, out of the count.
    std::rotate(rows.begin() + position, rows.begin() + position + 1, rows.begin() + count + 1);
    rows[static_cast<std::size_t>(count)] = rows[static_cast<std::size_t>(count) - 1];
    --buffer.Count;
}

void GetGridRow(int row, std::vector<std::string>& out, const RowBuffer& buffer) {
    if (row < 1 || row > buffer.Count) return;
    const auto columns = static_cast<std::size_t>(buffer.LastCol) + 1;
    if (out.size() < columns) out.resize(columns);
    const auto& texts = buffer.Rows[static_cast<std::size_t>(row)];
    std::copy(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(columns), out.begin());
}

int RowsPerPage(const ui::Form&, ui::ListView& list) {
    const double lineHeight = (list.FontSize() + 2) * 1440 / 72;
    int rows = static_cast<int>(std::floor(list.Height() / lineHeight - kPageMargin));
    if (rows < 10) ++rows;
    return std::max(rows, 1);
}

void StretchLastColumn(ui::ListView& list) {
    try {
        list.SetColumnWidth(list.ColumnCount(), list.Width());
    } catch (...) {
        // A list without columns, or one not yet shown: nothing to stretch.
    }
}

std::string MakeFileKey(const std::string& fileNo, const std::string& partNo) {
    return General::CutOrPad(fileNo, 20) + General::CutOrPad(partNo, 4);
}

void MakeFileKey(const std::string& fileNo, const std::string& partNo, std::string& key) {
    key = MakeFileKey(fileNo, partNo);
}

void LoadColumnLayout(ui::ListView& list, int listNo) {
    CheckLayoutColumns(list);
    ReadLayout(SignedOnUser(), listNo, 0);
    if (Vb_io::IoStatus != Vb_io::Ok) return;
    const std::vector<int32_t> positions = Vb_io::GetNumberArray(Fld::UCFG_ColumnOrder);
    const std::vector<int32_t> widths = Vb_io::GetNumberArray(Fld::UCFG_ColumnWidth);

    std::vector<int> moved;
    for (int i = 1; i <= list.ColumnCount(); ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        if (widths[k] > 0) list.SetColumnWidth(i, widths[k]);
        if (positions[k] > 0) moved.push_back(i);
    }
    // Place the columns from the first position on: each move then shifts only columns not yet
    // placed. Moving them in column order can push an earlier one out of its place again.
    std::stable_sort(moved.begin(), moved.end(), [&](int a, int b) {
        return positions[static_cast<std::size_t>(a - 1)] < positions[static_cast<std::size_t>(b - 1)];
    });
    for (int i : moved)
        list.SetColumnPosition(i, positions[static_cast<std::size_t>(i - 1)]);
}

void SaveColumnLayout(ui::ListView& list, int listNo) {
    CheckLayoutColumns(list);
    const std::string user = SignedOnUser();
    // A layout that could not be read is never taken for none, nor left unsaved without a word.
    const std::string what = "the column layout of list " + std::to_string(listNo);
    ReadLayout(user, listNo, 0);
    General::CheckDatabase(what);
    if (Vb_io::IoStatus == Vb_io::Ok) {
        if (!LayoutDiffers(list, Vb_io::GetNumberArray(Fld::UCFG_ColumnOrder),
                           Vb_io::GetNumberArray(Fld::UCFG_ColumnWidth)))
            return;
        ReadLayout(user, listNo, 1);
        General::CheckDatabase(what);
        if (Vb_io::IoStatus != Vb_io::Ok) return;  // in use elsewhere: keep what is stored
        try {
            PutLayout(list, Vb_io::GetNumberArray(Fld::UCFG_ColumnOrder),
                      Vb_io::GetNumberArray(Fld::UCFG_ColumnWidth));
        } catch (...) {
            Vb_io::vb_io_unlock(Tbl::UCFG);
            throw;
        }
        Vb_io::vb_io_rewrite(Tbl::UCFG);  // releases the lock whatever it answers
        General::CheckWrite(what);
    } else if (Vb_io::IoStatus == Vb_io::NotFound) {
        Vb_io::ClearRecord(Tbl::UCFG);
        Vb_io::SetField(Fld::UCFG_UserId, user);
        Vb_io::SetField(Fld::UCFG_ListNo, listNo);
        PutLayout(list, std::vector<int32_t>(kLayoutColumns, 0), std::vector<int32_t>(kLayoutColumns, 0));
        Vb_io::vb_io_write(Tbl::UCFG);
        General::CheckWrite(what);
    }
}

}  // namespace Grid
