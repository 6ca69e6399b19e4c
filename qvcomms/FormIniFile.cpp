#include "FormIniFile.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>

#include <SimpleIni.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "Operation.h"
#include "SerialPort.h"
#include "TextFile.h"

namespace qvcomms {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSection = "GENERAL";
constexpr const char* kSerialPort = "SerialPort";
constexpr const char* kPicklistFname = "PicklistFname";
constexpr const char* kPicklistFilePath = "PicklistFilePath";
constexpr const char* kDataFilePath = "DataFilePath";
constexpr const char* kProgramFilePath = "ProgramFilePath";
constexpr const char* kPDEType = "PDEType";
constexpr const char* kProgramFname = "ProgramFname";
constexpr const char* kActiveSyncGuestOnly = "ActiveSyncGuestOnly";
constexpr const char* kSerialDevicePattern = "SerialDevicePattern";
constexpr const char* kCeDeviceFolder = "CeDeviceFolder";

enum class Load { Loaded, Missing, Unreadable };

// Reads the whole file; *why says why it cannot be read. Only a regular file of at most
// kMaxSettingsFileBytes is read: a named pipe or a device might never end.
Load ReadWhole(const std::string& name, std::string* text, std::string* why) {
    ReadStatus status;
    std::uintmax_t bytes = 0;
    errno = 0;
    FilePtr f = OpenRegularFile(name, &status, &bytes);
    if (!f) {
        if (status == ReadStatus::NotRegular) {
            std::error_code ec;
            *why = fs::is_directory(name, ec) ? std::strerror(EISDIR) : "not a regular file";
            return Load::Unreadable;
        }
        int error = errno;
        *why = std::strerror(error);
        return error == ENOENT ? Load::Missing : Load::Unreadable;
    }
    char buf[8192];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
        if (text->size() + n > kMaxSettingsFileBytes) {
            *why = "larger than " + std::to_string(kMaxSettingsFileBytes) + " bytes";
            return Load::Unreadable;
        }
        text->append(buf, n);
    }
    if (std::ferror(f.get())) {
        *why = std::strerror(errno ? errno : EIO);
        return Load::Unreadable;
    }
    return Load::Loaded;
}

void Configure(CSimpleIniA& ini) {
    ini.SetUnicode(false);
    ini.SetMultiKey(true);  // a repeated key stays in the file; the first one counts
    ini.SetQuotes(false);   // quotes are stripped on reading, as Windows does
    ini.SetSpaces(false);
}

bool IsComment(std::string_view line) {
    std::size_t first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && (line[first] == ';' || line[first] == '#');
}

// The comment lines after the last entry of `text`, which the parser keeps with no entry.
std::string TrailingComments(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::size_t first = lines.size();
    for (std::size_t i = lines.size(); i > 0; --i) {
        std::string_view line = lines[i - 1];
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        if (!IsComment(line)) break;
        first = i - 1;
    }
    std::string tail;
    for (std::size_t i = first; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (i + 1 == lines.size() && line.empty()) break;
        tail.append(line).append("\n");
    }
    return tail;
}

// `key` as the file already spells it, so that rewriting a key keeps its name.
std::string SpelledAsInFile(const CSimpleIniA& ini, std::string_view key) {
    CSimpleIniA::TNamesDepend keys;
    ini.GetAllKeys(kSection, keys);
    for (const auto& entry : keys)
        if (::strcasecmp(entry.pItem, std::string(key).c_str()) == 0) return entry.pItem;
    return std::string(key);
}

std::string StripQuotes(std::string value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Writes `text` to a new file beside `target` and renames it over `target`, so that a failed
// write leaves the old file as it was. Returns 0 or the errno of the failure.
int ReplaceFile(const fs::path& target, const std::string& text) {
    struct stat old {};
    bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && ::access(target.c_str(), W_OK) != 0) return errno;
    static std::atomic<unsigned> counter{0};
    fs::path temp = target;
    temp += ".new-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    if (exists) ::fchmod(fd, old.st_mode & 07777);
    std::size_t done = 0;
    int error = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    if (error) ::unlink(temp.c_str());
    return error;
}

}  // namespace

std::string ProgramFileOfType(std::string_view terminalType) {
    return terminalType == kSerialTerminalType ? "QV-734V2.HEX" : "PickmateCE_Install.CAB";
}

std::string SettingsFileName() {
    if (const char* name = std::getenv(kSettingsFileVariable); name && *name) return name;
    return (QCoreApplication::applicationDirPath() + QDir::separator()).toStdString() +
           std::string(kSettingsFileName);
}

