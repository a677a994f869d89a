/*
 * Keeps a file of fixed-size records behind one descriptor and serves reads from image_, a shared
 * copy or mapping of its bytes. A file is made anew through create(), write() and close(),
 * overwritten in bulk through rebuild(), writeBytes() and finishRebuild(), or opened with open()
 * for reads and later changes. close() and finishRebuild() can leave the finished image in
 * written_, and the next open() takes it instead of reading if the file's identity still matches.
 * While creating, write() fills the image first and flush() the file; on an opened file the file
 * is changed first.
 */
#include "core/store/recordfile.h"

#include "core/base/parallel.h"
#include "core/base/wholefile.h"
#include "core/store/textfiles.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace movrek {

RecordFile::Written RecordFile::Written::of(std::shared_ptr<ByteImage> image, const struct ::stat &st)
{
    return {std::move(image),
            static_cast<std::uint64_t>(st.st_dev),
            static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            st.st_mtim.tv_sec,
            st.st_mtim.tv_nsec,
            st.st_ctim.tv_sec,
            st.st_ctim.tv_nsec};
}

// Size alone would miss a rewrite of equal length, hence the inode and both times down to the
// nanosecond. A cleared Written has no image and so never matches.
bool RecordFile::Written::stillIs(const struct ::stat &st) const
{
    return image && dev == st.st_dev && ino == st.st_ino && size == static_cast<std::uint64_t>(st.st_size)
           && mtimeSec == st.st_mtim.tv_sec && mtimeNsec == st.st_mtim.tv_nsec && ctimeSec == st.st_ctim.tv_sec
           && ctimeNsec == st.st_ctim.tv_nsec && image->size() == size;
}
namespace {

constexpr std::size_t kFlushBytes = 4 << 20;
// A rebuild sends what it wrote on to the disk in pieces of this size.
constexpr std::size_t kSendBytes = std::size_t{8} << 20;

QByteArray nativePath(const QString &path)
{
    if (path.isEmpty())
        throw IoError(iocode::BadFileName, path);
    return QFile::encodeName(path);
}

} // namespace

// Nothing is flushed here: records of a create() that flush() or close() has not yet written out
// are dropped with the image.
RecordFile::~RecordFile()
{
    closeQuietly();
}

void RecordFile::bind(const QString &path)
{
    path_ = path;
    // The remembered image belongs to the file at the old path.
    written_ = {};
}

// Leaves written_ alone, because open() comes through here first and then compares it with the
// file. image_ is replaced rather than emptied, so a snapshot that shares the old image keeps its
// records.
void RecordFile::closeQuietly() noexcept
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    empty_ = false;
    creating_ = false;
    rebuilding_ = false;
    image_ = std::make_shared<ByteImage>();
    flushed_ = 0;
    pos_ = 0;
}

void RecordFile::create(std::size_t recordSize, std::size_t expected)
{
    closeQuietly();
    written_ = {};
    const QByteArray p = nativePath(path_);
    const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throwErrno(errno, path_);
    fd_ = fd;
    creating_ = true;
    size_ = recordSize;
    durable_ = 0;
    if (expected)
        image_->reserve(expected * recordSize);
}

void RecordFile::rebuild(std::size_t recordSize)
{
    closeQuietly();
    written_ = {};
    const QByteArray p = nativePath(path_);
    // Opened without O_TRUNC: the old bytes stay until writeBytes() overwrites them from offset 0,
    // and finishRebuild() cuts off what a longer old file has left.
    const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        throwErrno(errno, path_);
    fd_ = fd;
    rebuilding_ = true;
    size_ = recordSize;
    durable_ = 0;
    rebuilt_ = 0;
    sent_ = 0;
}

void RecordFile::writeBytes(const std::uint8_t *bytes, std::size_t n)
{
    requireOpen();
    if (!rebuilding_)
        throw IoError(iocode::DeviceError, path_);
    const WriteResult w = writeAll(fd_, bytes, n, static_cast<long long>(rebuilt_));
    rebuilt_ += w.written;
    // A call may end inside a record, and the next one goes on from there. With records of 100
    // bytes and rebuilt_ at 250, durable_ is 2; were the write to fail there, the file would be
    // cut to 200.
    durable_ = static_cast<std::int64_t>(rebuilt_ / size_);
    if (w.error) {
        // Keep only the records that reached the disk whole.
        rebuilt_ = static_cast<std::size_t>(durable_) * size_;
        // Should the cut fail too, the write's own error is the one to tell.
        const int cut = ::ftruncate(fd_, static_cast<off_t>(rebuilt_));
        static_cast<void>(cut);
        throwErrno(w.error, path_);
    }
}

