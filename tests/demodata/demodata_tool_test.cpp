// The demodata program's command line, the build's refusals, and the host's demo profile.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DemoDb.h"
#include "profile.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string output;  // standard output and error together
};

Outcome Demodata(const std::vector<std::string>& args) {
    std::string command = DEMODATA_PROGRAM;
    for (const auto& a : args)
        command += " '" + a + "'";
    command += " 2>&1";
    Outcome run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        run.output.append(buf, n);
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

class Scratch {
  public:
    Scratch() : path_(demotest::ScratchFolder()) {}
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

TEST(DemodataProgram, OutWritesTheDatabaseAndSettingsThatPointAtIt) {
    Scratch scratch;
    const std::string dir = scratch / "demo";
    const Outcome run = Demodata({"--out", dir, "--quiet"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.output.empty()) << run.output;
    ASSERT_TRUE(fs::exists(dir + "/boxwell.db"));

    struct stat st {};
    ASSERT_EQ(::stat((dir + "/boxwell.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    recordio::InstallationSettings settings;
    std::string error;
    ASSERT_TRUE(recordio::LoadSettingsFile(dir + "/boxwell.ini", settings, error)) << error;
    EXPECT_EQ(settings.engine, "sqlite");
    EXPECT_EQ(settings.databaseFile, fs::absolute(dir + "/boxwell.db").lexically_normal().string());
    EXPECT_EQ(settings.storageKind, 4);
    EXPECT_EQ(settings.traceFile, fs::absolute(dir + "/boxwell.trace").lexically_normal().string());

    // A second run keeps what is there unless told to replace it.
    const auto size = fs::file_size(dir + "/boxwell.db");
    const Outcome again = Demodata({"--out", dir});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.output.find("--force"), std::string::npos) << again.output;
    EXPECT_EQ(fs::file_size(dir + "/boxwell.db"), size);
    const Outcome forced = Demodata({"--out", dir, "--force", "--files", "30"});
    EXPECT_EQ(forced.status, 0) << forced.output;
    EXPECT_NE(forced.output.find("30 file folders"), std::string::npos) << forced.output;
}

TEST(DemodataProgram, AKilledBuildLeavesNothingTheNextRunRefuses) {
    Scratch scratch;
    const std::string db = scratch / "killed.db";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(DEMODATA_PROGRAM, DEMODATA_PROGRAM, "--db", db.c_str(), "--files", "200000", "-q", nullptr);
        ::_exit(127);
    }
    // Killed while it writes: once its database under construction has grown.
    const std::string building = db + ".building-" + std::to_string(pid);
    std::error_code ec;
    for (int i = 0;
         i < 3000 && !(fs::exists(building + "-wal", ec) && fs::file_size(building + "-wal", ec) > 0); ++i)
        ::usleep(10000);
    ASSERT_TRUE(fs::exists(building)) << "the build writes under a name of its own";
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    EXPECT_FALSE(fs::exists(db));

    const Outcome next = Demodata({"--db", db, "--files", "20", "-q"});
    EXPECT_EQ(next.status, 0) << next.output;
    for (const auto& e : fs::directory_iterator(scratch.path()))
        EXPECT_EQ(e.path().filename().string().find(".building-"), std::string::npos)
            << e.path() << " is left";
    struct stat st {};
    ASSERT_EQ(::stat(db.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(fs::exists(db + "-locks"));
}

TEST(DemodataProgram, DbAloneWritesNoSettings) {
    Scratch scratch;
    const Outcome run = Demodata({"--db", scratch / "x.db", "--files", "20", "--pick", "5", "-q"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::exists(scratch / "x.db"));
    EXPECT_FALSE(fs::exists(scratch / "boxwell.ini"));
}

TEST(DemodataProgram, BadCommandLinesExplainAndBuildNothing) {
    Scratch scratch;
    const std::string db = scratch / "bad.db";
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{}, "--out DIR or --db FILE"},
        {{"--db", db, "--files", "0"}, "--files needs a number"},
        {{"--db", db, "--files", "12x"}, "--files needs a number"},
        {{"--db", db, "--files", "2000000"}, "--files needs a number"},
        {{"--db", db, "--pick", "-3"}, "--pick needs a number"},
        {{"--db", db, "--files"}, "--files needs a number"},
        {{"--out"}, "--out needs a folder"},
        {{"--db", db, "--colour"}, "unknown option '--colour'"},
    };
    for (const Case& c : cases) {
        const Outcome run = Demodata(c.args);
        EXPECT_EQ(run.status, 2) << c.says;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(db)) << c.says;
    }
    const Outcome help = Demodata({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("Usage: demodata"), std::string::npos);
    EXPECT_NE(help.output.find("--files N"), std::string::npos);
}

TEST(BuildDatabase, RefusesWithoutTouchingAnything) {
    Scratch scratch;
    const std::string existing = scratch / "existing.db";
    std::ofstream(existing) << "someone's data";
    demodata::Summary summary;
    std::string error;
    EXPECT_FALSE(demodata::BuildDatabase(existing, {}, summary, error));
    EXPECT_NE(error.find("already exists"), std::string::npos) << error;
    std::ifstream in(existing);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone's data");

    struct Case {
        int folders;
        int pick;
    };
    for (const Case& c : {Case{0, 1}, Case{demodata::kMaxFolders + 1, 1}, Case{10, -1}}) {
        demodata::Options options;
        options.folders = c.folders;
        options.pickFiles = c.pick;
        const std::string file = scratch / "new.db";
        EXPECT_FALSE(demodata::BuildDatabase(file, options, summary, error)) << c.folders << " " << c.pick;
        EXPECT_FALSE(fs::exists(file));
    }
}

TEST(DemoProfile, SignsOnTheDemoDatabasesUser) {
    std::map<std::string, std::string> values;
    for (const auto& v : suitehost::DemoProfile())
        values[v.name] = v.bytes;
    EXPECT_EQ(values["USER_ID"], demodata::kUserId);
    EXPECT_EQ(values["USER_SLEVEL"], demodata::kSecurityLevel);
    EXPECT_EQ(values["USER_AONO"], demodata::kActionOfficer);
    EXPECT_EQ(values["DATABASENAME"], demodata::kDatabaseName);
    EXPECT_EQ(values["DATABASEDIR"], demodata::kDatabaseDir);
    EXPECT_EQ(values["DB_PREFIX"], demodata::kDbPrefix);
    EXPECT_LE(values["DB_PREFIX"].size(), 3u) << "directory switches restore three characters of prefix";
    EXPECT_TRUE(values.count("USER_PASSWORD"));
}

}  // namespace
