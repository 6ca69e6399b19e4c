#include "Holdings.h"

#include <algorithm>
#include <string_view>

#include "Calendar.h"
#include "DemoSite.h"
#include "DocumentExtras.h"

namespace demodata {

namespace {

// Other content is kept in lines of 500 characters; a text of n characters takes n / 500 + 1 lines.
constexpr size_t kContentLine = 500;

std::vector<std::string> ContentLines(const std::string& text) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    for (size_t at = 0; at <= text.size(); at += kContentLine)
        out.push_back(text.substr(std::min(at, text.size()), kContentLine));
    return out;
}

const char* CostCentre(std::string_view dept) {
    if (dept == "FINC") return "CC200";
    if (dept == "ESTS" || dept == "PLAN") return "CC300";
    if (dept == "ADMN" || dept == "HRES" || dept == "LEGL" || dept == "ICTS") return "CC100";
    return "CC400";
}

void WriteFile(RecordWriter& w, const Part& p, const vbdate::Date& firstYear) {
    w.Begin(Tbl::FILE);
    w.Set(Fld::FILE_FileNo, p.fileNo);
    w.Set(Fld::FILE_Disposition, p.disposition);
    w.Set(Fld::FILE_Disposition2, p.disposition);
    w.Set(Fld::FILE_Disposition3, p.disposition);
    w.Set(Fld::FILE_Field84, p.internalNo);
    w.Set(Fld::FILE_FileType, p.series->fileType);
    w.Set(Fld::FILE_Title, p.series->function);
    w.Set(Fld::FILE_Title2, p.activity);
    w.Set(Fld::FILE_Title3, p.subject);
    w.Set(Fld::FILE_DeptCode, p.series->dept);
    w.Set(Fld::FILE_LocationCode, p.location);
    w.SetDate(Fld::FILE_DateCreated, p.created);
    w.SetDate(Fld::FILE_DateClosed, p.closed);
    w.SetDate(Fld::FILE_ArchDesDate, p.disposal);
    w.SetDate(Fld::FILE_EventDate1, std::nullopt);
    w.SetDate(Fld::FILE_EventDate2, std::nullopt);
    w.SetDate(Fld::FILE_ActiveUntil, p.activeUntil);
    if (p.created.Year() < firstYear.Year() + 4)
        w.Set(Fld::FILE_OldSeriesNo,
              std::to_string(p.created.Year() % 100) + "/" + Digits(p.internalNo % 10000, 4));
    const std::string range = "Part " + std::to_string(std::stoi(p.partNo)) + ": " +
                              vbdate::FormatShortDate(p.created) + " to " +
                              (p.closed ? vbdate::FormatShortDate(*p.closed) : std::string("date"));
    Vb_io::SetFieldArray(
        Fld::FILE_Description,
        std::vector<std::string>{"Correspondence, reports and approvals: " + p.subject, range, "", "", ""});
    w.Set(Fld::FILE_BarcodeNo, "F" + Digits(p.internalNo, 9));
    w.Set(Fld::FILE_SeriesCode, p.series->code);
    w.Set(Fld::FILE_RetentionCode, p.rule->code);
    w.Set(Fld::FILE_PartNo, p.partNo);
    w.Set(Fld::FILE_SecurityLevel, p.security);
    w.Set(Fld::FILE_VitalRecordType, p.vitalType);
    if (!p.vitalType.empty())
        w.SetDate(Fld::FILE_LastReviewDate, AddDays(p.created, 200));
    else
        w.SetDate(Fld::FILE_LastReviewDate, std::nullopt);
    w.Set(Fld::FILE_Field1173, p.rule->permanent ? "Y" : "N");
    const std::string_view series = p.series->code;
    if (series == "HRM") w.Set(Fld::FILE_SupplementalMarkup1, "PERSONAL");
    if (p.security == kLegalPrivilege) w.Set(Fld::FILE_SupplementalMarkup1, "LEGALPRIV");
    if (p.activity == "CONTRACTS") w.Set(Fld::FILE_SupplementalMarkup1, "COMMCONF");
    w.Set(Fld::FILE_UserCode1, CostCentre(p.series->dept));
    if (series == "PLN" || series == "PRO")
        w.Set(Fld::FILE_UserCode3, p.internalNo % 3 == 0   ? "NORTH"
                                   : p.internalNo % 3 == 1 ? "SOUTH"
                                                           : "CENTRAL");
    w.Add(Tbl::FILE);
}

struct Movement {
    vbdate::Date date;
    std::string time;
    std::string holder;
    std::string type;
};

std::vector<Movement> PartMovements(const Part& p, bool lean) {
    std::vector<Movement> m;
    m.push_back({p.created, "0930", p.officer, ""});
    if (p.closed) {
        const int life = DaysBetween(p.created, *p.closed);
        if (life > 200 && p.internalNo % 5 < 2) {
            for (const Officer* o : OfficersOf(p.series->dept)) {
                if (o->number != p.officer) {
                    m.push_back({AddDays(p.created, life / 2), "1115", o->number, ""});
                    break;
                }
            }
        }
        m.push_back({*p.closed, "1600", "", ""});
    }
    if (p.movedOn) {
        const std::string type = p.disposition == kArchived ? "A" : p.disposition == kDestroyed ? "M" : "I";
        m.push_back({*p.movedOn, "1030", "", type});
    }
    // A lean database keeps only the movements the disposition of a part writes.
    if (lean) std::erase_if(m, [](const Movement& x) { return x.type.empty(); });
    return m;
}

void WriteDocument(RecordWriter& w, const Document& d, const Holdings& h) {
    w.Begin(Tbl::DOCS);
    if (d.part >= 0) {
        const Part& p = h.parts[d.part];
        w.Set(Fld::DOCS_FileNo, p.fileNo);
        w.Set(Fld::DOCS_SeqInFile, Digits(d.seqInFile, 4));
        w.Set(Fld::DOCS_PartNo, p.partNo);
        w.Set(Fld::DOCS_Attached, "Y");
        w.SetDate(Fld::DOCS_ActiveUntil, p.activeUntil);
        w.SetDate(Fld::DOCS_ArchDesDate, p.disposal);
    } else {
        // A loose document's place key sorts after every file number and stays unique.
        w.Set(Fld::DOCS_Field0_16, std::string(16, '\xFE'));
        w.Set(Fld::DOCS_Field16, d.internalNo);
        w.Set(Fld::DOCS_Attached, "N");
        w.SetDate(Fld::DOCS_ActiveUntil, d.disposedOn);
        w.SetDate(Fld::DOCS_ArchDesDate, d.disposedOn);
    }
    w.Set(Fld::DOCS_InternalNo, d.internalNo);
    w.Set(Fld::DOCS_Author, d.author);
    w.Set(Fld::DOCS_AuthorType, d.authorType);
    w.SetDate(Fld::DOCS_Dated, d.dated);
    w.SetDate(Fld::DOCS_ReceivedDate, d.received);
    w.SetDate(Fld::DOCS_ReplyDue, std::nullopt);
    w.SetDate(Fld::DOCS_ReplySent, std::nullopt);
    w.SetDate(Fld::DOCS_EventDate1, std::nullopt);
    w.SetDate(Fld::DOCS_EventDate2, std::nullopt);
    w.Set(Fld::DOCS_Abstract, d.abstract);
    w.Set(Fld::DOCS_BarcodeNo, "D" + Digits(d.internalNo, 9));
    w.Set(Fld::DOCS_MajorFlag, d.docType == "CONTRACT" || d.docType == "REPORT" ? "Y" : "N");
    w.Set(Fld::DOCS_Status, d.status);
    w.Set(Fld::DOCS_Field495, d.docType);
    w.Set(Fld::DOCS_RetentionCode, d.retention);
    w.Set(Fld::DOCS_SendersRef, d.sendersRef);
    w.Set(Fld::DOCS_AONo, d.officer);
    w.Set(Fld::DOCS_RegNo, d.regNo);
    w.Set(Fld::DOCS_SecurityLevel, d.security);
    const bool electronic = d.docType == "EMAIL";
    w.Set(Fld::DOCS_MediaType, electronic ? "ELECTRONIC" : d.docType == "PLAN" ? "DRAWING" : "PAPER");
    w.Set(Fld::DOCS_Format, electronic ? "EMAIL" : d.docType == "PLAN" ? "A3" : "A4");
    w.Set(Fld::DOCS_OriginatingOrg, d.authorType == "INT"   ? "COUNCIL"
                                    : d.authorType == "GOV" ? "STATE"
                                    : d.authorType == "EXT" ? "PRIVATE"
                                                            : "");
    w.SetDate(Fld::DOCS_LastReviewDate, std::nullopt);
    w.SetDate(Fld::DOCS_PublicationDate, std::nullopt);
    w.Set(Fld::DOCS_UserCode1, "NORMAL");
    w.Set(Fld::DOCS_UserCode2, electronic ? "EMAIL" : d.authorType == "INT" ? "" : "POST");
    w.Set(Fld::DOCS_UserCode3, d.authorType == "INT" ? "FILE" : "REPLY");
    SetDocumentExtras(w, d);
    w.Add(Tbl::DOCS);
}

void WriteDocMovement(RecordWriter& w, const Document& d, const vbdate::Date& date, const std::string& time,
                      const std::string& holder, const std::string& type) {
    w.Begin(Tbl::DOMV);
    w.Set(Fld::DOMV_DocInternalNo, d.internalNo);
    w.SetDate(Fld::DOMV_Date, date);
    w.Set(Fld::DOMV_Time, time);
    w.Set(Fld::DOMV_RegNo, d.regNo);
    w.Set(Fld::DOMV_Field26, "M");
    w.Set(Fld::DOMV_Holder, holder);
    w.Set(Fld::DOMV_Field75, type);
    w.Add(Tbl::DOMV);
}

std::string BoxDescription(const Box& b, const Holdings& h) {
    if (b.status == "DESTROYED")
        return std::string(b.series->title) + ": transfer of " + std::to_string(b.created.Year());
    int from = 9999, to = 0;
    for (int i : b.parts) {
        from = std::min(from, h.parts[i].created.Year());
        to = std::max(to, h.parts[i].closed ? h.parts[i].closed->Year() : h.parts[i].created.Year());
    }
    std::string text = std::string(b.series->title) + ": closed files";
    if (from <= to) text += " " + std::to_string(from) + "-" + std::to_string(to);
    if (b.internalNo % 4 == 0)
        text +=
            "\r\nTransfer list TR" + std::to_string(b.created.Year()) + "/" + Digits(b.internalNo % 100, 2);
    return text;
}

void WriteBox(RecordWriter& w, const Box& b, const Holdings& h) {
    std::optional<vbdate::Date> from, to, activeUntil, disposal;
    auto widen = [](std::optional<vbdate::Date>& lo, std::optional<vbdate::Date>& hi,
                    const std::optional<vbdate::Date>& d) {
        if (!d) return;
        if (!lo || *d < *lo) lo = d;
        if (!hi || *d > *hi) hi = d;
    };
    std::optional<vbdate::Date> ignored;
    for (int i : b.parts) {
        const Part& p = h.parts[i];
        widen(from, ignored, p.created);
        widen(ignored, to, p.closed);
        widen(ignored, activeUntil, p.activeUntil);
        widen(ignored, disposal, p.disposal);
    }
    if (b.status == "ARCHIVED") activeUntil = disposal = b.created;
    if (b.status == "DESTROYED") activeUntil = disposal = b.disposedOn;
    const bool archives = b.centre == kArchivesCentre;
    w.Begin(Tbl::BOX);
    w.Set(Fld::BOX_BoxNo, b.boxNo);
    w.Set(Fld::BOX_SpaceNo, b.space >= 0 ? h.spaces[b.space].spaceNo : "");
    w.Set(Fld::BOX_Description, BoxDescription(b, h));
    w.SetDate(Fld::BOX_ContentsFrom, from);
    w.SetDate(Fld::BOX_ContentsTo, to);
    w.Set(Fld::BOX_BarcodeNo, "BX" + Digits(b.internalNo, 8));
    w.Set(Fld::BOX_InternalNo, b.internalNo);
    w.SetDate(Fld::BOX_DateCreated, b.created);
    w.SetDate(Fld::BOX_EventDate1, std::nullopt);
    w.SetDate(Fld::BOX_EventDate2, std::nullopt);
    w.SetDate(Fld::BOX_ActiveUntil, activeUntil);
    w.SetDate(Fld::BOX_ArchDesDate, disposal);
    w.Set(Fld::BOX_DeptCode, b.series->dept);
    w.Set(Fld::BOX_RetentionCode, b.series->retention);
    w.Set(Fld::BOX_Available, "Y");
    w.Set(Fld::BOX_SeriesCode, b.series->code);
    w.Set(Fld::BOX_BoxType,
          std::string_view(b.series->code) == "PLN" && b.internalNo % 3 == 0 ? "PLAN" : kStandardBox);
    w.Set(Fld::BOX_ConsignmentNo,
          "TR" + std::to_string(b.created.Year()) + "/" + Digits(b.internalNo % 100, 2));
    w.Set(Fld::BOX_ContentCount, static_cast<int>(ContentLines(b.otherContent).size()));
    w.Set(Fld::BOX_KeyContact, b.series->officer);
    w.Set(Fld::BOX_Status, b.status);
    w.Set(Fld::BOX_RecordsCenterBoxNo, (archives ? "NRC-" : "RIV-") + Digits(b.internalNo, 6));
    w.Set(Fld::BOX_SecurityLevel, b.series->security);
    w.SetDate(Fld::BOX_LastReviewDate, std::nullopt);
    w.Add(Tbl::BOX);
}

void WriteBoxMovement(RecordWriter& w, const Box& b, const vbdate::Date& date, const std::string& time,
                      const std::string& type, const std::string& place) {
    w.Begin(Tbl::BXMV);
    w.Set(Fld::BXMV_BoxNo, b.boxNo);
    w.SetDate(Fld::BXMV_Date, date);
    w.Set(Fld::BXMV_Time, time);
    w.Set(Fld::BXMV_Holder, "");
    w.Set(Fld::BXMV_PlaceKind, type);
    w.Set(Fld::BXMV_Place, place);
    w.Add(Tbl::BXMV);
}

}  // namespace

