// Saves pictures of the About box for the documentation: plain, and with the
// credits rolling. Run under an X display:
//   xvfb-run -a about_screenshot docs/screenshots
#include "ui/about/aboutbox.h"
#include "ui/about/marquee.h"
#include "ui/app/forms.h"
#include "ui/kit/fonts.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace movrek::ui;
using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installFontSubstitutions();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();

    QTemporaryDir dir;
    Forms forms({dir.path(), dir.filePath(u"MOVREK.INI"_s), {}});
    TfmAbout box(forms);
    box.show();
    if (!QTest::qWaitForWindowExposed(&box))
        return 1;
    QTest::qWait(200);
    bool ok = box.grab().save(out + u"/about.png"_s);

    QTest::mouseClick(box.BitBtn1, Qt::LeftButton);
    // The real timer rolls the credits for a while.
    QTest::qWait(2500);
    ok = box.grab().save(out + u"/about-credits.png"_s) && ok;
    std::printf("offset %d, line height %d\n", box.mq01->offset(), box.mq01->lineHeight());
    return ok ? 0 : 1;
}
