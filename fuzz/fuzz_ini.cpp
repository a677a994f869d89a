// The settings file reader and writer over arbitrary file bytes.
//
// The input is the bytes of the settings file. A few keys are read (some the
// program uses, and the first section and key the input itself names), one of
// them is written with a value taken from the input's first line, and the file
// is read again. Checked:
// - no value read is longer than 1023 bytes;
// - the value written reads back, from the same object and from the file, as
//   the reading rules give it (blanks around it ignored, a matching pair of
//   quotes taken off); in a file in a Unicode encoding the value is first made
//   text Shift-JIS can hold, as only such text is stored there;
// - every other key reads as it did before the write.

#include "core/base/codec.h"
#include "core/settings/inifile.h"
#include "fuzz/support.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace movrek;
using namespace Qt::StringLiterals;
using fuzz::escaped;

namespace {

struct Name {
    QString section;
    QString key;
};

// What is ignored around names and values: 0x09-0x0D, 0x1A and space.
bool isBlank(char c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x1A || c == ' ';
}

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Name bytes the program could have written: they decode and encode back to
// themselves, and no reading rule changes them.
std::optional<QString> usableName(std::string_view bytes, std::string_view forbidden)
{
    if (bytes.empty() || trimBlanks(bytes) != bytes
        || (!forbidden.empty() && bytes.find_first_of(forbidden) != std::string_view::npos)
        || bytes.find_first_of("\r\n") != std::string_view::npos)
        return std::nullopt;
    const QString name = codec::toDisplay(bytes);
    if (codec::fromDisplay(name) != std::string(bytes))
        return std::nullopt;
    return name;
}

// The first "[section]" line of the input (the name runs to the line's last
// "]") and the first "key=" line after it; lines end at CR or LF.
std::optional<Name> nameFromInput(std::string_view in)
{
    std::optional<QString> section;
    for (std::size_t pos = 0; pos < in.size();) {
        std::size_t end = in.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = in.size();
        const std::string_view line = trimBlanks(in.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty())
            continue;
        if (!section) {
            const std::size_t close = line.rfind(']');
            if (line.front() == '[' && close != std::string_view::npos)
                section = usableName(trimBlanks(line.substr(1, close - 1)), "");
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || line.front() == ';' || line.front() == '[')
            continue;
        const std::string_view key = trimBlanks(line.substr(0, eq));
        if (key.empty() || key.front() == ';' || key.front() == '[')
            return std::nullopt;
        if (const auto name = usableName(key, "="))
            return Name{*section, *name};
        return std::nullopt;
    }
    return std::nullopt;
}

// Names equal under the reading rules: ASCII letters without regard to case.
bool sameName(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    auto fold = [](QChar c) { return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c; };
    for (qsizetype i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i]))
            return false;
    return true;
}

// What a written value reads as.
std::string readingOf(std::string_view value)
{
    value = trimBlanks(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

const std::string kMissing = "\x01missing";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString path = fuzz::scratchPath(u"movrek.INI"_s);
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    fuzz::writeFile(path, input);

    std::vector<Name> names = {
        {u"Application"_s, u"Version"_s}, {u"観戦記Font"_s, u"Name"_s}, {u"fmZenkenG"_s, u"大会名"_s},
        {u"FMMAIN"_s, u"top"_s},          {u"索引"_s, u"索引氏名"_s},
    };
    if (const auto own = nameFromInput(input))
        names.push_back(*own);

    IniFile ini(path);
    std::vector<std::string> before;
    for (const Name &n : names) {
        before.push_back(ini.readBytes(n.section, n.key, kMissing));
        FUZZ_CHECK(before.back().size() <= 1023);
        (void)ini.readString(n.section, n.key, u"既定"_s);
        (void)ini.readInteger(n.section, n.key, -7);
        (void)ini.readBool(n.section, n.key, true);
    }

    std::size_t sum = 0;
    for (const std::uint8_t b : input)
        sum += b;
    const std::size_t chosen = sum % names.size();
    const Name &target = names[chosen];
    std::string value(input.substr(0, std::min<std::size_t>(input.find_first_of("\r\n"), 1000)));
    if (ini.encoding() != IniFile::Encoding::ShiftJis) {
        const auto storable = codec::fromDisplay(codec::toDisplay(value).remove(QChar(0xFFFD)));
        FUZZ_CHECK(storable.has_value());
        value = *storable;
    }
    const std::string expected = readingOf(value);

    try {
        ini.writeBytes(target.section, target.key, value);
    } catch (const IniWriteError &e) {
        FUZZ_CHECK_MSG(false, e.what());
    }
    auto where = [&] {
        return "[" + target.section.toStdString() + "] " + target.key.toStdString() + " = " + escaped(value) + " in "
               + escaped(input) + ", file written: " + escaped(fuzz::readFile(path));
    };
    const std::string got = ini.readBytes(target.section, target.key, kMissing);
    FUZZ_CHECK_MSG(got == expected, where() + ", reads " + escaped(got));

    const IniFile reread(path);
    const std::string again = reread.readBytes(target.section, target.key, kMissing);
    FUZZ_CHECK_MSG(again == expected, where() + ", read again: " + escaped(again));
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (sameName(names[i].section, target.section) && sameName(names[i].key, target.key))
            continue;
        FUZZ_CHECK_MSG(reread.readBytes(names[i].section, names[i].key, kMissing) == before[i],
                       "[" + names[i].section.toStdString() + "] " + names[i].key.toStdString() + " after " + where());
    }
    return 0;
}
