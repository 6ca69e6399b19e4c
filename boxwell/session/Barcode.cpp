#include "session/Barcode.h"

#include <optional>

#include "records/Vb_io.h"
#include "session/General.h"
#include "session/RecordSecurity.h"
#include "session/StoreFailure.h"
#include "ui/services.h"
#include "vb/text1252.h"

namespace {

// One statement of a routine that passes over its failures.
template <class Statement>
void Quietly(Statement&& statement) {
    try {
        statement();
    } catch (const std::exception&) {
    }
}

// The text before the suffix, written back into the box; nothing when the suffix is not there.
std::optional<std::string> CutAtSuffix(ui::TextControl& box) {
    std::string text = box.Text();
    const std::size_t at = text.find(General::ScanSuffix);
    if (at == std::string::npos) return std::nullopt;
    text.resize(at);
    box.SetText(text);
    return text;
}

// CutAtSuffix, a failure counting as no scan.
std::optional<std::string> QuietCut(ui::TextControl& box) {
    std::optional<std::string> cut;
    Quietly([&] { cut = CutAtSuffix(box); });
    return cut;
}

void Refuse(const std::string& text) {
    General::AppMsgBox(text, ui::vbCritical);
}

// After the look-up of a barcode: empty when the store answered found or not found, else the
// refusal that says what it could not read ("The document of barcode 12 could not be read
// (status 110: disk I/O error).").
std::string FailedLookUp(const std::string& what) {
    if (!General::ReadFailed()) return {};
    return General::StoreFailure(what, Vb_io::IoStatus).Sentence();
}

std::string OfBarcode(const std::string& record, const std::string& barcode) {
    return "the " + record + " of barcode " + General::Trim(barcode);
}

// Reads table t by key keyNo with `barcode` in its barcode field: true when found. A read that
// fails finds nothing and puts its refusal into `failed`; a run-time error finds nothing.
bool ReadByBarcode(int t, Fld::FieldId barcodeField, int16_t keyNo, const std::string& barcode,
                   const std::string& record, std::string& failed) {
    try {
        Vb_io::SetField(barcodeField, barcode);
        Vb_io::vb_io_read(t, keyNo, 0);
        failed = FailedLookUp(OfBarcode(record, barcode));
        return Vb_io::IoStatus == 0;
    } catch (const std::exception&) {
        return false;
    }
}

// The refusal of the record in the buffer, or empty when the user may see it. A check that cannot
// be made withholds the record; when the store failed the check's read, the refusal says so.
std::string Withheld(bool (*isDenied)(), const std::string& refusal) {
    try {
        return isDenied() ? refusal : std::string();
    } catch (const General::StoreFailure& failure) {
        return refusal + " " + failure.Sentence();
    } catch (const std::exception&) {
        return refusal;
    }
}

// The document and space members: one field, one table.
struct SingleField {
    const char* record;  // "document": what a failed read names
    int table;
    Fld::FieldId barcodeField;
    int16_t keyNo;
    Fld::FieldId numberField;
    std::size_t width;
    const char* notFound;
    bool (*isDenied)();  // none for spaces
    const char* denied;
};

bool SingleFieldEntry(ui::TextControl& box, const SingleField& kind) {
    const std::optional<std::string> cut = QuietCut(box);
    if (!cut || General::IsBlank(*cut)) return false;
    std::string refusal;
    if (!ReadByBarcode(kind.table, kind.barcodeField, kind.keyNo, *cut, kind.record, refusal)) {
        if (refusal.empty()) refusal = kind.notFound;
    } else if (kind.isDenied)
        refusal = Withheld(kind.isDenied, kind.denied);
    if (!refusal.empty()) {
        Quietly([&] { Refuse(refusal); });
        Quietly([&] { box.SetText(""); });
        return false;
    }
    Quietly([&] { box.SetText(General::PadOnly(Vb_io::GetText(kind.numberField), kind.width)); });
    return true;
}

}  // namespace

