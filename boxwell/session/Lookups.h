// One-record look-ups of module General by key: a document, a file number, a space's records
// centre, a database's directory and prefix, and the box that holds a file part or a loose
// document. Each leaves the record it read in its table's buffer for the caller. A read that the
// store fails raises StoreFailure (StoreFailure.h) where said: it is not "not found".
#pragma once

#include <string>

namespace General {

// Reads DOCS by registration number (key 2). True when found and the user may see it; for an
// attached document the file part is read into the FILE buffer as well (whatever that read
// finds). A run-time error answers false; a failed read of the document or of its folder's
// security raises StoreFailure.
bool ReadDocument(const std::string& regNo);

// True when the first FILE record from (fileNo, blank part) carries fileNo (letter case and
// trailing blanks ignored) and the user may see that part. The browse is always ended; a run-time
// error answers false.
bool FileExists(const std::string& fileNo);

// The records centre of space spaceNo (SPCE key 0, on the main connection); empty when none.
// StoreFailure when the read fails.
std::string GetSpaceName(const std::string& spaceNo);

// The data directory or table prefix of database dbName (DB key 0); empty when DB has no such
// database.
std::string GetDatabaseDirectory(const std::string& dbName);
std::string GetDatabasePrefix(const std::string& dbName);

// The box holding loose document regNo (or file part fileNo, partNo) in database dbName, from
// BXCT on the main connection; empty when it is in no box there. StoreFailure when the read
// fails.
void GetDocumentBoxNo(const std::string& regNo, std::string& boxNo, const std::string& dbName);
void GetFilePartBoxNo(const std::string& fileNo, const std::string& partNo, std::string& boxNo,
                      const std::string& dbName);

}  // namespace General
