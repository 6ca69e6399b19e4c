#include "workbench/OtherContent.h"

#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "session/ErrorReport.h"
#include "session/StoreFailure.h"
#include "session/TextUtils.h"

namespace Archive {

void GetOtherContent(const std::string& boxNo, std::string& text, bool firstLineOnly) {
    text.clear();
    try {
        Vb_io::SetField(Fld::BOX_BoxNo, boxNo);
        Vb_io::vb_io_read(Tbl::BOX, 0, 0);
        General::CheckRead("box " + General::RTrim(boxNo));
        if (Vb_io::IoStatus != Vb_io::Ok) return;
        const int32_t owner = Vb_io::GetNumber(Fld::BOX_InternalNo);
        // A text read in part is never handed back as the box's text.
        const std::string lines = "the other content of box " + General::RTrim(boxNo);
        Vb_io::SetField(Fld::CONT_BoxInternalNo, owner);
        Vb_io::SetField(Fld::CONT_SeqNo, "001");
        Vb_io::vb_io_start(Tbl::CONT, 0, 0, 1);
        Vb_io::EndBrowse end(Tbl::CONT);
        General::CheckRead(lines);
        while (Vb_io::IoStatus == Vb_io::Ok) {
            Vb_io::vb_io_next(Tbl::CONT, 0);
            General::CheckRead(lines);
            if (Vb_io::IoStatus != Vb_io::Ok || Vb_io::GetNumber(Fld::CONT_BoxInternalNo) != owner) break;
            text += Vb_io::GetText(Fld::CONT_Text);
            if (firstLineOnly) break;
        }
    } catch (const General::StoreFailure&) {
        text.clear();
        throw;
    } catch (const vb::RuntimeError&) {
        General::HandleError("MAIN", "GetOtherContent");
    }
}

}  // namespace Archive
