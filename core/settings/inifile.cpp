#include "core/settings/inifile.h"

#include "core/base/codec.h"
#include "core/base/columns.h"
#include "core/base/format.h"
#include "core/base/ioerror.h"
#include "core/base/savefile.h"
#include "core/base/wholefile.h"

using namespace Qt::StringLiterals;

namespace movrek {

namespace {

constexpr std::size_t kMaxValueBytes = 1023;
constexpr std::size_t npos = std::string_view::npos;

// What the Windows profile functions trim around names and values.
bool isSpace(char c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x1A || c == ' ';
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Equal without regard to ASCII letter case. In Shift-JIS the second byte of
// a double-byte character may fall in the letter range (ア is 83 41), so it is
// compared as it is; in UTF-8 every byte of a character other than ASCII is
// 0x80 or more.
bool sameName(std::string_view a, std::string_view b, bool shiftJis)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (shiftJis && isLeadByte(x) && i + 1 < a.size()) {
            if (x != y || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        if (x >= 'a' && x <= 'z')
            x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<unsigned char>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// The name of a section header line, or nullopt for any other line: "[" and
// the text up to the last "]" of the line.
std::optional<std::string_view> sectionName(std::string_view line)
{
    line = trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    const std::size_t close = line.rfind(']');
    if (close == npos)
        return std::nullopt;
    return trim(line.substr(1, close - 1));
}

// Key and raw value of a key line; a line without "=" or a comment has no key.
bool keyLine(std::string_view line, std::string_view &key, std::string_view &value)
{
    const std::string_view t = trim(line);
    if (t.empty() || t.front() == ';' || sectionName(t))
        return false;
    const std::size_t eq = t.find('=');
    if (eq == npos)
        return false;
    key = trim(t.substr(0, eq));
    value = trim(t.substr(eq + 1));
    return !key.empty();
}

std::string enc(QStringView s)
{
    return codec::encodeLiteral(s);
}

} // namespace

IniWriteError::IniWriteError(QString path, QString reason) : path_(std::move(path)), reason_(std::move(reason)) {}

QString IniWriteError::text() const
{
    return u"%1 に書き込めません"_s.arg(path_);
}

namespace {
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
} // namespace

IniFile::IniFile(QString path) : path_(std::move(path))
{
    std::string bytes;
    try {
        bytes = std::string(readWholeFile(path_).view());
    } catch (const IoError &e) {
        // No settings file yet: every read gives its default. One that is there
        // and cannot be read must not be replaced by a file of defaults.
        if (e.code() != iocode::FileNotFound)
            problem_ = e.text();
        return;
    }
    if (bytes.starts_with(kUtf8Bom)) {
        encoding_ = Encoding::Utf8;
        bytes.erase(0, kUtf8Bom.size());
    } else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        encoding_ = bytes[0] == '\xFF' ? Encoding::Utf16LE : Encoding::Utf16BE;
        bytes = codec::fromUtf16(std::string_view(bytes).substr(2), encoding_ == Encoding::Utf16BE).toStdString();
    }
    // A line ends at any run of CR and LF bytes, which is kept as it was.
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = bytes.size();
        std::size_t next = end;
        while (next < bytes.size() && (bytes[next] == '\r' || bytes[next] == '\n'))
            ++next;
        lines_.push_back({bytes.substr(pos, end - pos), bytes.substr(end, next - end)});
        pos = next;
    }
}

std::string IniFile::name(QStringView text) const
{
    return encoding_ == Encoding::ShiftJis ? enc(text) : text.toString().toStdString();
}

std::string IniFile::toLines(std::string_view sjis) const
{
    if (encoding_ == Encoding::ShiftJis)
        return std::string(sjis);
    return codec::toDisplay(sjis).toStdString();
}

std::string IniFile::fromLines(std::string_view bytes, std::string_view def) const
{
    if (encoding_ == Encoding::ShiftJis)
        return std::string(bytes);
    // A character Shift-JIS lacks cannot reach the program's fields.
    return codec::fromDisplay(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())))
        .value_or(std::string(def));
}

bool IniFile::findSection(std::string_view name, Span &span) const
{
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto s = sectionName(lines_[i].text);
        if (!s || !sameName(*s, name, encoding_ == Encoding::ShiftJis))
            continue;
        std::size_t end = i + 1;
        while (end < lines_.size() && !sectionName(lines_[end].text))
            ++end;
        span = {i, end};
        return true;
    }
    return false;
}

