// Builds a records database for Boxwell: the demo records office, or a large one for benchmarks.
//
// Every record goes through Boxwell's own record access (Vb_io and the dictionary) into the record
// store, so the database holds exactly what Boxwell reads. The whole build is one transaction: a
// build that fails leaves no database behind.
//
//   demodata::Options options;                 // the demo: a few hundred file folders
//   options.folders = 100000;                  // or a large one ...
//   options.lean = true;                       // ... with fewer documents and movements
//   options.pickFiles = 10000;                 // and that many file parts on the picking list
//   demodata::Summary summary;
//   std::string error;
//   if (!demodata::BuildDatabase("/tmp/x/boxwell.db", options, summary, error)) ...
//
// Not thread safe: it uses Vb_io's blocks and the process-wide installation settings.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "records/VbDate.h"

namespace demodata {

inline constexpr int kDemoFolders = 300;
inline constexpr int kDefaultLargePick = 10000;
// Folders are numbered per series and year in four digits; this many stay well within that.
inline constexpr int kMaxFolders = 500000;

struct Options {
    // File folders to generate (1 .. kMaxFolders).
    int folders = kDemoFolders;
    // Fewer documents and movements per file part: the form of a large benchmark database.
    bool lean = false;
    // File parts on the demo user's picking list; nothing: a hand-picked mix of every state.
    // Capped at the parts the user may see.
    std::optional<int> pickFiles;
    // The day the records are dated against ("due for disposal" means before it); nothing: today.
    std::optional<vbdate::Date> today;
};

// Records written, by SQL table name ("dmo_file", "std_box").
struct Summary {
    std::map<std::string, int> records;
    int folders = 0;
    int parts = 0;
    int pickedFiles = 0;
    double seconds = 0;
};

// Creates the database file `databaseFile` (which must not exist) with the installation settings
// pointed at it (SQLite, one shared picking-list table) and writes every record. False with
// `error` set when anything fails; the file is then removed again.
bool BuildDatabase(const std::string& databaseFile, const Options& options, Summary& summary,
                   std::string& error);

// Writes the installation settings file (mode 0600) that points at `databaseFile`, with the
// trace file `traceFile`. False with `error` set on failure.
bool WriteSettings(const std::string& settingsFile, const std::string& databaseFile,
                   const std::string& traceFile, std::string& error);

// Removes a database file with the files the store keeps beside it.
void RemoveDatabase(const std::string& file);

// Today's date on this machine.
vbdate::Date Today();

}  // namespace demodata
