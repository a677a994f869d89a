/*
 * Translates between the lines of the four text files and the records, and words the messages
 * about faulty lines. readWholeFile() fetches the bytes, LineReader cuts them into lines, and
 * parseLine() takes a line already split into columns and fills a record through a FieldReader.
 * formatLine() goes the other way, so its column order has to match the indexes parseLine() uses.
 * The name tables are indexed by the TextFile value and must keep the order of that enum.
 */
#include "store/textfiles.h"

#include "store/codec.h"
#include "store/format.h"
#include "store/ioerror.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace movrek {

namespace {

// A name's place in its row is the column index used by parseLine(). The row lengths 3, 11, 8 and
// 19 agree with neededColumns().
const std::array<std::vector<const char16_t *>, 4> kColumnNames = {{
    {u"行番号", u"フラグ", u"所属名"},
    {u"行番号", u"フラグ", u"氏名", u"索引名", u"英字名", u"所属番号", u"生年", u"生月", u"生日",
     u"フラグ2", u"備考"},
    {u"行番号", u"フラグ", u"年", u"月", u"日", u"会場", u"大会名", u"略称"},
    {u"行番号", u"フラグ", u"大会番号", u"試合番号", u"選手A番号", u"選手B番号", u"ラウンド制",
     u"試合種別", u"試合分数", u"ラウンド分数", u"ラウンド数", u"決め技", u"引き分け", u"決着分",
     u"決着秒", u"決着ラウンド", u"決着ラウンド分", u"決着ラウンド秒", u"備考"},
}};

std::size_t idx(TextFile f) { return static_cast<std::size_t>(f); }

// Reads the fields of one line in order; the first fault is kept and every
// later read then yields an empty value.
class FieldReader {
public:
    explicit FieldReader(const text::Columns &c) : c_(c) {}

    // Set at most once. parseLine() moves it out at the end, so it need not test for a fault after
    // each field.
    std::optional<LineFault> fault;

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
            // Nine digits reach at most 999999999, which fits in 32 bits, so the loop needs no
            // overflow check. Longer, empty or signed text is left to slowInteger().
            if (!t.empty() && t.size() <= 9) {
                std::int32_t v = 0;
                std::size_t k = 0;
                for (; k < t.size(); ++k) {
                    // The subtraction is unsigned, so bytes below '0' wrap to huge values and one
                    // comparison rejects both sides: '-' is 45 - 48, far above 9.
                    const unsigned d = static_cast<unsigned char>(t[k]) - static_cast<unsigned>('0');
                    if (d > 9)
                        break;
                    v = v * 10 + static_cast<std::int32_t>(d);
                }
                if (k == t.size())
                    return v;
            }
        }
        return slowInteger(i);
    }
    // Narrowing keeps the low bits and raises no fault: 65537 becomes 1 here, and 256 becomes 0 in
    // u8().
    std::uint16_t u16(std::size_t i) { return static_cast<std::uint16_t>(integer(i)); }
    std::uint8_t u8(std::size_t i) { return static_cast<std::uint8_t>(integer(i)); }
    // A column with any text but "1" reads as false without a fault; only a missing column is one.
    bool boolean(std::size_t i) { return str(i) == "1"; }

private:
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
        // Copied, so the fault stays valid after the columns are gone.
        f.text = std::string(c_[i]);
        fault = std::move(f);
        failed_ = true;
        return 0;
    }
    [[gnu::noinline]] void missing(std::size_t)
    {
        // Reads after a fault also end up here and must not replace it.
        if (failed_)
            return;
        LineFault f;
        f.kind = LineFault::TooFewColumns;
        f.columns = static_cast<int>(c_.size());
        fault = std::move(f);
        failed_ = true;
    }
    const text::Columns &c_;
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

int neededColumns(TextFile f)
{
    static const int n[] = {3, 11, 8, 19};
    return n[idx(f)];
}

