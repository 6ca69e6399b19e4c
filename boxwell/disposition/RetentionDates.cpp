// A file part's active-until and archive/destruction dates from its retention code and the code's
// citations, worked out on the FILE buffer when the part is closed.
#include <optional>

#include "disposition/Disposition.h"
#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "session/RetentionRules.h"
#include "session/TextUtils.h"

namespace Disposition {
namespace {

using Vb_io::FieldValue;
using Vb_io::GetText;
using Vb_io::IoStatus;

// One rule's periods, counted from `start`.
struct Periods {
    int32_t first = 0;
    int32_t second = 0;
    std::string unit;
    std::string timeSince;
};

// The code's own flags that its citations use too; blank unless the code calculates.
struct CodeFlags {
    bool cutoff = false;
    bool rounding = false;
    std::string yearEndMonth;
};

struct Dates {
    vbdate::Date activeUntil;
    vbdate::Date archDes;
};

// The two dates of a rule, or nothing when the rule does not count from the closing, the start has
// no date or the unit is not one of Y, M and D.
std::optional<Dates> Calculate(const Periods& p, const CodeFlags& flags, const std::string& code,
                               const vbdate::Date& movementDate) {
    if (p.timeSince != "FCL") return std::nullopt;
    const FieldValue start =
        flags.cutoff ? General::GetCutoffDate(code, movementDate) : FieldValue(movementDate);
    if (!start.IsDate()) return std::nullopt;
    FieldValue active = General::AddRetentionPeriod(p.first, p.unit, start);
    if (!active.IsDate()) return std::nullopt;
    FieldValue archive = General::AddRetentionPeriod(p.second, p.unit, active);
    if (!archive.IsDate()) return std::nullopt;
    if (!flags.cutoff && flags.rounding) {
        General::ToYearEnd(archive, flags.yearEndMonth);
        General::ToYearEnd(active, flags.yearEndMonth);
    }
    return Dates{active.Date(), archive.Date()};
}

}  // namespace

void ApplyRetentionDates(const vbdate::Date& movementDate) {
    const std::string code = GetText(Fld::FILE_RetentionCode);
    if (General::IsEmptyOrNul(code)) return;
    // The FILE buffer is the caller's record: the code's reads below leave it alone.
    Vb_io::ClearRecord(Tbl::CODE);
    Vb_io::SetField(Fld::CODE_CodeType, "S");
    Vb_io::SetField(Fld::CODE_Code, code);
    Vb_io::vb_io_read(Tbl::CODE, 0, 0);
    if (IoStatus != Vb_io::Ok) return;

    CodeFlags flags;
    std::optional<vbdate::Date> runningActive, runningArchive;  // none is earlier than every date
    if (GetText(Fld::CODE_CalculationType) == "A") {
        const Periods p{Vb_io::GetNumber(Fld::CODE_RetentionPeriod1),
                        Vb_io::GetNumber(Fld::CODE_RetentionPeriod2), GetText(Fld::CODE_PeriodLength),
                        GetText(Fld::CODE_TimeSince)};
        flags.cutoff = General::SameText(GetText(Fld::CODE_CutoffFlag), "Y");
        flags.rounding = GetText(Fld::CODE_RoundFlag) == "Y";
        flags.yearEndMonth = GetText(Fld::CODE_CutoffMonth);
        if (std::optional<Dates> d = Calculate(p, flags, code, movementDate)) {
            // Stored dates win when later.
            if (auto stored = Vb_io::GetDate(Fld::FILE_ArchDesDate); stored && d->archDes < *stored)
                d->archDes = *stored;
            if (auto stored = Vb_io::GetDate(Fld::FILE_ActiveUntil); stored && d->activeUntil < *stored)
                d->activeUntil = *stored;
            Vb_io::SetField(Fld::FILE_ArchDesDate, d->archDes);
            Vb_io::SetField(Fld::FILE_ActiveUntil, d->activeUntil);
            runningActive = d->activeUntil;
            runningArchive = d->archDes;
        }
    }

    Vb_io::ClearRecord(Tbl::CIDI);
    Vb_io::SetField(Fld::CIDI_RetentionCode, code);
    Vb_io::SetField(Fld::CIDI_CitationNo, "");
    Vb_io::vb_io_start(Tbl::CIDI, 0, 0, 1);
    Vb_io::EndBrowse end(Tbl::CIDI);
    for (;;) {
        Vb_io::vb_io_next(Tbl::CIDI, 0);
        if (IoStatus != Vb_io::Ok || !General::SameText(GetText(Fld::CIDI_RetentionCode), code)) break;
        Vb_io::ClearRecord(Tbl::CIT);
        Vb_io::SetField(Fld::CIT_CitationNo, GetText(Fld::CIDI_CitationNo));
        Vb_io::vb_io_read(Tbl::CIT, 0, 0);
        if (IoStatus != Vb_io::Ok) continue;
        const std::string kind = GetText(Fld::CIT_Kind);
        if (kind == "I") {
            Vb_io::SetField(Fld::FILE_ArchDesDate, Vb_io::MaxDate);
            Vb_io::SetField(Fld::FILE_ActiveUntil, Vb_io::MaxDate);
            break;
        }
        if (kind != "A") continue;
        const Periods p{Vb_io::GetNumber(Fld::CIT_RetentionPeriod1),
                        Vb_io::GetNumber(Fld::CIT_RetentionPeriod2), GetText(Fld::CIT_PeriodLength),
                        GetText(Fld::CIT_TimeSince)};
        const std::optional<Dates> d = Calculate(p, flags, code, movementDate);
        if (!d) continue;
        if (!runningActive || d->activeUntil > *runningActive) {
            runningActive = d->activeUntil;
            Vb_io::SetField(Fld::FILE_ActiveUntil, d->activeUntil);
        }
        if (!runningArchive || d->archDes > *runningArchive) {
            runningArchive = d->archDes;
            Vb_io::SetField(Fld::FILE_ArchDesDate, d->archDes);
        }
    }
}

}  // namespace Disposition
