#include "session/modList.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "records/Vb_io.h"
#include "session/General.h"
#include "session/RangeBrowse.h"
#include "session/RecordSecurity.h"
#include "session/StoreFailure.h"
#include "ui/services.h"
#include "vb/text1252.h"

namespace modList {

namespace {

// Where a filler's browse begins and, for the code types, where it ends.
struct Scan {
    int table;
    int16_t key = 0;
    std::function<void()> setBound;  // key fields of the upper end; none: to the end of the table
    std::function<void()> setStart;  // key fields of the start; the buffer is blank before
};

struct Style {
    std::string message;  // shown before the error's description
    bool clears = false;
    bool yields = false;        // lets other events run before each read
    bool reportsError = false;  // also through the error reporter
};

// Runs one filler: `take` is called on each record read and answers false to stop.
void Fill(ui::ComboBox& combo, const Scan& scan, const Style& style, const std::function<bool()>& take) {
    bool locked = false;
    struct Unlock {
        bool& locked;
        ~Unlock() {
            if (locked) ui::LockWindowUpdate(nullptr);
        }
    } unlock{locked};
    // A list the store could not read to its end is never taken for the whole list; a table that
    // is not open reads as an empty one.
    General::RangeBrowse walk(scan.table, "the records of " + Vb_io::TableCode(scan.table),
                              General::RangeBrowse::Failure::Database);
    try {
        if (style.clears) combo.Clear();
        if (combo.Visible()) {
            ui::LockWindowUpdate(&combo);
            locked = true;
        }
        Vb_io::ClearRecord(scan.table);
        if (scan.setBound) {
            scan.setBound();
            Vb_io::vb_io_startRange(scan.table, scan.key);
            Vb_io::ClearRecord(scan.table);
        }
        if (scan.setStart) scan.setStart();
        walk.Start(scan.key, 0, 1025);
        for (;;) {
            if (style.yields) ui::DoEvents();
            if (!walk.Next() || !take()) break;
        }
    } catch (const General::StoreFailure&) {
        throw;
    } catch (const std::exception&) {
        ui::MsgBox(style.message + vb::CurrentError().Description(), ui::vbCritical, General::AppTitle);
        if (style.reportsError) General::HandleError("LISTS", "Fill AO List");
    }
}

// The CODE records of one type, from (type, blanks) up to (bound type, "Z"s).
Scan CodeScan(const std::string& codeType, const std::string& boundType, std::size_t width = 10) {
    return Scan{Tbl::CODE, 0,
                [=] {
                    Vb_io::SetField(Fld::CODE_CodeType, boundType);
                    Vb_io::SetField(Fld::CODE_Code, std::string(std::min<std::size_t>(width, 10), 'Z'));
                },
                [=] {
                    Vb_io::SetField(Fld::CODE_CodeType, codeType);
                    Vb_io::SetField(Fld::CODE_Code, std::string(width, ' '));
                }};
}

// A scan of the whole table by key 0, from a blank key.
Scan WholeTable(int table) {
    return Scan{table, 0, {}, {}};
}

bool IsType(const std::string& codeType) {
    return Vb_io::GetText(Fld::CODE_CodeType) == codeType;
}

// The numeric value at the front of a text, as VB's Val reads a whole number; 0 for none.
int LeadingNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long n = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && n < 1000000; ++i)
        n = n * 10 + (text[i] - '0');
    return static_cast<int>(negative ? -n : n);
}

}  // namespace

std::string CodeListItem(const std::string& code, const std::string& description, std::size_t width) {
    return General::PadOnly(code, width) + description;
}

void FillAOList(ui::ComboBox& combo, bool includeInactive) {
    Fill(combo, Scan{Tbl::AO, 1, {}, {}}, {"Error while reading AO list :", false, true, true}, [&] {
        if (includeInactive || General::SameText(Vb_io::GetText(Fld::AO_Inactive), "N"))
            combo.AddItem(
                CodeListItem(Vb_io::GetText(Fld::AO_AONo), General::Trim(Vb_io::GetText(Fld::AO_Name))));
        return true;
    });
}

void FillBoxTypeList(ui::ComboBox& combo) {
    Fill(combo, WholeTable(Tbl::BOXT), {"Error while reading Boxtype list"}, [&] {
        combo.AddItem(CodeListItem(Vb_io::GetText(Fld::BOXT_BoxTypeCode),
                                   General::Trim(Vb_io::GetText(Fld::BOXT_Description))));
        return true;
    });
}

void FillDepartmentList(ui::ComboBox& combo) {
    Fill(combo, WholeTable(Tbl::DEPT), {"Error while reading department list :"}, [&] {
        if (!General::DepartmentIsDenied())
            combo.AddItem(CodeListItem(Vb_io::GetText(Fld::DEPT_DeptCode),
                                       General::Trim(Vb_io::GetText(Fld::DEPT_Name))));
        return true;
    });
}

void FillAuthorTypeList(ui::ComboBox& combo) {
    Fill(combo, CodeScan("A", "B"), {"Error while reading Document Author type List : ", true}, [&] {
        if (!IsType("A")) return false;
        combo.AddItem(
            CodeListItem(Vb_io::GetText(Fld::CODE_Code).substr(0, 3), Vb_io::GetText(Fld::CODE_Description)));
        return true;
    });
}

