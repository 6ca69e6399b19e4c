// The lean demo offices the benchmark programs build (tools/demodata), and the settings that open
// one.
#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "DemoDatabase.h"
#include "DemoSite.h"
#include "common/scaling.h"
#include "recordio/settings.h"
#include "records/Vb_io.h"
#include "session/modMain.h"

namespace bench {

// Builds in `file` the lean office of `folders` file folders, `picked` of whose parts are on the
// demo user's picking list. Says why on stderr and answers false when it could not.
inline bool BuildOffice(const char* program, const std::string& file, int folders, int picked,
                        demodata::Summary* summary = nullptr) {
    demodata::Options options;
    options.folders = folders;
    options.lean = true;
    options.pickFiles = picked;
    demodata::Summary built;
    std::string error;
    if (!demodata::BuildDatabase(file, options, summary != nullptr ? *summary : built, error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return false;
    }
    return true;
}

// The scaling check's two offices in `dir`, by their count of items: `small` and eight times as
// many, each of the folders and picks that `office(items)` answers. Empty when one could not be
// built.
inline std::map<int, std::string> BuildScalingOffices(const char* program, const std::string& dir, int small,
                                                      const std::function<std::pair<int, int>(int)>& office) {
    std::map<int, std::string> files;
    for (int items : {small, small * kScaleFactor}) {
        const auto [folders, picked] = office(items);
        files[items] = dir + "/scaling-" + std::to_string(items) + ".db";
        if (!BuildOffice(program, files[items], folders, picked)) return {};
    }
    return files;
}

// Points the installation settings at the office in `file`: SQLite, the picking lists in the
// shared table.
inline void UseOffice(const std::string& file) {
    recordio::InstallationSettings settings;
    settings.engine = "sqlite";
    settings.databaseFile = file;
    settings.storageKind = 4;
    recordio::SetSettings(settings);
}

// Connects to the office the settings name as the demo user, as start-up does before it opens its
// tables: the connection, the user and its database, the table codes and the fields.
inline void SignOnDemoUser() {
    Vb_io::vb_io_connect(1, modMain::DbHandle);
    Vb_io::vb_io_setup(modMain::DbHandle);
    modMain::UserId = demodata::kUserId;
    modMain::DatabaseName = demodata::kDatabaseName;
    modMain::DatabaseDir = demodata::kDatabaseDir;
    modMain::DbPrefix = demodata::kDbPrefix;
    Vb_io::vb_io_set_userid(modMain::UserId);
    Vb_io::InitTableCodes();
    Vb_io::InitFieldInfo();
}

}  // namespace bench
