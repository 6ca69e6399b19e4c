// The controls the forms are built from, each a thin object over one Qt widget.
//
// Code sets never raise Click (ListIndex, Selected, Value): the form calls its own handler when it
// needs the work done. A code set of Text raises Change at once, and only when the text changes.
#pragma once

#include <QFont>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/services.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QAbstractButton;
class QComboBox;
class QListView;
class QTreeView;
class QGroupBox;
class QTabWidget;
class QProgressBar;
class QTimer;

namespace ui {

class LinesModel;
class RowsModel;
class MaskLineEdit;
class TabStopDelegate;

// ---- Label -------------------------------------------------------------------------------------

class Label : public Control {
  public:
    Label(Form* form, std::string name, int index = -1) : Control(form, std::move(name), index) {}
    ControlKind Kind() const override { return ControlKind::Label; }
    std::string Caption();
    // "&" marks an access key and is not shown; "&&" shows one "&". The label keeps its size.
    void SetCaption(const std::string& caption);
    // 0 left, 1 right, 2 centre.
    void SetAlignment(int alignment);
    void SetWordWrap(bool wrap);
    bool WordWrap();

  protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void Detach() override;
    bool Focusable() const override { return false; }

  private:
    QLabel* label_ = nullptr;
    std::string caption_;
};

// ---- Text box ----------------------------------------------------------------------------------

enum ScrollBars : int { vbSBNone = 0, vbHorizontal = 1, vbVertical = 2, vbBoth = 3 };
enum class Lines { Single, Multi };

class TextBox : public TextControl {
  public:
    // Multi-line boxes wrap words (unless they have a horizontal scroll bar), let Tab move the
    // focus and read and write their text with CR LF line ends.
    TextBox(Form* form, std::string name, int index = -1, Lines lines = Lines::Single,
            int scrollBars = vbSBNone)
        : TextControl(form, std::move(name), index),
          multiLine_(lines == Lines::Multi),
          scrollBars_(scrollBars) {}
    TextBox(Form* form, std::string name, Lines lines, int scrollBars = vbSBNone)
        : TextBox(form, std::move(name), -1, lines, scrollBars) {}
    ControlKind Kind() const override { return ControlKind::TextBox; }
    bool MultiLine() const { return multiLine_; }

    std::string Text() override;
    void SetText(const std::string& text) override;
    int SelStart() override;
    int SelLength() override;
    void SetSelStart(int start) override;
    void SetSelLength(int length) override;
    bool Locked() override;
    void SetLocked(bool locked) override;
    // Limits typing and pasting only; a code set may be longer. 0 = no limit.
    int MaxLength();
    void SetMaxLength(int length);
    // Tab stops in dialog units (the list box's units), for a heading line.
    void SetTabStops(const std::vector<int>& dialogUnits);
    // Shows or hides the vertical scroll bar of a multi-line box.
    void SetVerticalScrollBar(bool shown);
    // The text with a soft line break (CR CR LF) at every point where the box wraps a line.
    std::string TextWithSoftBreaks();
    // 0 left, 1 right, 2 centre.
    void SetAlignment(int alignment);

  protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void Detach() override;
    void ApplyBackground() override;

  private:
    void UserEdited();
    bool multiLine_;
    int scrollBars_;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* multi_ = nullptr;
    int maxLength_ = 0;
    bool settingText_ = false;
    int lastLength_ = 0;
    QString lastText_;  // what the single-line box showed after the last change
};

// ---- Masked edit box ---------------------------------------------------------------------------

// Mask characters: # and 9 digit, ? letter, A and a letter or digit, & and C any character,
// \ takes the next character literally, > and < turn what follows upper or lower case; every
// other character is a literal. Text includes the prompt characters and the literals, so an
// empty date box reads "__/__/____".
class MaskEdBox : public TextControl {
  public:
    MaskEdBox(Form* form, std::string name, int index = -1) : TextControl(form, std::move(name), index) {}
    ControlKind Kind() const override { return ControlKind::MaskEdBox; }

