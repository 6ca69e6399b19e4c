// Small pieces the pickers share: the type-ahead delay, a flag raised for a block, the form-name
// click, and what the forms have alike (buttons, layout, the list's handlers).
#pragma once

#include <functional>

#include "session/Paging.h"

namespace ui {
class CommandButton;
class Form;
class ListView;
class Timer;
}  // namespace ui

namespace pickers {

// The type-ahead delay: the page follows what is typed once the typing pauses this long.
inline constexpr int kTypeAheadMs = 700;

// Sets a flag for the life of a block, and puts it back as it was on every way out.
class Raised {
  public:
    explicit Raised(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Raised() { flag_ = was_; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

  private:
    bool& flag_;
    bool was_;
};

// The right mouse button pressed with Ctrl alone: the pickers then say their form's name.
bool IsFormNameClick(int button, int shift);

// ---- What the three forms have alike --------------------------------------------------------------

// A picker's six buttons.
struct Buttons {
    ui::CommandButton& ok;
    ui::CommandButton& cancel;
    ui::CommandButton& prv;
    ui::CommandButton& up;
    ui::CommandButton& down;
    ui::CommandButton& nxt;
};

// The buttons as designed, one under the other at `left`, with their captions; Cancel answers Esc.
void PlaceButtons(const Buttons& b, double left);

// Each paging button runs `step` with its action and its handler's name.
void WirePagingButtons(const Buttons& b, const std::function<void(Paging::Action, const char*)>& step);

// The resize layout of the file and box pickers (in twips): the list fills the client area less
// 500 below and 1600 on the right, the buttons keep 300 from the right edge. A client area not
// taller than the buttons' column and 500 below it sets the form's outer height to that (the list
// then ends 500 above it); one not wider than `minWidth` sets the outer width to `minWidth` and
// the list takes `narrowListWidth`. A maximised form keeps its size. Nothing while the form is
// minimised.
void ArrangeLayout(ui::Form& form, ui::ListView& list, const Buttons& b, double minWidth,
                   double narrowListWidth);

// (Re)starts the type-ahead countdown.
void RestartTypeAhead(ui::Timer& timer);

// A step deferred while the picker was busy: OK traces `okTrace` and runs `ok`; a paging step
// runs and shows its page.
void RunDeferred(Paging::Pager& pager, Paging::Action a, const char* okTrace, const std::function<void()>& ok,
                 const std::function<void()>& showPage);

// The row a click took in a one-row list: the selected item, or, when Ctrl on the row already
// selected has cleared the selection, that row again (selected once more). 0 when none.
int ClickedRow(ui::ListView& list, int selectedAtPress);

// The list handlers of the file and document pickers, each letting waiting events run before
// and after its work: the press remembers the row selected, a click takes the row, a double click
// takes it and runs OK, a key goes to `key`.
void WireYieldingList(ui::ListView& list, const char* sourceFile, int& selectedAtPress,
                      const std::function<void()>& takeClicked, const std::function<void()>& ok,
                      const std::function<void(int&)>& key);

}  // namespace pickers
