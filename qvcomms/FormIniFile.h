// The settings file QVCOMMS.INI, section GENERAL: one read and one write accessor per key, each
// opening the file, reading or writing its one key, and closing it again.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qvcomms {

inline constexpr std::string_view kSettingsFileName = "QVCOMMS.INI";
// Names a settings file to use in place of the one beside the program.
inline constexpr const char* kSettingsFileVariable = "QVCOMMS_INI";
// A settings file is a regular file of at most this size; anything else reads as missing and is
// never written over.
inline constexpr std::size_t kMaxSettingsFileBytes = 1u << 20;

// The terminal program of a terminal type: "QV-734V2.HEX" for the serial cradle ("F734"
// exactly), else "PickmateCE_Install.CAB".
std::string ProgramFileOfType(std::string_view terminalType);

// The settings file: $QVCOMMS_INI when set, else QVCOMMS.INI in the folder of the program.
std::string SettingsFileName();

// The folder that stands in for a missing folder setting: the user's home folder, with a slash.
std::string DefaultFolder();

// A windowless module over the settings file, read the way Windows reads profile files: section
// and key names without regard to letter case, values trimmed and stripped of one pair of
// surrounding quotes, an unreadable number read as its default. Reading never creates the file;
// writing keeps the other lines, their order and their comments, and creates the file and the
// section when they are missing. Nothing is cached. Not thread-safe.
class TFrmIniFile {
  public:
    explicit TFrmIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

    const std::string& FileName() const { return fileName_; }

    // Serial port number of the cradle, 1 for COM1. Default 1.
    int ReadSerialPort() const;
    bool WriteSerialPort(int port);
    // Default "PICKLIST.TXT".
    std::string ReadPicklistFname() const;
    bool WritePicklistFname(const std::string& name);
    // Folders, each ending with a slash. Default DefaultFolder().
    std::string ReadPicklistFilePath() const;
    bool WritePicklistFilePath(const std::string& folder);
    std::string ReadDataFilePath() const;
    bool WriteDataFilePath(const std::string& folder);
    std::string ReadProgramFilePath() const;
    bool WriteProgramFilePath(const std::string& folder);
    // The terminal type: "F734" the serial cradle, anything else Windows CE. Default "F734".
    std::string ReadPDEType() const;
    bool WritePDEType(const std::string& type);
    // The terminal program file. When the key is missing, the program of the terminal type read:
    // "QV-734V2.HEX" for "F734", else "PickmateCE_Install.CAB".
    std::string ReadProgramFname() const;
    bool WriteProgramFname(const std::string& name);
    // The options dialog's guest-only box. Default false.
    bool ReadActiveSyncGuestOnly() const;
    bool WriteActiveSyncGuestOnly(bool flag);

    // Installation settings of this platform, edited by hand:
    // the serial device of port N ("%d" stands for N-1). Default "/dev/ttyS%d".
    std::string ReadSerialDevicePattern() const;
    // The folder that stands for the Windows CE device's file system; empty when there is none.
    std::string ReadCeDeviceFolder() const;

    // Why the last write failed: the file and the system's reason.
    const std::string& WriteError() const { return writeError_; }

    // One key of the section: its value, or nothing when the file or the key is missing.
    std::optional<std::string> ReadString(std::string_view key) const;
    // A whole decimal number, else `fallback`.
    int ReadInteger(std::string_view key, int fallback) const;
    // Sets one key; false, with WriteError(), when the file could not be read or written.
    bool WriteString(std::string_view key, const std::string& value);

  private:
    std::string fileName_;
    std::string writeError_;
};

}  // namespace qvcomms
