// The grid the criteria dialogs are laid out on, in twips: one criterion a row, its label on the
// left, then the From control, a small joining word and the To control.
#pragma once

#include <string>

#include "ui/ui.h"

namespace Selection::Layout {

inline constexpr double kMargin = 120;
inline constexpr double kLabelWidth = 2985;
inline constexpr double kFromLeft = 3180;
inline constexpr double kRowHeight = 375;
inline constexpr double kBoxHeight = 285;
inline constexpr double kComboHeight = 315;
// Date pairs.
inline constexpr double kDateWidth = 1335;
inline constexpr double kAndLeft = 4575;
inline constexpr double kAndWidth = 375;
inline constexpr double kDateToLeft = 5010;
// Code and number pairs.
inline constexpr double kComboWidth = 2400;
inline constexpr double kToLeft = 5640;
inline constexpr double kToWidth = 300;
inline constexpr double kComboToLeft = 6000;
// Right of a code pair: the "None:" check box.
inline constexpr double kBesideLeft = 8520;
inline constexpr double kBesideWidth = 840;
inline constexpr double kFormWidth = 9480;
inline constexpr double kButtonWidth = 1095;

inline double RowTop(int row) {
    return kMargin + row * kRowHeight;
}

inline void PlaceLabel(ui::Label& label, int row, const std::string& caption) {
    label.Move(kMargin, RowTop(row) + 45, kLabelWidth, 255);
    label.SetCaption(caption);
}

inline void PlaceJoin(ui::Label& join, double left, double width, int row, const char* word) {
    join.Move(left, RowTop(row) + 45, width, 255);
    join.SetCaption(word);
    join.SetAlignment(2);
}

inline void PlaceDates(ui::Label& label, const std::string& caption, ui::MaskEdBox& from, ui::Label& join,
                       ui::MaskEdBox& to, int row) {
    PlaceLabel(label, row, caption);
    from.Move(kFromLeft, RowTop(row), kDateWidth, kBoxHeight);
    PlaceJoin(join, kAndLeft, kAndWidth, row, "and");
    to.Move(kDateToLeft, RowTop(row), kDateWidth, kBoxHeight);
}

inline void PlaceCombo(ui::Label& label, const std::string& caption, ui::ComboBox& combo, int row) {
    PlaceLabel(label, row, caption);
    combo.Move(kFromLeft, RowTop(row), kComboWidth, kComboHeight);
    combo.SetTag("10");
}

inline void PlaceCodes(ui::Label& label, const std::string& caption, ui::ComboBox& from, ui::Label& join,
                       ui::ComboBox& to, int row) {
    PlaceCombo(label, caption, from, row);
    PlaceJoin(join, kToLeft, kToWidth, row, "to");
    to.Move(kComboToLeft, RowTop(row), kComboWidth, kComboHeight);
    to.SetTag("10");
}

inline void PlaceNumbers(ui::Label& label, ui::TextBox& from, ui::Label& join, ui::TextBox& to,
                         int maxLength) {
    PlaceLabel(label, 0, "Number");
    from.Move(kFromLeft, RowTop(0), kComboWidth, kBoxHeight);
    from.SetMaxLength(maxLength);
    PlaceJoin(join, kToLeft, kToWidth, 0, "to");
    to.Move(kComboToLeft, RowTop(0), kComboWidth, kBoxHeight);
    to.SetMaxLength(maxLength);
}

// The Replace/Append frame under the last row, OK and Cancel beside it; the form's size to hold
// them.
inline void PlaceFooter(ui::Form& form, ui::Frame& frame, ui::ControlArray<ui::OptionButton>& item,
                        ui::CommandButton& ok, ui::CommandButton& cancel, int rows) {
    const double top = RowTop(rows) + 60;
    frame.Move(kMargin, top, 3600, 840);
    for (int i = 0; i < 2; ++i) {
        item(i).SetContainer(frame);
        item(i).Move(120, 210 + i * 300, 3360, 255);
    }
    ok.Move(kFormWidth - 2 * kButtonWidth - 2 * kMargin, top + 450, kButtonWidth, 375);
    ok.SetCaption("&OK");
    ok.SetDefault(true);
    cancel.Move(kFormWidth - kButtonWidth - kMargin, top + 450, kButtonWidth, 375);
    cancel.SetCaption("&Cancel");
    cancel.SetCancel(true);
    // Cancel leaves a date box that does not hold a date.
    cancel.SetCausesValidation(false);
    form.SetBorderStyle(ui::vbFixedDialog);
    form.SetClientSize(kFormWidth, top + 840 + kMargin);
}

}  // namespace Selection::Layout