QString columnName(TextFile f, int column)
{
    const auto &names = kColumnNames[idx(f)];
    // Also covers the -1 a LineFault has by default; the name is then empty.
    if (column < 0 || static_cast<std::size_t>(column) >= names.size())
        return {};
    return QString::fromUtf16(names[static_cast<std::size_t>(column)]);
}

QString describe(TextFile file, const LineFault &fault)
{
    switch (fault.kind) {
    case LineFault::NotInteger:
        // An empty column gets its own wording, since there is no text to quote.
        if (fault.text.empty())
            return u"列%1（%2）が空です。整数を書いてください"_s
                .arg(fault.column)
                .arg(columnName(file, fault.column));
        // The two strings go into one arg() call, which replaces both in a single pass. A "%3"
        // inside the name or the quoted text is therefore not taken for a placeholder.
        return u"列%1（%2）の「%3」は整数ではありません"_s
            .arg(fault.column)
            .arg(columnName(file, fault.column), codec::toDisplay(fault.text));
    case LineFault::TooFewColumns:
        if (fault.columns == 0)
            return u"空の行です（%1列必要です）"_s.arg(neededColumns(file));
        return u"%1列しかありません（%2列必要です）"_s.arg(fault.columns).arg(neededColumns(file));
    case LineFault::WriteFailed:
        return u"%1 に書き込めません: %2"_s.arg(recordFileName(file), ioErrorText(fault.ioCode));
    }
    return {};
}

QString describe(const LineFailure &f)
{
    // The reason goes in last, so a percent sequence quoted from the file is not replaced by a
    // later arg().
    return u"%1 %2行目: %3"_s.arg(textFileName(f.file)).arg(f.line).arg(describe(f.file, f.fault));
}

std::optional<LineFault> parseLine(const text::Columns &c, TTarsaRec &r)
{
    FieldReader in(c);
    // The row number is not stored, but it must be an integer: a line starting with "x" is refused
    // here.
    in.integer(0);
    r.Flag = in.boolean(1);
    r.Name.assign(in.str(2));
    return std::move(in.fault);
}

// After a fault the remaining fields are set to zero, false or empty, so the record is complete
// only when no fault is returned.
std::optional<LineFault> parseLine(const text::Columns &c, TBatlerRec &r)
{
    FieldReader in(c);
    in.integer(0);
    r.Flag = in.boolean(1);
    r.NipName.assign(in.str(2));
    r.IndexName.assign(in.str(3));
    r.AlpName.assign(in.str(4));
    r.TarsaNo = in.u16(5);
    r.BirthYear = in.u16(6);
    r.BirthMonth = in.u8(7);
    r.BirthDay = in.u8(8);
    r.Flag2 = in.boolean(9);
    // This column may be empty but must exist: a line that splits into ten columns gives
    // TooFewColumns here.
    r.Biko.assign(in.str(10));
    return std::move(in.fault);
}

std::optional<LineFault> parseLine(const text::Columns &c, TTaikaiRec &r)
{
    FieldReader in(c);
    in.integer(0);
    r.Flag = in.boolean(1);
    r.Year = in.u16(2);
    r.Month = in.u8(3);
    r.Day = in.u8(4);
    r.Kaijo.assign(in.str(5));
    r.TaikaiName.assign(in.str(6));
    r.ShortName.assign(in.str(7));
    return std::move(in.fault);
}

