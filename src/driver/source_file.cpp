#include "driver/source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

bool isRegularFile(const struct stat& status) { return S_ISREG(status.st_mode); }

std::string readFailure(int error) { return std::string("Unable to read source file: ") + std::strerror(error); }

}  // namespace

SourceFile::~SourceFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool SourceFile::open(const std::string& path) {
    // Checked before opening, so that opening has no effect on a device and
    // cannot wait for the writer of a FIFO; checked again on what was opened.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !isRegularFile(status)) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    if (::fstat(fd, &status) != 0 || !isRegularFile(status)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

std::string SourceFile::readAll() {
    std::string text;
    char buffer[64 * 1024];
    // One byte beyond the limit tells a file at the limit from a larger one.
    while (text.size() <= kMaxSourceBytes) {
        const ssize_t count = ::read(fd_, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(readFailure(errno));
        }
        if (count == 0) return text;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    throw std::runtime_error(kSourceTooLargeMessage);
}
