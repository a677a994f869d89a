#pragma once
// A growable block of bytes that is never zero-filled: the in-memory image of a
// record file, and the content of a text file while it is read. Record files of
// a million matches hold over a hundred megabytes; filling them with zeros
// before overwriting them would cost as much as the import itself.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace movrek {

class ByteImage {
public:
    ByteImage() = default;
    explicit ByteImage(std::size_t capacity) { reserve(capacity); }
    // The first `size` bytes of an open file, mapped for reading: nothing is
    // copied or cleared, and the pages are those of the file system's cache.
    // The file must not shrink while the image lives (the folder lock sees to
    // that). Growing the image moves it into memory of its own. Empty when the
    // file cannot be mapped.
    static ByteImage mapFile(int fd, std::size_t size);

    const std::uint8_t *data() const { return data_.get(); }
    std::uint8_t *data() { return data_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::string_view view() const { return {reinterpret_cast<const char *>(data_.get()), size_}; }

    void reserve(std::size_t capacity)
    {
        if (capacity <= cap_)
            return;
        Block grown = Block::allocate(capacity);
        if (size_)
            std::memcpy(grown.get(), data_.get(), size_);
        data_ = std::move(grown);
        cap_ = capacity;
    }
    void append(const std::uint8_t *bytes, std::size_t n)
    {
        if (n == 0)
            return; // nothing to copy, perhaps from an image with no memory yet
        if (size_ + n > cap_)
            reserve(std::max(cap_ * 2, size_ + n));
        std::memcpy(data_.get() + size_, bytes, n);
        size_ += n;
    }
    // Room for n more bytes at the end, to be filled by the caller (commit()).
    std::uint8_t *spare(std::size_t n)
    {
        if (size_ + n > cap_)
            reserve(std::max(cap_ * 2, size_ + n));
        return data_.get() + size_;
    }
    void commit(std::size_t n) { size_ += n; }
    void truncate(std::size_t n)
    {
        if (n < size_)
            size_ = n;
    }

private:
    // Memory for the bytes. Large blocks come straight from the system, in huge
    // pages where it has them: a record file of a hundred megabytes would
    // otherwise cost tens of thousands of page faults as it is filled.
    class Block {
    public:
        Block() = default;
        static Block allocate(std::size_t bytes);
        static Block map(int fd, std::size_t bytes);
        Block(Block &&o) noexcept : p_(std::exchange(o.p_, nullptr)), mapped_(std::exchange(o.mapped_, 0)) {}
        Block &operator=(Block &&o) noexcept
        {
            if (this != &o) {
                release();
                p_ = std::exchange(o.p_, nullptr);
                mapped_ = std::exchange(o.mapped_, 0);
            }
            return *this;
        }
        ~Block() { release(); }
        std::uint8_t *get() const { return p_; }

    private:
        void release() noexcept;
        std::uint8_t *p_ = nullptr;
        std::size_t mapped_ = 0; // 0: from new[]
    };
    Block data_;
    std::size_t size_ = 0;
    std::size_t cap_ = 0;
};

} // namespace movrek
