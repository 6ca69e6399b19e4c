#include "records/Vb_io.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "keywordindex/keywordindex.h"
#include "records/Messages.h"
#include "vb/error.h"

namespace Vb_io {

namespace {

// Runs one store call on the block of table t and keeps its answer as the status.
template <class Call>
void SetStatus(int t, Call&& call) {
    TableControlBlock& block = Block(t);
    if (BeforeCall) BeforeCall(t);
    IoStatus = call(block);
}

}  // namespace

void vb_io_open(int t, const std::string& path) {
    std::string p = path;
    SetStatus(t, [&](TableControlBlock& b) { return recordio::io_open(b, p); });
    if (IoStatus == recordio::kOpenRefused) IoStatus = OpenFailed;
}

void vb_io_close(int t) {
    SetStatus(t, [](TableControlBlock& b) { return recordio::io_close(b); });
}

void vb_io_read(int t, int16_t keyNo, int16_t lock) {
    SetStatus(t, [&](TableControlBlock& b) { return recordio::io_read(b, keyNo, lock); });
}

void vb_io_find(int t, int16_t keyNo) {
    SetStatus(t, [&](TableControlBlock& b) { return recordio::io_find(b, keyNo); });
}

void vb_io_startRange(int t, int16_t keyNo) {
    SetStatus(t, [&](TableControlBlock& b) { return recordio::io_startRange(b, keyNo); });
}

void vb_io_start(int t, int16_t keyNo, int16_t flag, int16_t mode) {
    SetStatus(t, [&](TableControlBlock& b) { return recordio::io_start(b, keyNo, flag, mode); });
}

void vb_io_next(int t, int16_t lock) {
    SetStatus(t, [&](TableControlBlock& b) { return recordio::io_next(b, lock); });
}

void vb_io_prev(int t, int16_t lock) {
    SetStatus(t, [&](TableControlBlock& b) { return recordio::io_prev(b, lock); });
}

void vb_io_endstart(int t) {
    SetStatus(t, [](TableControlBlock& b) { return recordio::io_endstart(b); });
}

bool vb_io_is_first(int t) {
    return recordio::io_is_first(Block(t)) != 0;
}

bool vb_io_is_last(int t) {
    return recordio::io_is_last(Block(t)) != 0;
}

void vb_io_add(int t) {
    SetStatus(t, [](TableControlBlock& b) { return recordio::io_add(b); });
}

void vb_io_write(int t) {
    SetStatus(t, [](TableControlBlock& b) { return recordio::io_write(b); });
}

void vb_io_rewrite(int t) {
    // The caller sees the rewrite's answer; the lock goes whatever it was.
    SetStatus(t, [](TableControlBlock& b) { return recordio::io_rewrite(b); });
    recordio::io_unlock(Block(t));
}

void vb_io_delete(int t) {
    SetStatus(t, [](TableControlBlock& b) { return recordio::io_delete(b); });
}

void vb_io_unlock(int t) {
    SetStatus(t, [](TableControlBlock& b) { return recordio::io_unlock(b); });
}

void vb_io_get_bookmark(int t, int32_t& bookmark) {
    SetStatus(t, [&](TableControlBlock& b) { return recordio::io_get_bookmark(b, bookmark); });
}

void vb_io_rewrec(int t, int32_t bookmark) {
    SetStatus(t, [&](TableControlBlock& b) { return recordio::io_rewrec(b, bookmark); });
}

void vb_io_readrec(int t, int32_t bookmark, int16_t lock) {
    SetStatus(t, [&](TableControlBlock& b) { return recordio::io_readrec(b, bookmark, lock); });
}

void vb_io_connect(int16_t n, int16_t& connection) {
    IoStatus = Ok;
    bool failed = false;
    try {
        failed = recordio::io_connect(n, connection) != 0;
    } catch (...) {
        failed = true;
    }
    try {
        Trace(8, "after io_connect");
    } catch (...) {
    }
    if (failed) {
        IoStatus = ConnectFailed;
        return;
    }
    SetConnection(connection);
}

void vb_io_disconnect(int16_t n, int16_t connection) {
    IoStatus = recordio::io_disconnect(n, connection);
}

void vb_io_setup(int16_t connection) {
    IoStatus = recordio::io_setup(connection);
}

void vb_io_set_userid(const std::string& userId) {
    IoStatus = recordio::io_set_userid(userId);
}

void vb_io_setDirectory(int16_t connection, const std::string& directory, const std::string& prefix) {
    std::string d = directory, p = prefix;
    IoStatus = recordio::io_setDirectory(connection, d, p);
}

void vb_io_getDirectory(int16_t connection, std::string& directory, std::string& prefix) {
    std::string buffer(150, ' '), code(4, ' ');
    int16_t length = 0;
    IoStatus = recordio::io_getDirectory(connection, buffer, length, code);
    const size_t n = std::clamp<int>(length, 0, static_cast<int>(buffer.size()));
    directory = buffer.substr(0, n);
    prefix = code.substr(0, std::min<size_t>(3, code.size()));
}

void vb_io_setMainHwnd(int16_t connection, int32_t window) {
    IoStatus = recordio::io_setMainHwnd(connection, window);
}

void vb_io_appTerminate() {
    IoStatus = recordio::io_appTerminate();
}

uint64_t vb_io_engineFailures(std::string* lastReason) {
    recordio::EngineFailures failures = recordio::io_engineFailures();
    if (lastReason != nullptr) *lastReason = std::move(failures.lastReason);
    return failures.count;
}

void vb_io_setTrace(bool on) {
    recordio::io_setTrace(on ? -1 : 0);
}

int16_t vb_io_db_type() {
    return recordio::io_db_type();
}

int16_t vb_io_startClock() {
    return recordio::io_startClock();
}

int16_t vb_io_stopClock() {
    return recordio::io_stopClock();
}

int16_t vb_io_beginRead(int16_t connection) {
    return recordio::io_beginRead(connection);
}

int16_t vb_io_endRead(int16_t connection) {
    return recordio::io_endRead(connection);
}

int16_t vb_io_begin(int16_t connection) {
    return recordio::io_begin(connection);
}

int16_t vb_io_commit(int16_t connection) {
    return recordio::io_commit(connection);
}

int16_t vb_io_rollback(int16_t connection) {
    return recordio::io_rollback(connection);
}

void vb_io_holdLocks(int t) {
    SetStatus(t, [](TableControlBlock& b) { return recordio::io_holdLocks(b); });
}

int16_t vb_io_shareSession(int16_t connection, int16_t leader) {
    return recordio::io_shareSession(connection, leader);
}

int16_t vb_io_leaveSession(int16_t connection) {
    return recordio::io_leaveSession(connection);
}

void GetConnection(int16_t& connection) {
    connection = Tables[1].ConnectionNo;
}

void SetConnection(int16_t connection) {
    for (int t = 1; t <= kLastBlock; ++t)
        Tables[t].ConnectionNo = connection;
}

void InitTableCodes() {
    for (int t = 1; t <= kLastBlock; ++t)
        Tables[t].SubType = 0;
    for (int t = 1; t <= Tbl::kLastTable; ++t) {
        const std::string code = TableCode(t);
        std::memset(Tables[t].Code, ' ', sizeof Tables[t].Code);
        std::memcpy(Tables[t].Code, code.data(), std::min(code.size(), sizeof Tables[t].Code));
    }
    Tables[Tbl::PL28].SubType = 1;
    Tables[Tbl::PL27].SubType = 2;
}

void InitTrace() {
    recordio::TRACE_Init();
    for (int16_t channel = 0; channel <= 8; ++channel)
        recordio::TRACE_Enable(channel, -1);
    vb_io_setTrace(true);
}

int16_t vb_index_begin(int16_t n, int16_t connection) {
    return ornidx::index_begin(n, connection, Tables[Tbl::MATR], Tables[Tbl::WORD]);
}

}  // namespace Vb_io
