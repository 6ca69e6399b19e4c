// SQL access to the record store's own database, for the code that runs SQL statements on the
// records (the ADO path: freezing files, the freeze history). Settings().engine says which of
// the two engines holds it.
//
// What SQL sees on SQLite:
// - A table of code `c` in data set `p` is `p_c` (lower case): `bookmark` (the record number, an
//   INTEGER, unique, growing, never reused), one column per key (`c_key0`, ...), the named columns
//   of the table (FILE: `file_internal_no`, `file_no`, `file_part_no`; FRZ: `frz_type` ...
//   `frz_prev_disposition`) and `image`, the 1536-byte record without its trailing blanks (older
//   rows may hold all 1536). A table with a key 0 keeps its rows in that key's order (WITHOUT
//   ROWID: it has no rowid, and an insert names its bookmark, from nextval); FRZ, which has no key,
//   keeps `bookmark` as its INTEGER PRIMARY KEY. A database made before that keeps the second form
//   for every table.
// - Raw columns hold single-byte (Windows-1252) text as SQLite TEXT values carrying those bytes.
//   Key columns that SQL may touch (FILE's `file_key2`, `file_key5`, `file_key7`) and the named
//   columns are TEXT, so a text literal compares and assigns as text; HEXTORAW gives TEXT too, so
//   `col = HEXTORAW('3030')` and `SET col = HEXTORAW('...')` work on the same columns. A bare hex
//   literal ('3030' without HEXTORAW) is plain text on SQLite, not raw bytes: statements must wrap
//   raw values in HEXTORAW. The other key columns are BLOBs that SQL has no business touching.
// - `frz_date` is 'YYYY-MM-DD' text (what to_date gives), so it sorts by date.
// - A column is the authority for the bytes it holds: a record read rebuilds those bytes of the
//   image from it, and a row inserted into `p_frz` by SQL (image NULL) reads as a FRZ record. In a
//   database of tables kept in key order `p_file` also has `set_by_sql`, which a trigger sets to 1
//   when a statement changes the image or one of those columns (the store's own writes set it to 0
//   or -1, so that its browses can trust the image); statements leave it alone.
//
// Functions registered on every connection the store opens and on OpenSqlConnection's:
//   RAWTOHEX(x)    upper-case hex text of x's bytes
//   HEXTORAW(hex)  TEXT holding the bytes the hex digits spell
//   HEXTOCHAR(hex) the bytes the hex digits spell, Windows-1252 turned into UTF-8 text
//   to_date(text)  'DD-MMM-YYYY' (English or the locale's month abbreviation) or 'YYYY-MM-DD'
//                  -> 'YYYY-MM-DD'
//   nextval(name)  the next value of a sequence (1 first). `<table>_seq` for a record table
//                  (`p_frz_seq`) numbers that table's bookmarks, shared with the store's own adds.
//
// What SQL sees on PostgreSQL:
// - The same tables and columns. `bookmark` is bigint, filled from the sequence `<table>_seq`
//   (`p_frz_seq`), which SQL inserts take their numbers from as well: `nextval('p_frz_seq')`. The
//   sequence exists once the table does (opening FILE creates FRZ too).
// - Key columns, raw columns and `image` are bytea, `frz_date` is date. HEXTORAW gives bytea, so
//   `col = HEXTORAW('3030')` and `SET col = HEXTORAW('...')` work; a plain string literal compared
//   with or assigned to a raw column is taken as its own bytes ('001' is the three bytes "001",
//   a backslash escapes), so a bare hex literal is not decoded there either.
// - HEXTOCHAR refuses bytes that text cannot hold (NUL).
// - Sessions opened here use UTF-8 text and ISO dates ('YYYY-MM-DD').
// - The functions above live in the schema the store created its tables in (the first of the
//   search path), made with the schema: RAWTOHEX(bytea) and HEXTORAW(text) as above;
//   HEXTOCHAR(text) -> text, Windows-1252 read as such; to_date(text) -> date. nextval is the
//   server's own: it numbers sequences that exist.
#pragma once

#include <string>

struct sqlite3;
typedef struct pg_conn PGconn;

namespace recordio {

// Opens the installation's SQLite database (settings.h) for SQL statements: WAL, the store's busy
// timeout and the functions above. The caller closes it with sqlite3_close. Null with `error` set
// when the engine is not SQLite or the file cannot be opened as a database.
sqlite3* OpenSqlConnection(std::string& error);

// Registers the functions above on `db`. False with `error` set on failure.
bool RegisterSqlFunctions(sqlite3* db, std::string& error);

// Opens a connection to the installation's PostgreSQL database (settings.h) for SQL statements,
// set up as the store's own connections are: the settings' `conninfo`, with their user and default
// password where it names none; UTF-8, ISO dates, the store's lock timeout; the functions above
// created when missing. The caller closes it with PQfinish. Null with `error` set when the engine
// is not PostgreSQL or the server cannot be reached; the error never holds the password.
PGconn* OpenPostgresConnection(std::string& error);

// Creates the functions above in the database of a connection opened otherwise, when missing.
// REQUIRES: no transaction open on `conn`. False with `error` set on failure.
bool CreatePostgresFunctions(PGconn* conn, std::string& error);

}  // namespace recordio
