// The vital-record review of the disposition dialog's OK.
#include "disposition/Review.h"

#include <vector>

#include "disposition/Disposition.h"
#include "disposition/DocDisposition.h"
#include "disposition/ItemChange.h"
#include "records/Vb_io.h"
#include "session/DateUtils.h"
#include "session/ErrorReport.h"
#include "session/FormUtils.h"
#include "session/RecordSecurity.h"
#include "session/SharedState.h"
#include "session/TextUtils.h"
#include "ui/ui.h"
#include "vb/error.h"
#include "vb/text1252.h"
#include "workbench/ArchDlg.h"
#include "workbench/Archiving.h"
#include "workbench/Neighbours.h"

namespace Disposition {
namespace {

using Vb_io::IoStatus;

// Where a kind's records are and what the review reads and writes of them.
struct ReviewKind {
    int table;
    const char* name;  // in the summary: "Box B1"
    Fld::FieldId vitalType;
    Fld::FieldId reviewDate;
    bool (*denied)();
};

const ReviewKind kBoxes{Tbl::BOX, "Box", Fld::BOX_VitalRecordType, Fld::BOX_LastReviewDate,
                        General::BoxIsDenied};
const ReviewKind kFiles{Tbl::FILE, "File", Fld::FILE_VitalRecordType, Fld::FILE_LastReviewDate,
                        General::FileIsDenied};
const ReviewKind kDocs{Tbl::DOCS, "Document", Fld::DOCS_VitalRecordType, Fld::DOCS_LastReviewDate,
                       General::DocumentIsDenied};

std::string At(const std::vector<std::string>& a, size_t i, int width) {
    return PadRight(i < a.size() ? a[i] : std::string(), width);
}

// Reviews one record whose key is set in its buffer; "" when its date was written, else why not.
std::string ReviewOne(const ReviewKind& kind, int readKey, const vbdate::Date& date) {
    Vb_io::vb_io_read(kind.table, readKey, 1);
    if (IoStatus == Vb_io::RecordInUse) return "in use by another user";
    if (IoStatus == Vb_io::NotFound) return "not found";
    if (IoStatus != Vb_io::Ok) return "could not be read (status " + std::to_string(IoStatus) + ")";
    struct Unlock {
        int table;
        ~Unlock() {
            try {
                Vb_io::vb_io_unlock(table);
            } catch (const std::exception&) {
            }
        }
    } unlock{kind.table};
    int32_t bookmark = 0;
    Vb_io::vb_io_get_bookmark(kind.table, bookmark);
    if (IoStatus != Vb_io::Ok) return "could not be read (status " + std::to_string(IoStatus) + ")";
    if (kind.denied()) return "not open to you";
    if (General::IsBlank(Vb_io::GetText(kind.vitalType))) return "has no vital record type";
    const std::string table = kind.table == Tbl::BOX ? "BOX" : kind.table == Tbl::FILE ? "FILE" : "DOCS";
    std::string why;
    const std::string failed = CommitItem([&] {
        // The record as it stands now, read again under its lock inside the item's transaction: a
        // freeze, which takes no record lock, then waits for the item's end instead of landing
        // between this read and the rewrite, and one that landed before keeps its code.
        Vb_io::vb_io_readrec(kind.table, bookmark, 1);
        if (!Found((table + " read").c_str())) {
            why = "not found";
            return;
        }
        Vb_io::SetField(kind.reviewDate, date);
        Change((table + " rewrite").c_str(), [&] { Vb_io::vb_io_rewrec(kind.table, bookmark); });
    });
    return failed.empty() ? why : failed;
}

}  // namespace

bool UpdateLastReviewDates(ArchDlg& form, std::string& summary) {
    const int16_t objectKind = modMain::ObjectKind;
    ui::ListBox& list = ui::The<Archiving>().List;
    auto deselectAll = [&] {
        for (int i = 0, n = list.ListCount(); i < n; ++i)
            if (list.Selected(i)) list.SetSelected(i, false);
    };
    summary = "The Last Review dates of the selected records have been updated.";
    if (objectKind == ObjectKinds::OtherContent) {
        deselectAll();
        return true;
    }
    const bool boxes = objectKind == ObjectKinds::Boxes;
    const bool files = objectKind == ObjectKinds::Files;
    ui::TextBox& field = boxes ? form.BoxNumber : form.EFileNr;
    if (General::IsBlank(field.Text())) {
        General::ShowMsg(boxes   ? "Box number is mandatory"
                         : files ? "File number is mandatory"
                                 : "Registration number is mandatory",
                         ui::vbOKOnly, "");
        return false;
    }
    // The date as every other operation takes it.
    vbdate::Date date;
    if (!ValidMovementDate(form, "Last review date", true, date)) return false;

    std::vector<std::string>& numbers = boxes   ? modMain::SelectedBoxNos
                                        : files ? modMain::SelectedFileNos
                                        : objectKind == ObjectKinds::AttachedDocuments
                                            ? modMain::SelectedAttachedDocNos
                                            : modMain::SelectedLooseDocNos;
    if (numbers.empty()) {
        numbers.push_back(field.Text().substr(0, 20));
        if (files) modMain::SelectedPartNos.assign(1, PadRight(form.EPartNr.Text(), 4));
    }

    std::vector<std::string> skipped;
    int updated = 0;
    // A failure of the database ends the review after its record, told once instead of the
    // summary; the selection and the basket stay.
    StoreWatch store;
    int total = 0;
    for (const std::string& n : numbers)
        total += General::IsBlank(n) ? 0 : 1;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (General::IsBlank(numbers[i])) continue;
        std::string name, why;
        try {
            if (boxes) {
                const std::string box = PadRight(numbers[i], 20);
                name = std::string(kBoxes.name) + " " + General::RTrim(box);
                if (!BoxExists(form, static_cast<int>(i))) {
                    why = "not found";
                } else {
                    Vb_io::SetField(Fld::BOX_BoxNo, box);
                    why = ReviewOne(kBoxes, 0, date);
                }
            } else if (files) {
                // The part that is written is the part that is checked.
                const std::string fileNo = PadRight(numbers[i], 20);
                const std::string partNo = At(modMain::SelectedPartNos, i, 4);
                name = std::string(kFiles.name) + " " + General::RTrim(fileNo) +
                       (General::IsBlank(partNo) ? "" : " Part " + General::RTrim(partNo));
                Vb_io::SetField(Fld::FILE_FileNo, fileNo);
                Vb_io::SetField(Fld::FILE_PartNo, partNo);
                why = ReviewOne(kFiles, 0, date);
            } else {
                const std::string regNo = PadRight(numbers[i], 10);
                name = std::string(kDocs.name) + " " + General::RTrim(regNo);
                if (!DocExists(form, numbers[i])) {
                    why = "not found";
                } else {
                    Vb_io::SetField(Fld::DOCS_RegNo, regNo);
                    why = ReviewOne(kDocs, 2, date);
                }
            }
        } catch (const std::exception&) {
            why = "error " + vb::CurrentError().Description();
        }
        if (why.empty()) {
            ++updated;
        } else {
            skipped.push_back(name + ": " + why);
        }
        if (store.Failed()) {
            store.SayStopped(name, why.empty(), updated, total);
            return false;
        }
    }

    if (boxes || files) {
        contracts::Picking().ClearFileSelection();
    } else {
        contracts::Picking().ClearDocSelection();
    }
    deselectAll();

    if (!skipped.empty()) {
        summary = updated > 0 ? "The Last Review dates of the selected records have been updated, except:"
                              : "No Last Review date was updated:";
        for (const std::string& s : skipped)
            summary += "\r" + s;
    }
    return true;
}

}  // namespace Disposition