std::string DefaultFolder() {
    std::string home = QDir::homePath().toStdString();
    return home.ends_with('/') ? home : home + "/";
}

std::optional<std::string> TFrmIniFile::ReadString(std::string_view key) const {
    std::string text, why;
    if (ReadWhole(fileName_, &text, &why) != Load::Loaded) return std::nullopt;
    CSimpleIniA ini;
    Configure(ini);
    if (ini.LoadData(text) < 0) return std::nullopt;
    const char* value = ini.GetValue(kSection, std::string(key).c_str(), nullptr);
    if (!value) return std::nullopt;
    return StripQuotes(value);
}

int TFrmIniFile::ReadInteger(std::string_view key, int fallback) const {
    std::optional<std::string> text = ReadString(key);
    if (!text || text->empty()) return fallback;
    std::string_view digits = *text;
    if (digits.front() == '+') digits.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) return fallback;
    return value;
}

bool TFrmIniFile::WriteString(std::string_view key, const std::string& value) {
    writeError_.clear();
    std::string text, why;
    Load load = ReadWhole(fileName_, &text, &why);
    if (load == Load::Unreadable) {
        // Writing without what the file holds would lose it.
        writeError_ = fileName_ + ": " + why;
        return false;
    }
    CSimpleIniA ini;
    Configure(ini);
    std::string out;
    if (ini.LoadData(text) < 0 ||
        ini.SetValue(kSection, SpelledAsInFile(ini, key).c_str(), value.c_str(), nullptr,
                     /*a_bForceReplace=*/true) < 0 ||
        ini.Save(out) < 0) {
        writeError_ = fileName_ + ": " + std::strerror(ENOMEM);
        return false;
    }
    out += TrailingComments(text);
    std::error_code ec;
    fs::path target = fs::is_symlink(fileName_, ec) ? fs::canonical(fileName_, ec) : fs::path(fileName_);
    if (int failed = ReplaceFile(target, out)) {
        writeError_ = fileName_ + ": " + std::strerror(failed);
        return false;
    }
    return true;
}

int TFrmIniFile::ReadSerialPort() const {
    return ReadInteger(kSerialPort, 1);
}
bool TFrmIniFile::WriteSerialPort(int port) {
    return WriteString(kSerialPort, std::to_string(port));
}

std::string TFrmIniFile::ReadPicklistFname() const {
    return ReadString(kPicklistFname).value_or("PICKLIST.TXT");
}
bool TFrmIniFile::WritePicklistFname(const std::string& name) {
    return WriteString(kPicklistFname, name);
}

std::string TFrmIniFile::ReadPicklistFilePath() const {
    return ReadString(kPicklistFilePath).value_or(DefaultFolder());
}
bool TFrmIniFile::WritePicklistFilePath(const std::string& folder) {
    return WriteString(kPicklistFilePath, folder);
}

std::string TFrmIniFile::ReadDataFilePath() const {
    return ReadString(kDataFilePath).value_or(DefaultFolder());
}
bool TFrmIniFile::WriteDataFilePath(const std::string& folder) {
    return WriteString(kDataFilePath, folder);
}

std::string TFrmIniFile::ReadProgramFilePath() const {
    return ReadString(kProgramFilePath).value_or(DefaultFolder());
}
bool TFrmIniFile::WriteProgramFilePath(const std::string& folder) {
    return WriteString(kProgramFilePath, folder);
}

std::string TFrmIniFile::ReadPDEType() const {
    return ReadString(kPDEType).value_or(std::string(kSerialTerminalType));
}
bool TFrmIniFile::WritePDEType(const std::string& type) {
    return WriteString(kPDEType, type);
}

std::string TFrmIniFile::ReadProgramFname() const {
    if (std::optional<std::string> name = ReadString(kProgramFname)) return *name;
    return ProgramFileOfType(ReadPDEType());
}
bool TFrmIniFile::WriteProgramFname(const std::string& name) {
    return WriteString(kProgramFname, name);
}

bool TFrmIniFile::ReadActiveSyncGuestOnly() const {
    return ReadInteger(kActiveSyncGuestOnly, 0) != 0;
}
bool TFrmIniFile::WriteActiveSyncGuestOnly(bool flag) {
    return WriteString(kActiveSyncGuestOnly, flag ? "1" : "0");
}

std::string TFrmIniFile::ReadSerialDevicePattern() const {
    return ReadString(kSerialDevicePattern).value_or(std::string(kDefaultDevicePattern));
}

std::string TFrmIniFile::ReadCeDeviceFolder() const {
    return ReadString(kCeDeviceFolder).value_or("");
}

}  // namespace qvcomms