// Starts the write-back early, so that the fdatasync in finishRebuild() has less left to wait for.
// It is only a hint: it waits for nothing, its result is not looked at, and a stretch shorter than
// kSendBytes is left for a later call.
void RecordFile::sendOn(std::size_t end)
{
    if (fd_ < 0 || !rebuilding_ || end < sent_ + kSendBytes)
        return;
    ::sync_file_range(fd_, static_cast<off_t>(sent_), static_cast<off_t>(end - sent_), SYNC_FILE_RANGE_WRITE);
    sent_ = end;
}

void RecordFile::finishRebuild(std::shared_ptr<ByteImage> image)
{
    requireOpen();
    const auto end = static_cast<std::size_t>(durable_) * size_;
    int err = 0;
    if (::ftruncate(fd_, static_cast<off_t>(end)) != 0)
        err = errno;
    // The records are on disk before anything vouches for them (the import
    // stamp is written after this); a file that cannot be synced at all
    // (EINVAL) has nothing to wait for.
    if (!err && ::fdatasync(fd_) != 0 && errno != EINVAL)
        err = errno;
    // The times are taken after the truncate, which changes them; taken earlier, they would not
    // match in the next open(). An image of any other length than the file is not kept.
    struct stat st {};
    if (!err && image && image->size() == end && ::fstat(fd_, &st) == 0)
        written_ = Written::of(std::move(image), st);
    if (::close(fd_) != 0 && !err && errno != EINTR)
        err = errno;
    // Already closed: closeQuietly() must not close the number again, which another thread may
    // have been given since.
    fd_ = -1;
    closeQuietly();
    if (err) {
        written_ = {};
        throwErrno(err, path_);
    }
}

void RecordFile::open(std::size_t recordSize)
{
    closeQuietly();
    const QByteArray p = nativePath(path_);
    int fd = readOnly_ ? -1 : ::open(p.constData(), O_RDWR | O_CLOEXEC);
    // Nothing writes an open record file; in a folder that may only be read
    // (a CD, a copy on a read-only mount) it is browsed all the same.
    if (readOnly_ || (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)))
        fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throwErrno(errno, path_);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        throwErrno(err, path_);
    }
    const Written &w = written_;
    if (w.stillIs(st)) {
        // Still the file as written: its image is what a read would give.
        fd_ = fd;
        size_ = recordSize;
        image_ = w.image;
        durable_ = recordCount();
        return;
    }
    written_ = {};
    // An empty file is not mapped, and a mapping that comes back with another size is dropped;
    // both go on to the plain read below.
    if (map_ && st.st_size > 0) {
        auto mapped = std::make_shared<ByteImage>(ByteImage::mapFile(fd, static_cast<std::size_t>(st.st_size)));
        if (mapped->size() == static_cast<std::size_t>(st.st_size)) {
            fd_ = fd;
            size_ = recordSize;
            image_ = std::move(mapped);
            durable_ = recordCount();
            return;
        }
    }
    std::shared_ptr<ByteImage> image;
    // The descriptor is not in fd_ yet, so closeQuietly() would not find it: both handlers close
    // it themselves.
    try {
        checkWholeFileSize(static_cast<std::uint64_t>(st.st_size), path_);
        image = std::make_shared<ByteImage>(static_cast<std::size_t>(st.st_size));
        const auto want = static_cast<std::size_t>(st.st_size);
        // Pieces of a large file are read side by side: the copy, and the
        // clearing of the fresh memory it goes to, share the cores.
        constexpr std::size_t kPiece = std::size_t{4} << 20;
        // Rounded up: 9 MiB make three pieces, the last of 1 MiB. An empty file makes none, and
        // parallelFor() returns at once.
        const std::size_t pieces = (want + kPiece - 1) / kPiece;
        std::vector<std::size_t> got(pieces);
        // The room for all pieces is taken once, before the threads start; each then fills its own
        // range, and commit() counts the bytes in afterwards.
        std::uint8_t *base = image->spare(want);
        parallelFor(pieces, [&](std::size_t i) {
            const std::size_t from = i * kPiece;
            const std::size_t n = std::min(kPiece, want - from);
            const ReadResult r =
                readAll(fd, base + from, n, static_cast<long long>(from)); // short: the file shrank meanwhile
            if (r.error)
                throwErrno(r.error, path_);
            got[i] = r.read;
        });
        // Whole pieces from the start: a file that shrank meanwhile ends at its first short piece.
        std::size_t whole = 0;
        for (std::size_t i = 0; i < pieces; ++i) {
            // Bytes after a gap would land under wrong record numbers. If three pieces of 4 MiB
            // give 4, 2 and 4, the image ends at 6 MiB.
            whole += got[i];
            if (got[i] < std::min(kPiece, want - i * kPiece))
                break;
        }
        image->commit(whole);
    } catch (const std::bad_alloc &) {
        ::close(fd);
        throw IoError(iocode::OutOfMemory, path_);
    } catch (...) {
        ::close(fd);
        throw;
    }
    fd_ = fd;
    size_ = recordSize;
    image_ = std::move(image);
    durable_ = recordCount();
}

