// Every form of both programs, in each of its layouts, as the program shows it: no label, caption,
// button text, check box, option or column heading is wider than its box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLayout>
#include <QWidget>

#include <string>
#include <vector>

#include "forms/fit.h"
#include "forms/registry.h"
#include "ui/ui.h"

namespace {

class Collect : public forms::Layouts {
  public:
    explicit Collect(const forms::Entry& entry) : entry_(entry) {}

    void Check(const std::string& layout, QWidget& window,
               const std::vector<forms::Heading>& headings) override {
        ++layouts;
        // Texts set since the last event loop have their room once the layouts have run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (QLayout* l = window.layout()) l->activate();
        std::vector<std::string> lines = forms::Overflows(window);
        for (const std::string& line : forms::Overflows(headings))
            lines.push_back(line);
        for (const std::string& line : lines)
            problems.push_back(entry_.form + " (" + layout + "): " + line);
    }

    int layouts = 0;
    std::vector<std::string> problems;

  private:
    const forms::Entry& entry_;
};

TEST(Forms, EveryTextFitsItsBoxInEveryLayoutOfEveryForm) {
    // QVComms keeps the toolkit's font; Boxwell sets its own when it starts.
    const QFont toolkitFont = forms::EnsureApplication();

    std::vector<std::string> problems;
    for (const forms::Entry& entry : forms::Entries()) {
        SCOPED_TRACE(entry.form);
        if (entry.program == forms::Program::Boxwell)
            ui::InitializeApplication();
        else
            QApplication::setFont(toolkitFont);
        Collect collect(entry);
        entry.show(collect);
        EXPECT_GT(collect.layouts, 0) << entry.form << " showed no layout";
        problems.insert(problems.end(), collect.problems.begin(), collect.problems.end());
    }
    EXPECT_EQ(problems, std::vector<std::string>{});
}

}  // namespace
