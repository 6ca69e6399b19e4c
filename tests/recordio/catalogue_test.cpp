// The key catalogue's shape: what every lookup and every stored key relies on.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "recordio/catalogue.h"
#include "recordio/recordio.h"

namespace {

using namespace recordio::catalogue;

TEST(Catalogue, EveryTableNumberNamesOneTableAndEveryCodeOneEntry) {
    std::set<std::string_view> codes;
    for (int n = 1; n <= 79; ++n) {
        const TableDef* t = TableByNumber(n);
        ASSERT_NE(t, nullptr) << n;
        codes.insert(t->code);
    }
    EXPECT_EQ(codes.size(), 77u) << "79 numbers, PL three times";
    EXPECT_EQ(Tables().size(), 77u);
    for (int n : {0, 80, 82, -1})
        EXPECT_EQ(TableByNumber(n), nullptr) << n;
    EXPECT_EQ(TableByNumber(27), FindTable("PL"));
    EXPECT_EQ(TableByNumber(13)->code, "FILE");
    EXPECT_EQ(TableByNumber(75)->code, "FRZ");
}

TEST(Catalogue, CodesAreFoundAsBlocksCarryThem) {
    EXPECT_EQ(FindTable("PL  "), FindTable("PL"));
    EXPECT_EQ(FindTable("file"), FindTable("FILE"));
    EXPECT_EQ(FindTable(std::string_view("AO\0\0", 4)), FindTable("AO"));
    EXPECT_EQ(FindTable("FIL"), nullptr);
    EXPECT_EQ(FindTable(""), nullptr);
    EXPECT_NE(&PerUserPickList(), FindTable("PL"));
    EXPECT_EQ(PerUserPickList().code, "PL");
}

TEST(Catalogue, KeysAndColumnsLieInsideTheRecordImage) {
    std::vector<const TableDef*> all;
    for (const TableDef& t : Tables())
        all.push_back(&t);
    all.push_back(&PerUserPickList());
    for (const TableDef* t : all) {
        int last = -1;
        for (const KeyDef& k : t->keys) {
            EXPECT_GT(k.number, last) << t->code << " keys in key-number order";
            last = k.number;
            EXPECT_EQ(t->Key(k.number), &k);
            ASSERT_FALSE(k.fields.empty()) << t->code << " key " << k.number;
            std::set<int> bytes;
            for (const KeyField& f : k.fields) {
                EXPECT_TRUE(f.offset >= 0 && f.length > 0 && f.offset + f.length <= recordio::kBufferSize)
                    << f.name;
                EXPECT_EQ(f.name.substr(0, f.name.find('.')),
                          f.name.starts_with("SystemConfig") ? "SystemConfig" : t->code)
                    << f.name;
                for (int b = f.offset; b < f.offset + f.length; ++b) {
                    EXPECT_TRUE(bytes.insert(b).second)
                        << t->code << " key " << k.number << " uses byte " << b << " twice";
                }
            }
        }
        for (const SqlColumn& c : t->columns) {
            EXPECT_TRUE(c.offset >= 0 && c.offset + c.length <= recordio::kBufferSize) << c.name;
        }
    }
    EXPECT_EQ(FindTable("FILE")->Key(1), nullptr);
}

}  // namespace
