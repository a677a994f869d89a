/*
 * Answers the view's questions by calling the Source callbacks at that moment, so no cell text is
 * stored here. Row numbers are checked against source_.rows() before a callback is used, because
 * rowCount() reports one row even for an empty result. Whoever changes the data behind the
 * callbacks does so inside replace().
 */
#include "ui/kit/gridmodel.h"

#include "core/base/codec.h"
#include "ui/kit/fittext.h"

#include <QFontMetrics>

namespace movrek::ui {

GridModel::GridModel(Source source, QObject *parent) : QAbstractTableModel(parent), source_(std::move(source)) {}

int GridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return std::max(1, source_.rows());
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : source_.columns;
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // With an empty result, row 0 passes checkIndex, since rowCount() says 1, but 0 >= 0 marks it
    // blank and no cell callback runs.
    const bool blankRow = index.row() >= source_.rows();
    if (role == Qt::DisplayRole)
        return blankRow ? QString() : shown(index.row(), index.column());
    if (role == Qt::ToolTipRole) {
        const auto c = static_cast<std::size_t>(index.column());
        if (blankRow || c >= room_.size() || room_[c] <= 0)
            return {};
        // Padding is dropped before measuring, so a text whose blanks alone overrun the column
        // gets no tooltip.
        const QString text = unpadded(shown(index.row(), index.column()));
        if (textWidth(QFontMetrics(font_), text) <= room_[c])
            return {};
        return text;
    }
    // HiddenRole + 1 gives k = 1; Qt's built-in roles lie below it and give a negative k.
    const int k = role - HiddenRole;
    if (k >= 0 && k < source_.hiddenCount && !blankRow)
        return QVariant::fromValue(source_.hidden(index.row(), k));
    return {};
}

QString GridModel::shown(int row, int column) const
{
    return source_.text ? source_.text(row, column) : codec::toDisplay(source_.cell(row, column));
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < source_.headers.size())
        return source_.headers[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QString GridModel::unpadded(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

void GridModel::setTextRoom(const QFont &font, std::vector<int> room)
{
    font_ = font;
    room_ = std::move(room);
}

void GridModel::replace(const std::function<void()> &swapIn)
{
    // The swap must happen between these two calls, as views drop their indexes and selection on a
    // reset.
    beginResetModel();
    swapIn();
    endResetModel();
}

} // namespace movrek::ui
