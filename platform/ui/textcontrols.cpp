// Text box, masked edit box and combo box.
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextLayout>
#include <QValidator>
#include <algorithm>
#include <cctype>
#include <utility>

#include "ui/controls.h"
#include "ui/form.h"
#include "ui/metrics.h"
#include "ui/services.h"
#include "ui/text1252.h"
#include "ui/widgets_p.h"
#include "vb/error.h"
#include "vb/text1252.h"

namespace ui {
namespace {

// Limits what the user types or pastes to `max` characters; a longer text set by code may stay,
// and may shrink, but not grow. The edit validates code sets too: those pass while `bypass` is on.
class MaxLengthValidator : public QValidator {
  public:
    explicit MaxLengthValidator(QLineEdit* edit) : QValidator(edit) {
        QObject::connect(edit, &QLineEdit::textChanged, this,
                         [this](const QString& t) { known_ = t.size(); });
    }
    int max = 0;
    bool bypass = false;
    State validate(QString& input, int& pos) const override {
        if (bypass || max <= 0 || input.size() <= max || input.size() <= known_) return Acceptable;
        const qsizetype limit = std::max<qsizetype>(max, known_);
        const qsizetype excess = input.size() - limit;
        const qsizetype from = std::max<qsizetype>(0, pos - excess);
        input.remove(from, excess);
        pos = static_cast<int>(from);
        return Acceptable;
    }

  private:
    qsizetype known_ = 0;  // the length before the edit being validated
};

void SetBaseColor(QWidget* w, bool has, uint32_t color) {
    QPalette pal = w->palette();
    const QPalette def = QApplication::palette(w);
    pal.setColor(QPalette::Base, has ? ToQColor(color) : def.color(QPalette::Base));
    pal.setColor(QPalette::Button, has ? ToQColor(color) : def.color(QPalette::Button));
    w->setPalette(pal);
}

// Draws `text` in `rect` with tab characters aligned at `stops` (pixels from the text's start).
void DrawTabbedText(QPainter& p, const QRect& rect, const QFont& font, const QString& text,
                    const std::vector<int>& stops, const QColor& color) {
    QTextLayout layout(text, font);
    QTextOption option;
    QList<QTextOption::Tab> tabs;
    for (int s : stops)
        tabs.append(QTextOption::Tab(s, QTextOption::LeftTab));
    option.setTabs(tabs);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setLineWidth(1e6);
    layout.endLayout();
    p.save();
    p.setClipRect(rect);
    p.setPen(color);
    const qreal y = rect.top() + (rect.height() - (line.isValid() ? line.height() : 0)) / 2.0;
    layout.draw(&p, QPointF(rect.left(), y));
    p.restore();
}

}  // namespace

// A single-line edit that keeps its selection when tabbed or clicked into and can show tab stops.
class EditLine : public QLineEdit {
  public:
    explicit EditLine(QWidget* parent) : QLineEdit(parent), validator_(new MaxLengthValidator(this)) {
        setValidator(validator_);
        setFrame(true);
    }
    MaxLengthValidator* validator_;
    std::vector<int> stopsPx;

  protected:
    void focusInEvent(QFocusEvent* e) override {
        const bool had = hasSelectedText();
        const int start = selectionStart(), length = static_cast<int>(selectedText().size()),
                  cursor = cursorPosition();
        QLineEdit::focusInEvent(e);
        if (had)
            setSelection(start, length);
        else
            setCursorPosition(cursor);
        enteringPress_ = e->reason() == Qt::MouseFocusReason;
    }
    void focusOutEvent(QFocusEvent* e) override {
        enteringPress_ = keepingSelection_ = false;
        QLineEdit::focusOutEvent(e);
    }
    // The press that brought the focus keeps a selection that the field's GotFocus made (it runs
    // between the focus-in and this press), with the moves and the release of that press: a field
    // that selects its text on entry selects it when clicked into as when tabbed into. Any other
    // press places the caret as ever.
    void mousePressEvent(QMouseEvent* e) override {
        const bool entering = std::exchange(enteringPress_, false);
        if (entering && e->button() == Qt::LeftButton && hasSelectedText()) {
            keepingSelection_ = true;
            e->accept();
            return;
        }
        QLineEdit::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (keepingSelection_) return e->accept();
        QLineEdit::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (std::exchange(keepingSelection_, false)) return e->accept();
        QLineEdit::mouseReleaseEvent(e);
    }

