#include "session/NumberMasks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "records/Vb_io.h"
#include "session/ErrorReport.h"
#include "session/TextUtils.h"
#include "session/conffld.h"
#include "vb/text1252.h"

namespace General {

namespace {

constexpr std::size_t kFileMaskWidth = 20;
constexpr std::size_t kDocMaskWidth = 10;

// Keeps a copy of a table's record buffer and puts it back when it goes out of scope. A copy of
// our own, so that a caller's SaveRecord area survives the look-up.
class KeptBuffer {
  public:
    explicit KeptBuffer(int t) : t_(t) { std::memcpy(saved_.data(), Vb_io::Block(t).Buffer, saved_.size()); }
    ~KeptBuffer() { std::memcpy(Vb_io::Tables[t_].Buffer, saved_.data(), saved_.size()); }
    KeptBuffer(const KeptBuffer&) = delete;
    KeptBuffer& operator=(const KeptBuffer&) = delete;

  private:
    int t_;
    std::array<char, recordio::kBufferSize> saved_;
};

// Ends the browse of a table when it goes out of scope.
class BrowseEnd {
  public:
    explicit BrowseEnd(int t) : t_(t) {}
    ~BrowseEnd() { Vb_io::vb_io_endstart(t_); }
    BrowseEnd(const BrowseEnd&) = delete;
    BrowseEnd& operator=(const BrowseEnd&) = delete;

  private:
    int t_;
};

// The outcome of fitting a typed text to a mask.
struct Fit {
    bool fits;           // false: the typed text breaks the mask and stays as typed
    std::string number;  // the completed number, right-trimmed (when it fits)
    int exitNo;          // which way out was taken: 0 the end of the walk, 4 to 8 a rule
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// Walks the mask position by position, taking typed characters at placeholders and writing fixed
// characters in. With blankTail, a mask whose rest is blank takes the rest of the typed text.
Fit FitToMask(std::string_view typed, std::string_view mask, bool blankTail) {
    const std::size_t width = mask.size();
    std::string result(width, ' ');
    std::size_t t = 0;  // next typed character
    const auto completed = [&](int exitNo) { return Fit{true, RTrim(result), exitNo}; };
    const auto broken = [](int exitNo) { return Fit{false, {}, exitNo}; };

    for (std::size_t k = 0; k < width; ++k) {
        char m = mask[k];
        if (blankTail && m == ' ' && mask.find_first_not_of(' ', k) == std::string_view::npos) {
            const std::string_view rest = typed.substr(t, width - k);
            result.replace(k, rest.size(), rest);
            return completed(0);
        }
        if (m == 'Y' || m == 'S') m = '9';
        const bool have = t < typed.size();
        const char c = have ? typed[t] : '\0';

        if (m == '9' && have && !IsDigit(c)) return broken(4);
        if (m == 'A') {
            if (!have) return completed(5);
            if (!IsLetter(c)) return broken(6);
        }
        const bool placeholder = m == 'A' || m == 'X' || m == '9' || m == '*';
        if (placeholder && m != '*' && have && c == ' ') return broken(7);
        if (placeholder) {
            if (!have) return completed(8);
            result[k] = c;
            ++t;
        } else {
            result[k] = m;
            if (have && c == m) ++t;  // the user typed the fixed character
        }
    }
    return completed(0);  // typed characters left over are dropped
}

// The mask at its full width: trailing blanks are part of it.
std::string Mask(Fld::FieldId field, std::size_t width) {
    return General::CutOrPad(Vb_io::GetText(field), width);
}

// Reads configuration record "C00" into the CONF buffer; false when it is missing.
bool ReadSystemConfig() {
    Vb_io::SetField(Fld::SystemConfig_RecordId, conffld::SystemConfigId);
    Vb_io::vb_io_read(Tbl::CONF, 0, 0);
    return Vb_io::IoStatus == Vb_io::Ok;
}

// True when a file folder with this number (any part) is on file.
bool FileNumberOnFile(const std::string& number) {
    KeptBuffer kept(Tbl::FILE);
    Vb_io::SetField(Fld::FILE_FileNo, number);
    Vb_io::SetField(Fld::FILE_PartNo, "    ");
    Vb_io::vb_io_start(Tbl::FILE, 0, 0, 1);
    BrowseEnd end(Tbl::FILE);
    if (Vb_io::IoStatus != Vb_io::Ok) return false;
    TraceMsg("GenerateFileN before vb_io_next");
    Vb_io::vb_io_next(Tbl::FILE, 0);
    return Vb_io::IoStatus == Vb_io::Ok && SameText(Vb_io::GetText(Fld::FILE_FileNo), number);
}

bool RegNoOnFile(const std::string& number) {
    KeptBuffer kept(Tbl::DOCS);
    Vb_io::SetField(Fld::DOCS_RegNo, number);
    Vb_io::vb_io_find(Tbl::DOCS, 2);
    return Vb_io::IoStatus == Vb_io::Ok;
}

void CompleteFileNo(std::string& number) {
    if (IsBlank(number)) {
        TraceMsg("GenerateFileNo Exit 1: empty");
        return;
    }
    number = vb::Upper1252(number);
    if (FileNumberOnFile(number)) {
        TraceMsg("GenerateFileNo Exit 2");
        return;
    }
    if (!ReadSystemConfig()) {
        TraceMsg("GenerateFileNo Exit 3");
        return;
    }
    const Fit fit = FitToMask(RTrim(number), Mask(Fld::SystemConfig_FileNumberMask, kFileMaskWidth), true);
    if (fit.fits) number = fit.number;
    if (fit.exitNo != 0) TraceMsg("GenerateFileNo Exit " + std::to_string(fit.exitNo));
}

void CompleteDocNo(std::string& number) {
    if (IsBlank(number)) return;
    number = vb::Upper1252(number);
    if (RegNoOnFile(number)) return;
    if (!ReadSystemConfig()) return;
    const std::string mask = Mask(Fld::SystemConfig_DocNumberMask, kDocMaskWidth);
    // No mask set up: every typed character would be dropped.
    if (IsBlank(mask)) return;
    const Fit fit = FitToMask(RTrim(number), mask, false);
    if (fit.fits) number = fit.number;
}

}  // namespace

void GenerateFileNo(std::string& number) {
    if (InGenerateFileNo) return;
    InGenerateFileNo = true;
    TraceMsg("GenerateFileNo Start");
    try {
        CompleteFileNo(number);
    } catch (...) {
        // Passed over: the number stays as far as it got (upper-cased at most).
    }
    InGenerateFileNo = false;
    TraceMsg("GenerateFileNo Exit");
}

void GenerateDocNo(std::string& number) {
    try {
        CompleteDocNo(number);
    } catch (...) {
        // Passed over, as in GenerateFileNo.
    }
}

}  // namespace General
