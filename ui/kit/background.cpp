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
    QPointer<QProgressDialog> shown(&dialog);
    const ReportLine report = [&, shown](const QString &line) {
        QMetaObject::invokeMethod(
            &loop,
            [&, shown, line] {
                lines << line;
                if (shown)
                    shown->setLabelText(lines.join(u'\n'));
            },
            Qt::QueuedConnection);
    };
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work(report);
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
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
