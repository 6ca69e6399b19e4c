#include "session/FormUtils.h"

#include <QFontMetrics>
#include <QRect>
#include <algorithm>
#include <cmath>

#include "session/TextUtils.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/metrics.h"
#include "ui/services.h"
#include "ui/text1252.h"
#include "vb/error.h"
#include "vb/text1252.h"

namespace General {

namespace {

// Whole pixels of a Windows-1252 text in a font, as a device context measures it.
int PixelWidth(const QFontMetrics& fm, const std::string& text) {
    return fm.horizontalAdvance(ui::ToQString(text));
}

// VB's rounding to a whole number: halves to the even neighbour.
double RoundHalfEven(double x) {
    return std::nearbyint(x);
}

}  // namespace

void FocusAndSelect(ui::TextControl& control) {
    if (!control.Enabled() || !control.Visible()) return;
    control.SetFocus();
    control.SetSelLength(0);
    control.SetSelStart(0);
}

void BeepAtMaxLength(ui::TextBox& box, int maxLength) {
    if (static_cast<int>(box.Text().size()) == maxLength) ui::Beep();
}

bool IsFormLoaded(const std::string& tag) {
    const std::string want = vb::Upper1252(tag);
    for (ui::Form* f : ui::Forms()) {
        if (vb::Upper1252(f->Tag()) == want) return true;
    }
    return false;
}

void ActivateFormByTag(const std::string& tag) {
    const std::string want = vb::Upper1252(RTrim(tag));
    for (ui::Form* f : ui::Forms()) {
        if (vb::Upper1252(RTrim(f->Tag())) != want) continue;
        if (f->WindowState() == ui::vbMinimized) f->SetWindowState(ui::vbNormal);
        f->ZOrder(0);
    }
}

void SetFormControlsState(ui::Form& form, bool readOnly) {
    const bool editable = !readOnly;
    for (ui::Control* c : form.Controls()) {
        switch (c->Kind()) {
            case ui::ControlKind::TextBox:
                static_cast<ui::TextBox*>(c)->SetLocked(readOnly);
                c->SetTabStop(editable);
                break;
            case ui::ControlKind::ComboBox: {
                auto* combo = static_cast<ui::ComboBox*>(c);
                combo->SetLocked(readOnly);
                c->SetTabStop(editable);
                if (readOnly && combo->Style() == ui::vbComboDropdown) combo->SetSelLength(0);
                break;
            }
            case ui::ControlKind::CheckBox:
                c->SetEnabled(editable);
                c->SetTabStop(editable);
                break;
            case ui::ControlKind::MaskEdBox:
            case ui::ControlKind::Label:
            case ui::ControlKind::Timer:
            case ui::ControlKind::CommonDialog:
            case ui::ControlKind::CommandButton:
            case ui::ControlKind::TabControl:
                break;
            default:  // option buttons, frames, lists and every other kind
                c->SetEnabled(editable);
                break;
        }
    }
}

void SetTabStops(ui::Form& form, ui::TextBox& header, ui::ListBox& list,
                 const std::vector<std::string>& samples, std::vector<std::string>& headings, int columns) {
    form.SetFontName("MS Sans Serif");
    form.SetFontBold(false);
    form.SetFontSize(8.25);
    const QFontMetrics fm(form.Font());

    const double average =
        RoundHalfEven(PixelWidth(fm, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0);
    if (average == 0) vb::Raise(vb::kDivisionByZero);

    int position = 0;
    for (int i = 0; i < columns; ++i) {
        if (i >= static_cast<int>(TabStops.size()) || i >= static_cast<int>(samples.size()) ||
            i >= static_cast<int>(headings.size())) {
            vb::Raise(vb::kSubscriptOutOfRange);
        }
        const int sample = PixelWidth(fm, samples[i] + "  ");
        position += static_cast<int>(RoundHalfEven(sample / average * 4));
        TabStops[i] = position;
        std::string& heading = headings[i];
        while (!heading.empty() && PixelWidth(fm, heading) >= sample)
            heading.pop_back();
    }

    const std::vector<int> stops(TabStops.begin(), TabStops.begin() + std::max(columns - 1, 0));
    list.SetTabStops(stops);
    header.SetTabStops(stops);
    header.SetLocked(true);
    std::string line;
    for (int i = 0; i < columns; ++i)
        line += headings[i] + "\t";
    header.SetText(line);
}

void FitCaption(const std::string& text, ui::Label& label, ui::Form& form) {
    const std::string fontName = form.FontName();
    const bool bold = form.FontBold();
    const double size = form.FontSize();
    form.SetFontName(label.FontName());
    form.SetFontBold(label.FontBold());
    form.SetFontSize(label.FontSize());

    const double room = label.Width() * ui::LogicalDpiX() / 1440.0;
    const QFontMetrics fm(form.Font());
    std::string fitted = text;
    if (label.WordWrap()) {
        // A label that wraps words shows as many lines as its height holds: the text fits when
        // its wrapped lines do.
        const double height = label.Height() * ui::LogicalDpiY() / 1440.0;
        const int spacing = std::max(fm.lineSpacing(), 1);
        const int shown = height < fm.ascent() ? 0 : static_cast<int>((height - fm.ascent()) / spacing) + 1;
        auto fits = [&](const std::string& t) {
            const QRect needed = fm.boundingRect(QRect(0, 0, std::max(static_cast<int>(room), 1), 1 << 20),
                                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, ui::ToQString(t));
            const int lines = std::max(1, (needed.height() + fm.leading() + spacing / 2) / spacing);
            return needed.width() <= room && lines <= shown;
        };
        while (!fitted.empty() && !fits(fitted))
            fitted.pop_back();
    } else {
        while (!fitted.empty() && PixelWidth(fm, fitted) > room)
            fitted.pop_back();
    }

    label.SetCaption(fitted);
    form.SetFontName(fontName);
    form.SetFontBold(bold);
    form.SetFontSize(size);
}

bool FindComboItem(ui::ComboBox& combo, const std::string& text, int /*unused*/, bool allowPrefix) {
    int found = combo.FindExact(text);
    if (found < 0 && allowPrefix) found = combo.FindPrefix(text);
    if (found < 0) return false;
    combo.SetListIndex(found);
    return true;
}

void ShowBusy(ui::Form& form) {
    ui::DoEvents();
    form.SetMousePointer(ui::vbHourglass);
    ui::DoEvents();
}

void ShowReady(ui::Form& form) {
    form.SetMousePointer(ui::vbDefault);
}

void SetScreenPointer(int pointer) {
    ui::Svc().SetScreenPointer(pointer);
}

}  // namespace General

namespace modMultline {

void SetTextScrollBar(ui::TextBox& box, ui::Form& form) {
    std::string copy = box.TextWithSoftBreaks();
    General::CrLfPairsToBlanks(copy);
    box.SetVerticalScrollBar(form.TextHeight(copy) > box.Height());
}

}  // namespace modMultline

namespace modPosform {

void CenterFormIfOffScreen(ui::Form& form) {
    const double screenWidth = ui::ScreenWidthTwips();
    const double screenHeight = ui::ScreenHeightTwips();
    const double left = form.Left();
    if (left < 0 || left > screenWidth)
        form.SetLeft(std::nearbyint(std::floor(screenWidth - form.Width()) / 2));
    const double top = form.Top();
    if (top < 0 || top > screenHeight)
        form.SetTop(std::nearbyint(std::floor(screenHeight - form.Height()) / 2));
}

}  // namespace modPosform
