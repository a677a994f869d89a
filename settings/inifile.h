#pragma once
// The settings file: an INI text in Shift-JIS with the rules of the Windows
// private-profile functions the program has always used.
//
// - "[section]" lines open sections, "key=value" lines hold values; blanks
//   around names, "=" and values are ignored, and a value in a matching pair of
//   quotes is read without them.
// - Section and key names match without regard to ASCII letter case (the bytes
//   of double-byte characters compare as they are).
// - The first of two equal sections or keys is the one read and written.
// - A write replaces the value in its line, or adds the key after the last key of
//   its section, or adds the section at the end of the file; every other line is
//   kept byte for byte. Lines end with CR LF.
// - Every write goes to the file at once, through a temporary file and a rename,
//   so a failed write never leaves the file half-written.

#include <QString>
#include <QStringView>

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace movrek {

// A write the file system refused: "%s に書き込めません".
class IniWriteError : public std::exception {
public:
    explicit IniWriteError(QString path);
    const QString &path() const { return path_; }
    QString text() const;
    const char *what() const noexcept override { return what_.c_str(); }

private:
    QString path_;
    std::string what_;
};

class IniFile {
public:
    // Reads the file if it exists; a missing or unreadable file reads as empty.
    explicit IniFile(QString path);

    const QString &path() const { return path_; }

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
        std::string text;   // without its line end
        std::string end;    // the line's own end: CR LF, LF, or none for a last line
    };
    // Where a section's lines are: header index, and one past its last line.
    struct Span {
        std::size_t header;
        std::size_t end;
    };
    bool findSection(std::string_view name, Span &span) const;
    // Index of the key's line within the span, or npos.
    std::size_t findKey(const Span &span, std::string_view key) const;
    void save() const;

    QString path_;
    std::vector<Line> lines_;
};

} // namespace movrek
