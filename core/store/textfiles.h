#pragma once
// The four text files of the database: their names, their columns, and what an
// import found wrong in a line.

#include "core/base/byteimage.h"
#include "core/base/columns.h"
#include "core/base/records.h"

#include <QString>

#include <array>
#include <optional>
#include <string>

namespace movrek {

enum class TextFile { RKT = 0, SKT = 1, TKT = 2, MKT = 3 };
constexpr std::array<TextFile, 4> AllTextFiles = {TextFile::RKT, TextFile::SKT, TextFile::TKT, TextFile::MKT};

// The columns of each text file, column 0 being the row number. The reader,
// the writer, the columns' names in messages and the check all go by these.
enum class RktColumn : int { Row, Flag, Name, Count };
enum class SktColumn : int {
    Row,
    Flag,
    NipName,
    IndexName,
    AlpName,
    TarsaNo,
    BirthYear,
    BirthMonth,
    BirthDay,
    Flag2,
    Biko,
    Count
};
enum class TktColumn : int { Row, Flag, Year, Month, Day, Kaijo, TaikaiName, ShortName, Count };
enum class MktColumn : int {
    Row,
    Flag,
    TaikaiNo,
    MatchNo,
    BatlerA,
    BatlerB,
    RoundSys,
    MatchKind,
    MatchMin,
    RoundMin,
    Rounds,
    WinCD,
    Draw,
    FinMin,
    FinSec,
    FinRound,
    FinRoundMin,
    FinRoundSec,
    Biko,
    Count
};
template <class Column>
constexpr int column(Column c)
{
    return static_cast<int>(c);
}

// How a text file is written: in Shift-JIS (code page 932), as the program
// has always written them, or in UTF-8 as the editors of Linux desktops save
// text, with or without a byte-order mark. The records hold Shift-JIS either
// way; each file is written back in the form it was read in.
enum class TextEncoding { ShiftJis, Utf8, Utf8Bom };

QString textFileName(TextFile f);   // "RKT.TXT" ...
QString recordFileName(TextFile f); // "RK.Dat" ...
QString textFileLabel(TextFile f);  // "所属管理ファイル" ...
// The number of columns a line must have (one more than the highest column read).
int neededColumns(TextFile f);
// The name of a column, for messages ("所属番号").
QString columnName(TextFile f, int column);

// What is wrong with a line that cannot be imported.
struct LineFault {
    // EndMark: a Ctrl-Z byte (the old end-of-file mark) with more text after it.
    // Unmappable: in a UTF-8 file, a character that Shift-JIS cannot hold.
    // Utf8Line: in a Shift-JIS file, a line that is UTF-8 (typed or appended
    // by a UTF-8 editor or terminal), whose bytes would be read as other text.
    // NotUtf8: in a file with a UTF-8 byte-order mark, bytes that are no UTF-8.
    enum Kind { NotInteger, TooFewColumns, EndMark, Unmappable, Utf8Line, NotUtf8 };
    Kind kind = NotInteger;
    int column = -1;        // NotInteger, Unmappable: the column (0 is the row number; -1: none found)
    std::string text;       // NotInteger: the column's text, Shift-JIS; Utf8Line: the line, UTF-8
    int columns = 0;        // TooFewColumns: the columns the line has
    std::int64_t after = 0; // EndMark: the bytes after the mark; NotUtf8: the byte of the line (from 1)
    char32_t codePoint = 0; // Unmappable: the character
};

// A line of a text file that stopped its import, or that check found wrong.
struct LineFailure {
    TextFile file = TextFile::RKT;
    int line = 0; // counted from 1
    LineFault fault;
};

// "MKT.TXT 5行目: 列9（ラウンド分数）の「abc」は整数ではありません"
QString describe(const LineFailure &f);
// The reason alone: "列9（ラウンド分数）の「abc」は整数ではありません"
QString describe(TextFile file, const LineFault &fault);

// The record a line gives, or what is wrong with it. `rec` is the caller's
// buffer: fields are set one by one, as far as the line gets. A text longer
// than its field is cut to the field's capacity; with wholeCharacters (a line
// of a UTF-8 file, which must be written back as UTF-8) the cut leaves no
// character in two.
std::optional<LineFault> parseLine(const text::Columns &cols, TTarsaRec &rec, bool wholeCharacters = false);
std::optional<LineFault> parseLine(const text::Columns &cols, TBatlerRec &rec, bool wholeCharacters = false);
std::optional<LineFault> parseLine(const text::Columns &cols, TTaikaiRec &rec, bool wholeCharacters = false);
std::optional<LineFault> parseLine(const text::Columns &cols, TMatchRec &rec, bool wholeCharacters = false);

// A file's form, by its bytes as the import reads them (those before a
// Ctrl-Z): a UTF-8 byte-order mark at its start; else UTF-8 when the whole
// is valid UTF-8 and some line surely UTF-8 (codec::surelyUtf8), or, for a
// file that was read as UTF-8 before (wasUtf8: the import stamp says so), when
// the whole is valid UTF-8; else Shift-JIS (a file of ASCII alone reads the
// same either way). A file keeps its form so: its lines written back as UTF-8
// need not be surely UTF-8 for it to be read as UTF-8 again.
TextEncoding detectEncoding(std::string_view bytes, bool wasUtf8 = false);
// "UTF-8", "UTF-8（BOM 付き）", "Shift-JIS".
QString encodingName(TextEncoding e);

// A line of a file of that form, ready for the column rules: the Shift-JIS
// bytes in *sjis (the line itself, or its text converted from UTF-8 into
// scratch), or what is wrong with it: in a Shift-JIS file a line that is
// surely UTF-8 (codec::surelyUtf8), in a UTF-8 file a character that
// Shift-JIS cannot hold or bytes that are no UTF-8. *surelyUtf8, when given,
// is set once a line of a UTF-8 file is surely UTF-8.
std::optional<LineFault> decodeLine(TextEncoding e, std::string_view line, std::string &scratch, std::string_view *sjis,
                                    bool *surelyUtf8 = nullptr);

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

template <class R>
struct TextFileOf;
template <>
struct TextFileOf<TTarsaRec> {
    static constexpr TextFile value = TextFile::RKT;
};
template <>
struct TextFileOf<TBatlerRec> {
    static constexpr TextFile value = TextFile::SKT;
};
template <>
struct TextFileOf<TTaikaiRec> {
    static constexpr TextFile value = TextFile::TKT;
};
template <>
struct TextFileOf<TMatchRec> {
    static constexpr TextFile value = TextFile::MKT;
};

// Splits the bytes of a text file into lines, as people's editors leave them:
// CR LF, LF and CR each end a line, and a last line without an end counts.
// A Ctrl-Z byte (0x1A, the old end-of-file mark) at the very end of the file,
// followed by nothing but line ends, is passed over. A Ctrl-Z with more text
// after it stops the file: the line it stands in is the last one given, and
// markLine() is then true; it is a failing line like any other (EndMark).
class LineReader {
public:
    explicit LineReader(std::string_view bytes);
    // Lines of bytes that hold no Ctrl-Z; markAtEnd: a Ctrl-Z with more text
    // after it follows them (the bytes are the part of a file before its mark).
    LineReader(std::string_view bytes, bool markAtEnd, std::int64_t afterMark = 0);
    bool atEnd() const { return pos_ > end_ || (pos_ == end_ && !markPending_); }
    std::string_view next();
    // The line just given is the one the Ctrl-Z cut short.
    bool markLine() const { return markLine_; }
    // The fault of that line: how many bytes stand after the mark.
    LineFault markFault() const;
    // A rough count of the lines, to make room for their records at once.
    std::size_t lineEstimate() const;

private:
    // The first CR or LF at or after `from`, or end_.
    std::size_t lineEnd(std::size_t from) const;

    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;      // the mark, or the end of the bytes
    bool markPending_ = false; // a mark with text after it is still to come
    bool markLine_ = false;
    std::int64_t afterMark_ = -1; // the bytes after the mark, when not in bytes_
};

// A line of Shift-JIS bytes appended to out in the file's form.
void appendInForm(std::string &out, std::string_view sjisLine, TextEncoding e);

// The bytes of a text file after its byte-order mark, if it has one.
std::string_view withoutBom(std::string_view bytes, TextEncoding e);

// One line of a file of that form split into its columns and read into the
// record, as the import reads it.
template <class R>
std::optional<LineFault> readLine(TextEncoding e, std::string_view line, text::Columns &cols, std::string &scratch,
                                  R &rec, bool *surelyUtf8 = nullptr)
{
    std::string_view sjis;
    if (auto fault = decodeLine(e, line, scratch, &sjis, surelyUtf8))
        return fault;
    cols.split(sjis);
    return parseLine(cols, rec, e != TextEncoding::ShiftJis);
}

// Reads the lines of a text file into records, as the import does: calls
// onRecord(line number from 1, record) for every line that converts, and
// onFault(LineFailure) for one that does not; onFault returns whether to go on
// (the import stops at the first, the check goes on). A Ctrl-Z that cuts the
// file short always ends the reading. Returns the number of lines read; the
// file's form, as detectEncoding() tells it, in *encoding.
template <class R, class OnRecord, class OnFault>
int readLines(std::string_view bytes, R &rec, OnRecord &&onRecord, OnFault &&onFault, TextEncoding *encoding = nullptr,
              bool wasUtf8 = false)
{
    constexpr TextFile file = TextFileOf<R>::value;
    const TextEncoding e = detectEncoding(bytes, wasUtf8);
    if (encoding)
        *encoding = e;
    LineReader lines(withoutBom(bytes, e));
    text::Columns cols;
    std::string scratch;
    int n = 0;
    while (!lines.atEnd()) {
        const std::string_view line = lines.next();
        ++n;
        if (lines.markLine()) {
            onFault(LineFailure{file, n, lines.markFault()});
            break;
        }
        if (auto fault = readLine(e, line, cols, scratch, rec)) {
            if (!onFault(LineFailure{file, n, std::move(*fault)}))
                break;
        } else if (!onRecord(n, rec)) {
            break;
        }
    }
    return n;
}

} // namespace movrek
