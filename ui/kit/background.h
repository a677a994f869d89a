#pragma once
// Work that takes longer than a frame (the import and export of a large
// database) runs on a thread of its own, while a progress dialog keeps the
// program's windows painted and shuts their input until the work is done:
// nothing else may touch the database meanwhile.

#include <QFutureWatcher>
#include <QString>

#include <functional>

class QWidget;

namespace movrek::ui {

// What the work may say while it runs: a line added under the dialog's
// caption. It may be called from the work's thread.
using ReportLine = std::function<void(const QString &line)>;

// How far the work has got, in one line under the others that each call
// replaces ("ファイル 12000 / 131144"). It may be called from any thread.
using ReportStatus = std::function<void(const QString &line)>;

// Runs work and returns when it has ended; an exception of the work is raised
// again here, on the calling thread.
void runInBackground(QWidget *parent, const QString &caption, const std::function<void(const ReportLine &)> &work);
// The same for work that also says how far it is.
void runInBackground(QWidget *parent, const QString &caption,
                     const std::function<void(const ReportLine &, const ReportStatus &)> &work);

// Work of the core running on a thread of its own while the windows go on
// (the ratings): fn(done) on the window's thread once the future has
// finished, at once when it has already (then true is returned), else when
// it does, unless `context` is gone by then.
template <class T, class F>
bool whenReady(QObject *context, const QFuture<T> &future, F fn)
{
    if (future.isFinished()) {
        fn(future);
        return true;
    }
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, fn] {
        watcher->deleteLater();
        fn(watcher->future());
    });
    watcher->setFuture(future);
    return false;
}

} // namespace movrek::ui
