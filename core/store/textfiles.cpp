/*
 * Translates between the lines of the four text files and their records, and words the faults
 * found on the way. For reading, detectEncoding judges the bytes as a whole, LineReader cuts them
 * into lines, decodeLine brings a line to Shift-JIS, and parseLine fills a record from its split
 * columns. For writing, formatLine builds the line in Shift-JIS and appendInForm puts it into the
 * file's encoding. A fault in a line is returned as a LineFault rather than thrown, and describe
 * makes the message from it.
 */
#include "core/store/textfiles.h"

#include "core/base/codec.h"
#include "core/base/format.h"
#include "core/base/ioerror.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace Qt::StringLiterals;

namespace movrek {

namespace {

// The columns' names for messages, in the order of each file's column enum.
constexpr std::array<const char16_t *, column(RktColumn::Count)> kRktNames = {u"行番号", u"フラグ", u"所属名"};
constexpr std::array<const char16_t *, column(SktColumn::Count)> kSktNames = {
    u"行番号", u"フラグ", u"氏名", u"索引名", u"英字名", u"所属番号", u"生年", u"生月", u"生日", u"フラグ2", u"備考"};
constexpr std::array<const char16_t *, column(TktColumn::Count)> kTktNames = {u"行番号", u"フラグ", u"年",     u"月",
                                                                              u"日",     u"会場",   u"大会名", u"略称"};
constexpr std::array<const char16_t *, column(MktColumn::Count)> kMktNames = {
    u"行番号",   u"フラグ",       u"大会番号",       u"試合番号",       u"選手A番号", u"選手B番号", u"ラウンド制",
    u"試合種別", u"試合分数",     u"ラウンド分数",   u"ラウンド数",     u"決め技",    u"引き分け",  u"決着分",
    u"決着秒",   u"決着ラウンド", u"決着ラウンド分", u"決着ラウンド秒", u"備考"};

// The enum's value is the index into the tables below, so each of them must list the files in the
// enum's order.
std::size_t idx(TextFile f)
{
    return static_cast<std::size_t>(f);
}

// Reads the fields of one line in order; the first fault is kept and every
// later read then yields an empty value.
class FieldReader {
public:
    // Keeps a reference to the columns, which must outlive the reader.
    FieldReader(const text::Columns &c, bool wholeCharacters) : c_(c), whole_(wholeCharacters) {}

    // Empty as long as all reads went well; parseLine moves it out as its result.
    std::optional<LineFault> fault;

    // A text column into its field, cut to the field's capacity.
    template <std::size_t N, class Column>
    void text(ShortString<N> &field, Column c)
    {
        // With whole_ set, a text longer than the field is cut by codec::wholeCharacters, so that
        // a double-byte character at the limit is not split; otherwise assign gets the text as it
        // stands.
        const std::string_view t = str(c);
        field.assign(whole_ && t.size() > N ? codec::wholeCharacters(t, N) : t);
    }

    template <class Column>
    std::string_view str(Column c)
    {
        return str(static_cast<std::size_t>(c));
    }
    template <class Column>
    std::int32_t integer(Column c)
    {
        return integer(static_cast<std::size_t>(c));
    }
    template <class Column>
    std::uint16_t u16(Column c)
    {
        // Keeps the low 16 bits: 65537 becomes 1 without a fault.
        return static_cast<std::uint16_t>(integer(c));
    }
    template <class Column>
    std::uint8_t u8(Column c)
    {
        // Keeps the low 8 bits: 300 becomes 44 without a fault.
        return static_cast<std::uint8_t>(integer(c));
    }
    template <class Column>
    bool boolean(Column c)
    {
        // Exactly "1" is true. Any other text, an empty one included, is false and no fault; only
        // a column that is not there is one.
        return str(c) == "1";
    }

