#include "disposition/ConnectionTable.h"

#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "session/Lookups.h"
#include "session/TextUtils.h"
#include "session/modMain.h"

namespace Disposition {
namespace {

// What a content's checks and changes use in its own database.
constexpr int kContentTables[] = {Tbl::FACT, Tbl::AUD,  Tbl::BUP,  Tbl::CONF,
                                  Tbl::DOMV, Tbl::DOCS, Tbl::FILE, Tbl::MOVE};

std::string Status(const char* what, int status) {
    return std::string(what) + " (status " + std::to_string(status) + ")";
}

// Closes the content tables of `connection` and ends it; nothing of it throws.
void Close(int16_t connection) {
    try {
        Vb_io::SetConnection(connection);
        for (int t : kContentTables)
            Vb_io::vb_io_close(t);
        Vb_io::vb_io_leaveSession(connection);
        Vb_io::vb_io_disconnect(1, connection);
    } catch (const std::exception&) {
        // the connection goes with the process
    }
    Vb_io::SetConnection(modMain::DbHandle);
}

}  // namespace

ConnectionTable::ConnectionTable() {
    entries_.push_back({modMain::DatabaseName, modMain::DbHandle});
}

ConnectionTable::~ConnectionTable() {
    DisconnectAll();
}

int16_t ConnectionTable::Find(const std::string& name) const {
    for (const Entry& e : entries_)
        if (General::SameText(e.name, name)) return e.connection;
    return -1;
}

int16_t ConnectionTable::Connect(const std::string& name, std::string& why) {
    if (const int16_t known = Find(name); known >= 0) return known;
    std::string directory, prefix;
    {
        // DB is one of the box tables, open on the signed-on connection.
        Vb_io::UseConnection main(modMain::DbHandle);
        prefix = General::GetDatabasePrefix(name);
        directory = General::GetDatabaseDirectory(name);
    }
    if (General::IsBlank(prefix)) {
        why = "is not a known database";
        return -1;
    }
    int16_t connection = -1;
    Vb_io::vb_io_connect(1, connection);
    if (Vb_io::IoStatus != Vb_io::Ok) {
        Vb_io::SetConnection(modMain::DbHandle);
        why = Status("cannot be reached", Vb_io::IoStatus);
        return -1;
    }
    auto fail = [&](const char* what, int status) {
        why = Status(what, status);
        Close(connection);
        return int16_t{-1};
    };
    Vb_io::vb_io_setup(connection);
    if (Vb_io::IoStatus != Vb_io::Ok) return fail("cannot be reached", Vb_io::IoStatus);
    Vb_io::vb_io_setDirectory(connection, directory, prefix);
    if (Vb_io::IoStatus != Vb_io::Ok) return fail("cannot be selected", Vb_io::IoStatus);
    for (int t : kContentTables) {
        Vb_io::vb_io_open(t, "");
        if (Vb_io::IoStatus != Vb_io::Ok) return fail("cannot be opened", Vb_io::IoStatus);
    }
    if (const int16_t shared = Vb_io::vb_io_shareSession(connection, modMain::DbHandle); shared != Vb_io::Ok)
        return fail("cannot join the change", shared);
    entries_.push_back({name, connection});
    Vb_io::SetConnection(modMain::DbHandle);
    return connection;
}

void ConnectionTable::DisconnectAll() {
    while (entries_.size() > 1) {
        const int16_t connection = entries_.back().connection;
        entries_.pop_back();
        Close(connection);
    }
    Vb_io::SetConnection(modMain::DbHandle);
}

}  // namespace Disposition