// Stands for a file without records: nothing is opened or created on disk, fd_ stays -1, and
// spliceRecords() therefore refuses it.
void RecordFile::openEmpty(std::size_t recordSize)
{
    closeQuietly();
    written_ = {};
    empty_ = true;
    size_ = recordSize;
    durable_ = 0;
}

void RecordFile::requireOpen() const
{
    if (!isOpen())
        throw IoError(iocode::NotOpen, path_);
}

// read() and write() copy size_ bytes whatever the caller's buffer holds, so a caller with another
// record size is turned away here.
void RecordFile::checkSize(std::size_t recordSize) const
{
    requireOpen();
    if (recordSize != size_)
        throw IoError(iocode::ReadPastEnd, path_);
}

// A part of a record at the end is not counted: 250 bytes in records of 100 make 2.
std::int64_t RecordFile::recordCount() const
{
    requireOpen();
    return size_ == 0 ? 0 : static_cast<std::int64_t>(image_->size() / size_);
}

// Passes on the shared image_ itself. That is why, on an opened file, write() and spliceRecords()
// put a new image in its place instead of changing this one.
RecordImage RecordFile::snapshot() const
{
    requireOpen();
    return RecordImage(image_, size_, path_);
}

// A position past the last record is accepted: atEnd() is then true, read() throws, and write() on
// an opened file fills the gap with zeros.
void RecordFile::seek(std::int64_t n)
{
    requireOpen();
    if (n < 0)
        throw IoError(iocode::NegativeSeek, path_);
    pos_ = n;
}

bool RecordFile::atEnd() const
{
    return pos_ >= recordCount();
}

void RecordFile::read(std::uint8_t *buffer)
{
    // recordCount() also throws when the file is not open, so this one test covers both cases and
    // keeps the copy below inside the image.
    if (pos_ >= recordCount())
        throw IoError(iocode::ReadPastEnd, path_);
    std::memcpy(buffer, image_->data() + static_cast<std::size_t>(pos_) * size_, size_);
    ++pos_;
}

void RecordFile::write(const std::uint8_t *buffer)
{
    requireOpen();
    const std::size_t at = static_cast<std::size_t>(pos_) * size_;
    if (creating_) {
        // Records are created one after the other; the image grows with them and
        // is written out in large blocks.
        if (at != image_->size())
            throw IoError(iocode::DeviceError, path_);
        image_->append(buffer, size_);
        ++pos_;
        if (image_->size() - flushed_ >= kFlushBytes)
            flush();
        return;
    }
    writeAllOrThrow(fd_, buffer, size_, path_, static_cast<long long>(at));
    // Snapshots taken before keep the records they were taken with.
    auto copy = std::make_shared<ByteImage>(std::max(image_->size(), at + size_));
    copy->append(image_->data(), image_->size());
    // A write past the end leaves a hole in the file, which reads as zeros, and the image must
    // show the same. With 3 records of 100 bytes and pos_ 5, the gap is 300 bytes and the image
    // grows to 600.
    if (copy->size() < at + size_) {
        const std::size_t gap = at + size_ - copy->size();
        std::memset(copy->spare(gap), 0, gap);
        copy->commit(gap);
    }
    std::memcpy(copy->data() + at, buffer, size_);
    image_ = std::move(copy);
    written_ = {};
    ++pos_;
}

