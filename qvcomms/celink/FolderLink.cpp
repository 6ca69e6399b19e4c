// The folder link: a local folder stands for the device's file system.
#include <fcntl.h>
#include <unistd.h>

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "CeLink.h"

namespace qvcomms::celink {

namespace {

namespace fs = std::filesystem;

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The name in `folder` that `name` stands for: the entry of exactly that name, else the first (in
// name order) that differs only in letter case, else `name` itself (a file or folder still to make).
std::string EntryName(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    if (fs::exists(folder / name, ec)) return name;
    std::optional<std::string> found;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (SameDeviceName(entry, name) && (!found || entry < *found)) found = entry;
    }
    return found.value_or(name);
}

// A uniquely named file beside `target`, created empty for writing (mode 0666 less the umask).
FilePtr CreateTemporary(const fs::path& target, fs::path* temp) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temp = target.parent_path() / ("." + target.filename().string() + ".part-" +
                                        std::to_string(::getpid()) + "-" + std::to_string(counter++));
        int fd = ::open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return FilePtr(::fdopen(fd, "wb"));
        if (errno != EEXIST) break;
    }
    return nullptr;
}

class FolderLink final : public Link {
  public:
    explicit FolderLink(std::string rootFolder) : root_(std::move(rootFolder)) {}
    ~FolderLink() override { Discard(); }

    std::string Name() const override { return root_.string(); }
    bool TestConnection(int /*timeoutMs*/) override { return Connected(); }

    void StartCopy(const std::string& source, const std::string& target, CopyDirection direction,
                   CopyObserver& observer) override {
        Copy copy;
        copy.observer = &observer;
        std::optional<fs::path> from, to;
        if (direction == CopyDirection::DesktopToDevice) {
            from = fs::path(source);
            to = Map(target);
        } else {
            from = Map(source);
            to = fs::path(target);
        }
        std::error_code ec;
        if (Connected() && from && to && fs::is_regular_file(*from, ec)) {
            copy.in.reset(std::fopen(from->c_str(), "rb"));
            copy.total = fs::file_size(*from, ec);
            if (ec) copy.in.reset();
            if (copy.in) copy.out = CreateTemporary(*to, &copy.temp);
            copy.target = *to;
        }
        copy_ = std::move(copy);
        if (!copy_->in || !copy_->out) {
            End(false);
            return;
        }
        QTimer::singleShot(0, &context_, [this] { Step(); });
    }

    bool CopyRunning() const override { return copy_.has_value(); }

    bool CreateFolder(const std::string& devicePath) override {
        std::optional<fs::path> folder = Connected() ? Map(devicePath) : std::nullopt;
        if (!folder) return false;
        std::error_code ec;
        fs::create_directories(*folder, ec);
        return fs::is_directory(*folder, ec);
    }

    FindAnswer Find(const std::string& directory, const std::string& name) override {
        FindAnswer answer;
        answer.connected = Connected();
        std::optional<fs::path> folder = answer.connected ? Map(directory) : std::nullopt;
        if (!folder) return answer;
        std::error_code ec;
        for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::string entry = it->path().filename().string();
            std::error_code statError;
            if (!SameDeviceName(entry, name) || !it->is_regular_file(statError)) continue;
            answer.entries.push_back({directory + entry, it->file_size(statError)});
        }
        // The entry of exactly the name asked for comes first, then the others in name order.
        std::sort(
            answer.entries.begin(), answer.entries.end(), [&](const DeviceFile& a, const DeviceFile& b) {
                bool aExact = DeviceFileName(a.fullName) == name, bExact = DeviceFileName(b.fullName) == name;
                return aExact != bExact ? aExact : a.fullName < b.fullName;
            });
        return answer;
    }

    RemoteCallAnswer CallFunction(const std::string&, const std::string&, const std::string&) override {
        if (!Connected()) return {RemoteCallAnswer::Status::NotConnected, 0};
        return {RemoteCallAnswer::Status::Error, kFolderLinkCallError};
    }

  private:
    struct Copy {
        CopyObserver* observer = nullptr;
        FilePtr in;
        FilePtr out;
        fs::path temp;  // where the copy is written until it is complete
        fs::path target;
        std::uint64_t total = 0;
        std::uint64_t done = 0;
    };

    bool Connected() const {
        std::error_code ec;
        return fs::is_directory(root_, ec);
    }

    // The local path of a device path. Empty for a path that does not start with a backslash or
    // that names "." or ".." or holds a slash: nothing outside the root can be reached.
    std::optional<fs::path> Map(std::string_view devicePath) const {
        if (devicePath.empty() || devicePath.front() != '\\') return std::nullopt;
        fs::path local = root_;
        std::size_t start = 1;
        while (start <= devicePath.size()) {
            std::size_t end = std::min(devicePath.find('\\', start), devicePath.size());
            std::string part(devicePath.substr(start, end - start));
            start = end + 1;
            if (part.empty()) continue;
            if (part == "." || part == ".." ||
                part.find_first_of(std::string_view("/\0", 2)) != std::string::npos)
                return std::nullopt;
            local /= EntryName(local, part);
        }
        return local;
    }

    void Step() {
        if (!copy_) return;
        char block[kCopyBlockBytes];
        std::size_t n = std::fread(block, 1, sizeof block, copy_->in.get());
        bool failed = std::ferror(copy_->in.get()) || std::fwrite(block, 1, n, copy_->out.get()) != n;
        copy_->done += n;
        if (failed) {
            End(false);
            return;
        }
        int percent = CopyPercent(copy_->done, copy_->total);
        CopyObserver& observer = *copy_->observer;
        observer.CopyProgress(percent, copy_->done, copy_->total);
        if (observer.CopyCancelQuery(percent, copy_->done, copy_->total)) {
            End(false);
            return;
        }
        if (!std::feof(copy_->in.get())) {
            QTimer::singleShot(0, &context_, [this] { Step(); });
            return;
        }
        End(Store());
    }

    // Makes the complete copy the target; false when it could not be stored.
    bool Store() {
        std::FILE* out = copy_->out.release();
        bool stored = std::fflush(out) == 0 && ::fsync(::fileno(out)) == 0;
        stored = std::fclose(out) == 0 && stored;
        std::error_code ec;
        if (stored) fs::rename(copy_->temp, copy_->target, ec);
        return stored && !ec;
    }

    void End(bool succeeded) {
        CopyObserver* observer = copy_->observer;
        Discard();
        observer->CopyEnded(succeeded);
    }

    // Forgets the running copy, deleting what it wrote unless it was stored.
    void Discard() {
        if (!copy_) return;
        copy_->out.reset();
        copy_->in.reset();
        std::error_code ec;
        if (!copy_->temp.empty()) fs::remove(copy_->temp, ec);
        copy_.reset();
    }

    fs::path root_;
    QObject context_;  // the queued copy steps die with the link
    std::optional<Copy> copy_;
};

}  // namespace

std::unique_ptr<Link> NewFolderLink(std::string rootFolder) {
    return std::make_unique<FolderLink>(std::move(rootFolder));
}

}  // namespace qvcomms::celink
