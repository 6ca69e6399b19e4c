#include "session/StoreFailure.h"

#include <optional>

#include "records/Vb_io.h"
#include "vb/text1252.h"

namespace General {

std::string StatusText(int16_t status) {
    std::string text = "status " + std::to_string(status);
    if (status != recordio::kEngineError) return text;
    std::string reason;
    Vb_io::vb_io_engineFailures(&reason);
    return reason.empty() ? text : text + ": " + reason;
}

StoreFailure::StoreFailure(const std::string& what, int16_t status, Step step)
    : std::runtime_error(what + (step == Step::kWrite ? " could not be written (" : " could not be read (") +
                         StatusText(status) + ")"),
      status_(status) {}

StoreFailure::StoreFailure(const std::string& text) : std::runtime_error(text), status_(0) {}

StoreFailure StoreFailure::NoNumber(const std::string& what) {
    return StoreFailure(what + " could not be read (it holds no number)");
}

std::string StoreFailure::Sentence() const {
    std::string text = what();
    if (!text.empty()) text[0] = vb::Upper1252(text.substr(0, 1))[0];
    return text + ".";
}

bool ReadFailed() {
    return Vb_io::IoStatus != Vb_io::Ok && Vb_io::IoStatus != Vb_io::NotFound;
}

void CheckRead(const std::string& what) {
    if (ReadFailed()) throw StoreFailure(what, Vb_io::IoStatus);
}

void CheckDatabase(const std::string& what) {
    if (Vb_io::IoStatus == recordio::kEngineError) throw StoreFailure(what, Vb_io::IoStatus);
}

int32_t ReadableNumber(Fld::FieldId field, const std::string& what) {
    const std::optional<int32_t> n = Vb_io::GetReadableNumber(field);
    if (!n) throw StoreFailure::NoNumber(what);
    return *n;
}

void CheckWrite(const std::string& what) {
    if (Vb_io::IoStatus == recordio::kEngineError)
        throw StoreFailure(what, Vb_io::IoStatus, StoreFailure::Step::kWrite);
}

}  // namespace General
