/*
 * Keeps a whole file of equal-sized records in memory beside its open descriptor. Opening reads
 * the file into the image, and later reads, counts and snapshots are answered from there without
 * touching the disk. After create() written records gather in the image and flush() sends them on
 * in blocks; after open() a record goes to the disk first and then into the image. bind() has to
 * set the path before either call. A created file must be ended with close(), because the
 * destructor neither flushes nor reports an error.
 */
#include "store/recordfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace movrek {
namespace {

// When this many bytes wait unwritten in the image, write() calls flush(). With records of 124
// bytes that happens at the 8457th.
constexpr std::size_t kFlushBytes = 1 << 20;

QByteArray nativePath(const QString &path)
{
    if (path.isEmpty())
        throw IoError(iocode::BadFileName, path);
    return QFile::encodeName(path);
}

} // namespace

RecordFile::~RecordFile()
{
    closeQuietly();
}

void RecordFile::bind(const QString &path)
{
    path_ = path;
}

// Drops records not yet flushed but keeps the path, so the file can be opened again. The image is
// replaced rather than cleared, which leaves a snapshot sharing the old one intact.
void RecordFile::closeQuietly() noexcept
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    creating_ = false;
    image_ = std::make_shared<std::vector<std::uint8_t>>();
    flushed_ = 0;
    pos_ = 0;
}

void RecordFile::create(std::size_t recordSize)
{
    closeQuietly();
    const QByteArray p = nativePath(path_);
    const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throwErrno(errno, path_);
    fd_ = fd;
    creating_ = true;
    size_ = recordSize;
    durable_ = 0;
}

void RecordFile::open(std::size_t recordSize)
{
    closeQuietly();
    const QByteArray p = nativePath(path_);
    const int fd = ::open(p.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        throwErrno(errno, path_);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Saved first, because close() may overwrite errno.
        const int err = errno;
        ::close(fd);
        throwErrno(err, path_);
    }
    std::vector<std::uint8_t> image(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // read() may deliver less than asked, so the loop goes on until the size seen by fstat() is
    // reached.
    while (got < image.size()) {
        const ssize_t n = ::read(fd, image.data() + got, image.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            throwErrno(err, path_);
        }
        if (n == 0)
            break; // the file shrank meanwhile
        got += static_cast<std::size_t>(n);
    }
    image.resize(got);
    // Members are set only after the whole file was read, so a failed read leaves the object
    // closed.
    fd_ = fd;
    size_ = recordSize;
    image_ = std::make_shared<std::vector<std::uint8_t>>(std::move(image));
    // recordCount() needs the descriptor, size and image set above. A partial record at the end is
    // not counted: 300 bytes of 124-byte records give 2.
    durable_ = recordCount();
}

void RecordFile::requireOpen() const
{
    if (fd_ < 0)
        throw IoError(iocode::NotOpen, path_);
}

void RecordFile::checkSize(std::size_t recordSize) const
{
    requireOpen();
    if (recordSize != size_)
        throw IoError(iocode::ReadPastEnd, path_);
}

std::int64_t RecordFile::recordCount() const
{
    requireOpen();
    return size_ == 0 ? 0 : static_cast<std::int64_t>(image_->size() / size_);
}

RecordImage RecordFile::snapshot() const
{
    requireOpen();
    return RecordImage(image_, size_, path_);
}

void RecordFile::seek(std::int64_t n)
{
    requireOpen();
    if (n < 0)
        throw IoError(iocode::NegativeSeek, path_);
    // A position past the end is accepted here: read() then fails, while write() fills the gap
    // with zeros.
    pos_ = n;
}

bool RecordFile::atEnd() const
{
    return pos_ >= recordCount();
}

void RecordFile::read(std::uint8_t *buffer)
{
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
        std::vector<std::uint8_t> &img = *image_;
        // flush() only moves forward, so a change below flushed_ would never reach the file. A
        // record still waiting in the image may be replaced.
        if (at < flushed_)
            throw IoError(iocode::DeviceError, path_);
        img.resize(std::max(img.size(), at + size_));
        std::memcpy(img.data() + at, buffer, size_);
        ++pos_;
        if (img.size() - flushed_ >= kFlushBytes)
            flush();
        return;
    }
    // The disk comes before the image, so a failed write leaves the image and the position as they
    // were.
    std::size_t done = 0;
    while (done < size_) {
        const ssize_t n = ::pwrite(fd_, buffer + done, size_ - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throwErrno(errno, path_);
        if (n == 0)
            throw IoError(iocode::DiskFull, path_);
        done += static_cast<std::size_t>(n);
    }
    // Snapshots taken before keep the records they were taken with.
    if (image_.use_count() > 1)
        image_ = std::make_shared<std::vector<std::uint8_t>>(*image_);
    if (image_->size() < at + size_)
        image_->resize(at + size_, 0);
    std::memcpy(image_->data() + at, buffer, size_);
    ++pos_;
}

void RecordFile::flush()
{
    requireOpen();
    if (!creating_)
        return;
    std::vector<std::uint8_t> &img = *image_;
    while (flushed_ < img.size()) {
        const ssize_t n = ::write(fd_, img.data() + flushed_, img.size() - flushed_);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int code = n == 0 ? iocode::DiskFull : ioCodeFromErrno(errno);
            // Keep only the records that reached the disk whole.
            durable_ = static_cast<std::int64_t>(flushed_ / size_);
            const std::size_t keep = static_cast<std::size_t>(durable_) * size_;
            if (::ftruncate(fd_, static_cast<off_t>(keep)) == 0)
                flushed_ = keep;
            img.resize(flushed_);
            pos_ = durable_;
            throw IoError(code, path_);
        }
        flushed_ += static_cast<std::size_t>(n);
    }
    durable_ = static_cast<std::int64_t>(flushed_ / size_);
}

void RecordFile::close()
{
    requireOpen();
    std::exception_ptr failure;
    if (creating_) {
        try {
            flush();
        } catch (...) {
            // Held back until the descriptor is released, so the object ends up closed even when
            // the last flush fails.
            failure = std::current_exception();
        }
    }
    const int rc = ::close(fd_);
    const int err = errno;
    // Keeps closeQuietly() from closing the same number twice, when it may already belong to
    // another file.
    fd_ = -1;
    closeQuietly();
    // A failed flush takes precedence over an error from closing.
    if (failure)
        std::rethrow_exception(failure);
    if (rc != 0 && err != EINTR)
        throwErrno(err, path_);
}

} // namespace movrek
