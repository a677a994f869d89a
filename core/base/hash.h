#pragma once
// A fast 64-bit checksum of file contents. Each MiB of the content is hashed
// in the manner of xxHash64 (four lanes of multiply-rotate rounds over 32-byte
// blocks, then a final mix), and the checksum is the same hash over those
// digests and the length: the MiBs can be hashed on several cores at once, and
// written files can be hashed as they are written. It tells whether a file
// still holds the bytes it held; it is no defence against someone who wants to
// forge a file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace movrek {

// The hash of one run of bytes, fed in pieces.
class BlockHash {
public:
    BlockHash();
    void update(const void *data, std::size_t n);
    void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
    std::uint64_t digest() const;
    std::uint64_t bytes() const { return total_; }

    // The state as bytes, and back (false for bytes no BlockHash has).
    void saveState(std::string &out) const;
    bool restoreState(std::string_view &in);

private:
    std::uint64_t v_[4];
    unsigned char tail_[32];
    std::size_t tailLen_ = 0;
    std::uint64_t total_ = 0;
};

// The checksum of a file's content, fed in pieces as it is written.
class ContentHash {
public:
    static constexpr std::size_t Leaf = std::size_t{1} << 20;
    void update(const void *data, std::size_t n);
    void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
    std::uint64_t digest() const;
    std::uint64_t bytes() const { return total_; }

    // The checksum of bytes held whole, on several cores when there are
    // many, as a hash that can go on with more bytes.
    static ContentHash of(std::string_view bytes);
    // As update(), with the whole leaves among the bytes hashed on several
    // cores when there are many.
    void append(std::string_view bytes);

    // The state of the sum as text (hex digits), to go on with later: the
    // import stamp keeps it, so that lines appended to a text file are counted
    // into its checksum without reading the file again. nullopt for a text
    // that no ContentHash wrote.
    std::string saveState() const;
    static std::optional<ContentHash> restoreState(std::string_view hex);

private:
    BlockHash leaf_;
    BlockHash top_;
    std::uint64_t total_ = 0;
};

// The same checksum of bytes held whole, on several cores when there are many.
std::uint64_t contentHash(std::string_view bytes);

// A file's content, as far as a later look needs to tell it again: the bytes
// (size and checksum) decide whether two are the same; the file's identity
// (inode, modification and change time) lets a quick look tell that a file
// was not touched since, without reading it.
struct FileState {
    std::int64_t size = -1; // -1: the file was not there
    std::int64_t mtimeNs = 0;
    std::uint64_t hash = 0;
    std::uint64_t inode = 0; // 0: not known
    std::int64_t ctimeNs = 0;
    friend bool operator==(const FileState &a, const FileState &b) { return a.size == b.size && a.hash == b.hash; }
};

} // namespace movrek