    std::string_view str(std::size_t i)
    {
        if (i < c_.size() && !failed_)
            return c_[i];
        missing(i);
        return {};
    }
    std::int32_t integer(std::size_t i)
    {
        // The common case inline: a column of one to nine plain digits.
        if (i < c_.size() && !failed_) {
            const std::string_view t = c_[i];
            // Nine digits give at most 999999999, which fits 32 bits, so the loop needs no
            // overflow check. Longer texts go to slowInteger.
            if (!t.empty() && t.size() <= 9) {
                std::int32_t v = 0;
                std::size_t k = 0;
                for (; k < t.size(); ++k) {
                    // The subtraction is unsigned: a character below '0' wraps to a huge value, so
                    // the one test against 9 catches both sides.
                    const unsigned d = static_cast<unsigned char>(t[k]) - static_cast<unsigned>('0');
                    if (d > 9)
                        break;
                    v = v * 10 + static_cast<std::int32_t>(d);
                }
                // A loop that stopped early, at a sign or a blank for instance, drops v and lets
                // slowInteger judge the whole text anew.
                if (k == t.size())
                    return v;
            }
        }
        return slowInteger(i);
    }

private:
    // Takes what the inline path declines: long or signed numbers, texts that are no number,
    // absent columns, and reads after a fault. Kept out of line so that integer() stays small
    // where it is inlined.
    [[gnu::noinline]] std::int32_t slowInteger(std::size_t i)
    {
        if (i >= c_.size() || failed_) {
            missing(i);
            return 0;
        }
        if (const auto v = text::toInteger(c_[i]))
            return *v;
        LineFault f;
        f.kind = LineFault::NotInteger;
        f.column = static_cast<int>(i);
        // A copy, because the column is a view of the line, which may be gone by the time the
        // message is made.
        f.text = std::string(c_[i]);
        fault = std::move(f);
        failed_ = true;
        return 0;
    }
    [[gnu::noinline]] void missing(std::size_t)
    {
        // Reads after a fault also end up here; returning at once keeps the first fault.
        if (failed_)
            return;
        LineFault f;
        f.kind = LineFault::TooFewColumns;
        // The fault tells how many columns the line has, not which one was asked for: a line "0,1"
        // of RKT.TXT gives 2, and describe sets the needed 3 beside it.
        f.columns = static_cast<int>(c_.size());
        fault = std::move(f);
        failed_ = true;
    }
    const text::Columns &c_;
    bool whole_;
    bool failed_ = false;
};

} // namespace

QString textFileName(TextFile f)
{
    static const char16_t *names[] = {u"RKT.TXT", u"SKT.TXT", u"TKT.TXT", u"MKT.TXT"};
    return QString::fromUtf16(names[idx(f)]);
}

QString recordFileName(TextFile f)
{
    static const char16_t *names[] = {u"RK.Dat", u"SK.Dat", u"TK.Dat", u"MK.Dat"};
    return QString::fromUtf16(names[idx(f)]);
}

QString textFileLabel(TextFile f)
{
    static const char16_t *names[] = {u"所属管理ファイル", u"選手管理ファイル", u"大会管理ファイル",
                                      u"試合管理ファイル"};
    return QString::fromUtf16(names[idx(f)]);
}

// The counts include the row number in front, which parseLine demands although no record keeps it.
int neededColumns(TextFile f)
{
    static constexpr int n[] = {column(RktColumn::Count), column(SktColumn::Count), column(TktColumn::Count),
                                column(MktColumn::Count)};
    return n[idx(f)];
}

// A number outside the table gives an empty name, so that a message can still be built.
QString columnName(TextFile f, int c)
{
    auto name = [c](const auto &names) {
        return c < 0 || static_cast<std::size_t>(c) >= names.size()
                   ? QString()
                   : QString::fromUtf16(names[static_cast<std::size_t>(c)]);
    };
    switch (f) {
    case TextFile::RKT: return name(kRktNames);
    case TextFile::SKT: return name(kSktNames);
    case TextFile::TKT: return name(kTktNames);
    case TextFile::MKT: return name(kMktNames);
    }
    return {};
}

// Columns are numbered from 0 in the messages, as in the enums: the row number is column 0.
QString describe(TextFile file, const LineFault &fault)
{
    switch (fault.kind) {
    case LineFault::NotInteger:
        if (fault.text.empty())
            return u"列%1（%2）が空です。整数を書いてください"_s.arg(fault.column).arg(columnName(file, fault.column));
        // The name and the text go into one arg call, which fills both places at once; in separate
        // calls, a "%3" inside the text would be taken for a place to fill.
        return u"列%1（%2）の「%3」は整数ではありません"_s.arg(fault.column)
            .arg(columnName(file, fault.column), codec::toDisplay(fault.text));
    case LineFault::TooFewColumns:
        if (fault.columns == 0)
            return u"空の行です（%1列必要です）"_s.arg(neededColumns(file));
        return u"%1列しかありません（%2列必要です）"_s.arg(fault.columns).arg(neededColumns(file));
    case LineFault::EndMark:
        return u"^Z（1A、古いファイル終わりの印）があり、その後ろの %1 バイトは読まれません。"
               u"ファイルの途中の ^Z を消してください"_s.arg(fault.after);
    case LineFault::Unmappable: {
        const QString what = u"%1は Shift-JIS（コードページ 932）にない文字です。"
                             u"データベースは Shift-JIS で文字を持つので、別の文字にしてください"_s.arg(
                                 codec::describe(fault.codePoint));
        // A negative column means that none could be named; the message then speaks of the
        // character alone.
        if (fault.column < 0)
            return what;
        return u"列%1（%2）の"_s.arg(fault.column).arg(columnName(file, fault.column)) + what;
    }
    case LineFault::Utf8Line:
        return u"UTF-8 で書かれた行です（UTF-8 として読むと「%1」）。ファイルのほかの行は Shift-JIS なので、"
               u"この行も Shift-JIS で保存し直してください（そのままでは別の文字として取り込まれます）"_s.arg(
                   codec::fromUtf8(fault.text, 60));
    // Here `after` is the position of the bad byte, counted from 1, while for EndMark it is a
    // number of bytes. The message can speak of a BOM because detectEncoding answers Shift-JIS for
    // bytes without one that hold an invalid line.
    case LineFault::NotUtf8:
        return u"%1 バイト目から UTF-8 として読めないバイトがあります（ファイルは UTF-8 の BOM で始まっています）。"
               u"UTF-8 で保存し直してください"_s.arg(fault.after);
    }
    return {};
}

// Adds to what is in `out` and writes neither a line end nor, for Utf8Bom, the BOM itself.
void appendInForm(std::string &out, std::string_view sjisLine, TextEncoding e)
{
    if (e == TextEncoding::ShiftJis)
        out.append(sjisLine);
    else
        codec::appendUtf8(out, sjisLine);
}

// The result is a view of the same bytes. The BOM has to go before the lines are parsed, or its
// three bytes would stand in front of the first row number, which would then be no integer.
std::string_view withoutBom(std::string_view bytes, TextEncoding e)
{
    return e == TextEncoding::Utf8Bom && bytes.starts_with(codec::Utf8Bom) ? bytes.substr(codec::Utf8Bom.size())
                                                                           : bytes;
}

// A BOM settles the matter. `wasUtf8` decides where the bytes alone leave it open.
TextEncoding detectEncoding(std::string_view bytes, bool wasUtf8)
{
    if (bytes.starts_with(codec::Utf8Bom))
        return TextEncoding::Utf8Bom;
    // Pure ASCII reads the same either way.
    if (codec::firstHighByte(bytes) == std::string_view::npos)
        return wasUtf8 ? TextEncoding::Utf8 : TextEncoding::ShiftJis;
    bool sure = wasUtf8;
    LineReader lines(bytes);
    while (!lines.atEnd()) {
        const std::string_view line = lines.next();
        const codec::Utf8Kind kind = codec::utf8Kind(line);
        // One line that is not UTF-8 makes the whole file Shift-JIS, even when it was UTF-8
        // before.
        if (kind == codec::Utf8Kind::Invalid)
            return TextEncoding::ShiftJis;
        // Valid UTF-8 is no proof, since some Shift-JIS pairs form it too; one line that
        // surelyUtf8 accepts is enough. The loop still goes on, because a later line may be
        // invalid.
        sure = sure || (kind == codec::Utf8Kind::Utf8 && codec::surelyUtf8(line));
    }
    return sure ? TextEncoding::Utf8 : TextEncoding::ShiftJis;
}

QString encodingName(TextEncoding e)
{
    switch (e) {
    case TextEncoding::ShiftJis: return u"Shift-JIS"_s;
    case TextEncoding::Utf8: return u"UTF-8"_s;
    case TextEncoding::Utf8Bom: return u"UTF-8（BOM 付き）"_s;
    }
    return {};
}

// On success `*sjis` views either the line itself or `scratch`, so it holds only until the line's
// bytes go or `scratch` is used for the next line. `surelyUtf8` may be null.
std::optional<LineFault> decodeLine(TextEncoding e, std::string_view line, std::string &scratch, std::string_view *sjis,
                                    bool *surelyUtf8)
{
    *sjis = line;
    // A line of ASCII alone is passed on without a copy, whatever the encoding.
    const std::size_t high = codec::firstHighByte(line);
    if (high == std::string_view::npos)
        return std::nullopt;
    if (e == TextEncoding::ShiftJis) {
        // Shift-JIS is almost always known at its first double-byte
        // character, where no UTF-8 character can start.
        if (codec::firstNonUtf8(line.substr(high)) != std::string_view::npos || !codec::surelyUtf8(line))
            return std::nullopt;
        LineFault f;
        f.kind = LineFault::Utf8Line;
        f.text = std::string(line);
        return f;
    }
    if (codec::utf8Kind(line) == codec::Utf8Kind::Invalid) {
        LineFault f;
        f.kind = LineFault::NotUtf8;
        // firstNonUtf8 counts from 0 and the message from 1: a bad byte at offset 4 is reported as
        // byte 5.
        f.after = static_cast<std::int64_t>(codec::firstNonUtf8(line)) + 1;
        return f;
    }
    scratch.clear();
    char32_t bad = 0;
    if (codec::utf8ToSjis(line, scratch, &bad)) {
        *sjis = scratch;
        // Set but not cleared here, so one flag can be carried through all lines of a file; once
        // it is true the test is skipped.
        if (surelyUtf8 && !*surelyUtf8)
            *surelyUtf8 = !codec::hasAsciiTrail(line);
        return std::nullopt;
    }
    // The column the character stands in, by the column rules, which split
    // UTF-8 as they split Shift-JIS: their bytes are ASCII, and no byte of a
    // UTF-8 character of several bytes is.
    LineFault f;
    f.kind = LineFault::Unmappable;
    f.codePoint = bad;
    text::Columns cols;
    cols.split(line);
    std::string ignored;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        ignored.clear();
        // Converts column by column to find the first that fails: in "0,1,x" with an unmappable x,
        // column 2. The second conversion costs time only on a line already at fault.
        if (!codec::utf8ToSjis(cols[i], ignored)) {
            f.column = static_cast<int>(i);
            break;
        }
    }
    return f;
}

