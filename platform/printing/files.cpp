// Report files: written under a temporary name beside the file and renamed over it once complete.
// Written with the system's own calls, so that a failure (a full disk, a file too large) is
// reported with the system's reason. Only a regular file is ever replaced: a folder, a named pipe
// or a device of that name is left alone and the write refused.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <cerrno>
#include <cstring>

#include "printing/basics_p.h"
#include "printing/document_p.h"

namespace printing {

using namespace internal;

namespace {

// The temporary file beside the report file, removed unless it was renamed over it.
class Temporary {
  public:
    explicit Temporary(const QByteArray& target) : name_(target) {
        const int slash = target.lastIndexOf('/');
        name_.insert(slash + 1, '.');
        name_ += ".XXXXXX";
        fd_ = ::mkstemp(name_.data());
        if (fd_ < 0) return;
        // The mode a new file gets; an existing report file keeps its own.
        struct stat st {};
        const mode_t mask = ::umask(0);
        ::umask(mask);
        const mode_t mode = ::stat(target.constData(), &st) == 0 ? st.st_mode & 07777 : 0666 & ~mask;
        ::fchmod(fd_, mode);
    }
    ~Temporary() {
        if (fd_ >= 0) ::close(fd_);
        if (!renamed_) ::unlink(name_.constData());
    }
    bool Open() const { return fd_ >= 0; }
    // Writes every byte; false with errno set when the system refused.
    bool Write(const QByteArray& bytes) {
        const char* p = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd_, p, static_cast<size_t>(left));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (n == 0) errno = EIO;
                return false;
            }
            p += n;
            left -= n;
        }
        return true;
    }
    // Flushes, closes and renames over `target`; false with errno set.
    bool Commit(const QByteArray& target) {
        if (::fsync(fd_) != 0) return false;
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) return false;
        if (::rename(name_.constData(), target.constData()) != 0) return false;
        renamed_ = true;
        return true;
    }

  private:
    QByteArray name_;
    int fd_ = -1;
    bool renamed_ = false;
};

}  // namespace

std::string WhyNotAReportFile(const std::string& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(ToQ(path)).constData(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    const char* kind = S_ISDIR(st.st_mode)                          ? "a folder"
                       : S_ISFIFO(st.st_mode)                        ? "a named pipe"
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                       : S_ISSOCK(st.st_mode)                        ? "a socket"
                                                                     : "something other";
    return std::string("it is ") + kind + ", not a file";
}

void Document::Impl::WriteFile(const std::string& path, int format) {
    const QByteArray target = QFile::encodeName(ToQ(path));
    auto fail = [&](const std::string& why) {
        Raise(kErrFileAccess, "Cannot write the report file '" + path + "': " + why);
    };
    auto systemFailure = [&] { fail(std::strerror(errno)); };
    if (const std::string why = WhyNotAReportFile(path); !why.empty()) fail(why);

    Temporary file(target);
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
    if (!file.Write(bytes) || !file.Commit(target)) systemFailure();
}

}  // namespace printing
