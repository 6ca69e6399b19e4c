// What the picker benchmarks keep of each fill of a paged picker, so that the same reads can be
// made again by the store alone (where each browse began and how many records it read), and the
// same rows selected by hand-written SQL.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "recordio/recordio.h"
#include "recordio/sqlaccess.h"
#include "session/Paging.h"

namespace bench {

// One fill's browse.
struct Scan {
    std::string key;
    Paging::Direction direction;
    bool atKey;
    int reads;        // records the page's browse read
    int readsBefore;  // records a forward fill's probe read backward from the key
    int rows;         // listed records the fill took onto the page
};

// A timed step of a picker: what it starts from (untimed), what it does (timed), the pages it
// shows, and the fills a first run recorded.
struct Operation {
    std::string name;
    std::function<void()> prepare;
    std::function<void()> run;
    int pages = 1;
    std::vector<Scan> scans;
};

// The store alone reading `reads` records from `key` on in one direction.
using RawBrowse = std::function<void(const std::string& key, Paging::Direction d, bool atKey, int reads)>;

// The recorded fills' reads made again through `browse`: each probe, then its page's browse.
inline void RawScans(const std::vector<Scan>& scans, const RawBrowse& browse) {
    for (const Scan& s : scans) {
        if (s.readsBefore > 0) browse(s.key, Paging::Direction::Backward, false, s.readsBefore);
        browse(s.key, s.direction, s.atKey, s.reads);
    }
}

// The records the recorded fills read, probes included.
inline int Reads(const std::vector<Scan>& scans) {
    int reads = 0;
    for (const Scan& s : scans)
        reads += s.reads + s.readsBefore;
    return reads;
}

// The rows of the page that the last of `scans` took, as `keyBytes` of their keys, nearest the
// fill's key first: what SqlFills::Run answers for the same fills.
inline std::vector<std::string> LastFillRows(Paging::Pager& pager, const std::vector<Scan>& scans,
                                             const std::function<std::string(const std::string&)>& keyBytes) {
    std::vector<std::string> rows;
    if (scans.empty()) return rows;
    const Scan& last = scans.back();
    const int count = pager.Count();
    const bool forward = last.direction == Paging::Direction::Forward;
    for (int i = 0; i < last.rows && i < count; ++i) {
        const Paging::Row r = pager.RowAt(forward ? count - last.rows + 1 + i : last.rows - i);
        rows.push_back(keyBytes(pager.page().policy().rowKey(r)));
    }
    return rows;
}

// The recorded fills as hand-written SQL selects on SQLite, each on its table's key: a fill's
// rows from its key in its direction, the listed ones, one more than it took (a fill that takes a
// whole page looks one beyond it); before them, for a fill that probed, the record before the key.
class SqlFills {
  public:
    struct Table {
        std::string name;    // the SQL table, "dmo_file"
        std::string key;     // its key column, "file_key0"
        std::string listed;  // the SQL condition of a record the picker lists
        bool probesSkipHidden = true;
        std::string low, high;  // the key's inclusive range as stored bytes; empty: open
        // A recorded key (a row's key or what the user typed) as the key's stored bytes.
        std::function<std::string(const std::string&)> keyBytes;
    };

    bool Open(Table table, std::string& error) {
        table_ = std::move(table);
        db_ = recordio::OpenSqlConnection(error);
        if (db_ == nullptr) return false;
        const std::string& k = table_.key;
        const std::string head = "SELECT " + k + ", image FROM " + table_.name + " WHERE ";
        const std::string low = table_.low.empty() ? "" : " AND " + k + " >= ?2";
        const std::string high = table_.high.empty() ? "" : " AND " + k + " <= ?2";
        const std::string listed = " AND (" + table_.listed + ")";
        const std::string probeListed = table_.probesSkipHidden ? listed : "";
        const std::string sql[] = {
            head + k + " > ?1" + high + listed + " ORDER BY " + k + " LIMIT ?3",
            head + k + " >= ?1" + high + listed + " ORDER BY " + k + " LIMIT ?3",
            head + k + " < ?1" + low + listed + " ORDER BY " + k + " DESC LIMIT ?3",
            head + k + " < ?1" + low + probeListed + " ORDER BY " + k + " DESC LIMIT 1",
        };
        for (int i = 0; i < 4; ++i) {
            if (sqlite3_prepare_v2(db_, sql[i].c_str(), -1, &st_[i], nullptr) != SQLITE_OK) {
                error = sqlite3_errmsg(db_);
                return false;
            }
        }
        return true;
    }
    ~SqlFills() {
        for (sqlite3_stmt* st : st_)
            sqlite3_finalize(st);
        sqlite3_close(db_);
    }

    // Runs the fills' selects; answers the key bytes of the last fill's rows, nearest its key first.
    std::vector<std::string> Run(const std::vector<Scan>& scans) {
        std::vector<std::string> rows;
        for (const Scan& s : scans) {
            const std::string key = table_.keyBytes(s.key);
            if (s.readsBefore > 0) Select(st_[3], key, table_.low, 1, nullptr);
            rows.clear();
            const bool forward = s.direction == Paging::Direction::Forward;
            Select(st_[forward ? (s.atKey ? 1 : 0) : 2], key, forward ? table_.high : table_.low, s.rows + 1,
                   &rows);
        }
        return rows;
    }

  private:
    void Select(sqlite3_stmt* st, const std::string& key, const std::string& end, int limit,
                std::vector<std::string>* rows) {
        sqlite3_bind_blob(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (!end.empty()) sqlite3_bind_blob(st, 2, end.data(), static_cast<int>(end.size()), SQLITE_STATIC);
        sqlite3_bind_int(st, 3, limit);
        char image[recordio::kBufferSize];
        while (sqlite3_step(st) == SQLITE_ROW) {
            // The row's record, as a picker reads it to build its row.
            const int length = std::min(sqlite3_column_bytes(st, 1), recordio::kBufferSize);
            std::memcpy(image, sqlite3_column_blob(st, 1), length);
            benchmark::DoNotOptimize(image);
            if (rows)
                rows->emplace_back(static_cast<const char*>(sqlite3_column_blob(st, 0)),
                                   sqlite3_column_bytes(st, 0));
        }
        sqlite3_reset(st);
    }

    Table table_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* st_[4] = {};
};

}  // namespace bench