QString describe(const LineFailure &f)
{
    return u"%1 %2行目: %3"_s.arg(textFileName(f.file)).arg(f.line).arg(describe(f.file, f.fault));
}

std::optional<LineFault> parseLine(const text::Columns &c, TTarsaRec &r, bool wholeCharacters)
{
    FieldReader in(c, wholeCharacters);
    using C = RktColumn;
    // The row number must be an integer, but its value is dropped.
    in.integer(C::Row);
    r.Flag = in.boolean(C::Flag);
    in.text(r.Name, C::Name);
    // A member of a local is not moved by a plain return, so std::move spares copying the fault's
    // text. When a fault is returned, the fields read after it are empty or zero and the record is
    // not to be used.
    return std::move(in.fault);
}

// Reading goes in column order, so the fault reported is the leftmost one. Columns after the last
// one read are ignored.
std::optional<LineFault> parseLine(const text::Columns &c, TBatlerRec &r, bool wholeCharacters)
{
    FieldReader in(c, wholeCharacters);
    using C = SktColumn;
    in.integer(C::Row);
    r.Flag = in.boolean(C::Flag);
    in.text(r.NipName, C::NipName);
    in.text(r.IndexName, C::IndexName);
    in.text(r.AlpName, C::AlpName);
    r.TarsaNo = in.u16(C::TarsaNo);
    r.BirthYear = in.u16(C::BirthYear);
    r.BirthMonth = in.u8(C::BirthMonth);
    r.BirthDay = in.u8(C::BirthDay);
    r.Flag2 = in.boolean(C::Flag2);
    in.text(r.Biko, C::Biko);
    return std::move(in.fault);
}