  private:
    bool enteringPress_ = false;     // the focus came with a press not yet delivered
    bool keepingSelection_ = false;  // that press kept the selection; its release has not come
    void paintEvent(QPaintEvent* e) override {
        if (stopsPx.empty() || !text().contains(QChar('\t'))) return QLineEdit::paintEvent(e);
        QPainter p(this);
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);
        const QRect r =
            style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).adjusted(2, 0, -2, 0);
        DrawTabbedText(p, r, font(), text(), stopsPx, palette().color(QPalette::Text));
    }
};

// ---- Text box ----------------------------------------------------------------------------------

namespace {

// Positions in a multi-line box: the program counts CR LF as two characters, the editor one.
int ToVbPosition(const QString& text, int qtPos) {
    int extra = 0;
    for (int i = 0; i < qtPos && i < text.size(); ++i) {
        if (text[i] == QChar('\n')) ++extra;
    }
    return qtPos + extra;
}

int ToQtPosition(const QString& text, int vbPos) {
    int vb = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (vb >= vbPos) return i;
        vb += text[i] == QChar('\n') ? 2 : 1;
    }
    return static_cast<int>(text.size());
}

QString FromCrLf(const std::string& text) {
    QString t = ToQString(text);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

std::string ToCrLf(QString text) {
    text.replace(QChar(0x2029), QChar('\n'));
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return FromQString(text);
}

}  // namespace

QWidget* TextBox::CreateWidget(QWidget* parent) {
    maxLength_ = 0;
    lastText_.clear();
    settingText_ = false;
    lastLength_ = 0;
    line_ = nullptr;
    multi_ = nullptr;
    if (!multiLine_) {
        auto* e = new VbWidget<EditLine>(this, parent);
        line_ = e;
        QObject::connect(e, &QLineEdit::textEdited, e, [this, e](const QString& t) {
            // A key the length limit refused leaves the text as it was: no Change.
            if (line_ != e || t == lastText_) return;
            lastText_ = t;
            UserEdited();
        });
        return e;
    }
    auto* e = new VbWidget<QPlainTextEdit>(this, parent);
    multi_ = e;
    e->setTabChangesFocus(true);
    e->setLineWrapMode((scrollBars_ & vbHorizontal) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    e->setVerticalScrollBarPolicy((scrollBars_ & vbVertical) ? Qt::ScrollBarAlwaysOn
                                                             : Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy((scrollBars_ & vbHorizontal) ? Qt::ScrollBarAlwaysOn
                                                                 : Qt::ScrollBarAlwaysOff);
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [this, e] {
        if (multi_ == e && !settingText_) UserEdited();
    });
    return e;
}

void TextBox::Detach() {
    line_ = nullptr;
    multi_ = nullptr;
    Control::Detach();
}

void TextBox::UserEdited() {
    if (multi_ && maxLength_ > 0) {
        // Cut what was just typed or pasted beyond the limit.
        const QString t = multi_->toPlainText();
        const int length = ToVbPosition(t, static_cast<int>(t.size()));
        if (length > maxLength_ && length > lastLength_) {
            const int excess = length - std::max(maxLength_, lastLength_);
            QTextCursor c = multi_->textCursor();
            c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, excess);
            settingText_ = true;
            c.removeSelectedText();
            settingText_ = false;
        }
        const QString now = multi_->toPlainText();
        lastLength_ = ToVbPosition(now, static_cast<int>(now.size()));
    }
    RaiseChange();
}

std::string TextBox::Text() {
    EnsureWidget();
    return line_ ? FromQString(line_->text()) : ToCrLf(multi_->toPlainText());
}

