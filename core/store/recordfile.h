#pragma once
// A file of fixed-size records, read from an in-memory image of the file.
//
// The operations are those the program has always used on its record files:
// bind, create, open, seek, read, write, at end, close. Every failure raises an
// IoError with its code: 103 on a file that is not open, 100 for a record at or
// past the end, the system's code otherwise.

#include "core/base/byteimage.h"
#include "core/base/ioerror.h"
#include "core/base/records.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

struct stat;

namespace movrek {

// The records of a file as they were when it was taken: what a window shows
// stays as it was filled, also after a text import rebuilds the file. Reads are
// look-ups: a record number at or past the end fails with code 100.
class RecordImage {
public:
    RecordImage() = default;
    RecordImage(std::shared_ptr<const ByteImage> bytes, std::size_t recordSize, QString path)
        : bytes_(std::move(bytes)), size_(recordSize), path_(std::move(path))
    {}

    std::int64_t count() const { return bytes_ && size_ ? static_cast<std::int64_t>(bytes_->size() / size_) : 0; }
    bool contains(std::int64_t n) const { return n >= 0 && n < count(); }
    // The whole file's bytes.
    std::string_view bytes() const { return bytes_ ? bytes_->view() : std::string_view(); }
    const QString &path() const { return path_; }

    template <class R>
    void read(std::int64_t n, R &rec) const
    {
        check(n);
        load(rec, raw(n));
    }
    template <class R>
    R at(std::int64_t n) const
    {
        R rec;
        read(n, rec);
        return rec;
    }
    // The bytes of record n, which must exist.
    const std::uint8_t *raw(std::int64_t n) const { return bytes_->data() + static_cast<std::size_t>(n) * size_; }
    // A 16-bit field of record n at a byte offset, without reading the record.
    std::uint16_t u16(std::int64_t n, std::size_t offset) const
    {
        const std::uint8_t *p = raw(n) + offset;
        return static_cast<std::uint16_t>(p[0] | p[1] << 8);
    }
    void check(std::int64_t n) const
    {
        if (!contains(n))
            throw IoError(n < 0 ? iocode::NegativeSeek : iocode::ReadPastEnd, path_);
    }

private:
    std::shared_ptr<const ByteImage> bytes_;
    std::size_t size_ = 0;
    QString path_;
};

// The image of records held in memory, as the file of them would be (for
// the tests, the fuzzers and work on records not yet written).
template <class R>
RecordImage imageOf(const std::vector<R> &records, QString path = QStringLiteral("(memory)"))
{
    auto bytes = std::make_shared<ByteImage>(records.size() * R::Size);
    for (const R &r : records) {
        store(r, bytes->spare(R::Size));
        bytes->commit(R::Size);
    }
    return RecordImage(std::move(bytes), R::Size, std::move(path));
}

class RecordFile {
public:
    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile &) = delete;
    RecordFile &operator=(const RecordFile &) = delete;

    // Associates the object with a path; nothing is opened.
    void bind(const QString &path);
    const QString &path() const { return path_; }

    // Creates the file (an existing one is emptied) and opens it for writing
    // records one after the other from record 0; `expected` records may be
    // announced so that room for them is made at once.
    void create(std::size_t recordSize, std::size_t expected = 0);
    // Opens the existing file with the given record size at record 0; an open
    // object is closed first. The whole file is read into memory, unless it is
    // still the file this object last wrote and closed, whose image it keeps.
    void open(std::size_t recordSize);
    // Open with no records and no file behind them: a record file that is not
    // there and cannot be made (its folder may not be written) reads as empty.
    void openEmpty(std::size_t recordSize);
    void close();
    bool isOpen() const { return fd_ >= 0 || empty_; }
    // open() opens the file for reading only, as a folder that may not be
    // written is browsed.
    void setReadOnly(bool on) { readOnly_ = on; }
    // open() maps the file instead of reading it into memory: for a process
    // that only reads the file while it holds the folder lock (the
    // command-line tool). The program reads its files into memory, so that
    // nothing done to the file on disk can reach the windows' snapshots.
    void setMapped(bool on) { map_ = on; }

    void seek(std::int64_t n);
    void read(std::uint8_t *buffer);
    void write(const std::uint8_t *buffer);
    bool atEnd() const;

