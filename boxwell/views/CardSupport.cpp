#include "views/CardSupport.h"

#include "records/Vb_io.h"
#include "session/DateUtils.h"
#include "session/StoreFailure.h"
#include "session/TextUtils.h"
#include "ui/ui.h"
#include "views/SupplementalView.h"

namespace views {
namespace {

// The code and the name of the record just read ("FIN - Finance"), or the code as it was given
// when the read found none. A read that failed raises StoreFailure naming `what`: a card never
// shows a code as one without a name when its name could not be read.
std::string WithName(const std::string& code, Fld::FieldId name, const std::string& what) {
    General::CheckRead(what + " " + General::RTrim(code));
    if (Vb_io::IoStatus != Vb_io::Ok) return code;
    return General::RTrim(code) + " - " + Vb_io::GetText(name);
}

}  // namespace

void WireDateBoxes(const char* card, ui::Control& to, std::initializer_list<DateBox> boxes) {
    ui::Control* target = &to;
    for (const DateBox& d : boxes) {
        const char* gotFocus = d.gotFocus;
        d.box.GotFocus = [card, gotFocus, target] {
            General::TrapErrors(card, gotFocus, [target] { target->SetFocus(); });
        };
        if (!d.validate) continue;
        ui::MaskEdBox* checked = &d.box;
        const char* validate = d.validate;
        d.box.Validate = [card, validate, checked](bool& cancel) {
            General::TrapErrors(card, validate, [&] {
                if (!General::ValidateMaskedDate(*checked)) cancel = true;
            });
        };
    }
}

void ShowMarkups(const std::vector<std::string>& markups) {
    SupplementalView& view = ui::The<SupplementalView>();
    view.setSuppArr(markups);
    view.Show(ui::vbModal);
}

void Highlight(ui::Form& form, ui::Control& control, bool on) {
    ui::FocusHelper& helper = ui::FocusHelper::Instance();
    ui::FocusHelper::Highlighter h = helper.HighlighterOf(helper.KeyOf(form, control));
    if (on)
        h.GotFocus();
    else
        h.LostFocus();
}

bool EveryFlagIsY(const std::vector<clsCascader::Row>& rows) {
    for (const clsCascader::Row& r : rows) {
        const std::string* flag = std::get_if<std::string>(&r.hidden);
        if (!flag || *flag != "Y") return false;
    }
    return true;
}

void ShowFormNameOnCtrlRightButton(const std::string& name, int button, int shift) {
    if (button == 2 && shift == ui::vbCtrlMask) ui::MsgBox("Form name: " + name, ui::vbOKOnly);
}

std::function<void(int, int, float, float)> FormNameOnCtrlRightButton(const char* card, const char* handler,
                                                                      const char* name) {
    return [card, handler, name](int button, int shift, float, float) {
        General::TrapErrors(card, handler, [&] { ShowFormNameOnCtrlRightButton(name, button, shift); });
    };
}

std::string CodeWithDescription(const std::string& type, const std::string& code) {
    Vb_io::SetField(Fld::CODE_CodeType, type);
    Vb_io::SetField(Fld::CODE_Code, code);
    Vb_io::vb_io_read(Tbl::CODE, 0, 0);
    return WithName(code, Fld::CODE_Description, "the code " + type);
}

std::string DepartmentWithName(const std::string& code) {
    Vb_io::SetField(Fld::DEPT_DeptCode, code);
    Vb_io::vb_io_read(Tbl::DEPT, 0, 0);
    return WithName(code, Fld::DEPT_Name, "the department");
}

std::string LocationWithName(const std::string& code) {
    Vb_io::SetField(Fld::LOCN_LocationCode, code);
    Vb_io::vb_io_read(Tbl::LOCN, 0, 0);
    return WithName(code, Fld::LOCN_Description, "the location");
}

std::string OfficerWithName(const std::string& number) {
    Vb_io::SetField(Fld::AO_AONo, number);
    Vb_io::vb_io_read(Tbl::AO, 0, 0);
    return General::RTrim(WithName(number, Fld::AO_Name, "the action officer"));
}

std::string DateText(Fld::FieldId field) {
    return General::DateToMaskText(Vb_io::GetField(field));
}

std::vector<std::string> Texts(const std::vector<Fld::FieldId>& fields) {
    std::vector<std::string> out;
    out.reserve(fields.size());
    for (Fld::FieldId f : fields)
        out.push_back(Vb_io::GetText(f));
    return out;
}

}  // namespace views
