// A small records office in which Boxwell can start: a database with the user's data set and the
// suite's standard set, a session with the sign-on values, a stand-in host that logs what the
// module sends it, and the contracts between the subsystems installed as main installs them.
// Header only.
//
//   world::World w;                        // built, signed on, host listening
//   w.values.erase("USER_AONO");           // shape the sign-on before SignOn()
//   w.SignOn();
//   startup::Main();
//   ... w.SendToModule(General::USER_MSG_CLOSE) ... w.HostReceived() ...
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hostlink/hostlink.h"
#include "recordio/settings.h"
#include "records/Vb_io.h"
#include "session/SharedValues.h"
#include "sharedvalues/sharedvalues.h"
#include "startup/neighbours_support.h"

namespace world {

using Fields = std::vector<std::pair<Fld::FieldId, Vb_io::FieldValue>>;

inline constexpr const char kUser[] = "TESTER";
inline constexpr const char kDir[] = "db1";
inline constexpr const char kPrefix[] = "tst";
inline constexpr const char kDbName[] = "TESTDB";

inline std::string Pad(const std::string& s, std::size_t n) {
    std::string r = s.substr(0, n);
    r.resize(n, ' ');
    return r;
}

// What the stand-in host received, with whether "hWndARCH" was still published at that moment.
struct Received {
    hostlink::Message message;
    bool moduleWindowPublished;
};

class World {
  public:
    struct Options {
        int storageKind = 4;
        bool withC00 = true;
        std::string moduleRight = "Y";  // entry 12 of the level's module rights
        std::string functionRights = std::string(44, 'Y');
        bool levelRecord = true;
        std::string codeSecurity = "";  // the switch of "C00"
    };