void TextBox::SetText(const std::string& text) {
    EnsureWidget();
    if (Text() == text) return;
    settingText_ = true;
    if (line_) {
        lastText_ = ToQString(text);
        auto* v = static_cast<EditLine*>(line_)->validator_;
        v->bypass = true;
        line_->setText(ToQString(text));
        v->bypass = false;
        line_->setCursorPosition(0);
    } else {
        multi_->setPlainText(FromCrLf(text));
        multi_->moveCursor(QTextCursor::Start);
        const QString now = multi_->toPlainText();
        lastLength_ = ToVbPosition(now, static_cast<int>(now.size()));
    }
    settingText_ = false;
    RaiseChange();
}

int TextBox::SelStart() {
    EnsureWidget();
    if (line_) return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
    const QTextCursor c = multi_->textCursor();
    return ToVbPosition(multi_->toPlainText(), c.selectionStart());
}

int TextBox::SelLength() {
    EnsureWidget();
    if (line_) return static_cast<int>(line_->selectedText().size());
    const QTextCursor c = multi_->textCursor();
    const QString t = multi_->toPlainText();
    return ToVbPosition(t, c.selectionEnd()) - ToVbPosition(t, c.selectionStart());
}

void TextBox::SetSelStart(int start) {
    EnsureWidget();
    if (start < 0) vb::Raise(vb::kInvalidPropertyValue);
    if (line_) {
        line_->setCursorPosition(std::min(start, static_cast<int>(line_->text().size())));
        return;
    }
    QTextCursor c = multi_->textCursor();
    c.setPosition(ToQtPosition(multi_->toPlainText(), start));
    multi_->setTextCursor(c);
}

void TextBox::SetSelLength(int length) {
    EnsureWidget();
    if (length < 0) vb::Raise(vb::kInvalidPropertyValue);
    const int start = SelStart();
    if (line_) {
        line_->setSelection(start, std::min(length, static_cast<int>(line_->text().size()) - start));
        return;
    }
    const QString t = multi_->toPlainText();
    QTextCursor c = multi_->textCursor();
    c.setPosition(ToQtPosition(t, start));
    c.setPosition(ToQtPosition(t, start + length), QTextCursor::KeepAnchor);
    multi_->setTextCursor(c);
}

bool TextBox::Locked() {
    EnsureWidget();
    return line_ ? line_->isReadOnly() : multi_->isReadOnly();
}

void TextBox::SetLocked(bool locked) {
    EnsureWidget();
    if (line_) {
        line_->setReadOnly(locked);
        return;
    }
    multi_->setReadOnly(locked);
    if (locked) multi_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
}

int TextBox::MaxLength() {
    EnsureWidget();
    return maxLength_;
}

void TextBox::SetMaxLength(int length) {
    EnsureWidget();
    if (length < 0) vb::Raise(vb::kInvalidPropertyValue);
    maxLength_ = length;
    if (line_) static_cast<EditLine*>(line_)->validator_->max = length;
}

void TextBox::SetTabStops(const std::vector<int>& dialogUnits) {
    EnsureWidget();
    std::vector<int> px;
    for (int d : dialogUnits)
        px.push_back(DialogUnitsToPixels(Font(), d));
    if (line_) {
        static_cast<EditLine*>(line_)->stopsPx = px;
        line_->update();
        return;
    }
    QTextOption o = multi_->document()->defaultTextOption();
    QList<QTextOption::Tab> tabs;
    for (int s : px)
        tabs.append(QTextOption::Tab(s, QTextOption::LeftTab));
    o.setTabs(tabs);
    multi_->document()->setDefaultTextOption(o);
}

