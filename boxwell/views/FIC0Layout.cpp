// The last step of loading the file details card: the optional pairs of both tabs that
// configuration hides are left out, the others stacked without gaps, the "Other" tab hidden when
// it has nothing to show, and the tabs, the documents list and the card sized to the result.
#include <cmath>

#include "session/conffld.h"
#include "views/CardSupport.h"
#include "views/FIC0.h"

namespace {

constexpr int kProfileRows = 25;
constexpr int kOtherRows = 7;

}  // namespace

CascadeFlag FIC0::FileFlag(int entry) const {
    return conffld::FileLabelFlags.at(static_cast<std::size_t>(entry));
}

void FIC0::SetProfileRow(int row, ui::Control& caption, ui::Control& field, CascadeFlag hidden) {
    ProfileRows.at(static_cast<std::size_t>(row)) = {&caption, &field, std::move(hidden)};
}

void FIC0::SetOtherRow(int row, ui::Control& caption, ui::Control& field, CascadeFlag hidden) {
    OtherRows.at(static_cast<std::size_t>(row)) = {&caption, &field, std::move(hidden)};
}

void FIC0::BuildProfileRows() {
    ProfileRows.assign(kProfileRows, {});
    SetProfileRow(0, Label4, current_location, false);
    SetProfileRow(1, Label10, freezeReason, !Label10.Visible());
    SetProfileRow(2, Label1, file_no, false);
    SetProfileRow(3, Label9, part_no, false);
    SetProfileRow(4, ForeignFileLabel, ForeignFileLabel, !ForeignFileLabel.Visible());
    SetProfileRow(5, Label28, security, FileFlag(14));
    SetProfileRow(6, Label22, Create_D, false);
    SetProfileRow(7, Label6(0), Title, false);
    SetProfileRow(8, EventDate1L, EventDate1, FileFlag(6));
    SetProfileRow(9, Label2, EventDate2, FileFlag(7));
    SetProfileRow(10, Label23, Closed_D, false);
    SetProfileRow(11, Label5, disposition, false);
    SetProfileRow(12, RetainUntil, ActiveUntil, FileFlag(9));
    SetProfileRow(13, Label14, file_type, FileFlag(2));
    SetProfileRow(14, Label30, Archive_D, false);
    SetProfileRow(15, Label8, Series, FileFlag(10));
    SetProfileRow(16, Label21, barcode, FileFlag(8));
    SetProfileRow(17, Label12, department, FileFlag(3));
    SetProfileRow(18, Label7, box, false);
    SetProfileRow(19, Label26, disposal, FileFlag(4));
    SetProfileRow(20, Label20, trap_reason, FileFlag(1));
    SetProfileRow(21, Label13, Location, FileFlag(5));
    SetProfileRow(22, Label29, Related, FileFlag(16));
    SetProfileRow(23, Label19, old_no, FileFlag(0));
    SetProfileRow(24, Label3(0), Description, false);
}

void FIC0::BuildOtherRows() {
    OtherRows.assign(kOtherRows, {});
    SetOtherRow(0, Label11, txtVitalRecordType, FileFlag(17));
    SetOtherRow(1, Label24, dtLastReviewDate, FileFlag(19));
    SetOtherRow(2, Label15, txtUserCode(0), FileFlag(11));
    SetOtherRow(3, Label18, dtNextReviewDate, FileFlag(20));
    SetOtherRow(4, Label16, txtUserCode(1), FileFlag(12));
    SetOtherRow(5, Label37, cmdSuppList, FileFlag(18));
    SetOtherRow(6, Label17, txtUserCode(2), FileFlag(13));
}

void FIC0::ArrangeFields() {
    // The design's gaps: below Description to the tabs' bottom, and from the tabs to the list.
    const float g =
        std::nearbyint(static_cast<float>(SSTab1.Height() - (Description.Top() + Description.Height())));
    const float h = std::nearbyint(static_cast<float>(Table1.Top() - (SSTab1.Top() + SSTab1.Height())));
    const float listTop = std::nearbyint(static_cast<float>(Table1.Top()));

    cascader_.setForm(*this);
    cascader_.setTopBoundary(250);
    BuildProfileRows();
    cascader_.setFieldsAndCaptions(ProfileRows);
    cascader_.hideAllFieldsAndCaptions();
    cascader_.placeFieldsAndCaptions();
    SSTab1.SetHeight(g + cascader_.getBottomBoundary());

    for (int k = 1; k <= 4; ++k)
        Label3(k).SetTop(Label3(k - 1).Top() + Label3(0).Height() + 10);
    for (int k = 1; k <= 3; ++k)
        Label6(k).SetTop(Label6(k - 1).Top() + Label6(0).Height() + 10);

    BuildOtherRows();
    if (views::EveryFlagIsY(OtherRows)) {
        SSTab1.SetTabVisible(1, false);
        SSTab1.SetCurrentTab(0);
    } else {
        cascader_.setFieldsAndCaptions(OtherRows);
        cascader_.hideAllFieldsAndCaptions();
        cascader_.placeFieldsAndCaptions();
    }
    if (SSTab1.Height() < g + cascader_.getBottomBoundary())
        SSTab1.SetHeight(g + cascader_.getBottomBoundary());

    Table1.SetTop(SSTab1.Top() + SSTab1.Height() + h);
    const double moved = std::nearbyint(listTop - static_cast<float>(Table1.Top()));
    SetHeight(Height() - moved);
}
