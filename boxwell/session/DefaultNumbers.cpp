#include "session/DefaultNumbers.h"

#include <array>

#include "records/Vb_io.h"
#include "session/RecordSecurity.h"
#include "session/SharedValues.h"
#include "session/StoreFailure.h"
#include "session/SuiteSettings.h"
#include "session/TextUtils.h"
#include "session/modMain.h"
#include "sharedvalues/sharedvalues.h"

namespace General {

namespace {

constexpr const char kMarker[] = "MULTIPLE SELECTION";

void Write(const char* key, const std::string& value) {
    sharedvalues::ipc_write(key, value, static_cast<int16_t>(value.size()));
}

void Extract(const char* key, std::size_t width) {
    std::array<char, 32> buffer{};
    int16_t length = 0;
    sharedvalues::ipc_extract(key, std::span<char>(buffer.data(), width), length);
}

// The number published under `key` equals `number` (letter case and trailing blanks ignored).
bool IsPublished(const char* key, const std::string& number, int width) {
    std::string published;
    return ipcReadString(key, published, width) && SameText(published, number);
}

}  // namespace

void PublishDefaultBoxNo(const std::string& boxNo) {
    if (!SameText(boxNo, kMarker)) Write(SharedKey::DefaultBoxNo, boxNo);
}

void PublishDefaultFileNo(const std::string& fileNo, const std::string& partNo) {
    const std::string savedFile = Vb_io::GetText(Fld::FILE_FileNo);
    const std::string savedPart = Vb_io::GetText(Fld::FILE_PartNo);
    Vb_io::SetField(Fld::FILE_FileNo, fileNo);
    Vb_io::SetField(Fld::FILE_PartNo, partNo);
    if (FileIsDenied()) {
        if (IsPublished(SharedKey::DefaultFileNo, fileNo, SharedWidth::DefaultFileNo) &&
            IsPublished(SharedKey::DefaultPartNo, partNo, SharedWidth::DefaultPartNo)) {
            Extract(SharedKey::DefaultFileNo, SharedWidth::DefaultFileNo);
            Extract(SharedKey::DefaultPartNo, SharedWidth::DefaultPartNo);
        }
    } else if (!SameText(CutOrPad(fileNo, SharedWidth::DefaultFileNo), kMarker)) {
        Write(SharedKey::DefaultFileNo, CutOrPad(fileNo, SharedWidth::DefaultFileNo));
        Write(SharedKey::DefaultPartNo, CutOrPad(partNo, SharedWidth::DefaultPartNo));
    }
    Vb_io::SetField(Fld::FILE_FileNo, savedFile);
    Vb_io::SetField(Fld::FILE_PartNo, savedPart);
}

void PublishDefaultRegNo(const std::string& regNo) {
    int16_t connection = 0;
    Vb_io::GetConnection(connection);
    if (connection != modMain::DbHandle) return;
    const std::string saved = Vb_io::GetText(Fld::DOCS_RegNo);
    Vb_io::SetField(Fld::DOCS_RegNo, regNo);
    auto withdraw = [&] {
        if (IsPublished(SharedKey::DefaultRegNo, regNo, SharedWidth::DefaultRegNo))
            Extract(SharedKey::DefaultRegNo, SharedWidth::DefaultRegNo);
    };
    bool denied = true;
    try {
        denied = DocumentIsDenied();
    } catch (const StoreFailure&) {
        // A document its check could not judge is withheld as a denied one is.
        withdraw();
        Vb_io::SetField(Fld::DOCS_RegNo, saved);
        throw;
    }
    if (denied) {
        withdraw();
    } else if (!SameText(regNo, kMarker)) {
        Write(SharedKey::DefaultRegNo, CutOrPad(regNo, SharedWidth::DefaultRegNo));
    }
    Vb_io::SetField(Fld::DOCS_RegNo, saved);
}

}  // namespace General