    // Creating: writes what is buffered. On a failure the file is cut back to
    // the records that are whole on disk (durableRecords()) and the error raised.
    void flush();
    std::int64_t durableRecords() const { return durable_; }

    // Rebuilding, as the import does it: the file (created when missing) is
    // written over in place from record 0, in runs of records, and cut to the
    // records written at the end. Writing over the old blocks costs the file
    // system less than emptying the file first. Until the import stamp says
    // otherwise, what the file holds meanwhile counts for nothing.
    void rebuild(std::size_t recordSize);
    // The next n bytes of the records, which need not end at a record: the
    // import writes whole blocks of the file, so that no block is read from
    // disk to be written in part. durableRecords() counts the records whole
    // on disk; on a failure the file is cut back to them and the error raised.
    void writeBytes(const std::uint8_t *bytes, std::size_t n);
    // Starts the write-back of the bytes before `end` that were written and
    // not yet sent on, once there are 8 MB of them, so that the fdatasync at
    // the end finds little left to wait for; a failure is left for that
    // fdatasync to find. Building and sending the disk's requests takes a
    // while: the import calls this from the thread that hashes the records,
    // while another one writes the next (only sendOn touches what was sent).
    void sendOn(std::size_t end);
    // Cuts the file to the records written, waits until they are on disk
    // (fdatasync) and closes it; IoError when any of that fails, close()
    // included. `image`, when given, holds exactly those records and is what
    // the next open() takes.
    void finishRebuild(std::shared_ptr<ByteImage> image);

    // An entry's change of the open file (core/store/masterwrite): from
    // record `first` on, `remove` bytes of whole records give way to `insert`,
    // also whole records; records after them stay where they are, so either
    // as many bytes are inserted as removed, or the change reaches the end.
    // The file is written in place and synced (fdatasync) before this
    // returns; the records are then those of the file, in a new image
    // (snapshots taken before keep theirs; a mapped file is mapped again).
    // IoError when any of it fails: the file may then hold part of the
    // change, which the same call with the old bytes takes back.
    void spliceRecords(std::int64_t first, std::size_t remove, std::string_view insert);

    std::int64_t recordCount() const;
    std::size_t recordSize() const { return size_; }

    // The records as they are now; 103 when the file is not open.
    RecordImage snapshot() const;

    template <class R>
    requires std::is_class_v<R>
    void read(R &rec)
    {
        static_assert(R::Size > 0);
        checkSize(R::Size);
        std::uint8_t buf[R::Size];
        read(buf);
        load(rec, buf);
    }
    // Look-up: seek to record n and read it.
    template <class R>
    void readAt(std::int64_t n, R &rec)
    {
        seek(n);
        read(rec);
    }
    template <class R>
    requires std::is_class_v<R>
    void write(const R &rec)
    {
        checkSize(R::Size);
        std::uint8_t buf[R::Size];
        store(rec, buf);
        write(buf);
    }

private:
    void requireOpen() const;
    void checkSize(std::size_t recordSize) const;
    void closeQuietly() noexcept;

    QString path_;
    int fd_ = -1;
    bool creating_ = false;
    bool rebuilding_ = false;
    bool map_ = false;
    bool readOnly_ = false;
    bool empty_ = false; // openEmpty: open without a file
    std::size_t size_ = 0;
    std::int64_t pos_ = 0; // in records
    // The whole file, as written or read; shared with the snapshots taken of it.
    std::shared_ptr<ByteImage> image_ = std::make_shared<ByteImage>();
    // The image of the file this object created, kept after close() with what
    // identifies the file on disk, so that opening it again need not read it.
    struct Written {
        std::shared_ptr<ByteImage> image;
        std::uint64_t dev = 0, ino = 0, size = 0;
        std::int64_t mtimeSec = 0, mtimeNsec = 0, ctimeSec = 0, ctimeNsec = 0;
        // The image with the identity fstat gave of the file just written.
        static Written of(std::shared_ptr<ByteImage> image, const struct ::stat &st);
        // The file fstat describes is still that file, as written.
        bool stillIs(const struct ::stat &st) const;
    };
    Written written_;
    std::size_t flushed_ = 0; // bytes of image_ on disk (creating)
    std::size_t rebuilt_ = 0; // bytes written (rebuilding)
    std::size_t sent_ = 0;    // of them, sent on to the disk (sendOn)
    std::int64_t durable_ = 0;
};

} // namespace movrek
