/*
 * Provides the memory behind ByteImage: anonymous mappings for large blocks, new[] for small ones,
 * and read-only mappings of files. The mapped length kept in a block tells release() how to give
 * it back.
 */
#include "core/base/byteimage.h"

#include <sys/mman.h>

namespace movrek {

namespace {
constexpr std::size_t kHuge = 2u << 20;
constexpr std::size_t kMapFrom = 2u << 20;
} // namespace

ByteImage::Block ByteImage::Block::allocate(std::size_t bytes)
{
    Block b;
    if (bytes >= kMapFrom) {
        // Rounded up to whole huge pages: 3 MiB becomes 4 MiB. munmap() later needs this length,
        // not the one asked for.
        const std::size_t len = (bytes + kHuge - 1) / kHuge * kHuge;
        void *m = ::mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m != MAP_FAILED) {
            ::madvise(m, len, MADV_HUGEPAGE);
            b.p_ = static_cast<std::uint8_t *>(m);
            b.mapped_ = len;
            return b;
        }
    }
    // Also reached when mmap() fails. The bytes are left uninitialised, and mapped_ stays 0.
    b.p_ = new std::uint8_t[bytes];
    return b;
}

ByteImage::Block ByteImage::Block::map(int fd, std::size_t bytes)
{
    Block b;
    // Pages come in as they are read: a question about one fighter reads a
    // few of them, not the whole file.
    void *m = ::mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, fd, 0);
    if (m != MAP_FAILED) {
        b.p_ = static_cast<std::uint8_t *>(m);
        b.mapped_ = bytes;
    }
    return b;
}

ByteImage ByteImage::mapFile(int fd, std::size_t size)
{
    ByteImage img;
    if (size == 0)
        return img;
    img.data_ = Block::map(fd, size);
    // If the mapping failed, both sizes stay 0 and the image is empty.
    if (img.data_.get())
        img.size_ = img.cap_ = size;
    return img;
}

void ByteImage::Block::release() noexcept
{
    if (!p_)
        return;
    if (mapped_)
        ::munmap(p_, mapped_);
    else
        delete[] p_;
    p_ = nullptr;
    mapped_ = 0;
}

} // namespace movrek