namespace General {

bool DocBarcodeEntry(ui::TextControl& box) {
    return SingleFieldEntry(
        box, {"document", Tbl::DOCS, Fld::DOCS_BarcodeNo, 3, Fld::DOCS_RegNo, 10,
              "Invalid Document barcode number.", &DocumentIsDenied, "Access to this document is denied."});
}

bool SpaceBarcodeEntry(ui::TextControl& box) {
    return SingleFieldEntry(box, {"space", Tbl::SPCE, Fld::SPCE_BarcodeNo, 4, Fld::SPCE_SpaceNo, 20,
                                  "Invalid Space barcode number.", nullptr, nullptr});
}

bool FileBarcodeEntry(ui::TextControl& fileBox, ui::TextControl& partBox) {
    const std::optional<std::string> cut = QuietCut(fileBox);
    if (!cut || IsBlank(*cut)) return false;
    auto emptyBoth = [&] {
        Quietly([&] { fileBox.SetText(""); });
        Quietly([&] { partBox.SetText(""); });
    };
    std::string failed;
    if (!ReadByBarcode(Tbl::FILE, Fld::FILE_BarcodeNo, 3, *cut, "file folder", failed)) {
        Quietly([&] { Refuse(failed.empty() ? "Invalid File barcode number." : failed); });
        emptyBoth();
        return false;
    }
    const std::string refusal = Withheld(&FileIsDenied, "You are not permitted this file.");
    if (!refusal.empty()) {
        emptyBoth();
        Quietly([&] { Refuse(refusal); });
        return false;
    }
    Quietly([&] { fileBox.SetText(General::PadOnly(Vb_io::GetText(Fld::FILE_FileNo), 20)); });
    Quietly([&] { partBox.SetText(General::PadOnly(Vb_io::GetText(Fld::FILE_PartNo), 4)); });
    return true;
}

bool BcAOVal(ui::TextControl& box) {
    // Each statement that fails is reported and the next one runs.
    auto reported = [](auto&& statement) {
        try {
            statement();
        } catch (const std::exception&) {
            Quietly([] {
                ui::MsgBox("General, BcAOVal: " + vb::CurrentError().Description(), ui::vbOKOnly, AppTitle);
            });
        }
    };
    std::string text;
    bool scanned = false;
    reported([&] {
        text = box.Text();
        const std::size_t at = text.find(ScanSuffix);
        if (at == std::string::npos) return;
        scanned = true;
        text.resize(at);
        if (!text.empty() && text[0] == ':') text.erase(0, 1);
        box.SetText(text);
    });
    if (!scanned || IsBlank(text)) return false;
    bool found = false;
    std::string failed;
    reported([&] {
        Vb_io::SetField(Fld::AO_AONo, text);
        Vb_io::vb_io_find(Tbl::AO, 0);
        found = Vb_io::IoStatus == 0;
        failed = FailedLookUp("the action officer " + RTrim(text));
    });
    if (found || vb::Upper1252(RTrim(text)) == "REGISTRY") return true;
    reported([&] { Refuse(failed.empty() ? "Invalid Action Officer barcode number." : failed); });
    reported([&] { box.SetText(""); });
    return false;
}

}  // namespace General

namespace modIndex {

bool BoxBarcodeEntry(ui::TextControl& box) {
    const std::optional<std::string> cut = CutAtSuffix(box);
    if (!cut || General::IsBlank(*cut)) return false;
    Vb_io::SetField(Fld::BOX_BarcodeNo, General::Trim(*cut));
    Vb_io::vb_io_find(Tbl::BOX, 3);
    std::string failed = FailedLookUp(OfBarcode("box", *cut));
    if (Vb_io::IoStatus != 0 && failed.empty()) return false;
    if (failed.empty()) {
        Vb_io::vb_io_read(Tbl::BOX, 3, 0);
        failed = FailedLookUp(OfBarcode("box", *cut));
    }
    if (Vb_io::IoStatus != 0) {
        Refuse(failed.empty() ? "Invalid Box barcode number." : failed);
        box.SetText("");
        return false;
    }
    box.SetText(General::PadOnly(Vb_io::GetText(Fld::BOX_BoxNo), 20));
    return true;
}

bool StripScanSuffix(ui::TextControl& box) {
    Quietly([&] { CutAtSuffix(box); });
    return true;
}

}  // namespace modIndex
