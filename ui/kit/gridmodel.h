#pragma once
// The table model of the string grids. It shows one filled grid of the core
// (ZenkenGrid, BatlerGrid, TaikaiGrid, the analysis tables) through a handful
// of callbacks, forms the cell texts when the view asks for them, and keeps
// each row's record numbers (the grid's hidden cells) in a role of their own.
// A text cut by its column is its cell's tooltip.
//
// An empty result still shows one row: the blank row, every cell empty and no
// record numbers behind it.

#include <QAbstractTableModel>
#include <QFont>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace movrek::ui {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Hidden number k of a row is under HiddenRole + k (an unsigned integer).
    static constexpr int HiddenRole = Qt::UserRole;

    // What the model shows.
    struct Source {
        int columns = 0;
        int hiddenCount = 0;
        QStringList headers;                                  // one per column; empty over the mark columns
        std::function<int()> rows;                            // data rows of the fill; 0 for an empty result
        std::function<std::string(int row, int column)> cell; // Shift-JIS
        std::function<std::uint32_t(int row, int k)> hidden;
        // In place of cell, for a source whose texts are not Shift-JIS.
        std::function<QString(int row, int column)> text = {};
    };

    // A source over a grid of the core, which must outlive the model.
    template <class Grid>
    static Source over(const Grid &grid)
    {
        const Grid *g = &grid;
        return {Grid::Columns,
                Grid::Hidden,
                Grid::headers(),
                [g] { return g->rows(); },
                [g](int row, int column) { return g->cell(row, column); },
                [g](int row, int k) { return g->hidden(row)[static_cast<std::size_t>(k)]; }};
    }

    explicit GridModel(Source source, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // A cell's text without the blanks that pad it to its width.
    static QString unpadded(QString text);

    // True while the model shows the blank row of an empty result.
    bool blank() const { return source_.rows() == 0; }

    // The record numbers behind the row of `index`; nullopt on the blank row or
    // for no cell at all. N is the grid's number of hidden cells.
    template <std::size_t N>
    std::optional<std::array<std::uint32_t, N>> hiddenAt(const QModelIndex &index) const
    {
        Q_ASSERT(static_cast<int>(N) == source_.hiddenCount);
        if (!index.isValid() || index.model() != this || index.row() >= source_.rows())
            return std::nullopt;
        std::array<std::uint32_t, N> out{};
        for (std::size_t k = 0; k < N; ++k)
            out[k] = source_.hidden(index.row(), static_cast<int>(k));
        return out;
    }

    // Replaces what the model shows: `swapIn` puts the new fill in place of the
    // old one (it must not fail); views are told of the whole change.
    void replace(const std::function<void()> &swapIn);

    // The font the cells are drawn in and the width each column leaves its
    // text (0 for a hidden column). A cell whose text is wider than its
    // column's room gives the whole text as its tooltip (Qt::ToolTipRole);
    // others give none.
    void setTextRoom(const QFont &font, std::vector<int> room);

private:
    QString shown(int row, int column) const;

    Source source_;
    QFont font_;
    std::vector<int> room_;
};

} // namespace movrek::ui
