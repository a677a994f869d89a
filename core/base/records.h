#pragma once
// The four record types and their fixed byte layouts (little-endian, no header).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace movrek {

// A short string of capacity N: on disk a length byte L (0..N) followed by N
// bytes, of which the first L are Shift-JIS text. Only those L bytes mean
// anything; two strings with the same text are equal whatever follows.
template <std::size_t N>
struct ShortString {
    static_assert(N <= 255);
    static constexpr std::size_t Capacity = N;

    std::uint8_t len = 0;
    std::array<char, N> bytes{};

    std::string_view view() const { return {bytes.data(), len}; }
    bool empty() const { return len == 0; }

    // The text cut to its first N bytes (a cut may fall inside a double-byte
    // character); the unused bytes are zeroed.
    void assign(std::string_view text)
    {
        len = static_cast<std::uint8_t>(std::min(text.size(), N));
        if (len != 0)
            std::memcpy(bytes.data(), text.data(), len);
        std::memset(bytes.data() + len, 0, N - len);
    }

    friend bool operator==(const ShortString &a, const ShortString &b) { return a.view() == b.view(); }

    static constexpr std::size_t DiskSize = N + 1;
    void store(std::uint8_t *out) const
    {
        out[0] = len;
        std::memcpy(out + 1, bytes.data(), N);
    }
    void load(const std::uint8_t *in)
    {
        // A length byte above the capacity can only come from a damaged file;
        // it is held to the capacity so that no read goes past the field.
        len = std::min<std::uint8_t>(in[0], static_cast<std::uint8_t>(N));
        std::memcpy(bytes.data(), in + 1, N);
    }
};

// Affiliation (RK.Dat).
struct TTarsaRec {
    static constexpr std::size_t Size = 52;
    // Byte offsets of the fields in the file's layout.
    struct At {
        static constexpr std::size_t Flag = 0, Name = 1;
    };
    bool Flag = false;
    ShortString<50> Name;
    friend bool operator==(const TTarsaRec &, const TTarsaRec &) = default;
};

// Fighter (SK.Dat).
struct TBatlerRec {
    static constexpr std::size_t Size = 152;
    struct At {
        static constexpr std::size_t Flag = 0, NipName = 1, IndexName = 42, AlpName = 63, TarsaNo = 94, BirthYear = 96,
                                     BirthMonth = 98, BirthDay = 99, Flag2 = 100, Biko = 101;
    };
    bool Flag = false;
    ShortString<40> NipName;
    ShortString<20> IndexName;
    ShortString<30> AlpName;
    std::uint16_t TarsaNo = 0;
    std::uint16_t BirthYear = 0;
    std::uint8_t BirthMonth = 0;
    std::uint8_t BirthDay = 0;
    bool Flag2 = false;
    ShortString<50> Biko;
    friend bool operator==(const TBatlerRec &, const TBatlerRec &) = default;
};

// Event (TK.Dat).
struct TTaikaiRec {
    static constexpr std::size_t Size = 160;
    struct At {
        static constexpr std::size_t Flag = 0, Gap1 = 1, Year = 2, Month = 4, Day = 5, Kaijo = 6, TaikaiName = 37,
                                     ShortName = 138, Gap159 = 159;
    };
    bool Flag = false;
    std::uint16_t Year = 0;
    std::uint8_t Month = 0;
    std::uint8_t Day = 0;
    ShortString<30> Kaijo;
    ShortString<100> TaikaiName;
    ShortString<20> ShortName;
    friend bool operator==(const TTaikaiRec &, const TTaikaiRec &) = default;
};

// Match (MK.Dat). BatlerA is the winner (or the first fighter of a draw),
// BatlerB the loser.
struct TMatchRec {
    static constexpr std::size_t Size = 124;
    struct At {
        static constexpr std::size_t Flag = 0, Gap1 = 1, TaikaiNo = 2, MatchNo = 4, Gap5 = 5, BatlerA = 6, BatlerB = 8,
                                     RoundSys = 10, MatchKind = 11, MatchMin = 12, RoundMin = 13, Rounds = 14,
                                     WinCD = 15, Draw = 66, FinMin = 67, FinSec = 68, FinRound = 69, FinRoundMin = 70,
                                     FinRoundSec = 71, Biko = 72, Gap123 = 123;
    };
    bool Flag = false;
    std::uint16_t TaikaiNo = 0;
    std::uint8_t MatchNo = 0;
    std::uint16_t BatlerA = 0;
    std::uint16_t BatlerB = 0;
    std::uint8_t RoundSys = 0;  // 0: one fall of MatchMin minutes; else Rounds x RoundMin
    std::uint8_t MatchKind = 0; // 0 ordinary, 1 ranking, 2 tournament
    std::uint8_t MatchMin = 0;
    std::uint8_t RoundMin = 0;
    std::uint8_t Rounds = 0;
    ShortString<50> WinCD;
    bool Draw = false;
    std::uint8_t FinMin = 0;
    std::uint8_t FinSec = 0;
    std::uint8_t FinRound = 0;
    std::uint8_t FinRoundMin = 0;
    std::uint8_t FinRoundSec = 0;
    ShortString<50> Biko;
    friend bool operator==(const TMatchRec &, const TMatchRec &) = default;
};

// Conversion to and from the byte layouts. store() writes exactly Size bytes
// (gaps as zeros); load() reads exactly Size bytes.
void store(const TTarsaRec &r, std::uint8_t *out);
void store(const TBatlerRec &r, std::uint8_t *out);
void store(const TTaikaiRec &r, std::uint8_t *out);
void store(const TMatchRec &r, std::uint8_t *out);
void load(TTarsaRec &r, const std::uint8_t *in);
void load(TBatlerRec &r, const std::uint8_t *in);
void load(TTaikaiRec &r, const std::uint8_t *in);
void load(TMatchRec &r, const std::uint8_t *in);

} // namespace movrek
