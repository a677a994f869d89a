#pragma once
// The import of one text file into its record file.
//
// The text is read in pieces through a ring of buffers of its own; the
// pieces are read ahead, parsed on several cores at once and their records
// written, in order, over the old record file, all at the same time. A piece
// boundary never changes what is read: the lines, the first failing line and
// its line number are those of reading the file from its first byte to its
// last.

#include "store/hash.h"
#include "store/recordfile.h"
#include "store/textfiles.h"

#include <QString>

#include <memory>
#include <optional>

namespace movrek {

struct TextImport {
    int count = 0;                       // lines read, the failing line included
    std::optional<LineFailure> failure;  // the line that stopped the import
    FileState source;                    // the text file as it was read
    std::int64_t recordBytes = 0;        // the record file as written
    std::uint64_t recordHash = 0;
};

// Reads the text file and rebuilds the record file from it (RecordFile::
// rebuild); the record file is closed afterwards. With keepImage the records
// are also kept in memory, for the record file's next open() to take. A text
// file that cannot be read, or a record file that cannot be created, raises
// IoError; a record file that cannot be written stops the import at the first
// record not on disk (LineFault::WriteFailed).
// chunkBytes: the most text read and parsed as one piece (a small file is
// read in smaller ones); only tests ask for other than the default.
inline constexpr std::size_t DefaultChunkBytes = std::size_t{1} << 19;
template <class R>
TextImport importTextFile(const QString &textPath, RecordFile &rf, bool keepImage,
                          std::size_t chunkBytes = DefaultChunkBytes);

} // namespace movrek
