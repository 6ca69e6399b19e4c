// A demo database built into a scratch folder and opened through Vb_io, as Boxwell opens it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>

#include "DemoDatabase.h"
#include "DemoSite.h"
#include "recordio/settings.h"
#include "records/Vb_io.h"
#include "session/modMain.h"

namespace demotest {

using Fields = std::initializer_list<std::pair<Fld::FieldId, Vb_io::FieldValue>>;

// The day the test databases are dated against.
inline vbdate::Date TestToday() {
    return vbdate::Date::Serial(2024, 6, 30);
}

inline std::string ScratchFolder() {
    std::filesystem::path base = std::filesystem::temp_directory_path();
    std::string pattern = (base / "demodata-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a scratch folder";
    return pattern;
}

class DemoDb {
  public:
    explicit DemoDb(demodata::Options options = {})
        : folder_(ScratchFolder()), file_(folder_ + "/boxwell.db") {
        if (!options.today) options.today = TestToday();
        built_ = demodata::BuildDatabase(file_, options, summary_, error_);
        EXPECT_TRUE(built_) << error_;
        recordio::InstallationSettings s;
        s.databaseFile = file_;
        s.storageKind = 4;
        s.shortDateOrder = "DMY";
        s.traceFile = folder_ + "/trace";
        recordio::SetSettings(s);
        Vb_io::vb_io_connect(1, modMain::DbHandle);
        EXPECT_EQ(Vb_io::IoStatus, 0);
        Vb_io::vb_io_setup(modMain::DbHandle);
        modMain::UserId = demodata::kUserId;
        Vb_io::vb_io_set_userid(modMain::UserId);
        Vb_io::InitTableCodes();
        Vb_io::InitFieldInfo();
        UseUserSet();
    }
    ~DemoDb() {
        CloseOpened();
        Vb_io::vb_io_disconnect(1, modMain::DbHandle);
        modMain::DbHandle = -1;
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    DemoDb(const DemoDb&) = delete;
    DemoDb& operator=(const DemoDb&) = delete;

    const demodata::Summary& summary() const { return summary_; }
    const std::string& File() const { return file_; }

    void UseUserSet() { Use(demodata::kDatabaseDir, demodata::kDbPrefix); }
    void UseStandardSet() { Use(demodata::kStandardDir, demodata::kStandardPrefix); }

    // Reads by key without a lock; true when found (the record is then in t's buffer).
    bool Read(int t, int16_t key, Fields fields) {
        Open(t);
        Vb_io::ClearRecord(t);
        for (const auto& [f, v] : fields)
            Vb_io::SetField(f, v);
        Vb_io::vb_io_read(t, key, 0);
        return Vb_io::IoStatus == 0;
    }

    // Steps through t on `key` from the start fields (blank: the whole table), calling `each` with
    // the record in the buffer until it answers false or the table ends.
    void Browse(int t, int16_t key, Fields start, const std::function<bool()>& each) {
        Open(t);
        Vb_io::ClearRecord(t);
        for (const auto& [f, v] : start)
            Vb_io::SetField(f, v);
        Vb_io::vb_io_start(t, key, 0, 1025);
        ASSERT_EQ(Vb_io::IoStatus, 0);
        for (;;) {
            Vb_io::vb_io_next(t, 0);
            if (Vb_io::IoStatus != 0 || !each()) break;
        }
        Vb_io::vb_io_endstart(t);
    }

    // Opens t in the data set in use (once).
    void Open(int t) {
        if (open_.count(t)) return;
        Vb_io::vb_io_open(t, t == Tbl::PL ? modMain::UserId : "");
        ASSERT_EQ(Vb_io::IoStatus, 0) << Vb_io::TableCode(t);
        open_.insert(t);
    }

  private:
    void Use(const std::string& dir, const std::string& prefix) {
        CloseOpened();
        Vb_io::vb_io_setDirectory(modMain::DbHandle, dir, prefix);
        ASSERT_EQ(Vb_io::IoStatus, 0);
    }
    void CloseOpened() {
        for (int t : open_)
            Vb_io::vb_io_close(t);
        open_.clear();
    }

    std::string folder_;
    std::string file_;
    bool built_ = false;
    std::string error_;
    demodata::Summary summary_;
    std::set<int> open_;
};

}  // namespace demotest
