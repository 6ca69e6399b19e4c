// The caption-and-field stacking on stand-in controls: where each pair lands, which are given up,
// and the bottom boundary the cards size their tabs from.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "fixtures/RaisedError.h"
#include "session/ErrorReport.h"
#include "views/clsCascader.h"

namespace {

struct FakeControl {
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    double Left() const { return left; }
    double Top() const { return top; }
    double Width() const { return width; }
    double Height() const { return height; }
    bool Visible() const { return visible; }
    void SetVisible(bool v) { visible = v; }
    void SetTop(double t) { top = t; }
};

struct FakeForm {
    double height = 6000;
    double Height() const { return height; }
};

using Cascader = BasicCascader<FakeControl, FakeForm>;

// A card of stand-in pairs: a caption at captionLeft (width 1000, height 195) and its field
// beside it.
class Card {
  public:
    // Adds a pair; returns its row.
    int Pair(double captionLeft, double fieldLeft, double fieldWidth, double fieldHeight,
             CascadeFlag hidden = false, double captionHeight = 195) {
        controls_.push_back({captionLeft, 9999, fieldLeft - captionLeft, captionHeight});
        FakeControl* caption = &controls_.back();
        controls_.push_back({fieldLeft, 9999, fieldWidth, fieldHeight});
        rows_.push_back({caption, &controls_.back(), std::move(hidden)});
        return static_cast<int>(rows_.size()) - 1;
    }
    // One pass as the cards run it: every pair hidden, then placed.
    float Place(double formHeight = 6000) {
        form_.height = formHeight;
        c_.setForm(form_);
        c_.setTopBoundary(250);
        c_.setFieldsAndCaptions(rows_);
        c_.hideAllFieldsAndCaptions();
        c_.placeFieldsAndCaptions();
        return c_.getBottomBoundary();
    }
    // "top" of each row whose caption and field are shown, "-" for a hidden one.
    std::vector<std::string> Tops() const {
        std::vector<std::string> out;
        for (const Cascader::Row& r : rows_) {
            if (r.caption->visible != r.field->visible ||
                (r.caption->visible && r.caption->top != r.field->top)) {
                out.push_back("caption and field apart");
                continue;
            }
            out.push_back(r.caption->visible ? std::to_string(static_cast<int>(r.caption->top)) : "-");
        }
        return out;
    }
    std::vector<Cascader::Row>& Rows() { return rows_; }
    Cascader& cascader() { return c_; }

