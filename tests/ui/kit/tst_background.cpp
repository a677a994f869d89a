#include "ui/kit/background.h"

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <stdexcept>

using namespace movrek::ui;
using namespace Qt::StringLiterals;

class TestBackground : public QObject {
    Q_OBJECT
private slots:
    void windowsStayAliveWhileTheWorkRuns();
    void theWorksErrorComesBack();
};

void TestBackground::windowsStayAliveWhileTheWorkRuns()
{
    // The work waits for a timer of the window's thread: it ends only if the
    // windows' events go on meanwhile. Input is shut by the modal dialog,
    // which shows what the work said.
    QWidget window;
    window.show();
    std::atomic<bool> ticked{false};
    bool modal = false;
    QString said;
    const QString expected = u"取り込んでいます…\n所属管理ファイル　10件取り込み"_s;
    // The report comes over from the work's thread when it comes: the window's
    // timer looks every 10 ms until the dialog shows it (or 5 s have passed).
    QTimer poll;
    int looks = 0;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        auto *d = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        modal = d && d->windowModality() == Qt::ApplicationModal;
        said = d ? d->labelText() : QString();
        if (said == expected || ++looks == 500) {
            poll.stop();
            ticked = true;
        }
    });
    poll.start(10);
    runInBackground(&window, u"取り込んでいます…"_s, [&](const ReportLine &report) {
        report(u"所属管理ファイル　10件取り込み"_s);
        while (!ticked)
            QThread::msleep(5);
    });
    QVERIFY(ticked);
    QVERIFY(modal);
    QCOMPARE(said, expected);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestBackground::theWorksErrorComesBack()
{
    QWidget window;
    QString caught;
    try {
        runInBackground(&window, u"出力しています…"_s,
                        [](const ReportLine &) { throw std::runtime_error("disk full"); });
    } catch (const std::runtime_error &e) {
        caught = QString::fromLatin1(e.what());
    }
    QCOMPARE(caught, u"disk full"_s);
}

QTEST_MAIN(TestBackground)
#include "tst_background.moc"