void TextBox::SetVerticalScrollBar(bool shown) {
    EnsureWidget();
    if (multi_) multi_->setVerticalScrollBarPolicy(shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

std::string TextBox::TextWithSoftBreaks() {
    EnsureWidget();
    if (line_) return Text();
    // Wrap as the box does: its text width, less the document margins.
    int width = multi_->contentsRect().width() - 2 * static_cast<int>(multi_->document()->documentMargin());
    if (multi_->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        width -= multi_->verticalScrollBar()->sizeHint().width();
    width = std::max(width, 1);
    const bool wraps = multi_->lineWrapMode() != QPlainTextEdit::NoWrap;
    const QStringList paragraphs = multi_->toPlainText().split(QChar('\n'));
    QString out;
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) out += QStringLiteral("\r\n");
        const QString& para = paragraphs[i];
        if (!wraps || para.isEmpty()) {
            out += para;
            continue;
        }
        QTextLayout layout(para, multi_->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        std::vector<std::pair<int, int>> lines;
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(width);
            lines.emplace_back(l.textStart(), l.textLength());
        }
        layout.endLayout();
        for (std::size_t k = 0; k < lines.size(); ++k) {
            out += para.mid(lines[k].first, lines[k].second);
            if (k + 1 < lines.size()) out += QStringLiteral("\r\r\n");
        }
    }
    return FromQString(out);
}

void TextBox::SetAlignment(int alignment) {
    EnsureWidget();
    const Qt::Alignment a = alignment == 1   ? Qt::AlignRight
                            : alignment == 2 ? Qt::AlignHCenter
                                             : Qt::AlignLeft;
    if (line_) {
        line_->setAlignment(a | Qt::AlignVCenter);
        return;
    }
    QTextOption o = multi_->document()->defaultTextOption();
    o.setAlignment(a);
    multi_->document()->setDefaultTextOption(o);
}

void TextBox::ApplyBackground() {
    if (!widget_) return;
    uint32_t c = 0;
    const bool has = EffectiveBackground(c);
    SetBaseColor(widget_, has, c);
    if (multi_) SetBaseColor(multi_->viewport(), has, c);
}

// ---- Masked edit box ---------------------------------------------------------------------------

namespace maskdetail {

struct Slot {
    bool placeholder = false;
    char kind = 0;  // # 9 ? A a & C
    char literal = 0;
    int letterCase = 0;  // 1 upper, -1 lower
};

std::vector<Slot> ParseMask(const std::string& mask) {
    std::vector<Slot> cells;
    int letterCase = 0;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const char m = mask[i];
        Slot s;
        switch (m) {
            case '>':
                letterCase = 1;
                continue;
            case '<':
                letterCase = -1;
                continue;
            case '\\':
                if (i + 1 < mask.size())
                    s.literal = mask[++i];
                else
                    s.literal = m;
                break;
            case '#':
            case '9':
            case '?':
            case 'A':
            case 'a':
            case '&':
            case 'C':
                s.placeholder = true;
                s.kind = m;
                s.letterCase = letterCase;
                break;
            default:
                s.literal = m;
                break;
        }
        cells.push_back(s);
    }
    return cells;
}

// The character as the slot takes it, or 0 when the slot refuses it.
char Accept(const Slot& s, char ch) {
    const auto c = static_cast<unsigned char>(ch);
    bool ok = false;
    switch (s.kind) {
        case '#':
        case '9':
            ok = std::isdigit(c);
            break;
        case '?':
            ok = vb::IsLetter1252(c);
            break;
        case 'A':
        case 'a':
            ok = std::isdigit(c) || vb::IsLetter1252(c);
            break;
        default:
            ok = c >= 32;
            break;
    }
    if (!ok) return 0;
    std::string one(1, ch);
    if (s.letterCase > 0) one = vb::Upper1252(one);
    if (s.letterCase < 0 && std::isupper(c)) one[0] = static_cast<char>(std::tolower(c));
    return one[0];
}

}  // namespace maskdetail

using maskdetail::Accept;
using maskdetail::ParseMask;
using maskdetail::Slot;

// The edit behind a masked box: with a mask, typing fills the placeholders and skips literals;
// without one it is a plain edit limited to MaxLength.
class MaskLineEdit : public EditLine {
  public:
    explicit MaskLineEdit(QWidget* parent) : EditLine(parent) {}
    std::function<void()> onEdit;
    std::vector<Slot> cells;
    std::string mask;
    char prompt = '_';

    bool HasMask() const { return !cells.empty(); }

    std::string EmptyText() const {
        std::string t;
        for (const Slot& s : cells)
            t.push_back(s.placeholder ? prompt : s.literal);
        return t;
    }