  private:
    std::deque<FakeControl> controls_;
    std::vector<Cascader::Row> rows_;
    FakeForm form_;
    Cascader c_;
};

using Tops = std::vector<std::string>;

TEST(Cascader, FlagsTrueAndCapitalYHideEveryOtherFlagShows) {
    Card all;
    all.Pair(45, 1350, 3000, 285, true);
    all.Pair(45, 1350, 3000, 285, std::string("Y"));
    EXPECT_EQ(all.Place(), 0);
    EXPECT_EQ(all.Tops(), (Tops{"-", "-"}));

    Card shown;
    for (const CascadeFlag& flag : {CascadeFlag(std::string("y")), CascadeFlag(std::string("N")),
                                    CascadeFlag(std::string("")), CascadeFlag(false)})
        shown.Pair(45, 1350, 3000, 285, flag);
    EXPECT_EQ(shown.Place(), 250 + 3 * 335 + 285);
    EXPECT_EQ(shown.Tops(), (Tops{"250", "585", "920", "1255"}));
}

TEST(Cascader, PairsRiseIntoTheGapsOfTheirOwnColumnOnly) {
    Card c;
    c.Pair(45, 1350, 3000, 285, std::string("Y"));  // left column, hidden
    c.Pair(45, 1350, 3000, 285);                    // left: takes its place
    c.Pair(4800, 6200, 1140, 285);                  // right: beside, not pushed
    c.Pair(45, 1350, 3000, 600);                    // left: below the shown one, a tall field
    c.Pair(45, 1350, 3000, 285);                    // left: 50 below the tall field, not its caption
    c.Pair(4800, 6200, 1140, 285);                  // right: below its own column's pair
    EXPECT_EQ(c.Place(), 585 + 285);                // the last pair tried
    EXPECT_EQ(c.Tops(), (Tops{"-", "250", "250", "585", "1235", "585"}));
}

TEST(Cascader, APairBelowSeveralGoesBelowTheLowestFieldAndPairsThatOnlyTouchStayBeside) {
    // A wide pair under a left pair ending at 1000 and a right pair ending at 1500.
    Card c;
    c.Pair(45, 1350, 2000, 750);
    c.Pair(4000, 5000, 1000, 1250);
    c.Pair(45, 1350, 6000, 285);
    c.Place();
    EXPECT_EQ(c.Tops(), (Tops{"250", "250", "1550"}));

    // Equal bottoms: the earlier row decides, with the same place.
    Card equal;
    equal.Pair(45, 1350, 2000, 1250);
    equal.Pair(4000, 5000, 1000, 1250);
    equal.Pair(45, 1350, 6000, 285);
    equal.Place();
    EXPECT_EQ(equal.Tops(), (Tops{"250", "250", "1550"}));

    // A caption that begins where the pair to its left ends does not overlap it.
    Card touching;
    touching.Pair(45, 1350, 2000, 285);  // right edge 3350
    touching.Pair(3350, 4000, 1000, 285);
    touching.Place();
    EXPECT_EQ(touching.Tops(), (Tops{"250", "250"}));
}

TEST(Cascader, APairReachingTheFormsHeightIsGivenUpTracedAndStillSetsTheBottom) {
    std::vector<std::string> trace;
    const auto previous = General::SetTraceSink([&](int, const std::string& line) { trace.push_back(line); });
    Card c;
    c.Pair(45, 1350, 3000, 285);
    c.Pair(45, 1350, 3000, 285);  // would stand at 585, bottom 870
    c.Rows()[1].caption->top = 77;
    // The second pair's bottom would reach the height exactly: given up, as it was.
    EXPECT_EQ(c.Place(870), 870);
    EXPECT_EQ(c.Tops(), (Tops{"250", "-"}));
    EXPECT_EQ(c.Rows()[1].caption->top, 77);
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_NE(trace[0].find("pair 1 given up"), std::string::npos) << trace[0];

    trace.clear();
    EXPECT_EQ(c.Place(871), 870);  // one twip more: placed
    EXPECT_EQ(c.Tops(), (Tops{"250", "585"}));
    EXPECT_TRUE(trace.empty());
    General::SetTraceSink(previous);
}

TEST(Cascader, KeepsItsOwnCopyOfTheRowsAndNeedsThemBeforeAPass) {
    Cascader fresh;
    FakeForm form;
    fresh.setForm(form);
    EXPECT_EQ(fresh.getBottomBoundary(), 450);
    EXPECT_EQ(fixtures::RaisedError([&] { fresh.placeFieldsAndCaptions(); }), 9);
    EXPECT_EQ(fixtures::RaisedError([&] { fresh.hideAllFieldsAndCaptions(); }), 9);
    EXPECT_EQ(fresh.getBottomBoundary(), 450);

    Card c;
    c.Pair(45, 1350, 3000, 285);
    c.Place();
    c.Rows()[0].hidden = true;  // the caller's table, changed afterwards
    c.cascader().hideAllFieldsAndCaptions();
    c.cascader().placeFieldsAndCaptions();
    EXPECT_EQ(c.Tops(), (Tops{"250"}));

    // A pass without the hide-all leaves a skipped pair as it was.
    Card kept;
    kept.Pair(45, 1350, 3000, 285, true);
    kept.Rows()[0].caption->top = kept.Rows()[0].field->top = 400;
    Cascader& k = kept.cascader();
    FakeForm tall;
    k.setForm(tall);
    k.setFieldsAndCaptions(kept.Rows());
    k.placeFieldsAndCaptions();
    EXPECT_EQ(kept.Tops(), (Tops{"400"}));
    EXPECT_EQ(k.getBottomBoundary(), 0);
}

}  // namespace
