// Movrek: the results database of one combat-sport organisation.
//
// The database lives in a data folder: the text files (the master copy), the
// record files rebuilt from them at every start, the result list, the
// settings file movrek.INI and the review notes. The folder is the one given
// on the command line, else the executable's own folder when it holds the text
// files (a copy of the program kept with its data), else the user's folder.

#include "core/settings/usersettings.h"
#include "core/version.h"
#include "ui/app/commandline.h"
#include "ui/app/firststart.h"
#include "ui/app/forms.h"
#include "ui/app/mainwindow.h"
#include "ui/app/places.h"
#include "ui/kit/fonts.h"
#include "ui/kit/glyphs.h"
#include "ui/kit/messages.h"
#include "ui/kit/singleinstance.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

// The program's share folder seen from its bin folder ("../share/movrek"),
// from the install directories (cmake/Install.cmake).
#ifndef MOVREK_SHARE_FROM_BIN
#error "MOVREK_SHARE_FROM_BIN is set by the build"
#endif

using namespace Qt::StringLiterals;

namespace {
void print(std::FILE *to, const QString &text)
{
    std::fputs((text + u'\n').toUtf8().constData(), to);
    std::fflush(to);
}
} // namespace

int main(int argc, char **argv)
{
    using movrek::ui::CommandLine;
    // --help and --version answer before there is a display to connect to.
    {
        QStringList args;
        for (int i = 1; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        const CommandLine early = movrek::ui::parseCommandLine(movrek::ui::withoutQtOptions(args));
        if (early.action == CommandLine::Help || early.action == CommandLine::Version) {
            print(stdout, early.action == CommandLine::Help ? movrek::ui::programHelp() : movrek::ui::versionText());
            return 0;
        }
        // A wrong command line is said before Qt needs a display for it.
        if (early.action == CommandLine::Error) {
            print(stderr, u"movrek: "_s + early.error + u"\n「movrek --help」で使い方を表示します"_s);
            return 2;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Movrek"_s);
    QApplication::setApplicationVersion(QString::fromLatin1(movrek::Version));
    QGuiApplication::setDesktopFileName(u"jp.example.movrek"_s);
    QApplication::setQuitOnLastWindowClosed(false);
    // Every window, and the desktop's list of them, shows the program's icon.
    QApplication::setWindowIcon(movrek::ui::programIcon());

    // A run for the tests: message boxes are written to standard output and
    // answered (OK, or the answers given in MOVREK_TEST_ANSWERS: "y" the first
    // button, "n" the second, a digit the button of that index).
    if (qEnvironmentVariableIsSet("MOVREK_TEST_MODE")) {
        movrek::ui::msg::setTestMode(true);
        for (const QChar c : qEnvironmentVariable("MOVREK_TEST_ANSWERS"))
            movrek::ui::msg::queueChoice(c == u'y' ? 0 : c.isDigit() ? c.digitValue() : 1);
        movrek::ui::msg::setRecorder([](const movrek::ui::msg::Record &r) {
            static const char *kinds[] = {"INFO", "QUESTION", "ERROR"};
            std::printf("%s %s\n", kinds[r.kind], QString(r.text).replace(u'\n', u"\\n"_s).toUtf8().constData());
            std::fflush(stdout);
        });
    }

    // Qt has taken its own options (-platform and the like) out by now.
    const CommandLine command = movrek::ui::parseCommandLine(QCoreApplication::arguments().mid(1));
    if (command.action == CommandLine::Error) {
        print(stderr, u"movrek: "_s + command.error + u"\n「movrek --help」で使い方を表示します"_s);
        return 2;
    }

    QTranslator qtJapanese;
    if (qtJapanese.load(QLocale(QLocale::Japanese), u"qtbase"_s, u"_"_s,
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtJapanese);
    movrek::ui::installFontSubstitutions();

    movrek::ui::SingleInstance instance(u"hMOVREKapInst"_s);
    const movrek::ui::SingleInstance::Role role = instance.start();
    switch (role) {
    case movrek::ui::SingleInstance::Role::First: break;
    case movrek::ui::SingleInstance::Role::Second:
        instance.activateNextWindow();
        movrek::ui::msg::info(nullptr, u"MOVREKは２重起動できません"_s);
        instance.raiseFirst();
        return 0;
    case movrek::ui::SingleInstance::Role::SecondEarly: return 0;
    case movrek::ui::SingleInstance::Role::Unguarded:
        // Never taken for a second copy: said, and started all the same.
        movrek::ui::msg::error(nullptr, instance.problem());
        break;
    }

    const QString exeFolder = QCoreApplication::applicationDirPath();
    QString folder;
    if (!command.dataFolder.isEmpty()) {
        folder = QDir::cleanPath(QFileInfo(command.dataFolder).absoluteFilePath());
        if (!QFileInfo(folder).isDir()) {
            movrek::ui::msg::error(nullptr, u"データフォルダがありません: "_s + QDir::toNativeSeparators(folder));
            return 2;
        }
    } else {
        folder =
            movrek::defaultDataFolder(exeFolder, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        if (folder.isEmpty() || !QDir().mkpath(folder)) {
            movrek::ui::msg::error(nullptr, u"データフォルダ %1 を作れません"_s.arg(QDir::toNativeSeparators(folder)));
            return 2;
        }
    }
    const QString share = QStringLiteral(MOVREK_SHARE_FROM_BIN);
    const QString help = movrek::ui::shippedPath(exeFolder, share, u"movrek-help.html"_s);
    if (movrek::ui::msg::testMode()) {
        print(stdout, u"DATA "_s + folder);
        print(stdout, u"HELP "_s + help);
    }
    using movrek::ui::FirstStart;
    switch (movrek::ui::startFirstTime(nullptr, folder, movrek::ui::shippedPath(exeFolder, share, u"sample"_s))) {
    case FirstStart::Failed: return 2;
    case FirstStart::Quit:
        // Before anything is made: no settings file, no notes folder, no mark.
        return 0;
    case FirstStart::NotFirst:
    case FirstStart::Sample:
    case FirstStart::Empty: break;
    }

    movrek::ui::Forms forms({folder, movrek::settingsPathIn(folder), help});
    forms.createAll();
    // Without the lock any socket there may be another copy's.
    if (role == movrek::ui::SingleInstance::Role::First)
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