    World() : World(Options{}) {}
    explicit World(Options o) : options(std::move(o)) {
        std::string pattern = (std::filesystem::temp_directory_path() / "startup-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a scratch folder";
        folder = pattern;
        databaseFile = folder + "/boxwell.db";
        traceFile = folder + "/boxwell.trace";
        settings.engine = "sqlite";
        settings.databaseFile = databaseFile;
        settings.storageKind = options.storageKind;
        settings.shortDateOrder = "DMY";
        settings.traceFile = traceFile;
        recordio::SetSettings(settings);
        Build();
        values = {{"USER_ID", "tester"},
                  {"USER_PASSWORD", "*"},
                  {"USER_SLEVEL", "01"},
                  {"USER_AONO", "AO1"},
                  {"DATABASEDIR", kDir},
                  {"DB_PREFIX", kPrefix},
                  {"DATABASENAME", kDbName},
                  {"VELWIN_TRACE", "Yes"},
                  {"STAMP_EXENAME", "VELWIN"},
                  {"FormPosX", sharedvalues::EncodeInt16(600)},
                  {"FormPosY", sharedvalues::EncodeInt16(450)}};
        if (sharedvalues::CreateSession(folder, session) != sharedvalues::kOk) ADD_FAILURE() << "no session";
        ::setenv(sharedvalues::kSessionVariable, session.c_str(), 1);
        std::unique_ptr<hostlink::Endpoint> endpoint;
        if (hostlink::Endpoint::Open(session, endpoint) != hostlink::Status::kOk)
            ADD_FAILURE() << "no endpoint";
        hostNumber = endpoint->Number();
        host_ = std::make_unique<hostlink::PollServer>(
            std::move(endpoint), [this](const hostlink::Message& m, hostlink::Delivery) {
                std::string ignored;
                const bool published = Store().Read(SharedKey::MainWindow, ignored) == sharedvalues::kOk;
                std::lock_guard<std::mutex> lock(mutex_);
                received_.push_back({m, published});
                return hostlink::Answer{true, 0};
            });
        values["hWndVELWIN"] = sharedvalues::EncodeInt32(hostNumber);
        hostThread_ = std::thread([this] {
            while (!stop_)
                host_->ServePending(std::chrono::milliseconds(20));
        });
        neighbours_support::Install();
    }

    ~World() {
        contracts::Install({});
        stop_ = true;
        hostThread_.join();
        host_.reset();
        ::unsetenv(sharedvalues::kSessionVariable);
        sharedvalues::RemoveSession(session);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    sharedvalues::Store Store() const { return sharedvalues::Store(session); }

    // Writes `values` into the session's store.
    void SignOn() {
        for (const auto& [name, bytes] : values)
            Store().Write(name, bytes);
    }

    // Sends a message to the module's published window from another thread while this one lets
    // the module's events run, as the host does.
    hostlink::Answer SendToModule(int32_t message) {
        std::string bytes;
        int32_t window = 0;
        if (Store().Read(SharedKey::MainWindow, bytes) != sharedvalues::kOk ||
            !sharedvalues::DecodeInt32(bytes, window)) {
            ADD_FAILURE() << "the module has not published its window";
            return {};
        }
        auto reply = std::async(std::launch::async, [this, window, message] {
            hostlink::Answer a;
            const hostlink::Status s = hostlink::Send(session, window, {message, 0, 0}, a);
            EXPECT_EQ(s, hostlink::Status::kOk) << hostlink::StatusText(s);
            return a;
        });
        while (reply.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return reply.get();
    }

    // What the host has received so far (waits a little for notices in flight).
    std::vector<Received> HostReceived(std::size_t atLeast = 0) {
        for (int i = 0; i < 100; ++i) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (received_.size() >= atLeast) return received_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

    // The record store's trace: for each call line "io_open CODE conn N -> S" and the like.
    std::vector<std::string> TraceLines() const {
        std::vector<std::string> lines;
        std::ifstream in(traceFile);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // The tables the trace shows open when the connection was closed (by code and connection);
    // empty when every open table was closed first.
    std::set<std::string> TablesOpenAtDisconnect() const {
        std::set<std::string> open, atDisconnect;
        bool disconnected = false;
        for (const std::string& line : TraceLines()) {
            auto at = [&](const char* call) { return line.find(call) != std::string::npos; };
            auto table = [&](const char* call) {
                std::istringstream in(line.substr(line.find(call) + std::string(call).size()));
                std::string code, word, conn;
                in >> code >> word >> conn;
                return code + "/" + conn;
            };
            const bool ok = line.ends_with("-> 0");
            if (at("io_open ") && ok) open.insert(table("io_open "));
            if (at("io_close ") && ok) open.erase(table("io_close "));
            if (at("io_disconnect ") && !disconnected) {
                disconnected = true;
                atDisconnect = open;
            }
        }
        return atDisconnect;
    }

    // After the build: `body` runs with `tables` open (and so made) in the data set of `dir` and
    // `prefix` ("data", "std" for the standard set), on a connection of its own; Add adds to them.
    void WithTables(const char* dir, const char* prefix, std::vector<int> tables,
                    const std::function<void()>& body = {}) {
        int16_t conn = -1;
        Vb_io::vb_io_connect(1, conn);
        ASSERT_EQ(Vb_io::IoStatus, 0);
        Vb_io::vb_io_setup(conn);
        const std::function<void()> none = [] {};
        InSet(conn, dir, prefix, std::move(tables), body ? body : none);
        Vb_io::vb_io_disconnect(1, conn);
    }
    void Add(int t, const Fields& fields) {
        Vb_io::ClearRecord(t);
        for (const auto& [f, v] : fields)
            Vb_io::SetField(f, v);
        Vb_io::vb_io_add(t);
        EXPECT_EQ(Vb_io::IoStatus, 0) << "adding to " << Vb_io::TableCode(t);
    }

    Options options;
    recordio::InstallationSettings settings;
    std::string folder, databaseFile, traceFile, session;
    std::map<std::string, std::string> values;
    int32_t hostNumber = 0;

  private:
    void InSet(int16_t conn, const char* dir, const char* prefix, std::vector<int> tables,
               const std::function<void()>& body) {
        Vb_io::vb_io_setDirectory(conn, dir, prefix);
        for (int t : tables)
            Vb_io::vb_io_open(t, t == Tbl::PL ? kUser : "");
        body();
        for (int t : tables)
            Vb_io::vb_io_close(t);
    }

    void Build() {
        std::string why;
        ASSERT_EQ(recordio::io_createDatabase(&why), recordio::kOk) << why;
        int16_t conn = -1;
        Vb_io::vb_io_connect(1, conn);
        ASSERT_EQ(Vb_io::IoStatus, 0);
        Vb_io::vb_io_setup(conn);
        Vb_io::vb_io_set_userid(kUser);
        Vb_io::InitTableCodes();
        Vb_io::InitFieldInfo();
        InSet(conn, kDir, kPrefix, {Tbl::CODE, Tbl::CONF, Tbl::STOP, Tbl::FILE, Tbl::DOCS, Tbl::PL}, [&] {
            if (options.levelRecord) {
                std::vector<std::string> modules(28, "Y"), functions;
                modules[12] = options.moduleRight;
                for (char c : options.functionRights)
                    functions.emplace_back(1, c);
                Vb_io::ClearRecord(Tbl::CODE);
                Vb_io::SetField(Fld::CODE_CodeType, "L");
                Vb_io::SetField(Fld::CODE_Code, "01");
                Vb_io::SetFieldArray(Fld::CODE_ModuleRights, modules);
                Vb_io::SetFieldArray(Fld::CODE_FunctionRights, functions);
                Vb_io::vb_io_add(Tbl::CODE);
                EXPECT_EQ(Vb_io::IoStatus, 0);
            }
            if (options.withC00) {
                Vb_io::ClearRecord(Tbl::CONF);
                Vb_io::SetField(Fld::SystemConfig_RecordId, "C00");
                Vb_io::SetField(Fld::SystemConfig_IndexOption1, "y");
                Vb_io::SetField(Fld::SystemConfig_IndexOption2, 3);
                Vb_io::SetField(Fld::SystemConfig_IndexOption3, "N");
                Vb_io::SetField(Fld::SystemConfig_IndexOption4, "Y");
                std::vector<std::string> words(30, "");
                words[0] = "ALPHA";
                words[1] = "BETA";
                words[3] = "DELTA";  // after an empty word: never passed on
                Vb_io::SetFieldArray(Fld::SystemConfig_IndexWords, words);
                Vb_io::SetField(Fld::SystemConfig_CodeSecurity, options.codeSecurity);
                Vb_io::vb_io_add(Tbl::CONF);
                EXPECT_EQ(Vb_io::IoStatus, 0);
            }
            for (const char* w : {"AND", "THE"})
                Add(Tbl::STOP, {{Fld::STOP_NoiseWord, w}});
            Add(Tbl::FILE, {{Fld::FILE_FileNo, "F1"},
                            {Fld::FILE_PartNo, "0001"},
                            {Fld::FILE_Disposition, "001"},
                            {Fld::FILE_LocationCode, "L1"}});
            Add(Tbl::FILE, {{Fld::FILE_FileNo, "F1"},
                            {Fld::FILE_PartNo, "0002"},
                            {Fld::FILE_Disposition, "003"},
                            {Fld::FILE_LocationCode, "L2"}});
            auto doc = [&](const char* reg, const char* file, const char* part, const char* seq,
                           const char* attached, const char* author) {
                Add(Tbl::DOCS, {{Fld::DOCS_RegNo, reg},
                                {Fld::DOCS_FileNo, file},
                                {Fld::DOCS_PartNo, part},
                                {Fld::DOCS_SeqInFile, seq},
                                {Fld::DOCS_Attached, attached},
                                {Fld::DOCS_Author, author}});
            };
            doc("D1", "", "", "", "N", "Smith");
            doc("D5", "", "", "", "N", "Jones");
            doc("D2", "F1", "0001", "0001", "Y", "Brown");
            doc("D3", "F1", "0001", "0002", "N", "Green");  // on the file, not attached: not listed
            doc("D4", "F1", "0002", "0001", "Y", "White");
            auto pick = [&](const char* user, const char* type, const char* number, const char* part,
                            const char* extra) {
                Fields f = {{Fld::PL_EntryType, type},
                            {Fld::PL_Number, number},
                            {Fld::PL_Part, part},
                            {Fld::PL_Extra, extra}};
                if (options.storageKind == 4) f.push_back({Fld::PL_UserId, user});
                Add(Tbl::PL, f);
            };
            for (const char* user : {kUser, "ZED"}) {
                if (options.storageKind != 4 && std::string(user) != kUser) continue;
                pick(user, "F", "F1", "0001", "L1");
                pick(user, "F", "F1", "0002", "L2");
                pick(user, "F", "F9", "0001", "OLD");  // the file is gone
                pick(user, "B", "B1", "", "");
                pick(user, "B", "B2", "", "");
                pick(user, "B", "B9", "", "");  // the box is gone
                pick(user, "D", "D1", "", "");
                pick(user, "D", "D5", "", "");
                pick(user, "D", "D9", "", "");  // the document is gone
            }
        });
        InSet(conn, "data", "std", {Tbl::BOX, Tbl::CONT, Tbl::BXCT}, [&] {
            Add(Tbl::BOX, {{Fld::BOX_BoxNo, "B1"},
                           {Fld::BOX_Status, "ARCHIVED"},
                           {Fld::BOX_Description, "Old files\r\nroom 2"},
                           {Fld::BOX_InternalNo, 7}});
            Add(Tbl::BOX,
                {{Fld::BOX_BoxNo, "B2"}, {Fld::BOX_Description, "Current"}, {Fld::BOX_InternalNo, 8}});
            Add(Tbl::CONT,
                {{Fld::CONT_BoxInternalNo, 7}, {Fld::CONT_SeqNo, 1}, {Fld::CONT_Text, "  Minutes 1990"}});
            Add(Tbl::CONT,
                {{Fld::CONT_BoxInternalNo, 7}, {Fld::CONT_SeqNo, 2}, {Fld::CONT_Text, " and more"}});
            Add(Tbl::BXCT, {{Fld::BXCT_BoxNo, "B1"},
                            {Fld::BXCT_FileNo, "F1"},
                            {Fld::BXCT_PartNo, "0001"},
                            {Fld::BXCT_DatabaseName, kDbName}});
            Add(Tbl::BXCT,
                {{Fld::BXCT_BoxNo, "B2"}, {Fld::BXCT_RegNo, "D5"}, {Fld::BXCT_DatabaseName, kDbName}});
        });
        Vb_io::vb_io_disconnect(1, conn);
    }

    std::unique_ptr<hostlink::PollServer> host_;
    std::thread hostThread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<Received> received_;
};

}  // namespace world
