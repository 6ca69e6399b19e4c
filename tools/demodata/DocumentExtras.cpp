#include "DocumentExtras.h"

#include "Calendar.h"

namespace demodata {
namespace {

constexpr const char* kVitalDocTypes[] = {"ESSENTIAL", "LEGAL", "EMERGENCY"};
constexpr int kMaxRelated = 3;
constexpr int kMarkupSlots = 10;

}  // namespace

std::vector<std::string> RelatedRegNos(const Holdings& h, int doc) {
    std::vector<std::string> out;
    const int part = h.docs[doc].part;
    const int n = static_cast<int>(h.docs.size());
    if (part >= 0) {
        // A part's documents lie next to each other in the plan.
        int first = doc;
        while (first > 0 && h.docs[first - 1].part == part)
            --first;
        for (int i = first; i < n && h.docs[i].part == part && static_cast<int>(out.size()) < kMaxRelated;
             ++i)
            if (i != doc) out.push_back(h.docs[i].regNo);
        return out;
    }
    for (int i = doc - 1; i >= 0; --i) {
        if (h.docs[i].part < 0) {
            out.push_back(h.docs[i].regNo);
            break;
        }
    }
    for (int i = doc + 1; i < n; ++i) {
        if (h.docs[i].part < 0) {
            out.push_back(h.docs[i].regNo);
            break;
        }
    }
    return out;
}

std::vector<std::string> DocumentMarkups(const Document& d) {
    std::vector<std::string> out;
    if (d.security == kLegalPrivilege) out.push_back("LEGALPRIV");
    if (d.security == kStaffInConfidence) out.push_back("PERSONAL");
    if (d.docType == "CONTRACT" || d.docType == "INVOICE") out.push_back("COMMCONF");
    if (d.internalNo % 2 == 0) out.push_back("CONFID");
    return out;
}

DocumentReview ReviewOf(const Document& d) {
    if (d.internalNo % 2 != 0) return {};
    return {kVitalDocTypes[(d.internalNo / 2) % 3], d.received};
}

void SetDocumentExtras(RecordWriter& w, const Document& d) {
    const Fld::FieldId slots[kMarkupSlots] = {Fld::DOCS_SupplementalMarkup1, Fld::DOCS_SupplementalMarkup2,
                                              Fld::DOCS_SupplementalMarkup3, Fld::DOCS_SupplementalMarkup4,
                                              Fld::DOCS_SupplementalMarkup5, Fld::DOCS_SupplementalMarkup6,
                                              Fld::DOCS_SupplementalMarkup7, Fld::DOCS_SupplementalMarkup8,
                                              Fld::DOCS_SupplementalMarkup9, Fld::DOCS_SupplementalMarkup10};
    const std::vector<std::string> markups = DocumentMarkups(d);
    for (size_t i = 0; i < markups.size() && i < kMarkupSlots; ++i)
        w.Set(slots[i], markups[i]);
    const DocumentReview review = ReviewOf(d);
    w.Set(Fld::DOCS_VitalRecordType, review.vitalType);
    w.SetDate(Fld::DOCS_LastReviewDate, review.lastReview);
}

void WriteRelatedDocuments(RecordWriter& w, const Holdings& h) {
    const Fld::FieldId values[] = {Fld::EXT_Value1, Fld::EXT_Value2, Fld::EXT_Value3};
    for (int i = 0; i < static_cast<int>(h.docs.size()); ++i) {
        const std::vector<std::string> related = RelatedRegNos(h, i);
        if (related.empty()) continue;
        w.Begin(Tbl::EXT);
        w.Set(Fld::EXT_Kind, "R");
        w.Set(Fld::EXT_InternalNo, h.docs[i].internalNo);
        for (size_t k = 0; k < related.size(); ++k)
            w.Set(values[k], related[k]);
        w.Add(Tbl::EXT);
    }
}

int RefreezeOnOneDay(Holdings& h) {
    for (int i = 0; i < static_cast<int>(h.parts.size()); ++i) {
        Part& p = h.parts[i];
        // The groups the demo user holds are the open one and the two below the restricted ones.
        if (p.disposition != kFrozen || p.docCount == 0 || p.security > kRecordsManagement ||
            p.freezes.empty())
            continue;
        const FreezeEvent last = p.freezes.back();
        FreezeEvent first{'F', AddDays(last.date, -10), "Held for a records review", last.previous};
        FreezeEvent release{'U', last.date, "Request finalised", kFrozen};
        p.freezes = {first, release, last};
        return i;
    }
    return -1;
}

}  // namespace demodata
