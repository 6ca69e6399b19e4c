// The installation's stored database password: the record the suite's password library fills.
//
// The record is 198 bytes of 16 fixed-width text fields (6, 6, 2, 2, 40, 20, 8, 1, 5, 10, 2, 1, 6,
// 4, 4, 81); the fifth, 40 bytes at offset 16, blank-padded, is the database password. The other
// fields are the library's own and stay blank here.
//
// The password is kept in the installation settings file (recordio/settings.h, mode 0600), as
//   [database]
//   stored_password = ...
// beside the default password that is used without it. It is never traced or shown.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ado {

struct StoredPasswordRecord {
    static constexpr int kSize = 198;
    static constexpr int kPasswordOffset = 16;
    static constexpr int kPasswordLength = 40;

    std::array<char, kSize> bytes;

    StoredPasswordRecord() { bytes.fill(' '); }
    // The fifth field as it stands (40 bytes, blanks included).
    std::string PasswordField() const { return std::string(bytes.data() + kPasswordOffset, kPasswordLength); }
};

// Fills `record` from the installation settings file: 1 when filled; 0 when the file holds no
// stored password (or cannot be read); -1 when the stored password does not fit its 40 bytes.
int16_t ReadStoredPasswordRecord(StoredPasswordRecord& record);

}  // namespace ado
