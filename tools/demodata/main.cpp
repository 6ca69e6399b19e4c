// demodata: builds Boxwell's demo database, or a large one for benchmarks. See Usage().
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "DemoDatabase.h"
#include "DemoSite.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

void Usage(FILE* out) {
    std::fprintf(out,
                 "Usage: demodata [OPTION]...\n"
                 "Builds a records database for Boxwell: the demo records office (%d file folders with\n"
                 "their parts and documents, boxes in two records centres, movements, freeze history and\n"
                 "a picking list), or with --files a large database for benchmarks.\n"
                 "\n"
                 "  --out DIR        write DIR/boxwell.db and the installation settings DIR/boxwell.ini\n"
                 "                   that point at it (DIR is made if need be)\n"
                 "  --db FILE        the database file to make (in place of DIR/boxwell.db)\n"
                 "  --settings FILE  the settings file to write (in place of DIR/boxwell.ini; mode 0600)\n"
                 "  --files N        a large database of N file folders (1 to %d), with fewer\n"
                 "                   documents and movements per part\n"
                 "  --pick N         file parts on the demo user's picking list, spread over the holdings\n"
                 "                   (default: a hand-picked mix of every state; with --files, %d or\n"
                 "                   all the user may see when fewer)\n"
                 "  --force          replace a database or settings file that exists already\n"
                 "  -q, --quiet      print nothing but errors\n"
                 "  -h, --help       print this help and exit\n"
                 "\n"
                 "One of --out and --db is needed. The demo user is %s (security level %s, action\n"
                 "officer %s), database %s (directory \"%s\", table prefix \"%s\"); boxes and the\n"
                 "suite's common tables are in the standard data set (\"%s\", \"%s\"). Run Boxwell on it\n"
                 "with BOXWELL_SETTINGS=DIR/boxwell.ini.\n"
                 "\n"
                 "Exit status: 0 built, 1 the build failed (nothing is left behind), 2 bad command line.\n",
                 demodata::kDemoFolders, demodata::kMaxFolders, demodata::kDefaultLargePick,
                 demodata::kUserId, demodata::kSecurityLevel, demodata::kActionOfficer,
                 demodata::kDatabaseName, demodata::kDatabaseDir, demodata::kDbPrefix, demodata::kStandardDir,
                 demodata::kStandardPrefix);
}

int BadUsage(const std::string& message) {
    std::fprintf(stderr, "demodata: %s\nTry 'demodata --help'.\n", message.c_str());
    return kBadUsage;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "demodata: %s\n", message.c_str());
    return kFailed;
}

// A whole decimal number from lo to hi.
bool ParseCount(const std::string& text, int lo, int hi, int& out) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value < lo || value > hi) return false;
    out = static_cast<int>(value);
    return true;
}

// The path made absolute, so that the settings work from any folder.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec) || ec;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir, dbFile, settingsFile;
    bool force = false, quiet = false, large = false;
    demodata::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return !into.empty();
        };
        if (arg == "-h" || arg == "--help") {
            Usage(stdout);
            return 0;
        } else if (arg == "--out") {
            if (!value(outDir)) return BadUsage("--out needs a folder");
        } else if (arg == "--db") {
            if (!value(dbFile)) return BadUsage("--db needs a file name");
        } else if (arg == "--settings") {
            if (!value(settingsFile)) return BadUsage("--settings needs a file name");
        } else if (arg == "--files") {
            std::string text;
            if (!value(text) || !ParseCount(text, 1, demodata::kMaxFolders, options.folders))
                return BadUsage("--files needs a number from 1 to " + std::to_string(demodata::kMaxFolders));
            large = true;
            options.lean = true;
        } else if (arg == "--pick") {
            std::string text;
            int n = 0;
            if (!value(text) || !ParseCount(text, 0, demodata::kMaxFolders * 4, n))
                return BadUsage("--pick needs a number of 0 or more");
            options.pickFiles = n;
        } else if (arg == "--force") {
            force = true;
        } else if (arg == "-q" || arg == "--quiet") {
            quiet = true;
        } else {
            return BadUsage("unknown option '" + arg + "'");
        }
    }
    if (outDir.empty() && dbFile.empty())
        return BadUsage("say where the database goes: --out DIR or --db FILE");
    if (large && !options.pickFiles) options.pickFiles = demodata::kDefaultLargePick;

    if (!outDir.empty()) {
        std::error_code ec;
        fs::create_directories(outDir, ec);
        if (ec) return Fail("cannot make the folder " + outDir + ": " + ec.message());
        if (dbFile.empty()) dbFile = (fs::path(outDir) / "boxwell.db").string();
        if (settingsFile.empty()) settingsFile = (fs::path(outDir) / "boxwell.ini").string();
    }
    dbFile = Absolute(dbFile);
    if (!settingsFile.empty()) settingsFile = Absolute(settingsFile);

    for (const std::string& file : {dbFile, settingsFile}) {
        if (file.empty() || !Exists(file)) continue;
        if (!force) return Fail(file + " exists already; --force replaces it");
    }
    options.replace = force;

    demodata::Summary summary;
    std::string error;
    if (!demodata::BuildDatabase(dbFile, options, summary, error)) return Fail(error);
    if (!settingsFile.empty()) {
        const std::string trace = (fs::path(settingsFile).parent_path() / "boxwell.trace").string();
        if (!demodata::WriteSettings(settingsFile, dbFile, trace, error)) {
            demodata::RemoveDatabase(dbFile);
            return Fail(error);
        }
    }
    if (!quiet) {
        std::printf("demodata: %s: %d file folders, %d parts, %d on the picking list of %s (%.1f s)\n",
                    dbFile.c_str(), summary.folders, summary.parts, summary.pickedFiles, demodata::kUserId,
                    summary.seconds);
        for (const auto& [table, count] : summary.records)
            std::printf("  %-10s %8d\n", table.c_str(), count);
        if (!settingsFile.empty()) std::printf("demodata: settings in %s\n", settingsFile.c_str());
    }
    return 0;
}
