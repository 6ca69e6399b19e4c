#include "recordio/settings.h"

#include <SimpleIni.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "recordio/internal/user_folder.h"

namespace recordio {
namespace {

std::optional<InstallationSettings> g_settings;
std::string g_error;

int ToInt(const char* text, int fallback) {
    if (text == nullptr || *text == '\0') return fallback;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0') return fallback;
    return static_cast<int>(value);
}

}  // namespace

std::string SettingsFilePath() {
    if (const char* path = std::getenv("BOXWELL_SETTINGS"); path != nullptr && *path != '\0') return path;
    return internal::UserFile("XDG_CONFIG_HOME", ".config", "boxwell.ini");
}

bool LoadSettingsFile(const std::string& path, InstallationSettings& out, std::string& error) {
    CSimpleIniA ini(/*isUtf8=*/false, /*multiKey=*/false, /*multiLine=*/false);
    SI_Error rc = ini.LoadFile(path.c_str());
    if (rc < 0) {
        error = "cannot read the installation settings " + path;
        return false;
    }
    InstallationSettings s;
    s.engine = ini.GetValue("database", "engine", s.engine.c_str());
    s.databaseFile = ini.GetValue("database", "file", "");
    s.postgresConnInfo = ini.GetValue("database", "conninfo", "");
    s.databaseUser = ini.GetValue("database", "user", "");
    s.defaultPassword = ini.GetValue("database", "password", "");
    s.storageKind = ToInt(ini.GetValue("store", "storage_kind", nullptr), s.storageKind);
    s.shortDateOrder = ini.GetValue("locale", "short_date_order", "");
    s.twoDigitYearStart = ToInt(ini.GetValue("locale", "two_digit_year_start", nullptr), s.twoDigitYearStart);
    s.traceFile = ini.GetValue("trace", "file", "");
    out = std::move(s);
    return true;
}

bool SaveSettingsFile(const std::string& path, const InstallationSettings& s, std::string& error) {
    CSimpleIniA ini(false, false, false);
    ini.SetValue("database", "engine", s.engine.c_str());
    ini.SetValue("database", "file", s.databaseFile.c_str());
    ini.SetValue("database", "conninfo", s.postgresConnInfo.c_str());
    ini.SetValue("database", "user", s.databaseUser.c_str());
    ini.SetValue("database", "password", s.defaultPassword.c_str());
    ini.SetLongValue("store", "storage_kind", s.storageKind);
    ini.SetValue("locale", "short_date_order", s.shortDateOrder.c_str());
    ini.SetLongValue("locale", "two_digit_year_start", s.twoDigitYearStart);
    ini.SetValue("trace", "file", s.traceFile.c_str());
    std::string text;
    if (ini.Save(text) < 0) {
        error = "cannot format the installation settings";
        return false;
    }
    // Written beside the target and renamed over it, so a reader never sees half a file.
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write " + tmp + ": " + std::strerror(errno);
        return false;
    }
    ::fchmod(fd, 0600);
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

const InstallationSettings& Settings() {
    if (!g_settings) {
        InstallationSettings s;
        std::string path = SettingsFilePath();
        if (::access(path.c_str(), F_OK) == 0) LoadSettingsFile(path, s, g_error);
        g_settings = std::move(s);
    }
    return *g_settings;
}

void SetSettings(const InstallationSettings& settings) {
    g_settings = settings;
    g_error.clear();
}

const std::string& SettingsError() {
    return g_error;
}

}  // namespace recordio