void WriteHoldings(RecordWriter& w, const Holdings& h, bool lean) {
    w.UseDataSet(kDatabaseDir, kDbPrefix);
    const vbdate::Date firstYear =
        h.parts.empty() ? vbdate::Date()
                        : std::min_element(h.parts.begin(), h.parts.end(), [](const Part& a, const Part& b) {
                              return a.created < b.created;
                          })->created;
    for (const Part& p : h.parts) {
        WriteFile(w, p, firstYear);
        for (const Movement& m : PartMovements(p, lean)) {
            w.Begin(Tbl::MOVE);
            w.Set(Fld::MOVE_FileNo, p.fileNo);
            w.SetDate(Fld::MOVE_Date, m.date);
            w.Set(Fld::MOVE_Time, m.time);
            w.Set(Fld::MOVE_Holder, m.holder);
            w.Set(Fld::MOVE_Field38, m.type);
            w.Set(Fld::MOVE_PartNo, p.partNo);
            w.Add(Tbl::MOVE);
        }
        for (const FreezeEvent& e : p.freezes) {
            w.Begin(Tbl::FRZ);
            w.Set(Fld::FRZ_Field0, std::string(1, e.type));
            w.Set(Fld::FRZ_Field1, "F");
            w.Set(Fld::FRZ_Field2, p.internalNo);
            w.SetDate(Fld::FRZ_Field10, e.date);
            w.Set(Fld::FRZ_Field14, e.type == 'F' ? "1020" : "1545");
            w.Set(Fld::FRZ_Field18, kUserId);
            w.Set(Fld::FRZ_Field48, e.reason);
            w.Set(Fld::FRZ_Field303, e.previous);
            w.Add(Tbl::FRZ);
        }
    }
    for (const Document& d : h.docs) {
        WriteDocument(w, d, h);
        if (!lean || d.part < 0) WriteDocMovement(w, d, d.received, "1000", d.officer, "");
        if (d.part < 0 && d.disposedOn)
            WriteDocMovement(w, d, *d.disposedOn, "1100", "", d.status == "ARCHIVED" ? "A" : "D");
    }
    WriteRelatedDocuments(w, h);

    w.UseDataSet(kStandardDir, kStandardPrefix);
    for (const Box& b : h.boxes) {
        WriteBox(w, b, h);
        const std::string space = b.space >= 0 ? h.spaces[b.space].spaceNo : "";
        if (b.status == "ARCHIVED") {
            WriteBoxMovement(w, b, b.created, "0900", "A", "");
            WriteBoxMovement(w, b, AddDays(b.created, 2), "1400", "S", space);
        } else if (b.status == "DESTROYED") {
            WriteBoxMovement(w, b, b.created, "1400", "R", b.centre);
            WriteBoxMovement(w, b, *b.disposedOn, "1000", "D", "");
        } else {
            WriteBoxMovement(w, b, b.created, "1400", "S", space);
        }
        for (int i : b.parts) {
            w.Add(Tbl::BXCT, {{Fld::BXCT_BoxNo, b.boxNo},
                              {Fld::BXCT_FileNo, h.parts[i].fileNo},
                              {Fld::BXCT_PartNo, h.parts[i].partNo},
                              {Fld::BXCT_RegNo, ""},
                              {Fld::BXCT_DatabaseName, kDatabaseName}});
        }
        for (int i : b.docs) {
            w.Add(Tbl::BXCT, {{Fld::BXCT_BoxNo, b.boxNo},
                              {Fld::BXCT_FileNo, ""},
                              {Fld::BXCT_PartNo, ""},
                              {Fld::BXCT_RegNo, h.docs[i].regNo},
                              {Fld::BXCT_DatabaseName, kDatabaseName}});
        }
        const auto lines = ContentLines(b.otherContent);
        for (size_t k = 0; k < lines.size(); ++k) {
            w.Add(Tbl::CONT, {{Fld::CONT_BoxInternalNo, b.internalNo},
                              {Fld::CONT_SeqNo, static_cast<int>(k + 1)},
                              {Fld::CONT_Text, lines[k]}});
        }
    }
    int barcode = 0;
    for (const Space& s : h.spaces) {
        w.Add(Tbl::SPCE, {{Fld::SPCE_SpaceNo, s.spaceNo},
                          {Fld::SPCE_Field20, s.room + s.row + " bay " + s.bay + " shelf " + s.shelf},
                          {Fld::SPCE_RecordsCenter, s.centre},
                          {Fld::SPCE_BarcodeNo, "SP" + Digits(++barcode, 6)},
                          {Fld::SPCE_Field80, "1"},
                          {Fld::SPCE_Field100, s.room},
                          {Fld::SPCE_Field120, s.row},
                          {Fld::SPCE_Field140, s.bay},
                          {Fld::SPCE_Field160, s.shelf},
                          {Fld::SPCE_Capacity, s.capacity},
                          {Fld::SPCE_SpaceLeft, std::max(0, s.capacity - s.boxes)},
                          {Fld::SPCE_BoxesPresent, s.boxes},
                          {Fld::SPCE_BoxType, kStandardBox}});
    }
}

}  // namespace demodata