    // `text` as the mask holds it, or false when it does not fit.
    bool Fit(const std::string& text, std::string& out) const {
        out = EmptyText();
        if (text.size() > cells.size()) return false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const Slot& s = cells[i];
            if (!s.placeholder) {
                if (text[i] != s.literal) return false;
                continue;
            }
            if (text[i] == prompt) continue;
            const char c = Accept(s, text[i]);
            if (!c) return false;
            out[i] = c;
        }
        return true;
    }

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (!HasMask() || isReadOnly()) return EditLine::keyPressEvent(e);
        if (e->matches(QKeySequence::Paste)) {
            Type(FromQString(QApplication::clipboard()->text()));
            return;
        }
        if (e->matches(QKeySequence::Cut)) {
            copy();
            if (ClearSelection()) Edited();
            return;
        }
        const int key = e->key();
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            if (ClearSelection()) return Edited();
            std::string t = FromQString(text());
            int p = cursorPosition();
            if (key == Qt::Key_Backspace) {
                do
                    --p;
                while (p >= 0 && !cells[static_cast<std::size_t>(p)].placeholder);
                if (p < 0) return;
            } else {
                while (p < static_cast<int>(cells.size()) && !cells[static_cast<std::size_t>(p)].placeholder)
                    ++p;
                if (p >= static_cast<int>(cells.size())) return;
            }
            t[static_cast<std::size_t>(p)] = prompt;
            Put(t);
            setCursorPosition(p);
            return Edited();
        }
        const QString typed = e->text();
        const bool command = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        if (!typed.isEmpty() && !command && typed.at(0).unicode() >= 32) {
            Type(FromQString(typed));
            return;
        }
        EditLine::keyPressEvent(e);
    }

  private:
    void Put(const std::string& t) {
        validator_->bypass = true;
        setText(ToQString(t));
        validator_->bypass = false;
    }

    // Puts prompts into the selected placeholders; true when there was a selection.
    bool ClearSelection() {
        if (!hasSelectedText()) return false;
        const int start = selectionStart();
        const int end = start + static_cast<int>(selectedText().size());
        std::string t = FromQString(text());
        for (int i = start; i < end && i < static_cast<int>(cells.size()); ++i) {
            if (cells[static_cast<std::size_t>(i)].placeholder) t[static_cast<std::size_t>(i)] = prompt;
        }
        Put(t);
        setCursorPosition(start);
        return true;
    }

    void Type(const std::string& chars) {
        bool changed = ClearSelection();
        std::string t = FromQString(text());
        int p = cursorPosition();
        const int n = static_cast<int>(cells.size());
        for (char ch : chars) {
            if (p < n && !cells[static_cast<std::size_t>(p)].placeholder &&
                cells[static_cast<std::size_t>(p)].literal == ch) {
                ++p;
                continue;
            }
            while (p < n && !cells[static_cast<std::size_t>(p)].placeholder)
                ++p;
            if (p >= n) break;
            const char c = Accept(cells[static_cast<std::size_t>(p)], ch);
            if (!c) {
                QApplication::beep();
                continue;
            }
            t[static_cast<std::size_t>(p)] = c;
            changed = true;
            ++p;
            while (p < n && !cells[static_cast<std::size_t>(p)].placeholder)
                ++p;
        }
        Put(t);
        setCursorPosition(std::min(p, n));
        if (changed) Edited();
    }

    void Edited() {
        if (onEdit) onEdit();
    }
};

QWidget* MaskEdBox::CreateWidget(QWidget* parent) {
    format_.clear();
    lastPlain_.clear();
    auto* e = new VbWidget<MaskLineEdit>(this, parent);
    edit_ = e;
    e->setContextMenuPolicy(Qt::NoContextMenu);
    e->setAcceptDrops(false);
    e->onEdit = [this, e] {
        if (edit_ == e) UserEdited();
    };
    QObject::connect(e, &QLineEdit::textEdited, e, [this, e](const QString& t) {
        if (edit_ != e || e->HasMask() || t == lastPlain_) return;
        lastPlain_ = t;
        UserEdited();
    });
    return e;
}