std::optional<LineFault> parseLine(const text::Columns &c, TTaikaiRec &r, bool wholeCharacters)
{
    FieldReader in(c, wholeCharacters);
    using C = TktColumn;
    in.integer(C::Row);
    r.Flag = in.boolean(C::Flag);
    r.Year = in.u16(C::Year);
    r.Month = in.u8(C::Month);
    r.Day = in.u8(C::Day);
    in.text(r.Kaijo, C::Kaijo);
    in.text(r.TaikaiName, C::TaikaiName);
    in.text(r.ShortName, C::ShortName);
    return std::move(in.fault);
}

std::optional<LineFault> parseLine(const text::Columns &c, TMatchRec &r, bool wholeCharacters)
{
    FieldReader in(c, wholeCharacters);
    using C = MktColumn;
    in.integer(C::Row);
    r.Flag = in.boolean(C::Flag);
    r.TaikaiNo = in.u16(C::TaikaiNo);
    r.MatchNo = in.u8(C::MatchNo);
    r.BatlerA = in.u16(C::BatlerA);
    r.BatlerB = in.u16(C::BatlerB);
    r.RoundSys = in.u8(C::RoundSys);
    r.MatchKind = in.u8(C::MatchKind);
    // Only the timing columns of the match's own system are read; the others
    // are stored as zeros and their columns not looked at.
    if (r.RoundSys == 0) {
        // With RoundSys 0, a text such as "abc" in the Rounds column is no fault, and 0 is stored.
        // The zeros are assigned explicitly because the caller may pass a record still holding the
        // match before.
        r.MatchMin = in.u8(C::MatchMin);
        r.RoundMin = 0;
        r.Rounds = 0;
        r.FinMin = in.u8(C::FinMin);
        r.FinSec = in.u8(C::FinSec);
        r.FinRound = 0;
        r.FinRoundMin = 0;
        r.FinRoundSec = 0;
    } else {
        r.MatchMin = 0;
        r.RoundMin = in.u8(C::RoundMin);
        r.Rounds = in.u8(C::Rounds);
        r.FinMin = 0;
        r.FinSec = 0;
        r.FinRound = in.u8(C::FinRound);
        r.FinRoundMin = in.u8(C::FinRoundMin);
        r.FinRoundSec = in.u8(C::FinRoundSec);
    }
    // WinCD and Draw stand before FinMin in the line. Reading them later changes no fault: they
    // can only fail for want of columns, and then FinMin has failed the same way.
    in.text(r.WinCD, C::WinCD);
    r.Draw = in.boolean(C::Draw);
    // The last column is read for both systems, so a line that is too short is a fault even where
    // the missing columns would have been skipped.
    in.text(r.Biko, C::Biko);
    return std::move(in.fault);
}

