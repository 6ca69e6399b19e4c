// Builds a records database for Boxwell: the demo records office, or a large one for benchmarks.
//
// Every record goes through Boxwell's own record access (Vb_io and the dictionary) into the record
// store, so the database holds exactly what Boxwell reads. The database is built under a name of
// its own (the target's name followed by ".building-" and the process number) and renamed to the
// target when it is complete: a build that fails or is killed leaves no database at the target
// (the next build removes what a killed one left).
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
// The largest database built. Folders are numbered per series and year in four digits, or more
// when one series has more folders in one year.
inline constexpr int kMaxFolders = 1000000;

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
    // A database at the target is replaced once the new one is complete; else it is refused.
    bool replace = false;
};

// Records written, by SQL table name ("dmo_file", "std_box").
struct Summary {
    std::map<std::string, int> records;
    int folders = 0;
    int parts = 0;
    int pickedFiles = 0;
    double seconds = 0;
};

// Creates the database file `databaseFile` (which must not exist, unless options.replace) with the
// installation settings pointed at the database being built (SQLite, one shared picking-list
// table), writes every record and leaves the settings pointed at the database made. False with
// `error` set when anything fails; nothing is left behind then, and a database at the target stays
// as it was.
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
