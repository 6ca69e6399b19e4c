#include "session/SuiteSettings.h"

#include <map>

#include "session/ErrorReport.h"
#include "session/TextUtils.h"
#include "session/modIndex_paths.h"
#include "sharedvalues/sharedvalues.h"
#include "ui/form.h"
#include "ui/services.h"

namespace General {

bool ipcReadString(const std::string& key, std::string& value, int width) {
    TraceMsg("ipcReadString:  Before io_read");
    std::string read;
    if (sharedvalues::ipc_read(key, read) != sharedvalues::kOk) return false;
    if (width >= 0) read.resize(static_cast<size_t>(width), ' ');
    value = std::move(read);
    return true;
}

void ReadProductStamp() {
    IsQueryProduct = false;
    std::string stamp;
    if (ipcReadString(SharedKey::ExeNameStamp, stamp) && SameText(stamp, "SEEKFOLD")) IsQueryProduct = true;
}

void SetHelpFile() {
    const bool query = IsQueryProduct || SameText(ui::App().ExeName, "SEEKFOLD");
    const std::string file = modAbspath::MakeAbsolutePath(query ? QueryHelpFileName : HostHelpFileName);
    ui::App().HelpFile = file;
    sharedvalues::ipc_write(SharedKey::HelpFile, file, static_cast<int16_t>(file.size()));
}

std::string GetInstallPath() {
    std::string path;
    if (!ipcReadString(SharedKey::InstallPath, path)) path = ui::App().Path;
    const std::string trimmed = Trim(path);
    if (trimmed.empty() || trimmed.back() != '/') path += '/';
    return path;
}

void CheckSeekfoldPath(std::string& path) {
    TraceMsg("CheckSeekfoldPath Start: " + path);
    if (IsQueryProduct) {
        TraceMsg("CheckSeekfoldPath If True");
        std::string present;
        if (!ipcReadString(SharedKey::StdPathChange, present) && !modIndex::IsAbsolutePath(path)) {
            path = "../" + path;
        }
    }
    TraceMsg("CheckSeekfoldPath End: " + path);
}

namespace {

// Forms known by a handle of the suite, and the handle.
std::map<const ui::Form*, int32_t>& PublishedHandles() {
    static std::map<const ui::Form*, int32_t> handles;
    return handles;
}

}  // namespace

void SetWindowHandle(ui::Form& form, int32_t handle) {
    if (handle == 0)
        PublishedHandles().erase(&form);
    else
        PublishedHandles()[&form] = handle;
}

int32_t WindowHandle(ui::Form& form) {
    const auto& handles = PublishedHandles();
    const auto it = handles.find(&form);
    return it != handles.end() ? it->second : form.hWnd();
}

void CloseOtherForms(const std::string& windowKey) {
    int32_t keep = 0;
    if (sharedvalues::ipc_read_int32(windowKey, keep) != sharedvalues::kOk) keep = 0;
    for (ui::Form* form : ui::Forms()) {
        if (form->IsLoaded() && WindowHandle(*form) != keep) form->Close();
    }
}

}  // namespace General

namespace modAbspath {

namespace {

// Folder (up to and including the last "/"), name and extension (from the last "." of the name).
struct PathParts {
    std::string folder, name, extension;
};

PathParts Split(const std::string& path) {
    PathParts p;
    const size_t slash = path.rfind('/');
    p.folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = file.rfind('.');
    p.name = dot == std::string::npos ? file : file.substr(0, dot);
    p.extension = dot == std::string::npos ? "" : file.substr(dot);
    for (std::string* part : {&p.folder, &p.name, &p.extension}) {
        General::ReplaceNonPrintable(*part, " ");
        *part = General::Trim(*part);
    }
    return p;
}

}  // namespace

std::string MakeAbsolutePath(const std::string& path) {
    if (modIndex::IsAbsolutePath(path)) return path;
    const PathParts p = Split(path);
    std::string install = General::Trim(General::GetInstallPath());
    if (install == "/") install = ui::App().Path + "/";
    const std::string folder = Split(install + ui::App().ExeName).folder;
    return folder + p.folder + p.name + p.extension;
}

}  // namespace modAbspath
