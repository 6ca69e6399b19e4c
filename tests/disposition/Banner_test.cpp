// The banner after each item waits without handling events: a key or a click the user gives
// meanwhile waits in the queue. Once the banner is gone that input is dropped, so that it never
// runs OK again (a loose document's destruction asked anew).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <ostream>
#include <string>
#include <vector>

#include "disposition/disposition_support.h"

namespace {

using disposition_support::DispositionTest;
using Texts = std::vector<std::string>;

// Input that reaches the dialog while the banner stands, queued as the window system queues it.
struct Queued {
    const char* name;
    void (*post)(ArchDlg&);
};

void PrintTo(const Queued& q, std::ostream* os) {
    *os << q.name;
}

// Enter on the control that has the focus (OK is the default button).
void Enter(ArchDlg& d) {
    disposition_support::QueueEnter(d);
}

// A click on OK.
void ClickOk(ArchDlg& d) {
    QWidget* ok = d.Ok.Widget();
    const QPointF at = QRectF(ok->rect()).center();
    const QPointF global = ok->mapToGlobal(at);
    QCoreApplication::postEvent(ok, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                    Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(ok, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                    Qt::NoButton, Qt::NoModifier));
}

const Queued kQueued[] = {{"Enter", Enter}, {"ClickOnOk", ClickOk}};

class InputDuringTheBanner : public DispositionTest, public testing::WithParamInterface<Queued> {};

TEST_P(InputDuringTheBanner, IsDroppedAndNeverRunsOkAgain) {
    AddDoc("L1", "");
    Archiving& w = Window();
    ui::test::Click(w.OptLD);
    ui.AnswerMsgBox(ui::vbOK, "Destruction Requires Authority");
    ui.AnswerMsgBox(ui::vbOK, "are you sure");
    Disposition::BannerWait = [this] {
        ++banners;
        GetParam().post(ui::The<ArchDlg>());
    };
    RunAction(w, w.DestroyBtn, {0}, [](ArchDlg& d) {
        ui::test::Click(d.Ok);
        ui::test::Wait(50);  // the dialog is back to listening
        EXPECT_TRUE(d.Ok.Enabled());
    });
    EXPECT_EQ(Messages(),
              (Texts{"Destruction Requires Authority - Please confirm that you have the necessary "
                     "written and signed authority to mark these records as Destroyed.",
                     "Marking records as destroyed, are you sure?"}));
    EXPECT_EQ(banners, 1);
    EXPECT_EQ(Docs(), (Texts{"L1|DESTROYED|05/03/2024|05/03/2024"}));
    EXPECT_EQ(AuditEvents(), (Texts{"5A", "L"}));
}

INSTANTIATE_TEST_SUITE_P(Each, InputDuringTheBanner, testing::ValuesIn(kQueued),
                         [](const testing::TestParamInfo<Queued>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
