#include "boxes/SpaceNoList2.h"

#include "vb/error.h"

namespace Boxes {

void ShowSpaceNoList2(const SpacePickerSource&) {
    vb::Raise(91, "The space picker is not available");
}

}  // namespace Boxes
