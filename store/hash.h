#pragma once
// A fast 64-bit checksum of file contents, in the manner of xxHash64: four
// lanes of multiply-rotate rounds over 32-byte blocks, then a final mix. It
// tells whether a file still holds the bytes it held; it is no defence against
// someone who wants to forge a file.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace movrek {

class ContentHash {
public:
    ContentHash();
    void update(const void *data, std::size_t n);
    void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
    std::uint64_t digest() const;
    std::uint64_t bytes() const { return total_; }

private:
    std::uint64_t v_[4];
    unsigned char tail_[32];
    std::size_t tailLen_ = 0;
    std::uint64_t total_ = 0;
};

std::uint64_t contentHash(std::string_view bytes);

// A file's content, as far as a later look needs to tell it again.
struct FileState {
    std::int64_t size = -1;      // -1: the file was not there
    std::int64_t mtimeNs = 0;    // for people; the bytes decide
    std::uint64_t hash = 0;
    friend bool operator==(const FileState &a, const FileState &b) { return a.size == b.size && a.hash == b.hash; }
};

} // namespace movrek
