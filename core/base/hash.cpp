/*
 * Computes a 64-bit checksum in two levels. ContentHash feeds bytes to a leaf hash, passes the
 * digest of each full leaf to the top hash, and closes a copy of the top with the unfinished leaf
 * and the total length. A leaf's digest depends on its own bytes alone, so append() can hash whole
 * leaves in parallel and still get the sum update() gives. The unfinished sum can be saved as hex
 * and taken up again later.
 */
#include "core/base/hash.h"

#include "core/base/parallel.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <vector>

namespace movrek {

namespace {

// The xxHash64 primes. Changing one changes the checksums, so sums and states kept from before
// would no longer match.
constexpr std::uint64_t P1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t P2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t P3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t P4 = 0x85EBCA77C2B2AE63ull;
constexpr std::uint64_t P5 = 0x27D4EB2F165667C5ull;

inline std::uint64_t rotl(std::uint64_t x, int r)
{
    // r must be from 1 to 63; a shift by 64 is undefined.
    return (x << r) | (x >> (64 - r));
}

inline std::uint64_t word(const unsigned char *p)
{
    // memcpy lets p have any alignment.
    std::uint64_t w;
    std::memcpy(&w, p, 8); // little-endian machines only, like the record layouts' readers
    return w;
}

inline std::uint64_t round(std::uint64_t acc, std::uint64_t w)
{
    return rotl(acc + w * P2, 31) * P1;
}

inline std::uint64_t merge(std::uint64_t h, std::uint64_t v)
{
    return (h ^ round(0, v)) * P1 + P4;
}

} // namespace

// These are the xxHash64 lane starts for seed 0. tail_ needs no start value while tailLen_ is 0.
BlockHash::BlockHash() : v_{P1 + P2, P2, 0, 0ull - P1} {}

void BlockHash::update(const void *data, std::size_t n)
{
    const auto *p = static_cast<const unsigned char *>(data);
    total_ += n;
    // Held bytes are completed to a block first, so blocks fall on the same 32-byte limits however
    // the input is cut. With 10 bytes held and 30 coming, 22 fill the block and 8 become the new
    // tail.
    if (tailLen_) {
        const std::size_t take = std::min(n, sizeof tail_ - tailLen_);
        std::memcpy(tail_ + tailLen_, p, take);
        tailLen_ += take;
        p += take;
        n -= take;
        if (tailLen_ < sizeof tail_)
            return;
        for (int i = 0; i < 4; ++i)
            v_[i] = round(v_[i], word(tail_ + 8 * i));
        tailLen_ = 0;
    }
    std::uint64_t a = v_[0], b = v_[1], c = v_[2], d = v_[3];
    while (n >= 32) {
        a = round(a, word(p));
        b = round(b, word(p + 8));
        c = round(c, word(p + 16));
        d = round(d, word(p + 24));
        p += 32;
        n -= 32;
    }
    v_[0] = a, v_[1] = b, v_[2] = c, v_[3] = d;
    if (n) {
        std::memcpy(tail_, p, n);
        tailLen_ = n;
    }
}

std::uint64_t BlockHash::digest() const
{
    // The lanes are mixed in even for inputs under 32 bytes, where xxHash64 starts from P5
    // instead, so short inputs give other values than the standard hash.
    std::uint64_t h = rotl(v_[0], 1) + rotl(v_[1], 7) + rotl(v_[2], 12) + rotl(v_[3], 18);
    for (const std::uint64_t v : v_)
        h = merge(h, v);
    h += total_;
    const unsigned char *p = tail_;
    std::size_t n = tailLen_;
    // At most 31 bytes are left: up to three words of 8, then one of 4, then up to three single
    // bytes.
    for (; n >= 8; p += 8, n -= 8)
        h = rotl(h ^ round(0, word(p)), 27) * P1 + P4;
    if (n >= 4) {
        std::uint32_t w;
        std::memcpy(&w, p, 4);
        h = rotl(h ^ (std::uint64_t{w} * P1), 23) * P2 + P3;
        p += 4;
        n -= 4;
    }
    for (; n; ++p, --n)
        h = rotl(h ^ (*p * P5), 11) * P1;
    h ^= h >> 33;
    h *= P2;
    h ^= h >> 29;
    h *= P3;
    h ^= h >> 32;
    return h;
}

void ContentHash::update(const void *data, std::size_t n)
{
    const auto *p = static_cast<const unsigned char *>(data);
    total_ += n;
    while (n) {
        // A full leaf is folded into top_ at once, so leaf_ is below Leaf here and take is at
        // least 1.
        const std::size_t take = std::min<std::size_t>(n, Leaf - leaf_.bytes());
        leaf_.update(p, take);
        p += take;
        n -= take;
        if (leaf_.bytes() == Leaf) {
            const std::uint64_t d = leaf_.digest();
            top_.update(&d, sizeof d);
            leaf_ = BlockHash();
        }
    }
}

std::uint64_t ContentHash::digest() const
{
    // Closing a copy leaves the object as it was, so more bytes can be added after a digest().
    BlockHash top = top_;
    if (leaf_.bytes()) {
        const std::uint64_t d = leaf_.digest();
        top.update(&d, sizeof d);
    }
    top.update(&total_, sizeof total_);
    return top.digest();
}

ContentHash ContentHash::of(std::string_view bytes)
{
    ContentHash h;
    h.append(bytes);
    return h;
}

void ContentHash::append(std::string_view bytes)
{
    if (leaf_.bytes()) {
        // The leaf begun first.
        const std::size_t take = std::min<std::size_t>(bytes.size(), Leaf - leaf_.bytes());
        update(bytes.substr(0, take));
        bytes.remove_prefix(take);
    }
    // Now either the leaf is empty or no bytes are left, so whole leaves may go straight to top_.
    const std::size_t whole = bytes.size() / Leaf;
    if (whole < 8) {
        update(bytes);
        return;
    }
    // The whole leaves on every core; the part of a leaf at the end is the
    // leaf the sum goes on with.
    std::vector<std::uint64_t> digests(whole);
    parallelFor(whole, [&](std::size_t i) {
        BlockHash leaf;
        leaf.update(bytes.substr(i * Leaf, Leaf));
        digests[i] = leaf.digest();
    });
    // Each digest sits at its leaf's index, so top_ sees them in content order whichever thread
    // finished first.
    top_.update(digests.data(), digests.size() * sizeof digests[0]);
    total_ += whole * Leaf;
    update(bytes.substr(whole * Leaf));
}

std::uint64_t contentHash(std::string_view bytes)
{
    return ContentHash::of(bytes).digest();
}

namespace {

void putWord(std::string &out, std::uint64_t w)
{
    // The low byte goes first: 0x0102 is written as 02 01 and six zero bytes.
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>(w >> (8 * i)));
}

bool takeWord(std::string_view &in, std::uint64_t &w)
{
    if (in.size() < 8)
        return false;
    w = 0;
    for (int i = 0; i < 8; ++i)
        w |= std::uint64_t{static_cast<unsigned char>(in[static_cast<std::size_t>(i)])} << (8 * i);
    in.remove_prefix(8);
    return true;
}

} // namespace

