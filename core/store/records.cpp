/*
 * Converts the four record types to and from their fixed byte layouts, with a store and a load for
 * each type that must agree on every offset. Numbers of 16 bits go low byte first whatever the
 * machine, flags take one byte, and texts are left to the field's own store and load. No length is
 * checked here: the caller's buffer must hold a whole record.
 */
#include "store/records.h"

namespace movrek {
namespace {

// 0x1234 is written as the bytes 34 12.
void put16(std::uint8_t *p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
// Both bytes are widened to int before the shift, so the high one is not lost: 34 12 gives 0x1234.
std::uint16_t get16(const std::uint8_t *p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint8_t putBool(bool b) { return b ? 1 : 0; }
// Any byte but 0 reads as true and putBool writes true as 1, so a flag byte of FF becomes 01 once
// its record is loaded and stored.
bool getBool(std::uint8_t b) { return b != 0; }

} // namespace

// TTarsaRec: 0 Flag, 1 Name[51]
void store(const TTarsaRec &r, std::uint8_t *o)
{
    o[0] = putBool(r.Flag);
    r.Name.store(o + 1);
}
void load(TTarsaRec &r, const std::uint8_t *i)
{
    r.Flag = getBool(i[0]);
    r.Name.load(i + 1);
}

// TBatlerRec: 0 Flag, 1 NipName[41], 42 IndexName[21], 63 AlpName[31], 94 TarsaNo,
// 96 BirthYear, 98 BirthMonth, 99 BirthDay, 100 Flag2, 101 Biko[51]
void store(const TBatlerRec &r, std::uint8_t *o)
{
    o[0] = putBool(r.Flag);
    r.NipName.store(o + 1);
    r.IndexName.store(o + 42);
    r.AlpName.store(o + 63);
    put16(o + 94, r.TarsaNo);
    put16(o + 96, r.BirthYear);
    o[98] = r.BirthMonth;
    o[99] = r.BirthDay;
    o[100] = putBool(r.Flag2);
    r.Biko.store(o + 101);
}
void load(TBatlerRec &r, const std::uint8_t *i)
{
    r.Flag = getBool(i[0]);
    r.NipName.load(i + 1);
    r.IndexName.load(i + 42);
    r.AlpName.load(i + 63);
    r.TarsaNo = get16(i + 94);
    r.BirthYear = get16(i + 96);
    r.BirthMonth = i[98];
    r.BirthDay = i[99];
    r.Flag2 = getBool(i[100]);
    r.Biko.load(i + 101);
}

// TTaikaiRec: 0 Flag, 1 gap, 2 Year, 4 Month, 5 Day, 6 Kaijo[31], 37 TaikaiName[101],
// 138 ShortName[21], 159 gap
void store(const TTaikaiRec &r, std::uint8_t *o)
{
    o[0] = putBool(r.Flag);
    // RecordFile::write hands over a buffer it has not filled, so a gap left unset would put stray
    // stack bytes in the file and make equal records differ.
    o[1] = 0;
    put16(o + 2, r.Year);
    o[4] = r.Month;
    o[5] = r.Day;
    r.Kaijo.store(o + 6);
    r.TaikaiName.store(o + 37);
    r.ShortName.store(o + 138);
    o[159] = 0;
}
void load(TTaikaiRec &r, const std::uint8_t *i)
{
    r.Flag = getBool(i[0]);
    r.Year = get16(i + 2);
    r.Month = i[4];
    r.Day = i[5];
    r.Kaijo.load(i + 6);
    r.TaikaiName.load(i + 37);
    r.ShortName.load(i + 138);
}

// TMatchRec: 0 Flag, 1 gap, 2 TaikaiNo, 4 MatchNo, 5 gap, 6 BatlerA, 8 BatlerB,
// 10 RoundSys, 11 MatchKind, 12 MatchMin, 13 RoundMin, 14 Rounds, 15 WinCD[51],
// 66 Draw, 67 FinMin, 68 FinSec, 69 FinRound, 70 FinRoundMin, 71 FinRoundSec,
// 72 Biko[51], 123 gap
void store(const TMatchRec &r, std::uint8_t *o)
{
    o[0] = putBool(r.Flag);
    o[1] = 0;
    put16(o + 2, r.TaikaiNo);
    o[4] = r.MatchNo;
    o[5] = 0;
    put16(o + 6, r.BatlerA);
    put16(o + 8, r.BatlerB);
    o[10] = r.RoundSys;
    o[11] = r.MatchKind;
    o[12] = r.MatchMin;
    o[13] = r.RoundMin;
    o[14] = r.Rounds;
    r.WinCD.store(o + 15);
    o[66] = putBool(r.Draw);
    o[67] = r.FinMin;
    o[68] = r.FinSec;
    o[69] = r.FinRound;
    o[70] = r.FinRoundMin;
    o[71] = r.FinRoundSec;
    r.Biko.store(o + 72);
    // Biko ends at 72 + 51 = 123; this gap byte makes the record 124 bytes long.
    o[123] = 0;
}
void load(TMatchRec &r, const std::uint8_t *i)
{
    r.Flag = getBool(i[0]);
    r.TaikaiNo = get16(i + 2);
    r.MatchNo = i[4];
    r.BatlerA = get16(i + 6);
    r.BatlerB = get16(i + 8);
    r.RoundSys = i[10];
    r.MatchKind = i[11];
    r.MatchMin = i[12];
    r.RoundMin = i[13];
    r.Rounds = i[14];
    r.WinCD.load(i + 15);
    r.Draw = getBool(i[66]);
    r.FinMin = i[67];
    r.FinSec = i[68];
    r.FinRound = i[69];
    r.FinRoundMin = i[70];
    r.FinRoundSec = i[71];
    r.Biko.load(i + 72);
}

} // namespace movrek
