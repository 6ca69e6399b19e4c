#include "FormReFormatTextFile.h"

namespace qvcomms {

namespace FormReFormatTextFile {

namespace {

// Characters 1-based [start, start + length) of `line`, as much of them as there is, trimmed of
// blanks and control characters at both ends.
std::string_view Field(std::string_view line, std::size_t start, std::size_t length) {
    if (line.size() < start) return {};
    std::string_view f = line.substr(start - 1, length);
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!f.empty() && blank(f.front()))
        f.remove_prefix(1);
    while (!f.empty() && blank(f.back()))
        f.remove_suffix(1);
    return f;
}

std::string Quoted(std::string_view field) {
    std::string out = "\"";
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string Bare(std::string_view field) {
    if (field.find_first_of(",\"") != std::string_view::npos) return Quoted(field);
    return std::string(field);
}

}  // namespace

std::string ReformatRecord(std::string_view line) {
    return Bare(Field(line, 1, 1)) + "," + Bare(Field(line, 2, 12)) + "," + Quoted(Field(line, 14, 20)) +
           "," + Quoted(Field(line, 34, 20));
}

}  // namespace FormReFormatTextFile

bool TFrmReFormatTextFile::ReformatFile(const std::string& inputName, const std::string& outputName,
                                        int reformatType) {
    bool existed = FileExists(outputName);
    bool opened = existed ? files_.AppendOutputFile(outputName) : files_.CreateOutputFile(outputName);
    if (!opened) return false;
    if (!files_.OpenInputFile(inputName)) {
        files_.CloseOutputFile();
        if (!existed) DeleteFileQuietly(outputName);  // what was there before stays
        return false;
    }
    const char* writeFailed = "Failed to write reformatted record to file";
    counter_ = 0;
    std::string line;
    for (;;) {
        if (!files_.ReadInputLine(&line)) {
            bool readFailed = files_.InputError();
            files_.CloseInputFile();
            bool stored = files_.CloseOutputFile();
            if (readFailed) {
                messages_.ShowError("Failed to read record from file " + inputName, inputName);
                return false;
            }
            if (!stored) {
                messages_.ShowError(writeFailed, outputName);
                return false;
            }
            return true;
        }
        if (reformatType != kUploadRecordLayout) {
            messages_.ShowError("Invalid ReformatType Parameter");
            files_.CloseInputFile();
            files_.CloseOutputFile();
            return false;
        }
        if (!files_.WriteOutputLine(FormReFormatTextFile::ReformatRecord(line))) {
            files_.CloseInputFile();
            files_.CloseOutputFile();
            messages_.ShowError(writeFailed, outputName);
            return false;
        }
        ++counter_;
    }
}

}  // namespace qvcomms
