// Report files: written under a temporary name beside the file and renamed over it once complete,
// then the folder is synced, so that a power cut leaves the old file or the new one. Written with
// the system's own calls, so that a failure (a full disk, a file too large, a file the user may
// not write) is reported with the system's reason. A symbolic link is followed: the file it leads
// to is replaced, through a temporary in that file's folder, and the link stays. Only a regular
// file is ever replaced: a folder, a named pipe or a device of that name is left alone and the
// write refused.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "printing/basics_p.h"
#include "printing/document_p.h"

namespace printing {

using namespace internal;

namespace {

// The file a report named `path` replaces, and why it may not.
struct Destination {
    QByteArray file;  // the path itself, or for a link the file the link leads to
    // "it links to 'target': " for a link, so that every reason names the file it concerns.
    std::string via;
    std::string why;  // empty when the file may be written
};

const char* KindOf(mode_t mode) {
    return S_ISDIR(mode)                    ? "a folder"
           : S_ISFIFO(mode)                 ? "a named pipe"
           : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
           : S_ISSOCK(mode)                 ? "a socket"
                                            : "something other";
}

// Follows a link at `path` as opening it would, the system's link protections included. Where
// nothing stands the file is new, and the temporary file tries its folder.
Destination Resolve(const std::string& path) {
    Destination d;
    d.file = QFile::encodeName(ToQ(path));
    struct stat st {};
    if (::lstat(d.file.constData(), &st) != 0) {
        if (errno != ENOENT) d.why = std::strerror(errno);
        return d;
    }
    if (S_ISLNK(st.st_mode)) {
        QByteArray target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(d.file.constData(), target.data(), static_cast<size_t>(target.size()));
        target.truncate(n < 0 ? 0 : static_cast<qsizetype>(n));
        char* real = nullptr;
        // Dangling, a loop, or a link the system does not follow for this user.
        if (::stat(d.file.constData(), &st) != 0 || !(real = ::realpath(d.file.constData(), nullptr))) {
            d.why = std::strerror(errno);
            d.via = "it links to '" + From(QFile::decodeName(target)) + "': ";
            return d;
        }
        d.file = real;
        std::free(real);
        d.via = "it links to '" + From(QFile::decodeName(d.file)) + "': ";
    }
    if (!S_ISREG(st.st_mode)) {
        d.why = std::string("it is ") + KindOf(st.st_mode) + ", not a file";
    } else if (::faccessat(AT_FDCWD, d.file.constData(), W_OK, AT_EACCESS) != 0) {
        d.why = std::strerror(errno);  // a rename over it would pass over its permissions
    }
    return d;
}

// The temporary file beside the file it replaces, removed unless it was renamed over it. The
// folder is held open from the start, to be synced after the rename.
class Temporary {
  public:
    explicit Temporary(const QByteArray& target) : target_(target), name_(target) {
        const int slash = target.lastIndexOf('/');
        const QByteArray folder = slash < 0    ? QByteArray(".")
                                  : slash == 0 ? QByteArray("/")
                                               : target.left(slash);
        folder_ = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder_ < 0) {
            error_ = errno;
            return;
        }
        name_.insert(slash + 1, '.');
        name_ += ".XXXXXX";
        fd_ = ::mkostemp(name_.data(), O_CLOEXEC);
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        made_ = true;
        // The mode a new file gets; an existing report file keeps its own.
        struct stat st {};
        const mode_t mask = ::umask(0);
        ::umask(mask);
        const mode_t mode = ::stat(target.constData(), &st) == 0 ? st.st_mode & 07777 : 0666 & ~mask;
        ::fchmod(fd_, mode);
    }
    ~Temporary() {
        if (fd_ >= 0) ::close(fd_);
        if (made_ && !renamed_) ::unlink(name_.constData());
        if (folder_ >= 0) ::close(folder_);
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    // Whether the file was made; the system's error number when not.
    bool Open() const { return made_; }
    int Error() const { return error_; }
    // Writes every byte; false with Error() set when the system refused.
    bool Write(const QByteArray& bytes) {
        const char* p = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd_, p, static_cast<size_t>(left));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return Failed(n == 0 ? EIO : errno);
            p += n;
            left -= n;
        }
        return true;
    }
    // Flushes, closes, renames over the target and syncs the folder; false with Error() set.
    bool Commit() {
        if (::fsync(fd_) != 0) return Failed(errno);
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) return Failed(errno);
        if (::rename(name_.constData(), target_.constData()) != 0) return Failed(errno);
        renamed_ = true;
        // A file system that cannot sync a folder (some network shares) answers EINVAL: there is
        // nothing more to do.
        if (::fsync(folder_) != 0 && errno != EINVAL) return Failed(errno);
        return true;
    }

  private:
    bool Failed(int error) {
        error_ = error;
        return false;
    }

    QByteArray target_;
    QByteArray name_;
    int folder_ = -1;
    int fd_ = -1;
    bool made_ = false;
    bool renamed_ = false;
    int error_ = 0;
};

}  // namespace

std::string WhyNotAReportFile(const std::string& path) {
    const Destination to = Resolve(path);
    if (!to.why.empty()) return to.via + to.why;
    // The write makes its temporary file beside the file it replaces: so does this probe.
    const Temporary probe(to.file);
    return probe.Open() ? std::string() : to.via + std::strerror(probe.Error());
}

void Document::Impl::WriteFile(const std::string& path, int format) {
    const Destination to = Resolve(path);
    auto fail = [&](const std::string& why) {
        Raise(kErrFileAccess, "Cannot write the report file '" + path + "': " + to.via + why);
    };
    if (!to.why.empty()) fail(to.why);

    Temporary file(to.file);
    auto systemFailure = [&] { fail(std::strerror(file.Error())); };
    if (!file.Open()) systemFailure();
    QByteArray bytes;
    if (format == kExportPdf) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(1440);
        writer.setPageLayout(QPageLayout(
            docPaper, docOrientation == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
            QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer)) fail("the PDF writer did not start");
        for (int page = 1; page <= static_cast<int>(pages.size()); ++page) {
            if (page > 1) writer.newPage();
            Paint(painter, page, false);
            Progress();
            if (killed) break;
        }
        painter.end();
    } else {
        bytes = format == kExportHtml ? Html() : Rtf();
    }
    if (killed) return;
    if (!file.Write(bytes) || !file.Commit()) systemFailure();
}

}  // namespace printing
