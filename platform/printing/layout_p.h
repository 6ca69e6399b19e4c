// Breaking text into lines: pieces of text in their faces flow from a left to a right edge,
// wrapping at blanks (inside a word only when it alone is wider than the line) and at CR/LF.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printing/document_p.h"

namespace printing::internal {

struct LaidRun {
    uint16_t face;
    double x;
    double width;
    std::string text;
    bool segmentStart = false;  // the first run of a centred or right-aligned group
};

struct LaidLine {
    std::vector<LaidRun> runs;
    Join join = kJoinBreak;  // how it follows the line before (kJoinSpace: wrapped)
    double ascent = 0;
    double descent = 0;
    double height = 0;
    double width = 0;  // from the left edge to the end of its last run
};

class LineBreaker {
  public:
    LineBreaker(const Document::Impl& doc, double left, double right);
    // Adds text in a face; `x`, when given, is where it starts if the first line is still open.
    void Add(const std::string& text, uint16_t face, std::optional<double> x);
    // The lines; at least one (of `face`'s height when nothing was added).
    std::vector<LaidLine> Finish(uint16_t face);

  private:
    void NewLine(Join join, uint16_t face);
    void Touch(uint16_t face);
    void Emit(std::string_view text, uint16_t face, double width);
    void PlaceWord(std::string_view word, const Face& f, uint16_t face);

    const Document::Impl& doc_;
    double left_;
    double right_;
    double x_;
    bool lineEmpty_ = true;
    std::vector<LaidLine> lines_;
};

}  // namespace printing::internal

namespace printing::internal {

// The face of a table cell: the table's font with the cell's size and bold.
inline const Face& CellFace(const Face& table, const Cell& cell) {
    return FaceFor(table.name, cell.points > 0 ? cell.points : table.points,
                   cell.bold >= 0 ? cell.bold == 1 : table.bold, table.underline);
}

}  // namespace printing::internal