    std::string Text() override;
    // "" empties every position. A text that does not fit the mask raises error 380.
    void SetText(const std::string& text) override;
    int SelStart() override;
    int SelLength() override;
    void SetSelStart(int start) override;
    void SetSelLength(int length) override;
    bool Locked() override;
    void SetLocked(bool locked) override;
    std::string Mask();
    // Keeps the text when it fits the new mask, else empties it (Change when that changes it).
    void SetMask(const std::string& mask);
    // The display format is kept for reading; a complete date typed in the mask already shows as
    // its format does.
    std::string Format();
    void SetFormat(const std::string& format);
    char PromptChar();
    void SetPromptChar(char prompt);
    // Without a mask the box limits typing as a text box does.
    int MaxLength();
    void SetMaxLength(int length);

  protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void Detach() override;
    void ApplyBackground() override;

  private:
    friend class MaskLineEdit;
    void UserEdited();
    void SetWidgetText(const std::string& text);
    MaskLineEdit* edit_ = nullptr;
    std::string format_;
    QString lastPlain_;
};

// ---- Command button, option button and check box ---------------------------------------------

// What the three buttons share: a caption on a Qt button, whose click raises Click.
class ButtonControl : public Control {
  public:
    ButtonControl(Form* form, std::string name, int index = -1, Look look = Look::Plain)
        : Control(form, std::move(name), index) {
        look_ = look;
    }
    ButtonControl(Form* form, std::string name, Look look) : ButtonControl(form, std::move(name), -1, look) {}
    std::string Caption();
    void SetCaption(const std::string& caption);

  protected:
    // Creates the widget as a W and links its clicks to Click.
    template <class W>
    W* MakeButton(QWidget* parent);
    void Detach() override;
    QAbstractButton* button_ = nullptr;
};

class CommandButton : public ButtonControl {
  public:
    using ButtonControl::ButtonControl;
    ControlKind Kind() const override { return ControlKind::CommandButton; }
    bool IsPictureButton() const { return look_ == Look::Picture; }
    // Enter clicks the form's default button without moving the focus (no Validate, no
    // LostFocus). One per form; setting it clears the previous one; none is allowed.
    bool Default();
    void SetDefault(bool isDefault);
    // Esc clicks the form's cancel button.
    bool Cancel();
    void SetCancel(bool isCancel);
    // A picture from an image file (picture buttons).
    void SetPicture(const std::string& path);

  protected:
    QWidget* CreateWidget(QWidget* parent) override;

  private:
    friend class Form;
    void ShowAsDefault(bool on);
};

// Option buttons in one container form a group: selecting one clears the others.
class OptionButton : public ButtonControl {
  public:
    using ButtonControl::ButtonControl;
    ControlKind Kind() const override { return ControlKind::OptionButton; }
    bool Value();
    void SetValue(bool selected);

  protected:
    QWidget* CreateWidget(QWidget* parent) override;
};

enum CheckValue : int { vbUnchecked = 0, vbChecked = 1, vbGrayed = 2 };

class CheckBox : public ButtonControl {
  public:
    using ButtonControl::ButtonControl;
    ControlKind Kind() const override { return ControlKind::CheckBox; }
    int Value();
    void SetValue(int value);

  protected:
    QWidget* CreateWidget(QWidget* parent) override;
};

// ---- Combo box ---------------------------------------------------------------------------------

enum ComboStyle : int { vbComboDropdown = 0, vbComboSimple = 1, vbComboDropdownList = 2 };

class ComboBox : public TextControl {
  public:
    ComboBox(Form* form, std::string name, int index = -1, int style = vbComboDropdown)
        : TextControl(form, std::move(name), index), style_(style) {}
    ComboBox(Form* form, std::string name, ComboStyle style) : ComboBox(form, std::move(name), -1, style) {}
    ControlKind Kind() const override { return ControlKind::ComboBox; }
    int Style() const { return style_; }

    // A drop-down list's text is its selected item, or empty.
    std::string Text() override;
    // Drop-down combo: the text, with Change when it changes. Drop-down list: selects the item
    // equal to the text (letter case ignored), "" selects none, no Change; no such item raises
    // error 383.
    void SetText(const std::string& text) override;
    int SelStart() override;
    int SelLength() override;
    void SetSelStart(int start) override;
    void SetSelLength(int length) override;
    bool Locked() override;
    // A locked combo keeps the focus but neither opens nor changes.
    void SetLocked(bool locked) override;

