#pragma once
// What the three result grids share, over the platform's string grid
// (kit/stringgrid.h): the grid and its popup, the hidden cells of the current
// row, a new fill shown, the list font applied.

#include "core/views/resultgrids.h"
#include "ui/kit/buttons.h"
#include "ui/kit/form.h"
#include "ui/kit/gridmodel.h"
#include "ui/kit/stringgrid.h"

#include <QMenu>
#include <QTableView>

#include <optional>

namespace movrek::ui {

// What the three result grids share: the string grid over the grid's rows and
// its popup menu, the hidden cells of the current row, and a new fill shown.
template <class Grid>
class GridForm : public Form {
public:
    const Grid &grid() const { return grid_; }

    QTableView *sg01 = nullptr;
    QMenu *popup = nullptr;

protected:
    explicit GridForm(Registry &forms) : Form(forms)
    {
        model_ = new GridModel(GridModel::over(grid_), this);
        sg01 = stringGrid(this, model_);
        sg01->setObjectName(QStringLiteral("sg01"));
        popup = new QMenu(this);
        popup->setObjectName(QStringLiteral("popup"));
        attachPopup(sg01, popup);
    }

    // The record number in a hidden cell of the current row; none on the
    // blank row of an empty result.
    std::optional<int> current(int cell) const
    {
        const auto h = model_->template hiddenAt<Grid::Hidden>(sg01->currentIndex());
        if (!h)
            return std::nullopt;
        return static_cast<int>((*h)[static_cast<std::size_t>(cell)]);
    }
    // The column of the current cell, -1 when there is none.
    int currentColumn() const
    {
        const QModelIndex i = sg01->currentIndex();
        return i.isValid() ? i.column() : -1;
    }
    // A new fill: the rows swapped in (the current cell kept as far as they
    // reach), the window in front, its font and columns applied now (it may
    // have been active already).
    void showFill(Grid &&filled)
    {
        refill(sg01, model_, [&] { grid_ = std::move(filled); });
        showInFront(this);
        this->FormActivate();
    }
    // 対戦成績(&H) in the popup, before its separator: every match of the two
    // fighters behind the current row (hidden cells first and second), seen
    // from the first.
    void addHeadToHead(int first, int second)
    {
        QAction *item = addCommand(popup, this, QString::fromUtf16(u"対戦成績(&H)"), [this, first, second] {
            const auto a = current(first);
            const auto b = current(second);
            if (a && b)
                this->forms().openHeadToHead(*a, *b);
        });
        for (QAction *before : popup->actions()) {
            if (before->isSeparator()) {
                popup->removeAction(item);
                popup->insertAction(before, item);
                break;
            }
        }
    }
    // New rows in place of the shown ones, the window left where it is: the
    // current cell keeps its row and column as far as they reach.
    void replaceRows(Grid &&rows)
    {
        refill(sg01, model_, [&] { grid_ = std::move(rows); });
    }
    // The list font of the settings and the columns the switches show.
    void applyListFont(const ColumnSwitches &columns)
    {
        const QFont font = listFont(this->forms(), this);
        const int h = gridRowHeight(font.pixelSize());
        applyGridMetrics(sg01, font, h, Grid::columnWidths(h, columns));
    }

private:
    Grid grid_;
    GridModel *model_ = nullptr;
};

} // namespace movrek::ui
