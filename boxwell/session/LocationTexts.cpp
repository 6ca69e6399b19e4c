#include "session/LocationTexts.h"

#include <optional>

#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "session/DateUtils.h"
#include "session/Lookups.h"
#include "session/StoreFailure.h"
#include "session/TextUtils.h"
#include "session/modMain.h"

namespace modMain {
namespace {

using Vb_io::FieldValue;
using Vb_io::IoStatus;

// The three ways the text is worded.
enum class Wording { kFile, kDocument, kDocumentReport };

constexpr const char kLatestTime[] = "9999";

// The record's own date: when it holds from, unless a later box movement says otherwise.
struct Since {
    std::optional<vbdate::Date> date;  // nothing: the record has no date
    std::string text;                  // as shown
};

// The holder and the officer's name ("RM01 - Jones, A."), or the holder alone when AO has no
// officer under `aoNo`.
std::string Officer(const std::string& holder, const std::string& aoNo) {
    Vb_io::SetField(Fld::AO_AONo, aoNo);
    Vb_io::vb_io_read(Tbl::AO, 0, 0);
    General::CheckRead("the officer " + General::RTrim(aoNo));
    const std::string number = General::RTrim(holder);
    if (IoStatus != Vb_io::Ok) return number;
    return number + " - " + Vb_io::GetText(Fld::AO_Name);
}

// The newest movement of the record whose key fields the caller has set (all but the date and
// time): true, with its record in the buffer, when one was read and `ownsIt` accepts it. With
// `bounded`, the browse is first limited to the record's own number (blank date and time). `what`
// names the movements in a StoreFailure.
template <class OwnsIt>
bool NewestMovement(int table, Fld::FieldId dateField, Fld::FieldId timeField, bool bounded,
                    const std::string& what, OwnsIt ownsIt) {
    if (bounded) {
        Vb_io::SetField(dateField, " ");
        Vb_io::SetField(timeField, "    ");
        Vb_io::vb_io_startRange(table, 0);
    }
    Vb_io::SetField(dateField, Vb_io::MaxDate);
    Vb_io::SetField(timeField, kLatestTime);
    Vb_io::EndBrowse end(table);
    Vb_io::vb_io_start(table, 0, 0, 1);
    General::CheckRead(what);
    Vb_io::vb_io_next(table, 0);
    General::CheckRead(what);
    return IoStatus == Vb_io::Ok && ownsIt();
}

// "Box <no>" and where the box is, with the date moved on when the box moved later than `since`.
// Step 5 on: the box's newest movement names a holder, a space or a records centre; without one
// the box's own space stands.
std::string BoxText(const std::string& boxNo, Since& since, Wording wording) {
    Vb_io::SetField(Fld::BXMV_BoxNo, boxNo);
    std::string holder, space, centre;
    const bool moved =
        NewestMovement(Tbl::BXMV, Fld::BXMV_Date, Fld::BXMV_Time, wording == Wording::kDocumentReport,
                       "the movements of box " + General::RTrim(boxNo),
                       [&] { return Vb_io::GetText(Fld::BXMV_BoxNo) == boxNo; });
    if (moved) {
        holder = Vb_io::GetText(Fld::BXMV_Holder);
        const std::string kind = Vb_io::GetText(Fld::BXMV_PlaceKind);
        if (kind == "S") space = Vb_io::GetText(Fld::BXMV_Place);
        if (kind == "R") centre = Vb_io::GetText(Fld::BXMV_Place);
        const std::optional<vbdate::Date> movedOn = Vb_io::GetDate(Fld::BXMV_Date);
        if (movedOn && (!since.date || *movedOn > *since.date)) {
            since.date = movedOn;
            since.text =
                wording == Wording::kFile ? General::DateToMaskText(*movedOn) : FieldValue(*movedOn).ToText();
        }
    } else {
        space = Vb_io::GetText(Fld::BOX_SpaceNo);
    }

    const std::string box = "Box " + boxNo;
    if (!General::IsBlank(holder)) return box + " at " + Officer(holder, holder);
    auto empty = [wording](const std::string& s) {
        return wording == Wording::kDocumentReport ? General::IsBlank(s) : General::IsEmptyOrNul(s);
    };
    std::string place;
    bool fromCentre = false;
    if (!empty(centre)) {
        place = centre;
        fromCentre = true;
    } else if (!empty(space)) {
        place = General::GetSpaceName(space);
    }
    if (place.empty()) return box;
    return box + " at " + place + " " + (fromCentre ? std::string() : space);
}

// What the record's own fields and the newest record movement give, from step 3 on.
struct Subject {
    std::string holder;  // of the newest movement; blank when none
    std::string boxNo;   // the box that holds it in this database; empty when none
    std::string stateWord;
};

std::string Compose(const Subject& s, Since since, Wording wording) {
    std::string text;
    if (!General::IsBlank(s.holder)) {
        text = Officer(s.holder, wording == Wording::kFile ? s.holder : s.holder.substr(0, 10));
    } else if (wording == Wording::kDocumentReport && General::IsBlank(s.boxNo)) {
        text = s.stateWord;
    } else {
        Vb_io::SetField(Fld::BOX_BoxNo, s.boxNo);
        Vb_io::vb_io_read(Tbl::BOX, 0, 0);
        General::CheckRead("box " + General::RTrim(s.boxNo));
        if (IoStatus == Vb_io::Ok)
            text = BoxText(s.boxNo, since, wording);
        else if (wording != Wording::kDocumentReport)
            text = s.stateWord;
    }
    const std::string date = General::RTrim(since.text);
    if (wording == Wording::kDocumentReport && General::IsBlank(since.text)) return text;
    return text + " since " + date;
}

Since SinceOf(const FieldValue& value) {
    Since s;
    if (value.IsDate()) s.date = value.Date();
    s.text = General::DateToMaskText(value);
    return s;
}

std::string DispositionWord(const std::string& code) {
    if (code == "003") return "Archives";
    if (code == "004") return "Intermediate storage";
    if (code == "005") return "Destroyed";
    if (code == "006") return "Missing";
    return "Registry";
}

std::string StatusWord(const std::string& status) {
    if (status == "DESTROYED") return "Destroyed";
    if (status == "ARCHIVED") return "Archived";
    return "Registry";
}

std::string DocumentText(const std::string& internalNo, const std::string& databaseName, Wording wording) {
    FieldValue received = Vb_io::GetField(Fld::DOCS_ReceivedDate);
    Subject s;
    s.stateWord = StatusWord(Vb_io::GetText(Fld::DOCS_Status));
    General::GetDocumentBoxNo(Vb_io::GetText(Fld::DOCS_RegNo), s.boxNo, databaseName);

    // The movements are found by the internal number: one stored as no number would find none,
    // and the text would place the document where it was before them.
    General::ReadableNumber(Fld::DOCS_InternalNo,
                            "the internal number of document " + General::RTrim(Vb_io::GetText(Fld::DOCS_RegNo)));
    const std::string number = General::Trim(internalNo);
    Vb_io::SetField(Fld::DOMV_DocInternalNo, number);
    FieldValue date = received;
    if (NewestMovement(
            Tbl::DOMV, Fld::DOMV_Date, Fld::DOMV_Time, wording == Wording::kDocumentReport,
            "the movements of document " + General::RTrim(Vb_io::GetText(Fld::DOCS_RegNo)),
            [&] { return General::SameText(Vb_io::GetField(Fld::DOMV_DocInternalNo).ToText(), number); })) {
        date = Vb_io::GetField(Fld::DOMV_Date);
        s.holder = Vb_io::GetText(Fld::DOMV_Holder);
        General::ReplaceNonPrintable(s.holder, " ");
    }
    return Compose(s, SinceOf(date), wording);
}

// The document's text, or false with an empty text when a run-time error stopped it.
bool TrappedDocumentText(const std::string& internalNo, const std::string& databaseName, Wording wording,
                         std::string& location) {
    location.clear();
    try {
        location = DocumentText(internalNo, databaseName, wording);
        return true;
    } catch (const General::StoreFailure&) {
        location.clear();
        throw;
    } catch (...) {
        location.clear();
        return false;
    }
}

}  // namespace

void GetFileLocationText(const std::string& databaseName, std::string& location) {
    const std::string fileNo = Vb_io::GetText(Fld::FILE_FileNo);
    const std::string partNo = Vb_io::GetText(Fld::FILE_PartNo);
    const FieldValue created = Vb_io::GetField(Fld::FILE_DateCreated);
    Subject s;
    s.stateWord = DispositionWord(Vb_io::GetText(Fld::FILE_Disposition));
    General::GetFilePartBoxNo(fileNo, partNo, s.boxNo, databaseName);

    Vb_io::SetField(Fld::MOVE_FileNo, fileNo);
    Vb_io::SetField(Fld::MOVE_PartNo, partNo);
    FieldValue date = created;
    if (NewestMovement(Tbl::MOVE, Fld::MOVE_Date, Fld::MOVE_Time, false,
                       "the movements of file " + fileNo + "/" + partNo, [&] {
                           return Vb_io::GetText(Fld::MOVE_FileNo) == fileNo &&
                                  Vb_io::GetText(Fld::MOVE_PartNo) == partNo;
                       })) {
        date = Vb_io::GetField(Fld::MOVE_Date);
        s.holder = Vb_io::GetText(Fld::MOVE_Holder);
    }
    location = Compose(s, SinceOf(date), Wording::kFile);
}

bool GetDocLocationText(const std::string& internalNo, std::string& location,
                        const std::string& databaseName) {
    return TrappedDocumentText(internalNo, databaseName, Wording::kDocument, location);
}

bool GetDocLocationForReport(std::string& location) {
    location.clear();
    std::string internalNo;
    try {
        internalNo = Vb_io::GetField(Fld::DOCS_InternalNo).ToText();
    } catch (...) {
        return false;
    }
    return TrappedDocumentText(internalNo, DatabaseName, Wording::kDocumentReport, location);
}

}  // namespace modMain
