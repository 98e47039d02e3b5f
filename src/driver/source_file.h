// The source file: opened before the report frame, read inside the compile
// step, so that whatever goes wrong while reading ends as a compile error.
#pragma once

#include <cstddef>
#include <string>

// No design needs more; an endless or huge input stops here.
inline constexpr std::size_t kMaxSourceBytes = 1024 * 1024;
inline constexpr const char* kSourceTooLargeMessage = "Source file exceeds the limit of 1048576 bytes";

class SourceFile {
public:
    SourceFile() = default;
    ~SourceFile();
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    // False when the path cannot be opened for reading or names anything but
    // a regular file (a directory, a device, a FIFO); such a path is never
    // read, and a FIFO or device not even opened.
    bool open(const std::string& path);

    // The whole file, bytes as they are. Throws std::runtime_error when the
    // file holds more than kMaxSourceBytes or a read fails.
    std::string readAll();

private:
    int fd_ = -1;
};