std::size_t IniFile::findKey(const Span &span, std::string_view key) const
{
    for (std::size_t i = span.header + 1; i < span.end; ++i) {
        std::string_view k;
        std::string_view v;
        if (keyLine(lines_[i].text, k, v) && sameName(k, key, encoding_ == Encoding::ShiftJis))
            return i;
    }
    return npos;
}

std::string IniFile::readBytes(QStringView section, QStringView key, std::string_view def) const
{
    Span span{};
    if (findSection(name(section), span)) {
        const std::size_t at = findKey(span, name(key));
        if (at != npos) {
            std::string_view k;
            std::string_view value;
            keyLine(lines_[at].text, k, value);
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            return fromLines(value, def).substr(0, kMaxValueBytes);
        }
    }
    return std::string(def.substr(0, kMaxValueBytes));
}

QString IniFile::readString(QStringView section, QStringView key, QStringView def) const
{
    return codec::toDisplay(readBytes(section, key, enc(def)));
}

std::int32_t IniFile::readInteger(QStringView section, QStringView key, std::int32_t def) const
{
    // Decimal, or hexadecimal after "0x", "x" or "$", as Windows and the
    // Pascal runtime read it.
    return text::toInteger(readBytes(section, key, fmt::decimal(def))).value_or(def);
}

bool IniFile::readBool(QStringView section, QStringView key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeBytes(QStringView section, QStringView key, std::string_view sjisValue)
{
    if (!readable())
        throw IniWriteError(path_, problem_);
    const std::vector<Line> before = lines_;
    const std::string sec = name(section);
    const std::string k = name(key);
    const std::string value = toLines(sjisValue);
    Line line{k + "=" + value, "\r\n"};
    Span span{};
    if (!findSection(sec, span)) {
        // A last line without an end gets one before anything follows it.
        if (!lines_.empty() && lines_.back().end.empty())
            lines_.back().end = "\r\n";
        std::string header = "[";
        header += sec;
        header += ']';
        lines_.push_back({std::move(header), "\r\n"});
        lines_.push_back(std::move(line));
    } else if (const std::size_t at = findKey(span, k); at != npos) {
        // The key keeps its own spelling; only its value changes.
        std::string_view oldKey;
        std::string_view oldValue;
        keyLine(lines_[at].text, oldKey, oldValue);
        lines_[at].text = std::string(oldKey) + "=" + value;
    } else {
        // After the section's last line that is not blank.
        std::size_t after = span.end;
        while (after > span.header + 1 && trim(lines_[after - 1].text).empty())
            --after;
        if (after > 0) {
            std::string &end = lines_[after - 1].end;
            if (end.empty()) {
                end = "\r\n";
            } else {
                // Blank lines in the run of line ends stay after the new key.
                const std::size_t first = end.starts_with("\r\n") ? 2 : 1;
                line.end += end.substr(first);
                end.resize(first);
            }
        }
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(after), std::move(line));
    }
    try {
        save();
    } catch (const IoError &e) {
        lines_ = before;
        throw IniWriteError(path_, e.text());
    }
}

void IniFile::writeString(QStringView section, QStringView key, QStringView value)
{
    codec::Unmappable bad;
    const auto bytes = codec::fromDisplay(value, &bad);
    if (!bytes)
        throw IniWriteError(path_);
    writeBytes(section, key, *bytes);
}

void IniFile::writeInteger(QStringView section, QStringView key, std::int32_t value)
{
    writeBytes(section, key, fmt::decimal(value));
}

void IniFile::writeBool(QStringView section, QStringView key, bool value)
{
    writeBytes(section, key, value ? "1" : "0");
}

void IniFile::save() const
{
    std::string text;
    for (const Line &l : lines_) {
        text += l.text;
        text += l.end;
    }
    SaveFile out(path_);
    switch (encoding_) {
    case Encoding::ShiftJis: out.write(text); break;
    case Encoding::Utf8:
        out.write(kUtf8Bom);
        out.write(text);
        break;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        out.write(codec::toUtf16(QString::fromStdString(text), encoding_ == Encoding::Utf16BE));
        break;
    }
    out.commit();
}

} // namespace movrek
