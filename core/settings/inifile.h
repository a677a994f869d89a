#pragma once
// The settings file: an INI text in Shift-JIS with the rules of the Windows
// private-profile functions the program has always used.
//
// - "[section]" lines open sections (the name runs to the last "]" of the
//   line; a line with "[" and no "]" is no header), "key=value" lines hold
//   values; blanks (0x09-0x0D, 0x1A and space) around names, "=" and values
//   are ignored, and a value in a matching pair of quotes is read without them.
// - Any run of CR and LF bytes ends a line.
// - A file that starts with a UTF-8 or UTF-16 byte-order mark is read in that
//   encoding and written back in it; any other file is Shift-JIS.
// - Section and key names match without regard to ASCII letter case (the bytes
//   of double-byte characters compare as they are).
// - The first of two equal sections or keys is the one read and written.
// - A write replaces the value in its line, or adds the key after the last key of
//   its section, or adds the section at the end of the file; every other line is
//   kept byte for byte. Lines end with CR LF.
// - Every write goes to the file at once, through a temporary file and a rename,
//   so a failed write never leaves the file half-written.

#include "core/base/error.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace movrek {

// A write the file system refused: "%s に書き込めません". The reason, when
// known, is for messages that say more than the error box.
class IniWriteError : public Error {
public:
    explicit IniWriteError(QString path, QString reason = {});
    const QString &path() const { return path_; }
    const QString &reason() const { return reason_; }
    QString text() const override;

private:
    QString path_;
    QString reason_;
};

class IniFile {
public:
    enum class Encoding { ShiftJis, Utf8, Utf16LE, Utf16BE };

    // Reads the file if it exists; a missing file reads as empty. A file that
    // is there but cannot be read also reads as empty, but is never written
    // over: every write then raises IniWriteError and leaves it alone.
    explicit IniFile(QString path);

    const QString &path() const { return path_; }
    // False when the file is there but could not be read; problem() says why.
    bool readable() const { return problem_.isEmpty(); }
    const QString &problem() const { return problem_; }
    Encoding encoding() const { return encoding_; }

    // Shift-JIS bytes of a value, at most 1023; def when the section or key is missing.
    std::string readBytes(QStringView section, QStringView key, std::string_view def) const;
    QString readString(QStringView section, QStringView key, QStringView def) const;
    // "0x1F" (longer than two characters) is hexadecimal; otherwise leading
    // spaces, a sign, decimal digits or "$" and hexadecimal digits. A value that
    // does not convert as a whole gives def.
    std::int32_t readInteger(QStringView section, QStringView key, std::int32_t def) const;
    bool readBool(QStringView section, QStringView key, bool def) const;

    // IniWriteError when the file cannot be written; the file is then unchanged.
    void writeBytes(QStringView section, QStringView key, std::string_view value);
    void writeString(QStringView section, QStringView key, QStringView value);
    void writeInteger(QStringView section, QStringView key, std::int32_t value);
    void writeBool(QStringView section, QStringView key, bool value);

private:
    struct Line {
        std::string text; // without its line end
        std::string end;  // the line's own end: CR LF, LF, or none for a last line
    };
    // Where a section's lines are: header index, and one past its last line.
    struct Span {
        std::size_t header;
        std::size_t end;
    };
    // Names and values as the lines hold them (Shift-JIS, or UTF-8 for a file
    // in a Unicode encoding), from and to the Shift-JIS bytes of the callers.
    std::string toLines(std::string_view sjis) const;
    std::string name(QStringView text) const;
    std::string fromLines(std::string_view bytes, std::string_view def) const;
    bool findSection(std::string_view name, Span &span) const;
    // Index of the key's line within the span, or npos.
    std::size_t findKey(const Span &span, std::string_view key) const;
    void save() const;

    QString path_;
    QString problem_;
    Encoding encoding_ = Encoding::ShiftJis;
    std::vector<Line> lines_;
};

} // namespace movrek
