// The space picker: the spaces of one records centre that take one box type, a page at a time,
// opened modal by the box move dialog. The choice comes back through modMain::PickAccepted and
// modMain::PickedValue.
#pragma once

#include <functional>
#include <string>

namespace Boxes {

// What the picker reads from its opener at every fill.
struct SpacePickerSource {
    std::function<std::string()> recordsCentre;  // the filter and the first part of every key
    std::function<std::string()> boxType;        // blank or NUL: no box-type filter
};

void ShowSpaceNoList2(const SpacePickerSource& source);

}  // namespace Boxes