    void AddItem(const std::string& item, int index = -1);
    void RemoveItem(int index);
    void Clear();
    std::string List(int index);
    int ListCount();
    // -1 = none. A code set raises neither Click nor Change.
    int ListIndex();
    void SetListIndex(int index);
    // The first item equal to (or, for FindPrefix, beginning with) `text`, letter case ignored;
    // -1 when none.
    int FindExact(const std::string& text);
    int FindPrefix(const std::string& text);

    // Raised while the user scrolls the open list.
    Event<> Scroll;

  protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void Detach() override;
    void ApplyBackground() override;

  private:
    int style_;
    QComboBox* combo_ = nullptr;
    bool locked_ = false;
    int listIndex_ = -1;  // a drop-down combo's own: Qt keeps the last chosen item while typing
};

// ---- List box ----------------------------------------------------------------------------------

enum MultiSelectMode : int { vbMultiSelectNone = 0, vbMultiSelectSimple = 1, vbMultiSelectExtended = 2 };
enum class Sorting { Unsorted, Sorted };

// The current line (ListIndex) and the selection are independent in a multi-select list: setting
// one leaves the other alone, and the list may have selected lines but no current line.
class ListBox : public Control {
  public:
    // The most lines a list holds; AddItem past it raises error 7 and adds nothing.
    static constexpr int kCapacity = 32767;

    ListBox(Form* form, std::string name, int index = -1, int multiSelect = vbMultiSelectNone,
            Sorting sorting = Sorting::Unsorted)
        : Control(form, std::move(name), index),
          multiSelect_(multiSelect),
          sorted_(sorting == Sorting::Sorted) {}
    ListBox(Form* form, std::string name, MultiSelectMode multiSelect, Sorting sorting = Sorting::Unsorted)
        : ListBox(form, std::move(name), -1, multiSelect, sorting) {}
    ControlKind Kind() const override { return ControlKind::ListBox; }
    int MultiSelect() const { return multiSelect_; }
    bool Sorted() const { return sorted_; }

    // Appends, or inserts at `index` (0..ListCount). A sorted list places the line by its order
    // (letter case ignored) whatever the index.
    void AddItem(const std::string& line, int index = -1);
    void RemoveItem(int index);
    // Leaves no current line and nothing selected.
    void Clear();
    std::string List(int index);
    void SetList(int index, const std::string& line);
    int ListCount();
    // The current line, -1 for none. A code set changes no selection of a multi-select list.
    int ListIndex();
    void SetListIndex(int index);
    bool Selected(int index);
    void SetSelected(int index, bool selected);
    // SetSelected for each of `indexes` (in any order, each a line of the list), made as one change
    // of the selection: a long run of lines costs what one line does.
    void SetSelected(const std::vector<int>& indexes, bool selected);
    int SelCount();
    int TopIndex();
    // Tab stops in dialog units; the lines' tab characters align there.
    void SetTabStops(const std::vector<int>& dialogUnits);

  protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void Detach() override;
    void AfterUserInput(Input input) override;

  private:
    friend class LinesView;
    void CheckIndex(int index);
    int multiSelect_;
    bool sorted_;
    QListView* view_ = nullptr;
    LinesModel* model_ = nullptr;
    TabStopDelegate* delegate_ = nullptr;
    bool changed_ = false;  // the selection or current line moved since the last look
};

// ---- List view (report view) ---------------------------------------------------------------------

class ListView;

// One item of a list view, by its 1-based index. Stale after the list's items are cleared.
class ListItem {
  public:
    ListItem(ListView& list, int index) : list_(&list), index_(index) {}
    int Index() const { return index_; }
    std::string Key() const;
    std::string Text() const;
    void SetText(const std::string& text) const;
    // Sub-item j (1-based: the second column is SubItems(1)).
    std::string SubItems(int j) const;
    void SetSubItems(int j, const std::string& text) const;
    bool Selected() const;
    void SetSelected(bool selected) const;

  private:
    ListView* list_;
    int index_;
};

class ListView : public Control {
  public:
    ListView(Form* form, std::string name, int index = -1, int multiSelect = vbMultiSelectNone)
        : Control(form, std::move(name), index), multiSelect_(multiSelect != vbMultiSelectNone) {}
    ListView(Form* form, std::string name, MultiSelectMode multiSelect)
        : ListView(form, std::move(name), -1, multiSelect) {}
    ControlKind Kind() const override { return ControlKind::ListView; }
    bool MultiSelect() const { return multiSelect_; }

