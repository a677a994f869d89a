// Pictures of the first start's box in a new home, and of the main window and
// the settings dialog on the sample database, for the README:
// app_screenshot OUTPUT_FOLDER (run under a display, e.g. xvfb-run; with a
// window manager running, the box is taken with its frame).

#include "ui/app/firststart.h"
#include "ui/app/forms.h"
#include "ui/app/mainwindow.h"
#include "ui/kit/fonts.h"
#include "ui/kit/messages.h"
#include "ui/settings/envdialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The box of a first start in an empty data folder, as the program shows it;
// the picture taken, Escape answers it, which quits and makes nothing.
bool firstStartPicture(const QString &path)
{
    QTemporaryDir home;
    const QString data = home.filePath(u".local/share/Movrek"_s);
    QDir().mkpath(data);
    bool saved = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        look.stop();
        QTest::qWait(300);
        const QRect frame = box->frameGeometry();
        saved = box->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(path);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    look.start(50);
    const bool quit =
        movrek::ui::startFirstTime(nullptr, data, QStringLiteral(MOVREK_SAMPLE_DIR)) == movrek::ui::FirstStart::Quit;
    const bool empty = QDir(data).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    std::printf("%s %s%s\n", qPrintable(path), saved ? "saved" : "NOT saved",
                quit && empty ? "" : " (the box did not quit or something was made)");
    return saved && quit && empty;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    movrek::ui::installFontSubstitutions();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"."_s;
    firstStartPicture(out + u"/first-start.png"_s);
    movrek::ui::msg::setTestMode(true);
    QTemporaryDir dir;
    for (const char *n : {"RKT.TXT", "SKT.TXT", "TKT.TXT", "MKT.TXT"})
        QFile::copy(QStringLiteral(MOVREK_SAMPLE_DIR) + u'/' + QString::fromLatin1(n),
                    dir.filePath(QString::fromLatin1(n)));
    movrek::ui::Forms forms({dir.path(), dir.filePath(u"movrek.INI"_s), {}});
    forms.createAll();
    forms.fmMain->show();
    QTest::qWait(300);
    forms.fmMain->grab().save(out + u"/main.png"_s);

    movrek::ui::TfmEnv &env = *forms.fmEnv;
    env.show();
    const char *names[] = {"env-fonts.png", "env-grid.png", "env-order.png"};
    for (int page = 0; page < 3; ++page) {
        env.PageControl1->setCurrentIndex(page);
        QTest::qWait(200);
        env.grab().save(out + u'/' + QString::fromLatin1(names[page]));
    }
    env.hide();
    return 0;
}
