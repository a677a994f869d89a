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

    std::optional<LineFault> fault;

    std::string_view str(std::size_t i)
    {
        if (!present(i))
            return {};
        return c_[i];
    }
    std::int32_t integer(std::size_t i)
    {
        if (!present(i))
            return 0;
        const auto v = text::toInteger(c_[i]);
        if (!v) {
            LineFault f;
            f.kind = LineFault::NotInteger;
            f.column = static_cast<int>(i);
            f.text = std::string(c_[i]);
            fault = std::move(f);
            return 0;
        }
        return *v;
    }
    std::uint16_t u16(std::size_t i) { return static_cast<std::uint16_t>(integer(i)); }
    std::uint8_t u8(std::size_t i) { return static_cast<std::uint8_t>(integer(i)); }
    bool boolean(std::size_t i) { return str(i) == "1"; }

private:
    bool present(std::size_t i)
    {
        if (fault)
            return false;
        if (i >= c_.size()) {
            LineFault f;
            f.kind = LineFault::TooFewColumns;
            f.columns = static_cast<int>(c_.size());
            fault = std::move(f);
            return false;
        }
        return true;
    }
    const text::Columns &c_;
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
    if (column < 0 || static_cast<std::size_t>(column) >= names.size())
        return {};
    return QString::fromUtf16(names[static_cast<std::size_t>(column)]);
}

QString describe(TextFile file, const LineFault &fault)
{
    switch (fault.kind) {
    case LineFault::NotInteger:
        if (fault.text.empty())
            return u"列%1（%2）が空です。整数を書いてください"_s
                .arg(fault.column)
                .arg(columnName(file, fault.column));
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
    return u"%1 %2行目: %3"_s.arg(textFileName(f.file)).arg(f.line).arg(describe(f.file, f.fault));
}

std::optional<LineFault> parseLine(const text::Columns &c, TTarsaRec &r)
{
    FieldReader in(c);
    in.integer(0);
    r.Flag = in.boolean(1);
    r.Name.assign(in.str(2));
    return std::move(in.fault);
}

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
    r.BatlerA = in.u16(4);
    r.BatlerB = in.u16(5);
    r.RoundSys = in.u8(6);
    r.MatchKind = in.u8(7);
    // Only the timing columns of the match's own system are read; the others
    // are stored as zeros and their columns not looked at.
    if (r.RoundSys == 0) {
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
    r.Biko.assign(in.str(18));
    return std::move(in.fault);
}

using text::appendBoolColumn;
using text::appendColumn;

void formatLine(std::string &o, std::int64_t row, const TTarsaRec &r)
{
    appendColumn(o, row, true);
    appendBoolColumn(o, r.Flag);
    appendColumn(o, r.Name.view());
}

void formatLine(std::string &o, std::int64_t row, const TBatlerRec &r)
{
    appendColumn(o, row, true);
    appendBoolColumn(o, r.Flag);
    appendColumn(o, r.NipName.view());
    appendColumn(o, r.IndexName.view());
    appendColumn(o, r.AlpName.view());
    appendColumn(o, std::int64_t{r.TarsaNo});
    appendColumn(o, std::int64_t{r.BirthYear});
    appendColumn(o, std::int64_t{r.BirthMonth});
    appendColumn(o, std::int64_t{r.BirthDay});
    appendBoolColumn(o, r.Flag2);
    appendColumn(o, r.Biko.view());
}

void formatLine(std::string &o, std::int64_t row, const TTaikaiRec &r)
{
    appendColumn(o, row, true);
    appendBoolColumn(o, r.Flag);
    appendColumn(o, std::int64_t{r.Year});
    appendColumn(o, std::int64_t{r.Month});
    appendColumn(o, std::int64_t{r.Day});
    appendColumn(o, r.Kaijo.view());
    appendColumn(o, r.TaikaiName.view());
    appendColumn(o, r.ShortName.view());
}

void formatLine(std::string &o, std::int64_t row, const TMatchRec &r)
{
    appendColumn(o, row, true);
    appendBoolColumn(o, r.Flag);
    appendColumn(o, std::int64_t{r.TaikaiNo});
    appendColumn(o, std::int64_t{r.MatchNo});
    appendColumn(o, std::int64_t{r.BatlerA});
    appendColumn(o, std::int64_t{r.BatlerB});
    appendColumn(o, std::int64_t{r.RoundSys});
    appendColumn(o, std::int64_t{r.MatchKind});
    appendColumn(o, std::int64_t{r.MatchMin});
    appendColumn(o, std::int64_t{r.RoundMin});
    appendColumn(o, std::int64_t{r.Rounds});
    appendColumn(o, r.WinCD.view());
    appendBoolColumn(o, r.Draw);
    appendColumn(o, std::int64_t{r.FinMin});
    appendColumn(o, std::int64_t{r.FinSec});
    appendColumn(o, std::int64_t{r.FinRound});
    appendColumn(o, std::int64_t{r.FinRoundMin});
    appendColumn(o, std::int64_t{r.FinRoundSec});
    appendColumn(o, r.Biko.view());
}

LineReader::LineReader(std::string_view bytes) : bytes_(bytes)
{
    const void *z = std::memchr(bytes.data(), 0x1A, bytes.size());
    end_ = z ? static_cast<std::size_t>(static_cast<const char *>(z) - bytes.data()) : bytes.size();
}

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

std::string readWholeFile(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throwErrno(errno, path);
    std::string data;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        data.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            throwErrno(err, path);
        }
        if (n == 0)
            break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return data;
}

} // namespace movrek