    // ---- Column headers (1-based) ----
    // Adds a column at `index` (1-based; -1 appends); width in twips. Returns its index.
    int AddColumn(const std::string& key, const std::string& text, double widthTwips, int index = -1);
    void ClearColumns();
    int ColumnCount();
    std::string ColumnKey(int column);
    std::string ColumnText(int column);
    void SetColumnText(int column, const std::string& text);
    // Width in twips: what was set, as long as the user has not resized the column since.
    double ColumnWidth(int column);
    void SetColumnWidth(int column, double twips);
    // The 1-based display position of a column (the user may drag columns).
    int ColumnPosition(int column);
    void SetColumnPosition(int column, int position);

    // ---- Items (1-based) ----
    // Adds an item; when the list was empty it becomes the selected and current item.
    ListItem AddItem(const std::string& key, const std::string& text, int index = -1);
    // Removes every item.
    void ClearItems();
    int ItemCount();
    ListItem Item(int index);
    // The index of the item with `key`, 0 when none.
    int FindKey(const std::string& key);
    // The selected item: the current one when it is selected, else the first selected; 0 when none.
    int SelectedItem();
    // Selects item `index` and makes it current (0 deselects all).
    void SetSelectedItem(int index);
    int SelCount();

    // ---- Picks the owner keeps ----
    // For a list whose owner keeps the user's picks itself (a picker's basket): `picked` answers
    // for item `index` (1-based) whether it is drawn selected, or nothing while the owner holds no
    // picks, which leaves the drawing to the list's own selection. Drawing only: the selection,
    // SelectedItem and the clicks stay the list's. Refresh after the picks change.
    void SetShownSelection(std::function<std::optional<bool>(int index)> picked);
    // Whether item `index` is drawn selected.
    bool ItemShownSelected(int index);

  protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void Detach() override;
    void AfterUserInput(Input input) override;

  private:
    friend class ListItem;
    friend class ShownSelectionDelegate;
    void CheckItem(int index);
    void CheckColumn(int column);
    std::string Cell(int index, int column);
    void SetCell(int index, int column, const std::string& text);
    bool ItemSelected(int index);
    void SetItemSelected(int index, bool selected);
    bool multiSelect_;
    std::function<std::optional<bool>(int index)> picked_;
    QTreeView* view_ = nullptr;
    RowsModel* model_ = nullptr;
};

// ---- Containers ------------------------------------------------------------------------------

class Frame : public Control, public Container {
  public:
    Frame(Form* form, std::string name, int index = -1, Look look = Look::Plain)
        : Control(form, std::move(name), index) {
        look_ = look;
    }
    Frame(Form* form, std::string name, Look look) : Frame(form, std::move(name), -1, look) {}
    ControlKind Kind() const override { return ControlKind::Frame; }
    std::string Caption();
    void SetCaption(const std::string& caption);
    QWidget* ContainerWidget() override;
    Control& Owner() override { return *this; }

  protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void Detach() override;
    bool Focusable() const override { return false; }

  private:
    QGroupBox* box_ = nullptr;
};

// A picture box: shows an image and may hold other controls.
class PictureBox : public Control, public Container {
  public:
    PictureBox(Form* form, std::string name, int index = -1) : Control(form, std::move(name), index) {}
    ControlKind Kind() const override { return ControlKind::PictureBox; }
    // Loads an image file (relative names from the current folder); error 53 when it is missing.
    void LoadPicture(const std::string& path);
    void ClearPicture();
    bool HasPicture();
    // 0 none, 1 fixed single.
    void SetBorderStyle(int style);
    QWidget* ContainerWidget() override;
    Control& Owner() override { return *this; }

  protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void Detach() override;
    bool Focusable() const override { return false; }

  private:
    QLabel* picture_ = nullptr;
};

// A tab control with pages that hold controls; positions on a page are relative to the page.
class TabControl : public Control {
  public:
    class Page : public Container {
      public:
        Page(TabControl& owner, int index) : owner_(owner), index_(index) {}
        QWidget* ContainerWidget() override;
        Control& Owner() override { return owner_; }
        bool ShowsChildren() override;

      private:
        TabControl& owner_;
        int index_;
    };

