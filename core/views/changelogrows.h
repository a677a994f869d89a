#pragma once
// 変更履歴: the change log of the data folder read once and listed newest
// first, filtered by file and by local day in memory (a filter runs over the
// days kept beside the entries, without reading the log again), with the
// texts of its columns: 日時 (local time), 利用者, 操作, ファイル, レコード,
// 変更前, 変更後.

#include "core/store/changelog.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace movrek {

class ChangeLogRows {
public:
    static constexpr int Columns = 7;
    enum Column { Time, User, Action, File, Record, OldLine, NewLine };

    // The whole log of the folder, every entry listed; IoError as readChangeLog.
    static ChangeLogRows read(const QString &dataFolder);
    explicit ChangeLogRows(ChangeLog log = {});

    // Lists the entries the filter admits, newest (last written) first.
    void setFilter(const ChangeLogFilter &filter);
    const ChangeLogFilter &filter() const { return filter_; }

    int rows() const { return static_cast<int>(shown_.size()); }
    // The entries of the log, listed or not, and its lines that are no entry.
    int total() const { return static_cast<int>(log_.entries.size()); }
    int unreadable() const { return log_.unreadable; }
    const ChangeLogEntry &entry(int row) const;

    static const QStringList &headers();
    QString cell(int row, int column) const;
    static std::vector<int> columnWidths(int h);
    // The row in full, for the pane under the list: when, who, what, and the
    // old and the new line each on a line of its own.
    QString details(int row) const;
    // "N 件", with the lines that could not be read; for a log without
    // entries "変更履歴はまだありません".
    QString status() const;

    // 追加, 修正, 元に戻す, やり直し; an action of no such name as written.
    static QString actionText(QStringView action);
    // "2024/05/01 19:30:00" in the local time.
    static QString timeText(const QDateTime &t);

private:
    ChangeLog log_;
    std::vector<QDate> days_;          // each entry's local day, in log order
    std::vector<std::uint32_t> shown_; // the entries listed, newest first
    ChangeLogFilter filter_;
};

} // namespace movrek
