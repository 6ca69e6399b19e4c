#include "workbench/FreezeSql.h"

#include "session/ModADO.h"
#include "session/TextUtils.h"

namespace FreezeSql {
namespace {

bool SqlServer() {
    return General::GetDbEngine() == "S";
}

// A key literal of a copy of `value`, padded to `width` (0: as it stands).
std::string Key(std::string value, int16_t width = 0) {
    return ModADO::KeyLiteral(value, width);
}

// A value for a raw column of the raw dialect.
std::string Raw(std::string value) {
    return "HEXTORAW(" + ModADO::BinaryLiteral(value) + ")";
}

// SQL Server: a text value turned into binary.
std::string Binary(const std::string& value) {
    return "convert(binary, " + Key(value) + ")";
}

// The condition that picks the file by its internal number.
std::string WhereInternalNo(const std::string& internalNo) {
    if (SqlServer()) return " where convert(char, file_internal_no) = " + Key(internalNo);
    return " where file_internal_no = HEXTORAW(" + Key(internalNo, 8) + ")";
}

}  // namespace

std::string SelectInternalNo(const std::string& fileNo, const std::string& partNo) {
    const std::string file = ModADO::SqlTableName("file");
    if (SqlServer()) {
        return "select convert(char, file_internal_no) as file_internal_no from " + file +
               " where convert(char, file_no) = " + Key(fileNo) +
               "and convert(char, file_part_no) = " + Key(partNo);
    }
    return "select HEXTOCHAR(RAWTOHEX(file_internal_no)) as file_internal_no from " + file +
           " where file_no = HEXTORAW(" + Key(fileNo, 20) + ") and file_part_no = HEXTORAW(" +
           Key(partNo, 4) + ")";
}

std::string SelectKey7(const std::string& internalNo) {
    const std::string file = ModADO::SqlTableName("file");
    if (SqlServer())
        return "select convert(char, file_key7) as file_key7 from " + file + WhereInternalNo(internalNo);
    return "select HEXTOCHAR(RAWTOHEX(file_key7)) as file_key7 from " + file + WhereInternalNo(internalNo);
}

std::string UpdateKeys(const std::string& internalNo, const std::string& key7, const std::string& key2) {
    const std::string file = ModADO::SqlTableName("file");
    auto value = [](const std::string& v) { return SqlServer() ? Binary(v) : Raw(v); };
    return "update " + file + " set file_key7 = " + value(key7) + ", file_key5 = " + value(key7) +
           ", file_key2 = " + value(key2) + WhereInternalNo(internalNo);
}

std::string InsertHistory(const HistoryRow& row) {
    const std::string frz = ModADO::SqlTableName("frz");
    const std::string columns =
        "frz_type, frz_subtype, frz_internal_no, frz_date, frz_time, frz_user_id, frz_reason, "
        "frz_prev_disposition";
    if (SqlServer()) {
        return "insert into " + frz + " (" + columns + ") values (" + Binary(row.type) + ", " +
               Binary(row.subtype) + ", " + Binary(row.internalNo) + ", convert(datetime, getdate()), " +
               Binary(row.time) + ", " + Key(row.userId) + ", " + Key(row.reason) + ", " +
               Key(row.previousDisposition) + ")";
    }
    return "insert into " + frz + " (bookmark, " + columns + ") values (nextval('" + frz + "_seq'), " +
           Raw(row.type) + ", " + Raw(row.subtype) + ", " + Raw(row.internalNo) + ", " +
           ModADO::DateLiteral(row.date) + ", " + Raw(row.time) + ", " + Raw(row.userId) + ", " +
           Raw(row.reason) + ", " + Raw(row.previousDisposition) + ")";
}

std::string SelectPreviousDisposition(const std::string& internalNo) {
    const std::string frz = ModADO::SqlTableName("frz");
    const std::string internal = General::RTrim(internalNo);
    if (SqlServer()) {
        return "select frz_prev_disposition from " + frz + " where bookmark = (select max(bookmark) from " +
               frz + " where frz_internal_no = convert(binary(8), " + Key(internal, 8) +
               ") and upper(frz_type) = 'F')";
    }
    return "select HEXTOCHAR(RAWTOHEX(frz_prev_disposition)) as frz_prev_disposition from " + frz +
           " where bookmark = (select max(bookmark) from " + frz + " where frz_internal_no = HEXTORAW(" +
           Key(internal, 8) + ") and upper(HEXTOCHAR(RAWTOHEX(frz_type))) = 'F')";
}

std::string SelectFreezeHistory(const std::string& internalNo) {
    const std::string frz = ModADO::SqlTableName("frz");
    const std::string internal = General::RTrim(internalNo);
    if (SqlServer()) {
        return "select top 1 convert(varchar(255), frz_reason) as frz_reason, convert(char(1), frz_type) as "
               "frz_type from " +
               frz + " where frz_internal_no = convert(binary(8), " + Key(internal, 8) +
               ") order by frz_date desc, bookmark desc";
    }
    return "select HEXTOCHAR(RAWTOHEX(frz_reason)) as frz_reason, HEXTOCHAR(RAWTOHEX(frz_type)) as frz_type "
           "from " +
           frz + " where frz_internal_no = HEXTORAW(" + Key(internal, 8) +
           ") order by frz_date desc, bookmark desc";
}

}  // namespace FreezeSql
