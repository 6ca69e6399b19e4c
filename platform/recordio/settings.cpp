#include "recordio/settings.h"

#include <SimpleIni.h>
#include <fcntl.h>
#include <libpq-fe.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "recordio/internal/user_folder.h"

namespace recordio {
namespace {

std::optional<InstallationSettings> g_settings;
std::string g_error;

// The largest settings file read: the file is a few lines.
constexpr off_t kMaxSettingsSize = 1 << 20;

// A whole number from lo to hi for [section] key: the default when missing or not a number;
// false with `error` naming the key when out of range.
bool ReadNumber(const CSimpleIniA& ini, const char* section, const char* key, int lo, int hi, int& value,
                const std::string& path, std::string& error) {
    const char* text = ini.GetValue(section, key, nullptr);
    if (text == nullptr || *text == '\0') return true;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0') return true;
    if (errno == ERANGE || n < lo || n > hi) {
        error = "the installation settings " + path + ": " + key + " in [" + section +
                "] must be a number from " + std::to_string(lo) + " to " + std::to_string(hi);
        return false;
    }
    value = static_cast<int>(n);
    return true;
}

// Where the first NUL byte of `text` stands, as "key in [section]" ("line N" when it comes before
// any "=" of its line), or nothing. A NUL would cut the value short unseen.
std::optional<std::string> WhereNul(std::string_view text) {
    const size_t nul = text.find('\0');
    if (nul == std::string_view::npos) return std::nullopt;
    auto trimmed = [](std::string_view v) {
        while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
            v.remove_prefix(1);
        while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r'))
            v.remove_suffix(1);
        return v;
    };
    std::string section;
    size_t number = 1, begin = 0;
    for (size_t end; (end = text.find('\n', begin)) != std::string_view::npos && end < nul; begin = end + 1) {
        const std::string_view line = trimmed(text.substr(begin, end - begin));
        if (line.size() > 1 && line.front() == '[' && line.back() == ']')
            section = line.substr(1, line.size() - 2);
        ++number;
    }
    const std::string_view head = text.substr(begin, nul - begin);
    const size_t eq = head.find('=');
    if (eq == std::string_view::npos) return "line " + std::to_string(number);
    return std::string(trimmed(head.substr(0, eq))) + " in [" + section + "]";
}

bool ConnInfoHasPassword(const std::string& conninfo) {
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), nullptr);
    bool has = false;
    for (PQconninfoOption* o = options; o && o->keyword; ++o) {
        if (std::strcmp(o->keyword, "password") == 0 && o->val != nullptr && *o->val != '\0') has = true;
    }
    PQconninfoFree(options);
    return has;
}

}  // namespace

std::string SettingsFilePath() {
    if (const char* path = std::getenv("BOXWELL_SETTINGS"); path != nullptr && *path != '\0') return path;
    return internal::UserFile("XDG_CONFIG_HOME", ".config", "boxwell.ini");
}

bool LoadSettingsFile(const std::string& path, InstallationSettings& out, std::string& error) {
    const std::string unreadable = "cannot read the installation settings " + path;
    // Without O_NONBLOCK the open of a named pipe waits for a writer, for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxSettingsSize) {
        if (fd >= 0) ::close(fd);
        error = unreadable;
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string text(static_cast<size_t>(st.st_size), '\0');
    const bool read = ::read(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!read) {
        error = unreadable;
        return false;
    }
    if (std::optional<std::string> key = WhereNul(text)) {
        error = "the installation settings " + path + ": " + *key + " holds a NUL byte";
        return false;
    }
    CSimpleIniA ini(/*isUtf8=*/false, /*multiKey=*/false, /*multiLine=*/false);
    if (ini.LoadData(text) < 0) {
        error = unreadable;
        return false;
    }
    InstallationSettings s;
    s.engine = ini.GetValue("database", "engine", s.engine.c_str());
    s.databaseFile = ini.GetValue("database", "file", "");
    s.postgresConnInfo = ini.GetValue("database", "conninfo", "");
    s.databaseUser = ini.GetValue("database", "user", "");
    s.defaultPassword = ini.GetValue("database", "password", "");
    s.shortDateOrder = ini.GetValue("locale", "short_date_order", "");
    s.traceFile = ini.GetValue("trace", "file", "");
    if (!ReadNumber(ini, "store", "storage_kind", 0, SHRT_MAX, s.storageKind, path, error) ||
        !ReadNumber(ini, "store", "page_cache_mib", 1, kLargestPageCacheMiB, s.pageCacheMiB, path, error) ||
        !ReadNumber(ini, "locale", "two_digit_year_start", 100, 9900, s.twoDigitYearStart, path, error))
        return false;
    // As libpq does with a password file: a password others may read is not used.
    const char* stored = ini.GetValue("database", "stored_password", "");
    const bool password =
        !s.defaultPassword.empty() || *stored != '\0' || ConnInfoHasPassword(s.postgresConnInfo);
    if (password && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        error = "the installation settings " + path +
                " hold a password and give group or others access: set their mode to 0600 (chmod 600 " +
                path + ")";
        return false;
    }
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
    ini.SetLongValue("store", "page_cache_mib", s.pageCacheMiB);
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
    // Only a regular file is written: a named pipe left there would hold the open for ever.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // ENXIO: a named pipe that no one reads.
        const bool special = fd >= 0 || errno == ENXIO;
        error = "cannot write " + tmp + ": " + (special ? "it is not a regular file" : std::strerror(errno));
        if (fd >= 0) ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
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
        if (::access(path.c_str(), F_OK) == 0 && !LoadSettingsFile(path, s, g_error)) {
            s = InstallationSettings();
            std::fprintf(stderr, "boxwell: %s\n", g_error.c_str());
        }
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
