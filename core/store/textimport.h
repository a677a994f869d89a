#pragma once
// The import of one text file into its record file.
//
// The text is read in pieces through a ring of buffers of its own; the
// pieces are read ahead, parsed on several cores at once and their records
// written, in order, over the old record file, all at the same time. A piece
// boundary never changes what is read: the lines, the first failing line and
// its line number are those of reading the file from its first byte to its
// last.

#include "core/base/hash.h"
#include "core/store/recordfile.h"
#include "core/store/textfiles.h"

#include <QString>

#include <memory>
#include <optional>

namespace movrek {

struct TextImport {
    int count = 0; // lines read, the failing line included; after a write error, the records written
    std::optional<LineFailure> failure; // the line that stopped the import
    int writeError = 0;                 // the I/O code of a record file that could not be written whole, or 0
    FileState source;                   // the text file as it was read
    ContentHash sourceSum;              // its checksum, to go on with when lines are appended
    TextEncoding encoding = TextEncoding::ShiftJis; // the form it was read in
    std::int64_t recordBytes = 0;                   // the record file as written
    std::uint64_t recordHash = 0;
};

// Reads the text file and rebuilds the record file from it (RecordFile::
// rebuild); the record file is closed afterwards. A file saved as UTF-8
// (detectEncoding) is read as UTF-8 and its text stored as Shift-JIS. With keepImage the records
// are also kept in memory, for the record file's next open() to take. A text
// file that cannot be read, or a record file that cannot be created, raises
// IoError; a record file that cannot be written, synced or closed stops the
// import there (writeError): the file keeps the records that reached it, and
// is no complete import.
// chunkBytes: the most text read and parsed as one piece (a small file is
// read in smaller ones); only tests ask for other than the default.
// wasUtf8: the file was read as UTF-8 before (detectEncoding).
inline constexpr std::size_t DefaultChunkBytes = std::size_t{1} << 18;
template <class R>
TextImport importTextFile(const QString &textPath, RecordFile &rf, bool keepImage,
                          std::size_t chunkBytes = DefaultChunkBytes, bool wasUtf8 = false);

} // namespace movrek
