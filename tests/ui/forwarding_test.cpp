// A wrapper over the services in force: it changes what it overrides, passes on the rest, and puts
// the services it found back when it goes, also when two are stacked.
#include <gtest/gtest.h>

#include "ui/gtest_ui.h"

namespace {

class FixedClock final : public ui::ForwardingServices {
  public:
    explicit FixedClock(QDateTime at) : at_(std::move(at)) {}
    QDateTime Now() override { return at_; }

  private:
    QDateTime at_;
};

class NoPointer final : public ui::ForwardingServices {
  public:
    void SetScreenPointer(int) override {}
};

TEST(ForwardingServices, ChangeWhatTheyOverridePassOnTheRestAndGoBackInTurn) {
    ui::test::TestUi ui;
    const QDateTime scripted(QDate(2024, 3, 5), QTime(9, 7));
    ui.SetNow(scripted);
    {
        const QDateTime fixed(QDate(2001, 1, 1), QTime(0, 0));
        FixedClock clock(fixed);
        EXPECT_EQ(ui::Now(), fixed);
        {
            NoPointer pointer;
            ui::Svc().SetScreenPointer(ui::vbHourglass);
            EXPECT_EQ(ui::Svc().ScreenPointer(), ui::vbDefault);
            EXPECT_EQ(ui::Now(), fixed);
            ui.AnswerMsgBox(ui::vbNo, "asked");
            EXPECT_EQ(ui::MsgBox("asked", ui::vbYesNo), ui::vbNo);
        }
        EXPECT_EQ(&ui::Svc(), &clock);
        ui::Svc().SetScreenPointer(ui::vbHourglass);
        EXPECT_EQ(ui.ScreenPointer(), ui::vbHourglass);
    }
    EXPECT_EQ(&ui::Svc(), &ui);
    EXPECT_EQ(ui::Now(), scripted);
    EXPECT_EQ(ui.MsgBoxes().size(), 1u);
}

}  // namespace
