/*
 * Holds a change log in memory and turns its entries into table cells, a detail text and a status
 * line. The constructor takes the log, works out the local day of each entry and applies a default
 * filter. Filtering rebuilds a list of entry indices, and the row-based methods go through that
 * list, so row numbers lose their meaning once the filter changes.
 */
#include "core/views/changelogrows.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace movrek {

ChangeLogRows ChangeLogRows::read(const QString &dataFolder)
{
    return ChangeLogRows(readChangeLog(dataFolder));
}

ChangeLogRows::ChangeLogRows(ChangeLog log) : log_(std::move(log))
{
    days_.reserve(log_.entries.size());
    // Index i here must match index i of log_.entries, and the days must be complete before
    // setFilter reads them.
    for (const ChangeLogEntry &e : log_.entries)
        days_.push_back(localDay(e));
    setFilter({});
}

void ChangeLogRows::setFilter(const ChangeLogFilter &filter)
{
    filter_ = filter;
    shown_.clear();
    // Counts down with the test before the decrement, so the unsigned index stops after 0 and an
    // empty log runs no pass; three entries are tried as 2, 1, 0.
    for (std::size_t i = log_.entries.size(); i-- > 0;)
        if (filter_.admits(log_.entries[i].file, days_[i]))
            shown_.push_back(static_cast<std::uint32_t>(i));
}

const ChangeLogEntry &ChangeLogRows::entry(int row) const
{
    // The row must lie in 0 to rows() - 1; there is no range check.
    return log_.entries[shown_[static_cast<std::size_t>(row)]];
}

const QStringList &ChangeLogRows::headers()
{
    static const QStringList h = {u"日時"_s,     u"利用者"_s, u"操作"_s,  u"ファイル"_s,
                                  u"レコード"_s, u"変更前"_s, u"変更後"_s};
    return h;
}

QString ChangeLogRows::cell(int row, int column) const
{
    const ChangeLogEntry &e = entry(row);
    switch (column) {
    case Time: return timeText(e.time);
    case User: return e.user;
    case Action: return actionText(e.action);
    case File: return textFileName(e.file);
    case Record: return QString::number(e.record);
    case OldLine: return e.oldLine;
    case NewLine: return e.newLine;
    default: return {};
    }
}

std::vector<int> ChangeLogRows::columnWidths(int h)
{
    return {10 * h, 4 * h, 4 * h, 4 * h, 3 * h, 14 * h, 14 * h};
}

QString ChangeLogRows::details(int row) const
{
    const ChangeLogEntry &e = entry(row);
    const auto line = [](const QString &l) { return l.isEmpty() ? u"（なし）"_s : l; };
    // One arg call with all the strings fills the places in a single pass, so a "%1" inside a
    // logged line stays as written.
    return u"%1　%2　%3　%4 のレコード %5\n変更前: %6\n変更後: %7"_s.arg(
        timeText(e.time), e.user, actionText(e.action), textFileName(e.file), QString::number(e.record),
        line(e.oldLine), line(e.newLine));
}

QString ChangeLogRows::status() const
{
    // Tests the whole log, not the listed rows: a filter that admits nothing gives "0 件".
    QString text = total() == 0 ? u"変更履歴はまだありません"_s : u"%1 件"_s.arg(QLocale().toString(rows()));
    if (unreadable() > 0)
        text += u"（読めない行が %1 行あります）"_s.arg(QLocale().toString(unreadable()));
    return text;
}

QString ChangeLogRows::actionText(QStringView action)
{
    if (action == u"add")
        return u"追加"_s;
    if (action == u"set")
        return u"修正"_s;
    if (action == u"undo")
        return u"元に戻す"_s;
    if (action == u"redo")
        return u"やり直し"_s;
    return action.toString();
}

QString ChangeLogRows::timeText(const QDateTime &t)
{
    return localTime(t).toString(u"yyyy/MM/dd HH:mm:ss"_s);
}

} // namespace movrek
