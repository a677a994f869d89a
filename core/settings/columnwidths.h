#pragma once
// The widths people give the columns of a grid, as the settings file keeps
// them under the section of the grid's window:
//
//   ColWidths=,,150,,,,        one entry per column, left to right, in pixels;
//                               an empty entry: the column keeps its designed width
//   ColWidthsRowHeight=15      the grids' row height (the list font's pixel
//                               height + 2) the widths were set at
//
// A window's other grids use the same two keys after their name and a dot
// ("sgYear.ColWidths"). The designed widths are multiples of the row height,
// so a width set at one font size is scaled by the ratio of the row heights
// at another: a new list font size (or screen density) keeps every column in
// proportion, and a designed width stays exactly the designed one.

#include "core/settings/inifile.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace movrek {

// What a width is held to, wherever it comes from.
inline constexpr int MinColumnWidth = 8;
inline constexpr int MaxColumnWidth = 4000;
// A stored row height outside these is not known (the widths are taken as
// they are).
inline constexpr int MinStoredRowHeight = 4;
inline constexpr int MaxStoredRowHeight = 500;

struct ColumnWidths {
    std::vector<int> widths; // one per column; 0 where the designed width holds
    int rowHeight = 0;       // the row height they were set at; 0: not known

    // Whether any column has a width of the user's.
    bool any() const;
    // The widths to show at row height h over the designed ones (0: a hidden
    // column, which stays hidden): the user's scaled to h and held to
    // MinColumnWidth..MaxColumnWidth, the designed width where the user set
    // none. Widths of another number of columns than the grid has (a file of
    // another grid, a hand edit) are not used.
    std::vector<int> at(int h, const std::vector<int> &designed) const;
    // The user set a column of a grid of `columns` columns to `width` at row
    // height h: the others are scaled to h first, so that all stay at one row
    // height.
    void set(int column, int width, int h, int columns);

    friend bool operator==(const ColumnWidths &, const ColumnWidths &) = default;
};

// "90,,150": one entry per comma; an entry that is no positive decimal number
// is 0 (the designed width), a larger one is held to the range.
std::vector<int> parseColumnWidths(QStringView text);
QString columnWidthsText(const std::vector<int> &widths);

// The keys of a grid: the window's grid (name empty) or a named one.
QString columnWidthsKey(QStringView grid);
QString columnRowHeightKey(QStringView grid);

// The grid's widths from the window's section; none when the key is missing.
ColumnWidths readColumnWidths(const IniFile &ini, QStringView section, QStringView grid);
// Both keys; IniWriteError when the file cannot be written.
void writeColumnWidths(IniFile &ini, QStringView section, QStringView grid, const ColumnWidths &w);

} // namespace movrek
