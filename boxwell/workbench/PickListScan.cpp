#include "workbench/PickListScan.h"

#include "records/Vb_io.h"
#include "session/TextUtils.h"
#include "session/modMain.h"
#include "workbench/PickList.h"

namespace PickListScan {

std::string OwnerId() {
    return General::CutOrPad(modMain::UserId, 10);
}

void Start(const std::string& entryType) {
    Vb_io::ClearRecord(Tbl::PL);
    if (Uplist::Shared()) Vb_io::SetField(Fld::PL_UserId, OwnerId());
    Vb_io::SetField(Fld::PL_EntryType, entryType);
    Vb_io::SetField(Fld::PL_Extra, std::string(4, ' '));
    Vb_io::SetField(Fld::PL_Number, std::string(20, ' '));
    Vb_io::SetField(Fld::PL_Part, std::string(4, ' '));
    Vb_io::vb_io_startRange(Tbl::PL, 1);
    Vb_io::vb_io_start(Tbl::PL, 1, 0, 1025);
}

bool IsOwnEntry() {
    return !Uplist::Shared() || General::SameText(Vb_io::GetText(Fld::PL_UserId), OwnerId());
}

}  // namespace PickListScan
