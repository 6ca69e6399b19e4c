#include "ado/password.h"

#include <SimpleIni.h>

#include <algorithm>

#include "recordio/settings.h"

namespace ado {

int16_t ReadStoredPasswordRecord(StoredPasswordRecord& record) {
    CSimpleIniA ini(/*isUtf8=*/false, /*multiKey=*/false, /*multiLine=*/false);
    if (ini.LoadFile(recordio::SettingsFilePath().c_str()) < 0) return 0;
    const char* stored = ini.GetValue("database", "stored_password", nullptr);
    if (stored == nullptr) return 0;
    const std::string password(stored);
    if (password.size() > StoredPasswordRecord::kPasswordLength) return -1;
    record.bytes.fill(' ');
    std::copy(password.begin(), password.end(), record.bytes.begin() + StoredPasswordRecord::kPasswordOffset);
    return 1;
}

}  // namespace ado