void MaskEdBox::Detach() {
    edit_ = nullptr;
    Control::Detach();
}

void MaskEdBox::UserEdited() {
    RaiseChange();
}

void MaskEdBox::SetWidgetText(const std::string& text) {
    lastPlain_ = ToQString(text);
    edit_->validator_->bypass = true;
    edit_->setText(ToQString(text));
    edit_->validator_->bypass = false;
    edit_->setCursorPosition(0);
}

std::string MaskEdBox::Text() {
    EnsureWidget();
    return FromQString(edit_->text());
}

void MaskEdBox::SetText(const std::string& text) {
    EnsureWidget();
    std::string fitted = text;
    if (edit_->HasMask() && !edit_->Fit(text, fitted)) vb::Raise(vb::kInvalidPropertyValue);
    if (Text() == fitted) return;
    SetWidgetText(fitted);
    RaiseChange();
}

int MaskEdBox::SelStart() {
    EnsureWidget();
    return edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
}

int MaskEdBox::SelLength() {
    EnsureWidget();
    return static_cast<int>(edit_->selectedText().size());
}

void MaskEdBox::SetSelStart(int start) {
    EnsureWidget();
    if (start < 0) vb::Raise(vb::kInvalidPropertyValue);
    edit_->setCursorPosition(std::min(start, static_cast<int>(edit_->text().size())));
}

void MaskEdBox::SetSelLength(int length) {
    EnsureWidget();
    if (length < 0) vb::Raise(vb::kInvalidPropertyValue);
    const int start = SelStart();
    edit_->setSelection(start, std::min(length, static_cast<int>(edit_->text().size()) - start));
}

bool MaskEdBox::Locked() {
    EnsureWidget();
    return edit_->isReadOnly();
}

void MaskEdBox::SetLocked(bool locked) {
    EnsureWidget();
    edit_->setReadOnly(locked);
}

std::string MaskEdBox::Mask() {
    EnsureWidget();
    return edit_->mask;
}

void MaskEdBox::SetMask(const std::string& mask) {
    EnsureWidget();
    const std::string before = Text();
    edit_->mask = mask;
    edit_->cells = ParseMask(mask);
    std::string after = before;
    if (edit_->HasMask() && !edit_->Fit(before, after)) after = edit_->EmptyText();
    if (after == before) return;
    SetWidgetText(after);
    RaiseChange();
}

std::string MaskEdBox::Format() {
    EnsureWidget();
    return format_;
}

void MaskEdBox::SetFormat(const std::string& format) {
    EnsureWidget();
    format_ = format;
}

char MaskEdBox::PromptChar() {
    EnsureWidget();
    return edit_->prompt;
}

void MaskEdBox::SetPromptChar(char prompt) {
    EnsureWidget();
    const char old = edit_->prompt;
    edit_->prompt = prompt;
    if (!edit_->HasMask()) return;
    std::string t = Text();
    for (std::size_t i = 0; i < t.size() && i < edit_->cells.size(); ++i) {
        if (edit_->cells[i].placeholder && t[i] == old) t[i] = prompt;
    }
    SetWidgetText(t);
}

int MaskEdBox::MaxLength() {
    EnsureWidget();
    return edit_->HasMask() ? static_cast<int>(edit_->cells.size()) : edit_->validator_->max;
}

void MaskEdBox::SetMaxLength(int length) {
    EnsureWidget();
    if (length < 0) vb::Raise(vb::kInvalidPropertyValue);
    edit_->validator_->max = length;
}

void MaskEdBox::ApplyBackground() {
    if (!widget_) return;
    uint32_t c = 0;
    const bool has = EffectiveBackground(c);
    SetBaseColor(widget_, has, c);
}

// ---- Combo box ---------------------------------------------------------------------------------