std::optional<LineFault> parseLine(const text::Columns &c, TMatchRec &r)
{
    FieldReader in(c);
    in.integer(0);
    r.Flag = in.boolean(1);
    r.TaikaiNo = in.u16(2);
    r.MatchNo = in.u8(3);
    // A line such as "9999,0,0,1" gets this far: index 4 is missing, and the fault records that
    // the line has 4 columns.
    r.BatlerA = in.u16(4);
    r.BatlerB = in.u16(5);
    r.RoundSys = in.u8(6);
    r.MatchKind = in.u8(7);
    // Only the timing columns of the match's own system are read; the others
    // are stored as zeros and their columns not looked at.
    if (r.RoundSys == 0) {
        // Text such as "abc" in column 9 passes unnoticed in this branch. It also runs after an
        // earlier fault, because RoundSys is then 0, and its reads yield zeros.
        r.MatchMin = in.u8(8);
        r.RoundMin = 0;
        r.Rounds = 0;
        r.FinMin = in.u8(13);
        r.FinSec = in.u8(14);
        r.FinRound = 0;
        r.FinRoundMin = 0;
        r.FinRoundSec = 0;
    } else {
        r.MatchMin = 0;
        // Here "abc" in column 9 is a fault, while columns 8, 13 and 14 may hold anything.
        r.RoundMin = in.u8(9);
        r.Rounds = in.u8(10);
        r.FinMin = 0;
        r.FinSec = 0;
        r.FinRound = in.u8(15);
        r.FinRoundMin = in.u8(16);
        r.FinRoundSec = in.u8(17);
    }
    r.WinCD.assign(in.str(11));
    r.Draw = in.boolean(12);
    // Read for both systems, so a line needs all 19 columns whichever timing it uses.
    r.Biko.assign(in.str(18));
    return std::move(in.fault);
}

using text::LineBuilder;

void formatLine(LineBuilder &o, std::int64_t row, const TTarsaRec &r)
{
    // The cast would turn a negative row into a huge number, so the row has to be 0 or more.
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
    // WinCD and Draw are columns 11 and 12, between the two groups of timing columns, although
    // parseLine() reads them after both.
    o.text(r.WinCD.view());
    o.boolean(r.Draw);
    o.number(r.FinMin);
    o.number(r.FinSec);
    o.number(r.FinRound);
    o.number(r.FinRoundMin);
    o.number(r.FinRoundSec);
    o.text(r.Biko.view());
}

// Only a view is kept, so the bytes must outlive the reader and the lines it returns.
LineReader::LineReader(std::string_view bytes) : bytes_(bytes)
{
    // The end is fixed once, at the first Ctrl-Z, and next() never searches past it. Second bytes
    // of Shift-JIS characters start at 0x40, so neither this search nor the one for CR can hit
    // half a character.
    const void *z = std::memchr(bytes.data(), 0x1A, bytes.size());
    end_ = z ? static_cast<std::size_t>(static_cast<const char *>(z) - bytes.data()) : bytes.size();
}

// "a\r\nb" gives "a" and "b", and "a\r\n" gives just "a". At the end it returns an empty view, the
// same as for an empty line, so atEnd() has to be asked first.
std::string_view LineReader::next()
{
    const char *base = bytes_.data();
    const void *cr = std::memchr(base + pos_, '\r', end_ - pos_);
    const std::size_t stop = cr ? static_cast<std::size_t>(static_cast<const char *>(cr) - base) : end_;
    const std::string_view line(base + pos_, stop - pos_);
    pos_ = stop;
    if (pos_ < end_) {
        ++pos_; // the CR
        if (pos_ < end_ && base[pos_] == '\n')
            ++pos_;
    }
    return line;
}

ByteImage readWholeFile(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throwErrno(errno, path);
    ByteImage data;
    struct stat st {};
    // The size only guides the reservation. If fstat() fails or the file grows, the loop below
    // still reads to the end.
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        data.reserve(static_cast<std::size_t>(st.st_size) + 1);
    for (;;) {
        // Asks for at least 64 KiB, or a quarter of what is already held: with 400000 bytes read,
        // the next request is for 100000.
        const std::size_t room = std::max<std::size_t>(1 << 16, data.size() / 4);
        const ssize_t n = ::read(fd, data.spare(room), room);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            throwErrno(err, path);
        }
        if (n == 0)
            break;
        // read() may fill less than the room offered, so only the bytes that arrived are
        // committed.
        data.commit(static_cast<std::size_t>(n));
    }
    ::close(fd);
    return data;
}

} // namespace movrek
