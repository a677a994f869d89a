#pragma once
// What the programs that take the documentation's pictures of the windows
// share: the set-up, the windows over a copy of the sample database, and a
// window saved as a picture.

#include "tests/support/testutil.h"
#include "ui/app/forms.h"
#include "ui/app/mainwindow.h"
#include "ui/detail/batlerd.h"
#include "ui/detail/matchd.h"
#include "ui/detail/taikaid.h"
#include "ui/kit/fonts.h"
#include "ui/search/batlerg.h"
#include "ui/search/taikaig.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <cstdio>

namespace movrek::test {

// Once the application is made: the fonts and the Japanese locale the
// windows are shown with. Returns the folder the pictures go into: the first
// argument, else the current folder.
inline QString setUpPictures(int argc, char **argv)
{
    ui::installFontSubstitutions();
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    return argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
}

// Shows a window and saves what it paints as the file path names; says on
// standard output whether it was saved.
inline bool savePicture(QWidget *w, const QString &path)
{
    w->show();
    w->raise();
    w->activateWindow();
    if (!QTest::qWaitForWindowExposed(w))
        return false;
    // Without a window manager a window may never become active; the picture
    // is taken all the same.
    if (!QTest::qWaitForWindowActive(w))
        std::printf("%s did not become active\n", qPrintable(w->objectName()));
    QTest::qWait(200);
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", qPrintable(path), ok ? "saved" : "NOT saved");
    return ok;
}

// The sample database copied into a folder of its own and opened by the main
// window, with the windows the pictures open from: the details of a fighter,
// an event and a match, and the results of a fighter and of an event.
struct SampleWindows {
    SampleWindows()
    {
        forms.adopt(forms.fmMain, new ui::TfmMain(forms))->FormCreate();
        forms.adopt(forms.fmBatlerD, new ui::TfmBatlerD(forms));
        forms.adopt(forms.fmBatlerG, new ui::TfmBatlerG(forms));
        forms.adopt(forms.fmTaikaiD, new ui::TfmTaikaiD(forms));
        forms.adopt(forms.fmTaikaiG, new ui::TfmTaikaiG(forms));
        forms.adopt(forms.fmMatchD, new ui::TfmMatchD(forms));
    }

    QTemporaryDir dir;
    ui::Forms forms{{withSample(dir), dir.filePath(QStringLiteral("movrek.INI")), {}}};

private:
    static QString withSample(const QTemporaryDir &d)
    {
        copySample(d.path());
        return d.path();
    }
};

} // namespace movrek::test