    TabControl(Form* form, std::string name, int tabs, int index = -1);
    ControlKind Kind() const override { return ControlKind::TabControl; }
    int Tabs() const { return static_cast<int>(pages_.size()); }
    Page& Tab(int index);
    // The current tab (0-based).
    int CurrentTab();
    void SetCurrentTab(int index);
    std::string TabCaption(int index);
    void SetTabCaption(int index, const std::string& caption);
    bool TabVisible(int index);
    void SetTabVisible(int index, bool visible);

  protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void Detach() override;
    bool Focusable() const override { return false; }

  private:
    void CheckTab(int index);
    QTabWidget* tabs_ = nullptr;
    std::vector<QWidget*> pageWidgets_;
    std::vector<std::unique_ptr<Page>> pages_;
    std::vector<std::string> captions_;
    std::vector<bool> visible_;
};

// ---- Progress bar ------------------------------------------------------------------------------

class ProgressBar : public Control {
  public:
    ProgressBar(Form* form, std::string name, int index = -1) : Control(form, std::move(name), index) {}
    ControlKind Kind() const override { return ControlKind::ProgressBar; }
    int Min();
    int Max();
    int Value();
    void SetMin(int min);
    void SetMax(int max);
    // Error 380 outside Min..Max.
    void SetValue(int value);

  protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void Detach() override;
    bool Focusable() const override { return false; }

  private:
    QProgressBar* bar_ = nullptr;
};

// ---- Timer -------------------------------------------------------------------------------------

// Ticks every Interval milliseconds while Enabled (also while its form is hidden and during modal
// dialogs); stops when the form unloads. Enabling it again or setting the interval restarts the
// countdown. Interval 0 stops it.
class Timer : public Control {
  public:
    Timer(Form* form, std::string name, int index = -1) : Control(form, std::move(name), index) {}
    ~Timer() override;
    ControlKind Kind() const override { return ControlKind::Timer; }
    int Interval();
    void SetInterval(int milliseconds);
    bool TimerEnabled();
    void SetTimerEnabled(bool enabled);
    // VB's Timer event.
    Event<> Tick;

  protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void Detach() override;
    bool Focusable() const override { return false; }

  private:
    void Restart();
    QPointer<QTimer> timer_;  // null once its parent widget has deleted it
    int interval_ = 0;
    bool enabled_ = true;
};

// ---- Common dialog -------------------------------------------------------------------------------

class CommonDialog : public Control {
  public:
    CommonDialog(Form* form, std::string name, int index = -1) : Control(form, std::move(name), index) {}
    ControlKind Kind() const override { return ControlKind::CommonDialog; }
    std::string DialogTitle();
    void SetDialogTitle(const std::string& title);
    // "Text (*.rtf)|*.rtf|All (*.*)|*.*"
    std::string Filter();
    void SetFilter(const std::string& filter);
    int FilterIndex();
    void SetFilterIndex(int index);
    std::string InitDir();
    void SetInitDir(const std::string& dir);
    // In: the proposed name or pattern; out: the chosen path.
    std::string FileName();
    void SetFileName(const std::string& name);
    int Flags();
    void SetFlags(int flags);
    // Cancelling raises error 32755 instead of leaving FileName as it was.
    bool CancelError();
    void SetCancelError(bool raise);
    void ShowSave();
    void ShowOpen();

  protected:
    QWidget* CreateWidget(QWidget* parent) override;
    bool Focusable() const override { return false; }

  private:
    void Run(bool save);
    FileDialogRequest request_;
    bool cancelError_ = false;
};

// ---- Hosted widget -------------------------------------------------------------------------------

// A widget of another library (the print preview) placed on a form like a control. The factory
// runs at every load.
class HostControl : public Control {
  public:
    using Factory = std::function<QWidget*(QWidget* parent)>;
    HostControl(Form* form, std::string name, Factory factory)
        : Control(form, std::move(name), -1), factory_(std::move(factory)) {}
    ControlKind Kind() const override { return ControlKind::Host; }
    template <class W>
    W* As() {
        return dynamic_cast<W*>(Widget());
    }

  protected:
    QWidget* CreateWidget(QWidget* parent) override;

  private:
    Factory factory_;
};

// ---- Window updates --------------------------------------------------------------------------

// Stops repainting `control` until LockWindowUpdate(nullptr); one control at a time, as on Windows.
void LockWindowUpdate(Control* control);

}  // namespace ui
