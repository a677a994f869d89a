// Movrek: the results database of one combat-sport organisation.
//
// The program keeps everything in the folder of its executable: the text files
// (the master copy of the database), the record files rebuilt from them at every
// start, the result list, the settings file and the review notes.

#include "app/forms.h"
#include "version.h"
#include "kit/glyphs.h"
#include "app/mainwindow.h"
#include "kit/fonts.h"
#include "kit/messages.h"
#include "kit/singleinstance.h"
#include "settings/usersettings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Movrek"_s);
    QApplication::setApplicationVersion(QString::fromLatin1(movrek::Version));
    QApplication::setQuitOnLastWindowClosed(false);
    // Every window, and the desktop's list of them, shows the program's icon.
    QApplication::setWindowIcon(movrek::ui::programIcon());

    // A run for the tests: message boxes are written to standard output and
    // answered (OK, or the answers given in MOVREK_TEST_ANSWERS, "y" and "n").
    if (qEnvironmentVariableIsSet("MOVREK_TEST_MODE")) {
        movrek::ui::msg::setTestMode(true);
        for (const QChar c : qEnvironmentVariable("MOVREK_TEST_ANSWERS"))
            movrek::ui::msg::queueAnswer(c == u'y');
        movrek::ui::msg::setRecorder([](const movrek::ui::msg::Record &r) {
            static const char *kinds[] = {"INFO", "QUESTION", "ERROR"};
            std::printf("%s %s\n", kinds[r.kind], QString(r.text).replace(u'\n', u"\\n"_s).toUtf8().constData());
            std::fflush(stdout);
        });
    }

    QTranslator qtJapanese;
    if (qtJapanese.load(QLocale(QLocale::Japanese), u"qtbase"_s, u"_"_s,
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtJapanese);
    movrek::ui::installFontSubstitutions();

    movrek::ui::SingleInstance instance(u"hMOVREKapInst"_s);
    switch (instance.start()) {
    case movrek::ui::SingleInstance::Role::First:
        break;
    case movrek::ui::SingleInstance::Role::Second:
        movrek::ui::msg::info(nullptr, u"MOVREKは２重起動できません"_s);
        instance.raiseFirst();
        return 0;
    case movrek::ui::SingleInstance::Role::SecondEarly:
        return 0;
    }

    const QString exe = QCoreApplication::applicationFilePath();
    const QString folder = QFileInfo(exe).absolutePath();
    movrek::ui::Forms forms({folder, movrek::settingsPathFor(exe), QDir(folder).filePath(u"movrek-help.html"_s)});
    forms.createAll();
    instance.listen(forms.fmMain);
    if (movrek::ui::msg::testMode())
        QObject::connect(&instance, &movrek::ui::SingleInstance::raised, [] {
            std::printf("RAISED\n");
            std::fflush(stdout);
        });

    forms.fmMain->show();
    // For the start-up benchmark: say when the main window is on screen.
    if (qEnvironmentVariableIsSet("MOVREK_REPORT_SHOWN"))
        QTimer::singleShot(0, forms.fmMain, [] {
            std::printf("SHOWN\n");
            std::fflush(stdout);
        });
    QTimer::singleShot(0, forms.fmMain, [&forms] { forms.fmMain->showStartupReport(); });
    const int rc = QApplication::exec();
    forms.destroyAll();
    return rc;
}
