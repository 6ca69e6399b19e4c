// The data dictionary as data: every descriptor well formed and inside its buffer, names that
// follow the tables, and the values InitFieldInfo puts in force.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "recordio/catalogue.h"
#include "recordio/settings.h"
#include "records/Vb_io.h"

namespace {

using Vb_io::FieldDescriptor;
using Vb_io::FieldType;

Fld::FieldId Id(int i) {
    return static_cast<Fld::FieldId>(i);
}

TEST(Dictionary, EveryDescriptorLiesInsideItsTablesBuffer) {
    for (int i = 0; i < Fld::kFieldCount; ++i) {
        const FieldDescriptor d = Vb_io::DictionaryEntry(Id(i));
        SCOPED_TRACE(Vb_io::FieldName(Id(i)));
        EXPECT_GE(d.Offset, 0);
        EXPECT_GE(d.Length, 1);
        EXPECT_GE(d.Occurs, 1);
        EXPECT_LE(d.Offset + d.Length * d.Occurs, 1536);
        EXPECT_TRUE(d.Type == FieldType::Text || d.Type == FieldType::Numeric || d.Type == FieldType::Date);
        if (d.Type == FieldType::Date) {
            EXPECT_GE(d.Length, 4);
            EXPECT_EQ(d.Occurs, 1);
        }
        EXPECT_GE(d.TableNo, 1);
        EXPECT_LE(d.TableNo, Tbl::kLastTable);
    }
}

TEST(Dictionary, NamesFollowTheirTables) {
    std::set<int> withFields;
    for (int i = 0; i < Fld::kFieldCount; ++i) {
        const std::string name = Vb_io::FieldName(Id(i));
        const FieldDescriptor d = Vb_io::DictionaryEntry(Id(i));
        withFields.insert(d.TableNo);
        const std::string prefix = name.substr(0, name.find('.'));
        const std::string code = Vb_io::TableCode(d.TableNo);
        if (prefix == "SystemConfig") {
            EXPECT_EQ(d.TableNo, Tbl::CONF) << name;
        } else if (d.TableNo == Tbl::PL27 || d.TableNo == Tbl::PL28) {
            EXPECT_EQ(prefix, "PL" + std::to_string(d.TableNo)) << name;
        } else {
            EXPECT_EQ(prefix, code) << name;
        }
        EXPECT_EQ(Vb_io::FindField(name), Id(i));
    }
    // The tables whose layouts declare nothing.
    std::set<int> without;
    for (int t = 1; t <= Tbl::kLastTable; ++t) {
        EXPECT_FALSE(Vb_io::TableCode(t).empty()) << t;
        if (!withFields.count(t)) without.insert(t);
    }
    EXPECT_EQ(without, (std::set<int>{31, 32, 40, 46, 47, 48, 49, 50, 51, 52, 60, 70}));
    EXPECT_EQ(Vb_io::TableCode(0), "");
    EXPECT_EQ(Vb_io::TableCode(80), "");
    EXPECT_EQ(Vb_io::FindField("FILE.NoSuchField"), std::nullopt);
}

TEST(Dictionary, AuditBytesAreNamedForWhatTheAuditWriterStores) {
    struct Case {
        Fld::FieldId f;
        int offset, length;
        FieldType type;
    } cases[] = {
        {Fld::AUD_RecordNo, 0, 20, FieldType::Text},  {Fld::AUD_SeqNo, 20, 6, FieldType::Numeric},
        {Fld::AUD_Date, 26, 4, FieldType::Date},      {Fld::AUD_Time, 30, 4, FieldType::Text},
        {Fld::AUD_UserId, 34, 30, FieldType::Text},   {Fld::AUD_DocSeq, 64, 4, FieldType::Numeric},
        {Fld::AUD_UserAONo, 68, 20, FieldType::Text}, {Fld::AUD_EventCode, 88, 1, FieldType::Text},
        {Fld::AUD_PartNo, 89, 4, FieldType::Text},    {Fld::AUD_EventAction, 93, 1, FieldType::Text},
    };
    for (const Case& c : cases) {
        const FieldDescriptor d = Vb_io::DictionaryEntry(c.f);
        EXPECT_EQ(d.Offset, c.offset) << Vb_io::FieldName(c.f);
        EXPECT_EQ(d.Length, c.length) << Vb_io::FieldName(c.f);
        EXPECT_EQ(d.Type, c.type) << Vb_io::FieldName(c.f);
    }
}

TEST(Dictionary, EveryKeyFieldOfTheStoreIsTheDictionarysField) {
    namespace cat = recordio::catalogue;
    auto check = [](const cat::TableDef& table) {
        for (const cat::KeyDef& key : table.keys) {
            for (const cat::KeyField& kf : key.fields) {
                const std::string where = std::string(table.code) + " key " + std::to_string(key.number) +
                                          ": " + std::string(kf.name);
                auto f = Vb_io::FindField(kf.name);
                ASSERT_TRUE(f.has_value()) << where << " is not in the dictionary";
                const FieldDescriptor d = Vb_io::DictionaryEntry(*f);
                EXPECT_EQ(kf.offset, d.Offset) << where;
                EXPECT_EQ(kf.length, d.Length * d.Occurs) << where;
                EXPECT_EQ(Vb_io::TableCode(d.TableNo), table.code) << where;
            }
        }
    };
    int keys = 0;
    for (const cat::TableDef& table : cat::Tables()) {
        check(table);
        keys += static_cast<int>(table.keys.size());
    }
    check(cat::PerUserPickList());
    EXPECT_GT(keys, 30);
}

TEST(Dictionary, InitFieldInfoPutsTheDictionaryInForce) {
    for (int kind : {4, 2}) {
        recordio::InstallationSettings s;
        s.storageKind = kind;
        recordio::SetSettings(s);
        Vb_io::InitFieldInfo();
        EXPECT_EQ(Vb_io::Descriptor(Fld::DB_DataDirectory).Caption,
                  kind == 4 ? "Template Directory" : "Data Directory");
    }
    for (int i = 0; i < Fld::kFieldCount; ++i) {
        if (Id(i) == Fld::DB_DataDirectory) continue;
        const FieldDescriptor& d = Vb_io::Descriptor(Id(i));
        const FieldDescriptor e = Vb_io::DictionaryEntry(Id(i));
        EXPECT_TRUE(d.Offset == e.Offset && d.Length == e.Length && d.Type == e.Type &&
                    d.Occurs == e.Occurs && d.TableNo == e.TableNo && d.Caption == e.Caption)
            << Vb_io::FieldName(Id(i));
    }
    EXPECT_EQ(Vb_io::Descriptor(Fld::CODE_Code).Caption, "Code");
    EXPECT_EQ(Vb_io::MaxDate, vbdate::Date::Serial(9999, 12, 31));
}

}  // namespace