using text::LineBuilder;

// The row number comes from the caller, as the record has none. The builder is not cleared here,
// so the caller must do that between lines.
void formatLine(LineBuilder &o, std::int64_t row, const TTarsaRec &r)
{
    o.number(static_cast<std::uint64_t>(row), true);
    o.boolean(r.Flag);
    o.text(r.Name.view());
}

void formatLine(LineBuilder &o, std::int64_t row, const TBatlerRec &r)
{
    o.number(static_cast<std::uint64_t>(row), true);
    o.boolean(r.Flag);
    o.text(r.NipName.view());
    o.text(r.IndexName.view());
    o.text(r.AlpName.view());
    o.number(r.TarsaNo);
    o.number(r.BirthYear);
    o.number(r.BirthMonth);
    o.number(r.BirthDay);
    o.boolean(r.Flag2);
    o.text(r.Biko.view());
}

void formatLine(LineBuilder &o, std::int64_t row, const TTaikaiRec &r)
{
    o.number(static_cast<std::uint64_t>(row), true);
    o.boolean(r.Flag);
    o.number(r.Year);
    o.number(r.Month);
    o.number(r.Day);
    o.text(r.Kaijo.view());
    o.text(r.TaikaiName.view());
    o.text(r.ShortName.view());
}

// The order of the calls is the order of MktColumn, by which parseLine finds the values again. All
// timing columns are written, those of the other system too, so that the columns after them keep
// their places.
void formatLine(LineBuilder &o, std::int64_t row, const TMatchRec &r)
{
    o.number(static_cast<std::uint64_t>(row), true);
    o.boolean(r.Flag);
    o.number(r.TaikaiNo);
    o.number(r.MatchNo);
    o.number(r.BatlerA);
    o.number(r.BatlerB);
    o.number(r.RoundSys);
    o.number(r.MatchKind);
    o.number(r.MatchMin);
    o.number(r.RoundMin);
    o.number(r.Rounds);
    o.text(r.WinCD.view());
    o.boolean(r.Draw);
    o.number(r.FinMin);
    o.number(r.FinSec);
    o.number(r.FinRound);
    o.number(r.FinRoundMin);
    o.number(r.FinRoundSec);
    o.text(r.Biko.view());
}

