// The caption-and-field stacking of the detail cards: the optional pairs of a card are shown from
// the top down in their own columns, each at the highest place where it overlaps no pair shown
// above it, so that the pairs configuration hides leave no gaps.
//
//   clsCascader& c = cascader;                    // one per card, kept for the card's life
//   c.setForm(card);                              // its Height bounds every pass
//   c.setTopBoundary(250);
//   c.setFieldsAndCaptions(rows);                 // a copy: later changes to `rows` do nothing
//   c.hideAllFieldsAndCaptions();
//   c.placeFieldsAndCaptions();
//   tab.SetHeight(gap + c.getBottomBoundary());   // the bottom of the last pair tried
//
// The class works only on the controls' positions and visibility: it reads Left, Width, Height,
// Top and Visible and sets only Visible and Top. Positions are single-precision twips, relative to
// the container of the pairs. A row whose flag is true or exactly "Y" is skipped; a pair that
// reaches the form's height before it finds a free place is given up (and traced), keeping the
// visibility and Top it had. Nothing is trapped: a control's failure reaches the caller.
//
// BasicCascader works on any control and form types with those members (the cards use ui::Control
// and ui::Form; tests use stand-ins). UI thread only.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "session/ErrorReport.h"
#include "vb/error.h"

// A row's hide flag: a Boolean, or a configuration flag text ("Y" hides, exact).
using CascadeFlag = std::variant<bool, std::string>;

template <class ControlT, class FormT>
class BasicCascader {
  public:
    struct Row {
        ControlT* caption = nullptr;
        ControlT* field = nullptr;
        CascadeFlag hidden = false;
    };

    void setForm(FormT& form) { form_ = &form; }
    void setFieldsAndCaptions(const std::vector<Row>& rows) {
        rows_ = rows;
        hasRows_ = true;
    }
    void setTopBoundary(float twips) { top_ = twips; }
    float getBottomBoundary() const { return bottom_; }

    // True when the row is skipped: a flag of true or "Y".
    static bool Skipped(const CascadeFlag& flag) {
        if (const bool* b = std::get_if<bool>(&flag)) return *b;
        return std::get<std::string>(flag) == "Y";
    }

    // For every row in order: the caption hidden, then the field.
    // REQUIRES: a row table was set (else run-time error 9).
    void hideAllFieldsAndCaptions() {
        RequireRows();
        for (Row& r : rows_) {
            r.caption->SetVisible(false);
            r.field->SetVisible(false);
        }
    }

    // One placing pass over every row (see the top of the file). The bottom boundary becomes the
    // bottom of the last row tried, 0 when every row was skipped.
    // REQUIRES: a form and a row table were set (else run-time error 9 or 91).
    void placeFieldsAndCaptions() {
        RequireRows();
        if (!form_) vb::Raise(91, "Object variable or With block variable not set");
        float b = 0;
        for (int16_t i = 0; i < static_cast<int16_t>(rows_.size()); ++i) {
            Row& r = rows_[i];
            if (Skipped(r.hidden)) continue;
            float t = top_;
            float l = Float(r.caption->Left());
            b = t + Float(r.field->Height());
            float right = Float(r.field->Left()) + Float(r.field->Width());
            const float h = b - t;
            const float w = right - l;
            for (;;) {
                const int16_t j = findOverlap(i, l, t, right, b);
                if (j < 0) {
                    r.caption->SetVisible(true);
                    r.field->SetVisible(true);
                    r.caption->SetTop(t);
                    r.field->SetTop(t);
                    break;
                }
                t = Float(rows_[j].field->Top()) + Float(rows_[j].field->Height()) + 50;
                b = t + h;
                l = Float(r.caption->Left());
                right = l + w;
                if (b >= Float(form_->Height())) {
                    General::TraceMsg("clsCascader: pair " + std::to_string(i) + " given up at top " +
                                      std::to_string(static_cast<long>(t)));
                    break;
                }
            }
        }
        bottom_ = b;
    }

  private:
    static float Float(double v) { return static_cast<float>(v); }

    void RequireRows() const {
        if (!hasRows_) vb::Raise(vb::kSubscriptOutOfRange);
    }

    // Spans [a1, a2] and [b1, b2] share interior (spans that only touch do not).
    static bool Overlap(float a1, float a2, float b1, float b2) {
        return b1 == a1 || b2 == a2 || (a1 < b1 && b1 < a2) || (a1 < b2 && b2 < a2) || (b1 < a1 && a1 < b2) ||
               (b1 < a2 && a2 < b2);
    }

    // The visible row other than `row` that the box overlaps with the greatest bottom (the first
    // of equal ones); -1 when none does.
    int16_t findOverlap(int16_t row, float l, float t, float r, float b) {
        bool found = false;
        float highest = 0;
        int16_t best = 0;
        for (int16_t k = 0; k < static_cast<int16_t>(rows_.size()); ++k) {
            if (k == row || !rows_[k].caption->Visible()) continue;
            const Row& o = rows_[k];
            const float lk = Float(o.caption->Left());
            const float rk = Float(o.field->Left()) + Float(o.field->Width());
            const float tk = Float(o.caption->Top());
            const float bk = Float(o.field->Top()) + Float(o.field->Height());
            if (!Overlap(t, b, tk, bk) || !Overlap(l, r, lk, rk)) continue;
            found = true;
            if (bk > highest) {
                highest = std::nearbyint(bk);
                best = k;
            }
        }
        return found ? best : -1;
    }

    FormT* form_ = nullptr;
    std::vector<Row> rows_;
    bool hasRows_ = false;
    float top_ = 250;
    float bottom_ = 450;
};

namespace ui {
class Control;
class Form;
}  // namespace ui

// The cards' stacker, over their own controls.
using clsCascader = BasicCascader<ui::Control, ui::Form>;
