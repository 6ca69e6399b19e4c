#include "RecordWriter.h"

#include <cctype>
#include <cstdio>

namespace demodata {

namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::string Digits(long long value, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", width, value);
    return buf;
}

RecordWriter::~RecordWriter() {
    CloseAll();
}

void RecordWriter::UseDataSet(const std::string& directory, const std::string& prefix) {
    CloseAll();
    Vb_io::vb_io_setDirectory(connection_, directory, prefix);
    if (Vb_io::IoStatus != 0) {
        throw BuildError("the store refused the data set " + directory + "/" + prefix + " (status " +
                         std::to_string(Vb_io::IoStatus) + ")");
    }
    prefix_ = Lower(prefix);
}

void RecordWriter::Begin(int t) {
    if (!open_.count(t)) {
        Vb_io::vb_io_open(t, "");
        if (Vb_io::IoStatus != 0) Fail("open", t);
        open_.insert(t);
    }
    Vb_io::ClearRecord(t);
}

void RecordWriter::SetDate(Fld::FieldId f, const std::optional<vbdate::Date>& date) {
    if (date)
        Vb_io::SetField(f, *date);
    else
        Vb_io::SetField(f, "");
}

void RecordWriter::Add(int t) {
    Vb_io::vb_io_add(t);
    if (Vb_io::IoStatus != 0) Fail("add", t);
    ++counts_[prefix_ + "_" + Lower(Vb_io::TableCode(t))];
}

void RecordWriter::Add(int t, std::initializer_list<Field> fields) {
    Begin(t);
    for (const auto& [field, value] : fields)
        Vb_io::SetField(field, value);
    Add(t);
}

void RecordWriter::CloseAll() {
    for (int t : open_)
        Vb_io::vb_io_close(t);
    open_.clear();
}

void RecordWriter::Fail(const std::string& call, int t) const {
    throw BuildError(call + " of " + Vb_io::TableCode(t) + " in data set " + prefix_ + " answered " +
                     std::to_string(Vb_io::IoStatus));
}

}  // namespace demodata
