#include "pickers/Common.h"

#include <algorithm>
#include <tuple>

#include "session/ErrorReport.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/services.h"

namespace pickers {

bool IsFormNameClick(int button, int shift) {
    constexpr int kRightButton = 2;
    return button == kRightButton && shift == ui::vbCtrlMask;
}

void PlaceButtons(const Buttons& b, double left) {
    for (auto [button, caption, top] :
         {std::tuple{&b.ok, "&OK", 120}, std::tuple{&b.cancel, "&Cancel", 540},
          std::tuple{&b.prv, "&PrevPage", 1080}, std::tuple{&b.up, "&<", 1500},
          std::tuple{&b.down, "&>", 1920}, std::tuple{&b.nxt, "&NextPage", 2340}}) {
        button->Move(left, top, 1215, 375);
        button->SetCaption(caption);
    }
    b.cancel.SetCancel(true);
}

void WirePagingButtons(const Buttons& b, const std::function<void(Paging::Action, const char*)>& step) {
    b.nxt.Click = [step] { step(Paging::Action::Next, "Nxt_Click"); };
    b.prv.Click = [step] { step(Paging::Action::Prev, "Prv_Click"); };
    b.down.Click = [step] { step(Paging::Action::Down, "down_Click"); };
    b.up.Click = [step] { step(Paging::Action::Up, "up_Click"); };
}

void ArrangeLayout(ui::Form& form, ui::ListView& list, const Buttons& b, double minWidth,
                   double narrowListWidth) {
    if (form.WindowState() == ui::vbMinimized) return;
    const bool maximised = form.WindowState() == ui::vbMaximized;
    const double innerW = form.ScaleWidth();
    const double innerH = form.ScaleHeight();
    const double minHeight = b.nxt.Top() + b.nxt.Height() + 500;

    double listH = std::max(0.0, innerH - list.Top() - 500);
    double listW = innerW - list.Left() - 1600;
    if (listW <= 0) listW = 30;
    if (innerH <= minHeight) {
        listH = minHeight - list.Top() - 500;
        if (!maximised) form.SetHeight(minHeight);
    }
    if (innerW <= minWidth) {
        listW = narrowListWidth;
        if (!maximised) form.SetWidth(minWidth);
    }
    list.SetHeight(listH);
    list.SetWidth(std::max(30.0, listW));
    if (maximised && innerW <= minWidth) return;
    for (ui::CommandButton* button : {&b.ok, &b.cancel, &b.prv, &b.up, &b.down, &b.nxt})
        button->SetLeft(form.ScaleWidth() - button->Width() - 300);
}

void RestartTypeAhead(ui::Timer& timer) {
    timer.SetTimerEnabled(false);
    timer.SetInterval(kTypeAheadMs);
    timer.SetTimerEnabled(true);
}

void RunDeferred(Paging::Pager& pager, Paging::Action a, const char* okTrace, const std::function<void()>& ok,
                 const std::function<void()>& showPage) {
    if (a == Paging::Action::Ok) {
        General::TraceMsg(okTrace);
        ok();
        return;
    }
    if (pager.Step(a)) showPage();
}

int ClickedRow(ui::ListView& list, int selectedAtPress) {
    if (list.ItemCount() == 0) return 0;
    const int i = list.SelectedItem();
    if (i != 0 || selectedAtPress <= 0 || selectedAtPress > list.ItemCount()) return i;
    list.SetSelectedItem(selectedAtPress);
    return selectedAtPress;
}

void WireYieldingList(ui::ListView& list, const char* sourceFile, int& selectedAtPress,
                      const std::function<void()>& takeClicked, const std::function<void()>& ok,
                      const std::function<void(int&)>& key) {
    list.MouseDown = [&list, sourceFile, &selectedAtPress](int, int, float, float) {
        General::TrapErrors(sourceFile, "lsvTable_MouseDown",
                            [&] { selectedAtPress = list.ItemCount() > 0 ? list.SelectedItem() : 0; });
    };
    list.Click = [sourceFile, takeClicked] {
        General::TrapErrors(sourceFile, "lsvTable_Click", [&] {
            ui::DoEvents();
            takeClicked();
            ui::DoEvents();
        });
    };
    list.DblClick = [sourceFile, takeClicked, ok] {
        General::TrapErrors(sourceFile, "lsvTable_DblClick", [&] {
            ui::DoEvents();
            takeClicked();
            ui::DoEvents();
            ok();
            ui::DoEvents();
        });
    };
    list.KeyDown = [sourceFile, key](int& keyCode, int) {
        General::TrapErrors(sourceFile, "lsvTable_KeyDown", [&] {
            ui::DoEvents();
            key(keyCode);
            ui::DoEvents();
        });
    };
}

}  // namespace pickers
