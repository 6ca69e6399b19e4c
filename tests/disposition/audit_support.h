// Audit records for assertions that read like tables, and configuration record "C00".
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/RecordFixture.h"
#include "recordio/recordio.h"
#include "records/Vb_io.h"

namespace audit_support {

inline std::string Trim(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Every AUD record in number order, as "number|key|part|code action|user|officer|folio", each field
// without its trailing blanks.
inline std::vector<std::string> AuditRecords(fixtures::RecordFixture& fx) {
    fx.Open(Tbl::AUD);
    std::vector<std::string> out;
    Vb_io::ClearRecord(Tbl::AUD);
    Vb_io::vb_io_start(Tbl::AUD, 0, 0, 1);
    for (;;) {
        Vb_io::vb_io_next(Tbl::AUD, 0);
        if (Vb_io::IoStatus != 0) break;
        const char* b = Vb_io::Block(Tbl::AUD).Buffer;
        auto field = [b](int offset, int length) { return Trim(std::string(b + offset, length)); };
        out.push_back(field(20, 6) + "|" + field(0, 20) + "|" + field(89, 4) + "|" + field(88, 1) +
                      field(93, 1) + "|" + field(34, 30) + "|" + field(68, 20) + "|" + field(64, 4));
    }
    Vb_io::vb_io_endstart(Tbl::AUD);
    return out;
}

// The fields of one of AuditRecords' lines.
inline std::vector<std::string> Fields(const std::string& record) {
    std::vector<std::string> f;
    size_t from = 0;
    for (size_t to; (to = record.find('|', from)) != std::string::npos; from = to + 1)
        f.push_back(record.substr(from, to - from));
    f.push_back(record.substr(from));
    return f;
}

// Adds configuration record "C00" with the audit counter, limit and switch.
inline void AddSystemConfig(fixtures::RecordFixture& fx, const std::string& counter,
                            const std::string& limit = "999999", const std::string& onOff = "Y") {
    fx.Add(Tbl::CONF, {{Fld::SystemConfig_RecordId, "C00"},
                       {Fld::SystemConfig_AuditCounter, counter},
                       {Fld::SystemConfig_AuditLimit, limit},
                       {Fld::SystemConfig_AuditSwitch, onOff}});
}

// The audit counter stored in "C00" now, as its six characters.
inline std::string StoredCounter(fixtures::RecordFixture& fx) {
    EXPECT_TRUE(fx.Read(Tbl::CONF, 0, {{Fld::SystemConfig_RecordId, "C00"}}));
    return std::string(Vb_io::Block(Tbl::CONF).Buffer + 378, 6);
}

// A second connection of this process to the fixture's data set, holding locks of its own (two
// connections exclude each other as two processes do).
class OtherConnection {
  public:
    explicit OtherConnection(const fixtures::RecordFixture& fx)
        : OtherConnection(fx.options().directory, fx.options().prefix) {}
    // The same in another data set.
    OtherConnection(std::string directory, std::string prefix) {
        EXPECT_EQ(recordio::io_connect(1, connection_), recordio::kOk);
        EXPECT_EQ(recordio::io_setDirectory(connection_, directory, prefix), recordio::kOk);
    }
    ~OtherConnection() { recordio::io_disconnect(1, connection_); }

    // Reads the record of `code` whose key `keyNo` fields hold the values given at their offsets,
    // with lock 1; its status.
    int16_t Lock(const char* code, std::initializer_list<std::pair<int, std::string>> key,
                 int16_t keyNo = 0) {
        recordio::TableControlBlock& b = blocks_.emplace_back();
        std::memset(&b, 0, sizeof b);
        std::memset(b.Code, ' ', sizeof b.Code);
        std::memcpy(b.Code, code, std::strlen(code));
        std::memset(b.Buffer, ' ', sizeof b.Buffer);
        for (const auto& [offset, value] : key)
            std::memcpy(b.Buffer + offset, value.data(), value.size());
        b.ConnectionNo = connection_;
        std::string path;
        if (int16_t st = recordio::io_open(b, path); st != recordio::kOk) return st;
        return recordio::io_read(b, keyNo, 1);
    }
    void UnlockAll() {
        for (auto& b : blocks_)
            recordio::io_unlock(b);
    }
    // Reads "C00" with lock 1 and lets it go again: the audit counter read ("000104"), or the
    // status when the lock was not to be had ("84").
    std::string Counter() {
        if (int16_t st = Lock("CONF", {{0, "C00"}}); st != recordio::kOk) return std::to_string(st);
        recordio::TableControlBlock& conf = blocks_.back();
        recordio::io_unlock(conf);
        return std::string(conf.Buffer + 378, 6);
    }

  private:
    int16_t connection_ = -1;
    std::deque<recordio::TableControlBlock> blocks_;
};

}  // namespace audit_support