// Replaces `remove` bytes from record `first` on by `insert`, both whole records. The length may
// change only where the removed bytes reach the end, so no later record changes its number. In a
// file of 1000 bytes with records of 100, first 10 with remove 0 and 100 new bytes appends (1100),
// first 9 with remove 100 and nothing new cuts (900), and first 4 with 100 for 100 replaces in
// place.
void RecordFile::spliceRecords(std::int64_t first, std::size_t remove, std::string_view insert)
{
    requireOpen();
    if (fd_ < 0 || creating_ || rebuilding_)
        throw IoError(iocode::NotOpen, path_);
    const std::size_t at = static_cast<std::size_t>(first) * size_;
    const std::size_t old = image_->size();
    if (first < 0 || at + remove > old || remove % size_ || insert.size() % size_
        || (remove != insert.size() && at + remove != old))
        throw IoError(iocode::DeviceError, path_);
    const std::size_t now = old - remove + insert.size();
    // The file is written, cut and synced before image_ and durable_ are replaced. A throw on the
    // way can leave the file partly changed, and the caller has to put it back, as writeChange()
    // tries to do.
    const WriteResult w = writeAll(fd_, insert.data(), insert.size(), static_cast<long long>(at));
    if (w.error)
        throwErrno(w.error, path_);
    if (now < old && ::ftruncate(fd_, static_cast<off_t>(now)) != 0)
        throwErrno(errno, path_);
    if (::fdatasync(fd_) != 0 && errno != EINVAL)
        throwErrno(errno, path_);
    written_ = {};
    durable_ = static_cast<std::int64_t>(now / size_);
    if (map_ && now > 0) {
        auto mapped = std::make_shared<ByteImage>(ByteImage::mapFile(fd_, now));
        if (mapped->size() == now) {
            image_ = std::move(mapped);
            return;
        }
    }
    // Built as head, new records and tail in a fresh image, since snapshots may share the old one.
    // There is a tail only when records before the last are replaced by as many bytes.
    auto copy = std::make_shared<ByteImage>(now);
    const std::size_t keep = std::min(at, now);
    copy->append(image_->data(), keep);
    copy->append(reinterpret_cast<const std::uint8_t *>(insert.data()), insert.size());
    if (at + remove < old)
        copy->append(image_->data() + at + remove, old - at - remove);
    image_ = std::move(copy);
}

void RecordFile::flush()
{
    requireOpen();
    if (!creating_)
        return;
    ByteImage &img = *image_;
    const WriteResult w = writeAll(fd_, img.data() + flushed_, img.size() - flushed_);
    flushed_ += w.written;
    durable_ = static_cast<std::int64_t>(flushed_ / size_);
    if (w.error) {
        // Keep only the records that reached the disk whole.
        const std::size_t keep = static_cast<std::size_t>(durable_) * size_;
        if (::ftruncate(fd_, static_cast<off_t>(keep)) == 0)
            flushed_ = keep;
        // Records that did not reach the file leave the image too, and pos_ goes back to the
        // number of the first one lost.
        img.truncate(flushed_);
        pos_ = durable_;
        throwErrno(w.error, path_);
    }
}

void RecordFile::close()
{
    requireOpen();
    std::exception_ptr failure;
    if (creating_) {
        try {
            flush();
        } catch (...) {
            // Held back so that the descriptor is closed and the state reset all the same; it is
            // rethrown at the end, ahead of an error from the close itself.
            failure = std::current_exception();
        }
        struct stat st {};
        // Only after a complete flush do image and file hold the same bytes, which the next open()
        // relies on.
        if (!failure && ::fstat(fd_, &st) == 0)
            written_ = Written::of(image_, st);
    }
    const int rc = fd_ >= 0 ? ::close(fd_) : 0;
    // Saved at once, because the calls in closeQuietly() may change errno.
    const int err = errno;
    fd_ = -1;
    closeQuietly();
    if (failure)
        std::rethrow_exception(failure);
    // On Linux the descriptor is gone even when close() reports EINTR, so that is not a failure.
    if (rc != 0 && err != EINTR)
        throwErrno(err, path_);
}

} // namespace movrek
