#pragma once
// The four text files of the database: their names, their columns, and what an
// import found wrong in a line.

#include "store/byteimage.h"
#include "store/columns.h"
#include "store/records.h"

#include <QString>

#include <array>
#include <optional>
#include <string>

namespace movrek {

enum class TextFile { RKT = 0, SKT = 1, TKT = 2, MKT = 3 };
constexpr std::array<TextFile, 4> AllTextFiles = {TextFile::RKT, TextFile::SKT, TextFile::TKT, TextFile::MKT};

QString textFileName(TextFile f);    // "RKT.TXT" ...
QString recordFileName(TextFile f);  // "RK.Dat" ...
QString textFileLabel(TextFile f);   // "所属管理ファイル" ...
// The number of columns a line must have (one more than the highest column read).
int neededColumns(TextFile f);
// The name of a column, for messages ("所属番号").
QString columnName(TextFile f, int column);

// What is wrong with a line that cannot be imported.
struct LineFault {
    enum Kind { NotInteger, TooFewColumns, WriteFailed };
    Kind kind = NotInteger;
    int column = -1;         // NotInteger: the column (0 is the row number)
    std::string text;        // NotInteger: the column's text, Shift-JIS
    int columns = 0;         // TooFewColumns: the columns the line has
    int ioCode = 0;          // WriteFailed: the I/O error's code
};

// A line of a text file that stopped its import, or that check found wrong.
struct LineFailure {
    TextFile file = TextFile::RKT;
    int line = 0;            // counted from 1
    LineFault fault;
};

// "MKT.TXT 5行目: 列9（ラウンド分数）の「abc」は整数ではありません"
QString describe(const LineFailure &f);
// The reason alone: "列9（ラウンド分数）の「abc」は整数ではありません"
QString describe(TextFile file, const LineFault &fault);

// The record a line gives, or what is wrong with it. `rec` is the caller's
// buffer: fields are set one by one, as far as the line gets.
std::optional<LineFault> parseLine(const text::Columns &cols, TTarsaRec &rec);
std::optional<LineFault> parseLine(const text::Columns &cols, TBatlerRec &rec);
std::optional<LineFault> parseLine(const text::Columns &cols, TTaikaiRec &rec);
std::optional<LineFault> parseLine(const text::Columns &cols, TMatchRec &rec);

// The line of a record in the form the import reads, without its line end.
void formatLine(text::LineBuilder &out, std::int64_t row, const TTarsaRec &rec);
void formatLine(text::LineBuilder &out, std::int64_t row, const TBatlerRec &rec);
void formatLine(text::LineBuilder &out, std::int64_t row, const TTaikaiRec &rec);
void formatLine(text::LineBuilder &out, std::int64_t row, const TMatchRec &rec);
// The same, appended to a string.
template <class R>
void formatLine(std::string &out, std::int64_t row, const R &rec)
{
    text::LineBuilder line;
    formatLine(line, row, rec);
    out.append(line.view());
}

template <class R> struct TextFileOf;
template <> struct TextFileOf<TTarsaRec> { static constexpr TextFile value = TextFile::RKT; };
template <> struct TextFileOf<TBatlerRec> { static constexpr TextFile value = TextFile::SKT; };
template <> struct TextFileOf<TTaikaiRec> { static constexpr TextFile value = TextFile::TKT; };
template <> struct TextFileOf<TMatchRec> { static constexpr TextFile value = TextFile::MKT; };

// Splits the bytes of a text file into lines: a line ends at CR (an LF right
// after it belongs to the line end; an LF alone stays in the line), a last line
// without an end counts, and a Ctrl-Z byte ends the file.
class LineReader {
public:
    explicit LineReader(std::string_view bytes);
    bool atEnd() const { return pos_ >= end_; }
    std::string_view next();

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
};

// The whole content of a file; IoError when it cannot be read.
ByteImage readWholeFile(const QString &path);

} // namespace movrek