namespace {

class ComboWidget : public QComboBox {
  public:
    explicit ComboWidget(QWidget* parent) : QComboBox(parent) {
        // An entry too long even for the widest list is cut at its end, never in its middle.
        view()->setTextElideMode(Qt::ElideRight);
    }
    bool locked = false;
    void showPopup() override {
        if (locked) return;
        // The list as wide as its longest entry needs, however narrow the box; the screen bounds it.
        QAbstractItemView* list = view();
        int width = list->sizeHintForColumn(0) + 2 * list->frameWidth();
        if (count() > maxVisibleItems()) width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
        if (const QScreen* s = screen()) width = std::min(width, s->availableGeometry().width());
        list->setMinimumWidth(width);
        QComboBox::showPopup();
    }

  protected:
    void wheelEvent(QWheelEvent* e) override {
        if (!locked) QComboBox::wheelEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (locked) {
            switch (e->key()) {
                case Qt::Key_Up:
                case Qt::Key_Down:
                case Qt::Key_PageUp:
                case Qt::Key_PageDown:
                case Qt::Key_Home:
                case Qt::Key_End:
                case Qt::Key_F4:
                    return;
                default:
                    break;
            }
            if (!isEditable() && !e->text().isEmpty()) return;
        }
        QComboBox::keyPressEvent(e);
    }
};

}  // namespace

QWidget* ComboBox::CreateWidget(QWidget* parent) {
    locked_ = false;
    listIndex_ = -1;
    auto* c = new VbWidget<ComboWidget>(this, parent);
    combo_ = c;
    c->setMaxVisibleItems(8);
    if (style_ != vbComboDropdownList) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setCompleter(nullptr);
        QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [this, c] {
            if (combo_ != c) return;
            listIndex_ = FindExact(Text());
            RaiseChange();
        });
    }
    QObject::connect(c, &QComboBox::activated, c, [this, c](int index) {
        if (combo_ != c) return;
        listIndex_ = index;
        // The entry chosen shows from its start, as a text set by code does.
        if (QLineEdit* e = c->lineEdit()) e->setCursorPosition(0);
        Click();
    });
    QObject::connect(c->view()->verticalScrollBar(), &QScrollBar::valueChanged, c, [this, c] {
        if (combo_ == c && c->view()->isVisible()) Scroll();
    });
    return c;
}

void ComboBox::Detach() {
    combo_ = nullptr;
    Control::Detach();
}

std::string ComboBox::Text() {
    EnsureWidget();
    if (style_ == vbComboDropdownList) {
        const int i = combo_->currentIndex();
        return i < 0 ? std::string() : FromQString(combo_->itemText(i));
    }
    return FromQString(combo_->lineEdit()->text());
}

void ComboBox::SetText(const std::string& text) {
    EnsureWidget();
    if (style_ == vbComboDropdownList) {
        if (text.empty()) {
            combo_->setCurrentIndex(-1);
            return;
        }
        const int i = FindExact(text);
        if (i < 0) vb::Raise(vb::kPropertyReadOnly);
        combo_->setCurrentIndex(i);
        return;
    }
    if (Text() == text) return;
    combo_->lineEdit()->setText(ToQString(text));
    combo_->lineEdit()->setCursorPosition(0);
    listIndex_ = FindExact(text);
    RaiseChange();
}