void FillDocumentTypeList(ui::ComboBox& combo) {
    Fill(combo, CodeScan("G", "H"), {"Error while loading Document Type List : ", true}, [&] {
        if (!IsType("G")) return false;
        combo.AddItem(CodeListItem(Vb_io::GetText(Fld::CODE_Code),
                                   General::Trim(Vb_io::GetText(Fld::CODE_Description))));
        return true;
    });
}

void FillRetentionList(ui::ComboBox& combo) {
    Fill(combo, CodeScan("S", "T"), {"Error while reading retention list :", true}, [&] {
        if (!IsType("S")) return false;
        if (!General::CodeEntryIsDenied())
            combo.AddItem(
                CodeListItem(Vb_io::GetText(Fld::CODE_Code), Vb_io::GetText(Fld::CODE_Description)));
        return true;
    });
}

void FillFileTypeList(ui::ComboBox& combo) {
    Fill(combo, CodeScan("F", "G"), {"Error while reading FileType list"}, [&] {
        if (!IsType("F")) return false;
        combo.AddItem(CodeListItem(Vb_io::GetText(Fld::CODE_Code).substr(0, 3),
                                   General::Trim(Vb_io::GetText(Fld::CODE_Description))));
        return true;
    });
}

void FillLocationList(ui::ComboBox& combo) {
    Fill(combo, WholeTable(Tbl::LOCN), {"Error while reading location list: "}, [&] {
        if (!General::LocationIsDenied())
            combo.AddItem(
                CodeListItem(Vb_io::GetText(Fld::LOCN_LocationCode), Vb_io::GetText(Fld::LOCN_Description)));
        return true;
    });
}

void FillRecordsCentreList(ui::ComboBox& combo) {
    Fill(combo, WholeTable(Tbl::RPST), {"Error while loading the Records Centre list: "}, [&] {
        combo.AddItem(Vb_io::GetText(Fld::RPST_RecordsCenter));
        return true;
    });
}

void FillSeriesList(ui::ComboBox& combo) {
    Fill(combo, WholeTable(Tbl::SERS), {"Error while reading the Series list : "}, [&] {
        if (!General::SeriesIsDenied())
            combo.AddItem(CodeListItem(Vb_io::GetText(Fld::SERS_SeriesCode),
                                       General::Trim(Vb_io::GetText(Fld::SERS_Title))));
        return true;
    });
}

void FillCodeList(ui::ComboBox& combo, const std::string& codeType, int16_t width) {
    const std::string next =
        codeType.empty() ? std::string() : std::string(1, static_cast<char>(codeType[0] + 1));
    const std::size_t columns = width > 10 ? static_cast<std::size_t>(width) + 5 : 15;
    const std::size_t keyWidth = static_cast<std::size_t>(std::max<int16_t>(width, 0));
    Fill(combo, CodeScan(codeType, next, keyWidth), {"Error while loading Code list : ", true}, [&] {
        if (!IsType(codeType)) return false;
        if (!General::CodeEntryIsDenied())
            combo.AddItem(
                CodeListItem(Vb_io::GetText(Fld::CODE_Code), Vb_io::GetText(Fld::CODE_Description), columns));
        return true;
    });
}

void LimitCodeText(ui::ComboBox& combo) {
    const int width = std::max(0, LeadingNumber(combo.Tag()));
    const std::string text = combo.Text();
    if (static_cast<int>(text.size()) <= width) return;
    const int caret = combo.SelStart();
    std::string limited = General::RTrim(text);
    if (static_cast<int>(limited.size()) <= width)
        limited.resize(static_cast<std::size_t>(width), ' ');
    else
        limited = text.substr(0, static_cast<std::size_t>(width));
    combo.SetText(limited);
    combo.SetSelStart(std::min(caret, width));
}

void ShowAOName(ui::ComboBox& combo, ui::TextControl& target) {
    try {
        const std::string code = combo.Text().substr(0, 10);
        Vb_io::SetField(Fld::AO_AONo, code);
        Vb_io::vb_io_read(Tbl::AO, 0, 0);
        if (Vb_io::IoStatus == 0) {
            bool listed = false;
            for (int i = 0, n = combo.ListCount(); i < n && !listed; ++i)
                listed = General::SameText(combo.List(i).substr(0, 10), code);
            if (listed)
                target.SetText(Vb_io::GetText(Fld::AO_Name));
            else if (Vb_io::GetText(Fld::AO_Inactive) == "Y")
                target.SetText(" *** INACTIVE ***");
            else
                target.SetText("** CODE NOT ON FILE **");
        } else if (vb::Upper1252(General::Trim(code.substr(0, 8))) == "REGISTRY") {
            target.SetText("REGISTRY");
        } else if (General::Trim(combo.Text()).empty()) {
            target.SetText("");
        } else {
            target.SetText("** CODE NOT ON FILE **");
        }
    } catch (const std::exception&) {
    }
}

void ShowSpaceRecordsCentre(ui::TextControl& spaceControl, ui::TextControl& centreControl) {
    try {
        Vb_io::SetField(Fld::SPCE_SpaceNo, spaceControl.Text());
        Vb_io::vb_io_read(Tbl::SPCE, 0, 0);
        const bool failed = General::ReadFailed();
        centreControl.SetText(Vb_io::IoStatus == 0 ? Vb_io::GetText(Fld::SPCE_RecordsCenter) : std::string());
        // A centre that could not be read shows none, and is said.
        if (failed) General::CheckRead("space " + General::RTrim(spaceControl.Text()));
    } catch (const General::StoreFailure&) {
        throw;
    } catch (const std::exception&) {
    }
}

}  // namespace modList
