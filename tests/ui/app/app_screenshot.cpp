// Pictures of the main window and the settings dialog on the sample database,
// for the README: app_screenshot OUTPUT_FOLDER (run under a display, e.g. xvfb-run).

#include "app/forms.h"
#include "app/mainwindow.h"
#include "kit/fonts.h"
#include "kit/messages.h"
#include "settings/envdialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    // Qt needs the application object before fonts, pixmaps or widgets are used, so it comes
    // first.
    QApplication app(argc, argv);
    movrek::ui::installFontSubstitutions();
    movrek::ui::msg::setTestMode(true);
    // Without an argument the pictures go to the current folder.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"."_s;
    QTemporaryDir dir;
    // Start-up writes into its data folder, so it works on a copy that QTemporaryDir deletes at
    // exit.
    for (const char *n : {"RKT.TXT", "SKT.TXT", "TKT.TXT", "MKT.TXT"})
        QFile::copy(QStringLiteral(MOVREK_SAMPLE_DIR) + u'/' + QString::fromLatin1(n), dir.filePath(QString::fromLatin1(n)));
    movrek::ui::Forms forms({dir.path(), dir.filePath(u"movrek.INI"_s), {}});
    forms.createAll();
    forms.fmMain->show();
    // qWait runs the event loop, which lets the window be laid out and painted before the grab.
    QTest::qWait(300);
    forms.fmMain->grab().save(out + u"/main.png"_s);

    movrek::ui::TfmEnv &env = *forms.fmEnv;
    env.show();
    const char *names[] = {"env-fonts.png", "env-grid.png", "env-order.png"};
    // The index picks both the tab and the file name, so names must stay in tab order.
    for (int page = 0; page < 3; ++page) {
        env.PageControl1->setCurrentIndex(page);
        QTest::qWait(200);
        env.grab().save(out + u'/' + QString::fromLatin1(names[page]));
    }
    env.hide();
    return 0;
}
