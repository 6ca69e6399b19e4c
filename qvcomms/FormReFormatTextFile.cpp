#include "FormReFormatTextFile.h"

#include <QHBoxLayout>
#include <QLabel>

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

TFrmReFormatTextFile::TFrmReFormatTextFile(TFrmFiles& files, UserMessages& messages, QWidget* parent)
    : QWidget(parent), files_(files), messages_(messages), label1_(new QLabel(QStringLiteral("0"))) {
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Processing:")));
    layout->addWidget(label1_, 1);
    setWindowTitle(QStringLiteral("Reformatting"));
}

QString TFrmReFormatTextFile::counterText() const {
    return label1_->text();
}

bool TFrmReFormatTextFile::ReformatFile(const std::string& inputName, const std::string& outputName,
                                        int reformatType) {
    bool opened =
        FileExists(outputName) ? files_.AppendOutputFile(outputName) : files_.CreateOutputFile(outputName);
    if (!opened) return false;
    if (!files_.OpenInputFile(inputName)) {
        files_.CloseOutputFile();
        DeleteFileQuietly(outputName);
        return false;
    }
    const char* writeFailed = "Failed to write reformatted record to file";
    long long counter = 0;
    std::string line;
    for (;;) {
        if (!files_.ReadInputLine(&line)) {
            bool readFailed = files_.InputError();
            files_.CloseInputFile();
            bool stored = files_.CloseOutputFile();
            if (readFailed) {
                messages_.ShowError("Failed to read record from file " + inputName);
                return false;
            }
            if (!stored) {
                messages_.ShowError(writeFailed);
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
            messages_.ShowError(writeFailed);
            return false;
        }
        ++counter;
        label1_->setText(QString::number(counter));
    }
}

}  // namespace qvcomms
