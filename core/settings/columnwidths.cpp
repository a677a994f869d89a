/*
 * Converts the column widths a user has set between INI text, a vector of pixels and the widths a
 * grid shows at its current row height. readColumnWidths fills a ColumnWidths, at scales a copy
 * for display and leaves the stored widths alone, and set brings the stored ones to the new row
 * height before writeColumnWidths saves them. Throughout, 0 marks a column without a width of the
 * user's.
 */
#include "core/settings/columnwidths.h"

#include <QList>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace movrek {

namespace {

int held(std::int64_t w)
{
    return static_cast<int>(std::clamp<std::int64_t>(w, MinColumnWidth, MaxColumnWidth));
}

// w set at row height `from`, at row height `to`, rounded to the nearest pixel.
int scaled(int w, int from, int to)
{
    // With a height of 0 (not known) there is no ratio to scale by, so the width is only held to
    // the range.
    if (from <= 0 || to <= 0 || from == to)
        return held(w);
    // Adding half the divisor makes the integer division round: 100 set at 15 and shown at 20
    // gives (2000 + 7) / 15 = 133. The product is 64-bit, so it cannot overflow before held
    // narrows it.
    return held((std::int64_t{w} * to + from / 2) / from);
}

} // namespace

bool ColumnWidths::any() const
{
    return std::any_of(widths.begin(), widths.end(), [](int w) { return w > 0; });
}

std::vector<int> ColumnWidths::at(int h, const std::vector<int> &designed) const
{
    if (widths.size() != designed.size())
        return designed;
    std::vector<int> out = designed;
    for (std::size_t c = 0; c < out.size(); ++c)
        if (designed[c] != 0 && widths[c] > 0)
            out[c] = scaled(widths[c], rowHeight, h);
    return out;
}

void ColumnWidths::set(int column, int width, int h, int columns)
{
    // Widths for another number of columns cannot be matched to this grid, so all are dropped and
    // every column starts from its designed width.
    if (widths.size() != static_cast<std::size_t>(columns)) {
        widths.assign(static_cast<std::size_t>(columns), 0);
    } else {
        // This has to come before rowHeight is replaced, because scaled needs the old height.
        // Zeros are skipped, as held would raise them to 8.
        for (int &w : widths)
            if (w > 0)
                w = scaled(w, rowHeight, h);
    }
    rowHeight = h;
    if (column >= 0 && column < columns)
        widths[static_cast<std::size_t>(column)] = held(width);
}

std::vector<int> parseColumnWidths(QStringView text)
{
    std::vector<int> out;
    // Without this, split would turn blank text into one empty entry and the result would be {0},
    // not an empty list.
    if (text.trimmed().isEmpty())
        return out;
    for (QStringView entry : text.split(u',')) {
        entry = entry.trimmed();
        const bool digits =
            !entry.isEmpty() && std::all_of(entry.begin(), entry.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (!digits) {
            out.push_back(0);
            continue;
        }
        // Seven digits or more are more than any width anyway.
        const int w = entry.size() > 6 ? MaxColumnWidth : entry.toInt();
        out.push_back(w > 0 ? held(w) : 0);
    }
    return out;
}

QString columnWidthsText(const std::vector<int> &widths)
{
    QStringList entries;
    for (const int w : widths)
        entries << (w > 0 ? QString::number(w) : QString());
    return entries.join(u',');
}

QString columnWidthsKey(QStringView grid)
{
    return grid.isEmpty() ? u"ColWidths"_s : grid.toString() + u".ColWidths"_s;
}

QString columnRowHeightKey(QStringView grid)
{
    return grid.isEmpty() ? u"ColWidthsRowHeight"_s : grid.toString() + u".ColWidthsRowHeight"_s;
}

ColumnWidths readColumnWidths(const IniFile &ini, QStringView section, QStringView grid)
{
    ColumnWidths w;
    w.widths = parseColumnWidths(ini.readString(section, columnWidthsKey(grid), u""));
    const std::int32_t h = ini.readInteger(section, columnRowHeightKey(grid), 0);
    // A height out of range becomes 0, which makes scaled use the widths unscaled.
    w.rowHeight = h >= MinStoredRowHeight && h <= MaxStoredRowHeight ? h : 0;
    return w;
}

void writeColumnWidths(IniFile &ini, QStringView section, QStringView grid, const ColumnWidths &w)
{
    ini.writeString(section, columnWidthsKey(grid), columnWidthsText(w.widths));
    ini.writeInteger(section, columnRowHeightKey(grid), w.rowHeight);
}

} // namespace movrek
