#pragma once
// Whole files read into memory, with the one limit on their size.

#include "core/base/byteimage.h"

#include <QString>

#include <cstdint>

namespace movrek {

// The whole content of a file; IoError when it cannot be read, or when it is
// larger than a whole-file read may take (FileTooLarge). With mtimeNs, the
// file's modification time in nanoseconds as it was read.
ByteImage readWholeFile(const QString &path, std::int64_t *mtimeNs = nullptr);
// A file of the program's own, kept beside the record files and replaced only
// by a rename, mapped for reading whole: nothing copied. Empty when it is not
// there, is empty or cannot be mapped.
ByteImage mapWholeFile(const QString &path);
// IoError FileTooLarge for a file of that many bytes, when it is too large to read whole.
void checkWholeFileSize(std::uint64_t bytes, const QString &path);

} // namespace movrek