LineReader::LineReader(std::string_view bytes) : bytes_(bytes)
{
    end_ = bytes.size();
    // The first mark ends the text. A search by bytes is enough, since 1A is not part of a
    // multi-byte character in Shift-JIS or UTF-8.
    if (const void *z = std::memchr(bytes.data(), 0x1A, bytes.size()))
        end_ = static_cast<std::size_t>(static_cast<const char *>(z) - bytes.data());
    if (end_ == bytes.size())
        return;
    // Nothing but line ends (or further marks) after it: the DOS end of file.
    for (std::size_t i = end_ + 1; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n' && c != 0x1A) {
            // Something readable follows: "a^Zb" is to be reported, while "a^Z" with only CR LF
            // behind it is not.
            markPending_ = true;
            return;
        }
    }
}

// For bytes whose mark was already looked for: they are taken whole and not searched. `afterMark`
// is the count markFault reports, which cannot be worked out from these bytes.
LineReader::LineReader(std::string_view bytes, bool markAtEnd, std::int64_t afterMark)
    : bytes_(bytes), end_(bytes.size()), markPending_(markAtEnd), afterMark_(afterMark)
{}

// Gives the position of the next CR or LF from `from` on, or end_ when there is none.
std::size_t LineReader::lineEnd(std::size_t from) const
{
    const char *const p = bytes_.data();
    std::size_t i = from;
#if defined(__SSE2__)
    // Sixteen bytes at a time, for a CR and an LF at once.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    // Whole blocks before end_ only, so nothing past the bytes is loaded and no line end behind
    // the mark is found.
    for (; i + 16 <= end_; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        // Bit k of the mask stands for byte k, so the lowest set bit is the first line end: a CR
        // at 5 and an LF at 6 give 0x60, with 5 trailing zeros.
        if (const int hit = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))))
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(hit)));
    }
#endif
    // The last bytes, fewer than sixteen, or all of them without SSE2.
    for (; i < end_; ++i)
        if (p[i] == '\r' || p[i] == '\n')
            return i;
    return end_;
}

// CR LF, a lone CR and a lone LF each end a line: "a\r\nb\rc" gives a, b and c. The line is a view
// without its line end.
std::string_view LineReader::next()
{
    const std::size_t stop = lineEnd(pos_);
    const std::string_view line(bytes_.data() + pos_, stop - pos_);
    if (stop == end_) {
        // The last line: cut by the mark, or the end of the bytes.
        markLine_ = markPending_;
        // Only the line the mark cuts off carries the report.
        markPending_ = false;
        // One past end_, to differ from end_ itself, where a line end in the very last place
        // leaves pos_.
        pos_ = end_ + 1;
        return line;
    }
    pos_ = stop + 1;
    // Without the test against end_, a CR as the last byte would have the byte behind the text
    // looked at.
    if (bytes_[stop] == '\r' && pos_ < end_ && bytes_[pos_] == '\n')
        ++pos_;
    return line;
}

LineFault LineReader::markFault() const
{
    LineFault f;
    f.kind = LineFault::EndMark;
    // Ten bytes with the mark at offset 6 leave 10 - 6 - 1 = 3 after it.
    f.after = afterMark_ >= 0 ? afterMark_ : static_cast<std::int64_t>(bytes_.size() - end_ - 1);
    return f;
}

// An estimate, not a count: "a\r\nb\r\n" gives 3, the one more being for a last line without an
// end. CRs count only when there is no LF at all, so a file mixing both can have more lines than
// this says.
std::size_t LineReader::lineEstimate() const
{
    const std::string_view text = bytes_.substr(0, end_);
    const auto lf = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    if (lf)
        return lf + 1;
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r')) + 1;
}

} // namespace movrek
