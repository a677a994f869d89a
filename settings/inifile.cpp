/*
 * Loads an INI file once into a list of lines, each with its own line end, and answers reads from
 * that list. A read encodes the section and key names, finds the section, then the key inside it,
 * and hands the raw bytes to the string, integer and boolean readers. A write edits or inserts one
 * line in the list and then saves the whole list. If the save raises IoError the list is put back,
 * which keeps memory and disk in step.
 */
#include "settings/inifile.h"

#include "store/codec.h"
#include "store/columns.h"
#include "store/format.h"
#include "store/ioerror.h"
#include "store/savefile.h"
#include "store/textfiles.h"

using namespace Qt::StringLiterals;

namespace movrek {

namespace {

// Counted in bytes after the quotes are removed; defaults are cut to it as well.
constexpr std::size_t kMaxValueBytes = 1023;
constexpr std::size_t npos = std::string_view::npos;

bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

// The result is a view into the caller's bytes and lives no longer than they do. Looking at the
// last byte alone works in Shift-JIS, as the second byte of a character is 0x40 or higher and so
// is never a blank, CR or LF.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && (isSpace(s.back()) || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// The two ranges leave out 0xA1 to 0xDF, the half-width katakana, which are single bytes and must
// not take the next byte with them.
bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Equal without regard to ASCII letter case. The second byte of a double-byte
// character may fall in the letter range (ア is 83 41), so it is compared as it is.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (isLeadByte(x)) {
            // The test for the last index keeps a[i + 1] in range; a name ending in a lone lead
            // byte therefore matches nothing.
            if (x != y || i + 1 == a.size() || a[i + 1] != b[i + 1])
                return false;
            // Steps over the second byte so the folding below never sees it: 83 41 and 83 61 stay
            // different characters.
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

// The name of a section header line, or nullopt for any other line.
std::optional<std::string_view> sectionName(std::string_view line)
{
    line = trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    line.remove_prefix(1);
    // Text after the first "]" is ignored and a missing "]" is tolerated: "[Main] x" and "[Main"
    // both give "Main". "[]" gives an empty name, which still counts as a header and ends the
    // section before it.
    const std::size_t close = line.find(']');
    return trim(close == npos ? line : line.substr(0, close));
}

// Key and raw value of a key line; a line without "=" or a comment has no key.
bool keyLine(std::string_view line, std::string_view &key, std::string_view &value)
{
    const std::string_view t = trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '[')
        return false;
    // Only the first "=" divides the line, so "a=b=c" gives the key "a" and the value "b=c".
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

// text() already needs path_ here; this works because path_ is declared before what_ and so is
// initialized first.
IniWriteError::IniWriteError(QString path) : path_(std::move(path)), what_(text().toStdString()) {}

QString IniWriteError::text() const
{
    return u"%1 に書き込めません"_s.arg(path_);
}

IniFile::IniFile(QString path) : path_(std::move(path))
{
    std::string bytes;
    try {
        // Copies the bytes, since the object behind view() is gone at the end of this statement.
        bytes = std::string(readWholeFile(path_).view());
    } catch (const IoError &) {
        return; // no settings file yet: every read gives its default
    }
    std::size_t pos = 0;
    // "a=1", CR LF, "b=2" becomes two entries, the second with an empty end. A file that closes
    // with LF gets no extra blank entry.
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        const bool hasEnd = end != std::string::npos;
        if (!hasEnd)
            end = bytes.size();
        std::string_view line(bytes.data() + pos, end - pos);
        std::string lineEnd = hasEnd ? "\n" : "";
        // The CR moves from the text to the end, so writing text and end one after the other gives
        // the original bytes again.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
            lineEnd = hasEnd ? "\r\n" : "\r";
        }
        lines_.push_back({std::string(line), std::move(lineEnd)});
        pos = hasEnd ? end + 1 : end;
    }
}

bool IniFile::findSection(std::string_view name, Span &span) const
{
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto s = sectionName(lines_[i].text);
        if (!s || !sameName(*s, name))
            continue;
        // A header of any name closes the section: with headers at 2 and 5 the span is {2, 5}, and
        // its lines are 3 and 4.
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
        if (keyLine(lines_[i].text, k, v) && sameName(k, key))
            return i;
    }
    return npos;
}

std::string IniFile::readBytes(QStringView section, QStringView key, std::string_view def) const
{
    Span span{};
    // Starting from def lets a missing section and a missing key share one return. A key that is
    // present with nothing after "=" gives empty text, not def.
    std::string_view value = def;
    if (findSection(enc(section), span)) {
        const std::size_t at = findKey(span, enc(key));
        if (at != npos) {
            std::string_view k;
            keyLine(lines_[at].text, k, value);
            // The length test stops a single quote character from counting as both ends of a pair.
            // Only the outer pair goes.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
        }
    }
    return std::string(value.substr(0, kMaxValueBytes));
}

QString IniFile::readString(QStringView section, QStringView key, QStringView def) const
{
    return codec::toDisplay(readBytes(section, key, enc(def)));
}

std::int32_t IniFile::readInteger(QStringView section, QStringView key, std::int32_t def) const
{
    std::string s = readBytes(section, key, fmt::decimal(def));
    // toInteger knows only the "$" form, so "0x1F" is passed on as "$1F" and gives 31. A bare "0x"
    // is left alone, fails to convert and gives def.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        s = "$" + s.substr(2);
    return text::toInteger(s).value_or(def);
}

bool IniFile::readBool(QStringView section, QStringView key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeBytes(QStringView section, QStringView key, std::string_view value)
{
    // Taken before the first change, so that the handler below can undo a new line end as well as
    // a new line.
    const std::vector<Line> before = lines_;
    const std::string sec = enc(section);
    const std::string k = enc(key);
    Line line{k + "=" + std::string(value), "\r\n"};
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
        // oldKey points into the text being replaced; the right side is built in full before the
        // assignment, so the view is still good when it is read.
        lines_[at].text = std::string(oldKey) + "=" + std::string(value);
    } else {
        // After the section's last line that is not blank.
        std::size_t after = span.end;
        // With the header at 0, a key at 1, a blank line at 2 and the span's end at 3, the new
        // line goes in at 2, above the blank. The lower bound puts the first key of an empty
        // section directly under its header.
        while (after > span.header + 1 && trim(lines_[after - 1].text).empty())
            --after;
        if (after > 0 && lines_[after - 1].end.empty())
            lines_[after - 1].end = "\r\n";
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(after), std::move(line));
    }
    try {
        save();
    } catch (const IoError &) {
        // Without this, later reads would return a value that is not on disk and the next
        // successful write would store it.
        lines_ = before;
        throw IniWriteError(path_);
    }
}

void IniFile::writeString(QStringView section, QStringView key, QStringView value)
{
    codec::Unmappable bad;
    const auto bytes = codec::fromDisplay(value, &bad);
    // Text that cannot be encoded is refused before writeBytes runs, so neither the lines nor the
    // file change.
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
    SaveFile out(path_);
    std::string &buf = out.buffer();
    for (const Line &l : lines_) {
        buf += l.text;
        buf += l.end;
    }
    out.commit();
}

} // namespace movrek
