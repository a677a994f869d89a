/*
 * Turns the four record structs into their fixed-size disk images and back, field by field rather
 * than by copying the struct, so that neither compiler padding nor the machine's byte order
 * reaches the file. Each store() has a load() that mirrors it, both placing fields by the offsets
 * in the record's At. A field that is added or moved needs its offset, its store line and its load
 * line changed together. The caller's buffer must hold Size bytes; nothing here checks its length.
 */
#include "core/base/records.h"

namespace movrek {
namespace {

// Low byte first: 300 (0x012C) is written as 2C 01. Setting single bytes also lets p have any
// alignment.
void put16(std::uint8_t *p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
// The bytes become int before the shift, so 2C 01 gives 0x2C | 0x100 = 300, and a high byte of FF
// still fits.
std::uint16_t get16(const std::uint8_t *p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint8_t putBool(bool b)
{
    return b ? 1 : 0;
}
// Any nonzero byte counts as true, while putBool writes 1: a byte FF, loaded and stored again,
// comes out as 01.
bool getBool(std::uint8_t b)
{
    return b != 0;
}

} // namespace

// TTarsaRec
void store(const TTarsaRec &r, std::uint8_t *o)
{
    using A = TTarsaRec::At;
    o[A::Flag] = putBool(r.Flag);
    r.Name.store(o + A::Name);
}
void load(TTarsaRec &r, const std::uint8_t *i)
{
    using A = TTarsaRec::At;
    r.Flag = getBool(i[A::Flag]);
    r.Name.load(i + A::Name);
}

void store(const TBatlerRec &r, std::uint8_t *o)
{
    using A = TBatlerRec::At;
    // A string of capacity N takes N + 1 bytes: NipName fills 1 to 41, so IndexName starts at 42.
    // The fields cover all 152 bytes, leaving no gap to zero.
    o[A::Flag] = putBool(r.Flag);
    r.NipName.store(o + A::NipName);
    r.IndexName.store(o + A::IndexName);
    r.AlpName.store(o + A::AlpName);
    put16(o + A::TarsaNo, r.TarsaNo);
    put16(o + A::BirthYear, r.BirthYear);
    o[A::BirthMonth] = r.BirthMonth;
    o[A::BirthDay] = r.BirthDay;
    o[A::Flag2] = putBool(r.Flag2);
    r.Biko.store(o + A::Biko);
}
void load(TBatlerRec &r, const std::uint8_t *i)
{
    using A = TBatlerRec::At;
    r.Flag = getBool(i[A::Flag]);
    r.NipName.load(i + A::NipName);
    r.IndexName.load(i + A::IndexName);
    r.AlpName.load(i + A::AlpName);
    r.TarsaNo = get16(i + A::TarsaNo);
    r.BirthYear = get16(i + A::BirthYear);
    r.BirthMonth = i[A::BirthMonth];
    r.BirthDay = i[A::BirthDay];
    r.Flag2 = getBool(i[A::Flag2]);
    r.Biko.load(i + A::Biko);
}

void store(const TTaikaiRec &r, std::uint8_t *o)
{
    using A = TTaikaiRec::At;
    o[A::Flag] = putBool(r.Flag);
    // No field owns this byte; zeroing it keeps the buffer's earlier content out of the record.
    o[A::Gap1] = 0;
    put16(o + A::Year, r.Year);
    o[A::Month] = r.Month;
    o[A::Day] = r.Day;
    r.Kaijo.store(o + A::Kaijo);
    r.TaikaiName.store(o + A::TaikaiName);
    r.ShortName.store(o + A::ShortName);
    o[A::Gap159] = 0;
}
void load(TTaikaiRec &r, const std::uint8_t *i)
{
    using A = TTaikaiRec::At;
    r.Flag = getBool(i[A::Flag]);
    r.Year = get16(i + A::Year);
    r.Month = i[A::Month];
    r.Day = i[A::Day];
    r.Kaijo.load(i + A::Kaijo);
    r.TaikaiName.load(i + A::TaikaiName);
    r.ShortName.load(i + A::ShortName);
}

void store(const TMatchRec &r, std::uint8_t *o)
{
    using A = TMatchRec::At;
    o[A::Flag] = putBool(r.Flag);
    o[A::Gap1] = 0;
    put16(o + A::TaikaiNo, r.TaikaiNo);
    o[A::MatchNo] = r.MatchNo;
    o[A::Gap5] = 0;
    put16(o + A::BatlerA, r.BatlerA);
    put16(o + A::BatlerB, r.BatlerB);
    o[A::RoundSys] = r.RoundSys;
    o[A::MatchKind] = r.MatchKind;
    o[A::MatchMin] = r.MatchMin;
    o[A::RoundMin] = r.RoundMin;
    o[A::Rounds] = r.Rounds;
    r.WinCD.store(o + A::WinCD);
    o[A::Draw] = putBool(r.Draw);
    o[A::FinMin] = r.FinMin;
    o[A::FinSec] = r.FinSec;
    o[A::FinRound] = r.FinRound;
    o[A::FinRoundMin] = r.FinRoundMin;
    o[A::FinRoundSec] = r.FinRoundSec;
    r.Biko.store(o + A::Biko);
    o[A::Gap123] = 0;
}
void load(TMatchRec &r, const std::uint8_t *i)
{
    using A = TMatchRec::At;
    // Numbers are taken as they stand, without a range check: a FinSec of 200 loads as 200. Gap
    // bytes are skipped, so a nonzero one is lost at the next store.
    r.Flag = getBool(i[A::Flag]);
    r.TaikaiNo = get16(i + A::TaikaiNo);
    r.MatchNo = i[A::MatchNo];
    r.BatlerA = get16(i + A::BatlerA);
    r.BatlerB = get16(i + A::BatlerB);
    r.RoundSys = i[A::RoundSys];
    r.MatchKind = i[A::MatchKind];
    r.MatchMin = i[A::MatchMin];
    r.RoundMin = i[A::RoundMin];
    r.Rounds = i[A::Rounds];
    r.WinCD.load(i + A::WinCD);
    r.Draw = getBool(i[A::Draw]);
    r.FinMin = i[A::FinMin];
    r.FinSec = i[A::FinSec];
    r.FinRound = i[A::FinRound];
    r.FinRoundMin = i[A::FinRoundMin];
    r.FinRoundSec = i[A::FinRoundSec];
    r.Biko.load(i + A::Biko);
}

} // namespace movrek
