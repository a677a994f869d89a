// The kana row of a fighter's name.

#include "core/site/kanarows.h"

#include "core/site/searchform.h"

using namespace Qt::StringLiterals;

namespace movrek::site {

int kanaRowOf(QStringView name)
{
    if (name.isEmpty())
        return KanaRows - 1;
    // The first character in the search form (full-width, hiragana, full
    // size; a half-width kana with the voicing mark after it as one), then
    // without its voicing mark.
    const QString first = searchForm(name.left(2)).normalized(QString::NormalizationForm_D);
    if (first.isEmpty())
        return KanaRows - 1;
    static const char16_t *const rows[KanaRows - 1] = {u"あいうえお", u"かきくけこ", u"さしすせそ", u"たちつてと",
                                                       u"なにぬねの", u"はひふへほ", u"まみむめも", u"やゆよ",
                                                       u"らりるれろ", u"わゐゑをん"};
    for (int r = 0; r < KanaRows - 1; ++r)
        if (QStringView(rows[r]).contains(first[0]))
            return r;
    return KanaRows - 1;
}

QString kanaRowTitle(int row)
{
    static const char16_t *const titles[KanaRows] = {u"あ行", u"か行", u"さ行", u"た行", u"な行",  u"は行",
                                                     u"ま行", u"や行", u"ら行", u"わ行", u"その他"};
    return QString::fromUtf16(titles[row]);
}

QString kanaRowSlug(int row)
{
    static const char16_t *const slugs[KanaRows] = {u"a",  u"ka", u"sa", u"ta", u"na",   u"ha",
                                                    u"ma", u"ya", u"ra", u"wa", u"other"};
    return QString::fromUtf16(slugs[row]);
}

} // namespace movrek::site
