#pragma once
// A file read in pieces through the caller's buffer, everything read counted
// into its checksum: the text files as the import reads them, and as the
// export's check reads them again.

#include "core/base/hash.h"

#include <QString>

#include <cstdint>
#include <string_view>

struct stat;

namespace movrek {

class FileReader {
public:
    // IoError when the file cannot be opened.
    explicit FileReader(const QString &path);
    ~FileReader();
    FileReader(const FileReader &) = delete;
    FileReader &operator=(const FileReader &) = delete;

    // The file's size when it is a plain file, else 0.
    std::uint64_t sizeHint() const { return size_; }
    bool atEnd() const { return eof_; }

    // Fills out[0, n) as far as the file goes; IoError when a read fails, or
    // when the file grows past what a whole-file read may take.
    std::size_t read(char *out, std::size_t n);

    // A plain file may also be read ahead, in pieces on several threads at
    // once: readAt() fills out[0, n) from the byte at `offset` as far as the
    // file goes, without counting anything (IoError when a read fails), and
    // take() then counts the bytes it gave, in the order of the file, as if
    // read() had read them. Any other file gives nothing ahead (0).
    std::size_t readAt(std::uint64_t offset, char *out, std::size_t n) const;
    void take(const char *bytes, std::size_t n);

    // After a Ctrl-Z: reads the rest (into the checksum); `after` is how many
    // bytes follow the mark (`seen`, the ones already read, and the rest), and
    // the result says whether any of them is more than a line end.
    bool restHasText(std::string_view seen, std::int64_t &after);

    // What was read: size, time and checksum.
    FileState state() const;
    // The checksum of what was read, to go on with.
    const ContentHash &checksum() const { return hash_; }

private:
    QString path_;
    int fd_ = -1;
    bool eof_ = false;
    bool plain_ = false; // a plain file: read where the bytes counted end, read ahead at will
    std::uint64_t size_ = 0;
    std::int64_t mtimeNs_ = 0;
    std::int64_t ctimeNs_ = 0;
    std::uint64_t inode_ = 0;
    ContentHash hash_;
};

// The file's content as it is now (size -1 when it is missing); IoError when
// it is there but cannot be read.
FileState currentFileState(const QString &path);
// The file has not been written, replaced or touched since it was as
// `state` says: same inode, size, modification and change time. The change
// time cannot be set back by hand, so a file that passes holds the bytes it
// held. False when state knows no identity.
bool untouchedSince(const QString &path, const FileState &state);
// The file is still as `state` saw it, by a stat and without reading it:
// missing when it was, else the same inode, modification and change time and,
// for a plain file, as many bytes as were read. What a writer that replaces
// the file asks just before it does.
bool stillAsSeen(const QString &path, const FileState &state);
// The clock that file times come from, as it stands now (its tick is
// coarse). A file whose change time is not before a reading of it may have
// changed again since within that tick, without its times telling.
std::int64_t fileClockNs();
// The identity part of a file's state as the file is now, or as stat() or
// fstat() gave it.
void takeIdentity(const QString &path, FileState &state);
// Returns once the coarse clock that file times are taken from reads past
// `ns` (a few milliseconds at most): a change from then on gets a later time.
void waitForClockPast(std::int64_t ns);
void takeIdentity(const struct ::stat &st, FileState &state);

} // namespace movrek
