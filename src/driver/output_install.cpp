#include "driver/output_install.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <ios>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "frontend/lexer.h"

namespace fs = std::filesystem;

namespace {

std::string sourceOverwriteError(const std::string& outputPath) {
    return "JEDEC output would overwrite the source file: " + printableFileName(outputPath);
}

// The GAL branch lets a failed stream raise the library's own error, as a
// stream set to raise on its fail and bad states does.
[[noreturn]] void raiseStreamFailure() {
    std::ofstream stream;
    stream.exceptions(std::ios::failbit | std::ios::badbit);
    stream.setstate(std::ios::failbit);
    throw std::ios_base::failure("stream failure");  // not reached: setstate raised
}

std::string createError(InstallStyle style, const std::string& temporaryPath) {
    if (style == InstallStyle::ATF1504) {
        return "Unable to create temporary ATF1504 JEDEC";
    }
    return "Unable to create temporary JEDEC file: " + printableFileName(temporaryPath);
}

std::string completeError(InstallStyle style, const std::string& temporaryPath) {
    if (style == InstallStyle::ATF1504) {
        return "Unable to complete temporary ATF1504 JEDEC";
    }
    return "Unable to complete temporary JEDEC file: " + printableFileName(temporaryPath);
}

std::string installError(InstallStyle style, const std::error_code& code) {
    if (style == InstallStyle::ATF1504) {
        return "Unable to install ATF1504 JEDEC: " + code.message();
    }
    return "Unable to install completed JEDEC file: " + code.message();
}

bool isSameFile(const std::string& a, const std::string& b) {
    if (a == b) {
        return true;
    }
    std::error_code code;
    const bool same = fs::equivalent(a, b, code);
    return !code && same;
}

bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Names tried after the plain temporary name, should a file (perhaps left by
// a run that was killed, perhaps another run's) or a link hold it.
constexpr int kTemporaryNameAttempts = 100;

// Tells this run's names from another run's and from each other.
std::string attemptTag(int attempt) {
    std::string tag = ".";
    tag += std::to_string(::getpid());
    tag += '-';
    tag += std::to_string(attempt);
    return tag;
}

// Assumed where the file system does not tell its own limit.
constexpr std::size_t kDefaultNameLimit = 255;

// The longest file name the directory of `path` admits.
std::size_t nameLimitFor(const std::string& path) {
    const fs::path directory = fs::path(path).parent_path();
    const long limit = ::pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : kDefaultNameLimit;
}

// Where the last component of `path` starts.
std::size_t nameStart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

std::size_t nameLength(const std::string& path) { return path.size() - nameStart(path); }

// Creates a temporary file of this run's own: exclusively and without
// following links, so that an existing file or a planted link under a name
// tried is never opened, followed or truncated, and another name is tried.
// A plain temporary name too long for the directory is passed over for the
// shortened ones, unless the output name is too long as well: then no name
// would serve, and the plain name's failure is the one reported. Sets
// temporaryPath to the name created.
int createTemporary(const std::string& outputPath, std::string& temporaryPath, InstallStyle style) {
    const std::string plainPath = temporaryPathFor(outputPath);
    const std::size_t nameLimit = nameLimitFor(plainPath);
    const bool outputFits = nameLength(outputPath) <= nameLimit;
    const int firstAttempt = outputFits && nameLength(plainPath) > nameLimit ? 1 : 0;
    for (int attempt = firstAttempt; attempt <= kTemporaryNameAttempts; ++attempt) {
        temporaryPath = attempt == 0 ? plainPath : alternativeTemporaryPath(plainPath, attemptTag(attempt), nameLimit);
        const int fd =
            ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        const bool plainTooLong = attempt == 0 && errno == ENAMETOOLONG && outputFits;
        if (errno != EEXIST && !plainTooLong) break;
    }
    if (style == InstallStyle::GAL) {
        raiseStreamFailure();
    }
    throw std::runtime_error(createError(style, temporaryPath));
}

bool writeAll(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Owns the temporary file from its creation until it has been renamed: when
// the installation fails on the way, it closes and removes the file.
class TemporaryFile {
public:
    TemporaryFile(std::string path, int fd) : path(std::move(path)), fd(fd) {}
    ~TemporaryFile() {
        closeFile();
        if (!installed) {
            std::error_code ignored;
            fs::remove(path, ignored);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int descriptor() const { return fd; }
    bool closeFile() {
        if (fd < 0) {
            return true;
        }
        const int result = ::close(fd);
        fd = -1;
        return result == 0;
    }
    void markInstalled() { installed = true; }

private:
    std::string path;
    int fd;
    bool installed = false;
};

}  // namespace

std::string jedecOutputPath(const std::string& sourcePath) {
    return fs::path(sourcePath).replace_extension(".jed").string();
}

std::string temporaryPathFor(const std::string& outputPath) { return outputPath + ".tmp"; }

std::string alternativeTemporaryPath(const std::string& temporaryPath, const std::string& tag, std::size_t nameLimit) {
    const std::size_t start = nameStart(temporaryPath);
    std::size_t kept = temporaryPath.size() - start;
    if (kept + tag.size() > nameLimit) {
        kept = nameLimit > tag.size() ? nameLimit - tag.size() : 0;
        while (kept > 0 && isUtf8Continuation(temporaryPath[start + kept])) --kept;
    }
    return temporaryPath.substr(0, start + kept) + tag;
}

std::string installJedec(const std::string& sourcePath, const std::string& text, InstallStyle style) {
    const std::string outputPath = jedecOutputPath(sourcePath);
    if (isSameFile(sourcePath, outputPath)) {
        throw std::runtime_error(sourceOverwriteError(outputPath));
    }
    std::string temporaryPath;
    const int fd = createTemporary(outputPath, temporaryPath, style);
    TemporaryFile temporary(temporaryPath, fd);
    if (!writeAll(temporary.descriptor(), text) || !temporary.closeFile()) {
        if (style == InstallStyle::GAL) {
            raiseStreamFailure();
        }
        throw std::runtime_error(completeError(style, temporaryPath));
    }
    if (style == InstallStyle::GAL) {
        try {
            fs::rename(temporaryPath, outputPath);
        } catch (const fs::filesystem_error& error) {
            // The library's message, with the names in it shown safely.
            throw std::runtime_error(printableFileName(error.what()));
        }
    } else {
        std::error_code code;
        fs::rename(temporaryPath, outputPath, code);
        if (code) {
            throw std::runtime_error(installError(style, code));
        }
    }
    temporary.markInstalled();
    return outputPath;
}
