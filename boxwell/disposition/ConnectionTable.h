// The record-store connections of one box's disposition: one for the signed-on database and one for
// every further database that the box's contents name.
//
// A further connection is pointed at its database's data set, has the tables of the content checks
// and changes open there, and shares the signed-on connection's transactions, so that one begin
// and one commit on the signed-on connection span the changes in every database. The signed-on
// connection itself is never closed or pointed elsewhere. Every further connection is closed when
// the table goes, on every way out, and the table calls are sent back to the signed-on connection.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Disposition {

class ConnectionTable {
  public:
    // Entry 0: modMain::DatabaseName on modMain::DbHandle.
    ConnectionTable();
    ~ConnectionTable();
    ConnectionTable(const ConnectionTable&) = delete;
    ConnectionTable& operator=(const ConnectionTable&) = delete;

    // The connection of database `name` (letter case and trailing blanks ignored), -1 when it has
    // none yet.
    int16_t Find(const std::string& name) const;
    // The connection of database `name`, made first when there is none. -1 when the database is
    // not listed in DB or cannot be reached; `why` then says which, and nothing of it stays open.
    // The table calls go to the signed-on connection afterwards either way.
    int16_t Connect(const std::string& name, std::string& why);
    // The entries, signed-on database included.
    std::size_t size() const { return entries_.size(); }
    // Closes every further connection; the table calls go to the signed-on connection. Done by the
    // destructor too.
    void DisconnectAll();

  private:
    struct Entry {
        std::string name;
        int16_t connection;
    };
    std::vector<Entry> entries_;
};

}  // namespace Disposition
