/*
 * Runs work on a second thread while a modal dialog and a local event loop keep the calling thread
 * painting. What the work reports is posted to that loop, so the texts and the dialog are touched
 * on the calling thread alone. The worker's last post ends the loop; the thread is then joined,
 * and an exception it kept is thrown again.
 */
#include "ui/kit/background.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QStringList>

#include <exception>
#include <thread>

namespace movrek::ui {

void runInBackground(QWidget *parent, const QString &caption, const std::function<void(const ReportLine &)> &work)
{
    runInBackground(parent, caption, [&](const ReportLine &line, const ReportStatus &) { work(line); });
}

void runInBackground(QWidget *parent, const QString &caption,
                     const std::function<void(const ReportLine &, const ReportStatus &)> &work)
{
    QProgressDialog dialog(parent);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowTitle(QStringLiteral("Movrek"));
    dialog.setLabelText(caption);
    dialog.setCancelButton(nullptr); // a rebuild half done is no place to stop
    dialog.setRange(0, 0);           // busy: the work says how far it got in words
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);

    QEventLoop loop;
    QStringList lines{caption};
    QString status;
    QPointer<QProgressDialog> shown(&dialog);
    const auto relabel = [&, shown] {
        if (shown)
            shown->setLabelText(status.isEmpty() ? lines.join(u'\n') : lines.join(u'\n') + u'\n' + status);
    };
    // The line is copied into the posted call, since the worker's string may be gone when it runs.
    const ReportLine report = [&, relabel](const QString &line) {
        QMetaObject::invokeMethod(
            &loop,
            [&, relabel, line] {
                lines << line;
                relabel();
            },
            Qt::QueuedConnection);
    };
    const ReportStatus reportStatus = [&, relabel](const QString &line) {
        QMetaObject::invokeMethod(
            &loop,
            [&, relabel, line] {
                status = line;
                relabel();
            },
            Qt::QueuedConnection);
    };
    // Written by the worker and read after join(), so it needs no lock.
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work(report, reportStatus);
        } catch (...) {
            failure = std::current_exception();
        }
        // Posted after success and failure alike. Being queued, it is not lost if the work ends
        // before loop.exec() starts.
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    dialog.show();
    loop.exec();
    worker.join();
    // What the work said last, before the dialog goes.
    QCoreApplication::sendPostedEvents(&loop);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace movrek::ui
