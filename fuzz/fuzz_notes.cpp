// Review notes: loading arbitrary bytes, and saving what was loaded.
//
// The input is the bytes of a note file. Checked:
// - the loaded text is the decoded bytes with every CR LF, lone CR and lone LF
//   made one LF;
// - saving it is refused only when it holds a character Shift-JIS cannot hold
//   (a byte sequence that decoded to U+FFFD); a saved note has CR LF lines only
//   and loads as the same text, whether the text saved had LF or the file's own
//   line ends.

#include "core/base/codec.h"
#include "core/review/notes.h"
#include "fuzz/support.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

using namespace movrek;
using namespace Qt::StringLiterals;
using fuzz::escaped;

namespace {

bool crlfLinesOnly(std::string_view b)
{
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (b[i] == '\n' && (i == 0 || b[i - 1] != '\r'))
            return false;
        if (b[i] == '\r' && (i + 1 == b.size() || b[i + 1] != '\n'))
            return false;
    }
    return true;
}

// Saves text as a note and checks what the file holds; false when refused.
bool saveAndReload(const QString &path, const QString &text, const QString &expected, std::string_view input)
{
    try {
        saveNote(path, text);
    } catch (const NoteError &) {
        return false;
    }
    const std::string saved = fuzz::readFile(path);
    FUZZ_CHECK_MSG(crlfLinesOnly(saved), escaped(saved));
    FUZZ_CHECK_MSG(loadNote(path) == expected, escaped(input) + " saved as " + escaped(saved));
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString original = fuzz::scratchPath(u"M0000_00.TXT"_s);
    static const QString copy = fuzz::scratchPath(u"M0000_01.TXT"_s);
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    fuzz::writeFile(original, input);

    const QString text = loadNote(original);
    QString decoded = codec::toDisplay(input);
    FUZZ_CHECK_MSG(text == decoded.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n'), escaped(input));

    const bool storable = !text.contains(QChar(0xFFFD));
    const bool saved = saveAndReload(copy, text, text, input);
    FUZZ_CHECK_MSG(saved == storable, escaped(input) + (saved ? " saved" : " refused"));
    if (saved)
        FUZZ_CHECK(saveAndReload(copy, codec::toDisplay(input), text, input));
    return 0;
}
