// Installation of a JEDEC text next to its source: written to a temporary file
// of its own, then moved over the output path in one rename, so that an
// earlier output file is either replaced whole or left as it was.
#pragma once

#include <cstddef>
#include <string>

// The back ends report installation failures in their own words.
enum class InstallStyle { GAL, ATF1502, ATF1504 };

// The source path with the extension of its last component replaced by ".jed"
// (appended when there is none); the directory part is kept.
std::string jedecOutputPath(const std::string& sourcePath);

// The output path with ".tmp" appended.
std::string temporaryPathFor(const std::string& outputPath);

// A name tried when a file (perhaps left by a killed run) holds the temporary
// path, or when that path is too long for its directory: `tag` appended, the
// last component first cut short, between two UTF-8 characters, where the
// name would pass `nameLimit` bytes, so that a long name still leaves names
// to try.
std::string alternativeTemporaryPath(const std::string& temporaryPath, const std::string& tag, std::size_t nameLimit);

// Writes `text` to the output path of `sourcePath` and returns that path.
// Refuses an output path that is the source file itself. The temporary file
// is the run's own: the plain temporary path when nothing holds that name and
// it fits the directory, else alternative names tagged with the process id
// and a number, fitted to the directory's name limit; a name held by another
// file or a link is left alone. Removes the temporary file again, and only
// that, when a later step fails. Throws std::runtime_error, whose messages
// name the temporary file tried last, shown as printableFileName shows it; on
// the GAL path a file that cannot be created or completed raises the stream
// library's own failure.
std::string installJedec(const std::string& sourcePath, const std::string& text, InstallStyle style);