int ComboBox::SelStart() {
    EnsureWidget();
    if (!combo_->lineEdit()) return 0;
    QLineEdit* e = combo_->lineEdit();
    return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

int ComboBox::SelLength() {
    EnsureWidget();
    return combo_->lineEdit() ? static_cast<int>(combo_->lineEdit()->selectedText().size()) : 0;
}

void ComboBox::SetSelStart(int start) {
    EnsureWidget();
    if (start < 0) vb::Raise(vb::kInvalidPropertyValue);
    if (QLineEdit* e = combo_->lineEdit())
        e->setCursorPosition(std::min(start, static_cast<int>(e->text().size())));
}

void ComboBox::SetSelLength(int length) {
    EnsureWidget();
    if (length < 0) vb::Raise(vb::kInvalidPropertyValue);
    if (QLineEdit* e = combo_->lineEdit()) {
        const int start = SelStart();
        e->setSelection(start, std::min(length, static_cast<int>(e->text().size()) - start));
    }
}

bool ComboBox::Locked() {
    EnsureWidget();
    return locked_;
}

void ComboBox::SetLocked(bool locked) {
    EnsureWidget();
    locked_ = locked;
    static_cast<ComboWidget*>(combo_)->locked = locked;
    if (combo_->lineEdit()) combo_->lineEdit()->setReadOnly(locked);
}

void ComboBox::AddItem(const std::string& item, int index) {
    EnsureWidget();
    const int count = combo_->count();
    if (index < -1 || index > count) vb::Raise(vb::kInvalidProcedureCall);
    const bool wasEmpty = count == 0;
    const QString keep = combo_->lineEdit() ? combo_->lineEdit()->text() : QString();
    const QSignalBlocker block(combo_);
    combo_->insertItem(index < 0 ? count : index, ToQString(item));
    if (style_ != vbComboDropdownList) {
        if (listIndex_ >= 0 && index >= 0 && index <= listIndex_) ++listIndex_;
        combo_->lineEdit()->setText(keep);
    } else if (wasEmpty) {
        // The first item does not become the selection.
        combo_->setCurrentIndex(-1);
    }
}

void ComboBox::RemoveItem(int index) {
    EnsureWidget();
    if (index < 0 || index >= combo_->count()) vb::Raise(vb::kInvalidProcedureCall);
    const QString keep = combo_->lineEdit() ? combo_->lineEdit()->text() : QString();
    const bool removingCurrent = style_ == vbComboDropdownList && combo_->currentIndex() == index;
    const QSignalBlocker block(combo_);
    combo_->removeItem(index);
    if (style_ != vbComboDropdownList) {
        if (listIndex_ == index)
            listIndex_ = -1;
        else if (listIndex_ > index)
            --listIndex_;
        combo_->lineEdit()->setText(keep);
    } else if (removingCurrent) {
        combo_->setCurrentIndex(-1);
    }
}

void ComboBox::Clear() {
    EnsureWidget();
    const QSignalBlocker block(combo_);
    combo_->clear();
    listIndex_ = -1;
    if (combo_->lineEdit()) combo_->lineEdit()->clear();
}

std::string ComboBox::List(int index) {
    EnsureWidget();
    if (index < -1) vb::Raise(vb::kInvalidPropertyIndex);
    if (index == -1) return Text();
    return index < combo_->count() ? FromQString(combo_->itemText(index)) : std::string();
}

int ComboBox::ListCount() {
    EnsureWidget();
    return combo_->count();
}

int ComboBox::ListIndex() {
    EnsureWidget();
    return style_ == vbComboDropdownList ? combo_->currentIndex() : listIndex_;
}

void ComboBox::SetListIndex(int index) {
    EnsureWidget();
    if (index < -1 || index >= combo_->count()) vb::Raise(vb::kInvalidPropertyValue);
    const QSignalBlocker block(combo_);
    if (style_ == vbComboDropdownList) {
        combo_->setCurrentIndex(index);
        return;
    }
    listIndex_ = index;
    combo_->lineEdit()->setText(index < 0 ? QString() : combo_->itemText(index));
    combo_->lineEdit()->setCursorPosition(0);
}

int ComboBox::FindExact(const std::string& text) {
    EnsureWidget();
    const std::string want = vb::Upper1252(text);
    for (int i = 0; i < combo_->count(); ++i) {
        if (vb::Upper1252(FromQString(combo_->itemText(i))) == want) return i;
    }
    return -1;
}

int ComboBox::FindPrefix(const std::string& text) {
    EnsureWidget();
    const std::string want = vb::Upper1252(text);
    for (int i = 0; i < combo_->count(); ++i) {
        if (vb::Upper1252(FromQString(combo_->itemText(i))).starts_with(want)) return i;
    }
    return -1;
}

void ComboBox::ApplyBackground() {
    if (!widget_) return;
    uint32_t c = 0;
    const bool has = EffectiveBackground(c);
    SetBaseColor(widget_, has, c);
    if (combo_->lineEdit()) SetBaseColor(combo_->lineEdit(), has, c);
}

}  // namespace ui
