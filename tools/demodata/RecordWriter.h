// Writes records through Vb_io into the data set selected last, and counts them.
//
//   RecordWriter w(modMain::DbHandle);
//   w.UseDataSet("data", "std");
//   w.Begin(Tbl::BOX);                       // buffer cleared, table opened if need be
//   w.Set(Fld::BOX_BoxNo, "B2014-0007");
//   w.Add(Tbl::BOX);
//   w.Add(Tbl::BOXT, {{Fld::BOXT_BoxTypeCode, "STD"}, {Fld::BOXT_Description, "Standard box"}});
//
// A call the store refuses throws BuildError naming the table, the data set and the status.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "records/Vb_io.h"

namespace demodata {

struct BuildError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Field = std::pair<Fld::FieldId, Vb_io::FieldValue>;

// `value` in decimal, zero-filled to `width` digits.
std::string Digits(long long value, int width);

class RecordWriter {
  public:
    explicit RecordWriter(int16_t connection) : connection_(connection) {}
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    // Closes the tables of the set in use and selects (directory, prefix) for the ones opened next.
    void UseDataSet(const std::string& directory, const std::string& prefix);
    const std::string& Prefix() const { return prefix_; }

    // Opens t in the current set (once) and clears its buffer.
    void Begin(int t);
    void Set(Fld::FieldId f, const Vb_io::FieldValue& value) { Vb_io::SetField(f, value); }
    // A date field: the date, or no date (four NULs, as the program writes it).
    void SetDate(Fld::FieldId f, const std::optional<vbdate::Date>& date);
    // Adds the record in t's buffer.
    void Add(int t);
    // Begin, the fields in order, Add.
    void Add(int t, std::initializer_list<Field> fields);

    // Closes every table this writer opened.
    void CloseAll();

    // Records added so far, by SQL table name ("dmo_file").
    const std::map<std::string, int>& Counts() const { return counts_; }

  private:
    [[noreturn]] void Fail(const std::string& call, int t) const;

    int16_t connection_;
    std::string prefix_;
    std::set<int> open_;
    std::map<std::string, int> counts_;
};

}  // namespace demodata
