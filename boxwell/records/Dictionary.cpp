#include "records/Dictionary.h"

#include <array>

#include "records/FieldCodec.h"
#include "records/Vb_io.h"
#include "vb/error.h"

namespace Vb_io {

namespace {

struct Entry {
    const char* name;  // C++ name, "FILE_FileNo"
    int16_t table;
    int16_t offset;
    int16_t length;
    FieldType type;
    int16_t occurs;
    const char* caption;
};

constexpr Entry kDictionary[] = {
#define BW_FIELD(name, table, offset, length, type, occurs, caption) \
    {#name, Tbl::table, offset, length, FieldType::type, occurs, caption},
#include "records/Dictionary.inc"
#undef BW_FIELD
};
static_assert(std::size(kDictionary) == Fld::kFieldCount);

struct TableEntry {
    int16_t number;
    const char* code;
};

constexpr TableEntry kTables[] = {
#define BW_TABLE(name, number, code) {number, code},
#include "records/Dictionary.inc"
#undef BW_TABLE
};

// The descriptors the codec uses: all zero until InitFieldInfo.
std::array<FieldDescriptor, Fld::kFieldCount> g_descriptors{};

int CheckedIndex(Fld::FieldId f) {
    if (f < 0 || f >= Fld::kFieldCount) vb::Raise(vb::kSubscriptOutOfRange);
    return f;
}

}  // namespace

const FieldDescriptor& Descriptor(Fld::FieldId f) {
    return g_descriptors[CheckedIndex(f)];
}

FieldDescriptor DictionaryEntry(Fld::FieldId f) {
    const Entry& e = kDictionary[CheckedIndex(f)];
    FieldDescriptor d;
    d.Offset = e.offset;
    d.Length = e.length;
    d.Type = e.type;
    d.Occurs = e.occurs;
    d.TableNo = e.table;
    d.Caption = e.caption;
    return d;
}

void InitFieldInfo() {
    for (int i = 0; i < Fld::kFieldCount; ++i)
        g_descriptors[i] = DictionaryEntry(static_cast<Fld::FieldId>(i));
    g_descriptors[Fld::DB_DataDirectory].Caption =
        vb_io_db_type() == 4 ? "Template Directory" : "Data Directory";
    MaxDate = vbdate::Date::Serial(9999, 12, 31);
}

std::string FieldName(Fld::FieldId f) {
    std::string name = kDictionary[CheckedIndex(f)].name;
    name[name.find('_')] = '.';
    return name;
}

std::optional<Fld::FieldId> FindField(std::string_view name) {
    for (int i = 0; i < Fld::kFieldCount; ++i) {
        if (FieldName(static_cast<Fld::FieldId>(i)) == name) return static_cast<Fld::FieldId>(i);
    }
    return std::nullopt;
}

std::string TableCode(int t) {
    for (const TableEntry& e : kTables) {
        if (e.number == t) return e.code;
    }
    return {};
}

}  // namespace Vb_io