void BlockHash::saveState(std::string &out) const
{
    for (const std::uint64_t v : v_)
        putWord(out, v);
    putWord(out, total_);
    out.append(reinterpret_cast<const char *>(tail_), tailLen_);
}

// On false the object and `in` may be partly changed, so the caller must drop both.
bool BlockHash::restoreState(std::string_view &in)
{
    for (std::uint64_t &v : v_)
        if (!takeWord(in, v))
            return false;
    if (!takeWord(in, total_))
        return false;
    // What is short of a block is the tail, whose length the total tells.
    tailLen_ = static_cast<std::size_t>(total_ % sizeof tail_);
    if (in.size() < tailLen_)
        return false;
    std::memcpy(tail_, in.data(), tailLen_);
    in.remove_prefix(tailLen_);
    return true;
}

// For 2.5 MiB the parts are 8 bytes of total, 40 for the leaf (no tail) and 56 for the top (two
// digests as tail): 104 bytes, or 208 hex digits.
std::string ContentHash::saveState() const
{
    std::string bytes;
    putWord(bytes, total_);
    leaf_.saveState(bytes);
    top_.saveState(bytes);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toHex().toStdString();
}

std::optional<ContentHash> ContentHash::restoreState(std::string_view hex)
{
    const QByteArray text(hex.data(), static_cast<qsizetype>(hex.size()));
    const QByteArray raw = QByteArray::fromHex(text);
    // fromHex() skips characters that are not hex digits; comparing the round trip catches them.
    // Upper-case digits pass.
    if (raw.toHex() != text.toLower())
        return std::nullopt;
    std::string_view in(raw.constData(), static_cast<std::size_t>(raw.size()));
    ContentHash h;
    // The order must be that of saveState(), and left-over bytes are refused.
    if (!takeWord(in, h.total_) || !h.leaf_.restoreState(in) || !h.top_.restoreState(in) || !in.empty())
        return std::nullopt;
    // The parts must add up: the leaf holds what is short of a whole leaf,
    // the top one digest for each whole leaf.
    if (h.leaf_.bytes() != h.total_ % Leaf || h.top_.bytes() != h.total_ / Leaf * sizeof(std::uint64_t))
        return std::nullopt;
    return h;
}

} // namespace movrek
