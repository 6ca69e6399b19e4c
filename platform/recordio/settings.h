// The installation settings: one INI file, mode 0600, that says where the database is and how the
// installation is set up. Read by the record store, the ADO stand-in and Boxwell's session.
// Nothing from it is ever traced or shown; the password least of all.
//
//   [database]
//   engine = sqlite | postgres
//   file = /path/to/boxwell.db          (sqlite)
//   conninfo = host=/tmp dbname=boxwell (postgres, a libpq connection string)
//   user = boxwell                      (the database user of the SQL connection string)
//   password = ...                      (the default database password)
//   [store]
//   storage_kind = 4                    (4: one shared pick-list table; else per-user tables)
//   page_cache_mib = 16                 (SQLite: the page cache of each connection, in MiB)
//   [locale]
//   short_date_order = DMY | MDY | YMD  (empty: the system locale's order)
//   two_digit_year_start = 1930         (first year of the two-digit-year window)
//   [trace]
//   file = /path/to/boxwell.trace       (empty: boxwell.trace in the user's state folder)
//
// The file is named by the environment variable BOXWELL_SETTINGS; without it,
// $XDG_CONFIG_HOME/boxwell/boxwell.ini (~/.config/boxwell/boxwell.ini).
#pragma once

#include <string>

namespace recordio {

inline constexpr int kDefaultPageCacheMiB = 16;
inline constexpr int kLargestPageCacheMiB = 65536;

struct InstallationSettings {
    std::string engine = "sqlite";
    std::string databaseFile;
    std::string postgresConnInfo;
    std::string databaseUser;
    std::string defaultPassword;
    int storageKind = 4;
    // The page cache of every SQLite connection of the program, in MiB; it fills only as pages
    // are read. The default holds the top three levels of every table and index of a records
    // office of 1,000,000 file folders (about 5 MiB) and the pages a picker pages through; a walk
    // reads its pages in order and needs no more. The levels below, over 100 MiB at that size,
    // would take a cache no terminal server can give each of its sessions' connections.
    int pageCacheMiB = kDefaultPageCacheMiB;
    std::string shortDateOrder;
    int twoDigitYearStart = 1930;
    std::string traceFile;
};

// The settings in force: loaded from the file on first use (defaults when there is none), or the
// ones given to SetSettings. A file that is refused leaves the defaults, sets SettingsError()
// and says why on standard error; connections then fail with that reason.
const InstallationSettings& Settings();
// Replaces the settings in force (tests, tools). Takes effect for connections opened afterwards.
void SetSettings(const InstallationSettings& settings);
// Reads a settings file. False with `error` set, naming the file, when it cannot be read, is no
// regular file, holds a NUL byte (the error names the key), a number out of its range (0 to 32767
// for storage_kind, 100 to 9900 for two_digit_year_start, 1 to 65536 for page_cache_mib; a value
// that is no number keeps the default), or a password (password, stored_password, or one in
// conninfo) while group or others have access to the file (the error names the mode to set, 0600).
bool LoadSettingsFile(const std::string& path, InstallationSettings& out, std::string& error);
// Writes a settings file with mode 0600 (created or replaced). False with `error` on failure.
bool SaveSettingsFile(const std::string& path, const InstallationSettings& settings, std::string& error);
// The file Settings() reads: $BOXWELL_SETTINGS, else the per-user default above.
std::string SettingsFilePath();
// Empty, or why the settings file could not be read.
const std::string& SettingsError();

}  // namespace recordio
