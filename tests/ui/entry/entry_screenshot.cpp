// Saves pictures of the entry forms on the sample database for the
// documentation. Run under an X display:
//   xvfb-run -a entry_screenshot docs/screenshots
#include "ui/app/forms.h"
#include "ui/app/mainwindow.h"
#include "ui/entry/cardform.h"
#include "ui/entry/fields.h"
#include "ui/entry/recordforms.h"
#include "ui/kit/fonts.h"
#include "ui/kit/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace movrek;
using namespace movrek::ui;
using namespace Qt::StringLiterals;

namespace {

bool save(QWidget *w, const QString &path)
{
    if (!QTest::qWaitForWindowExposed(w))
        return false;
    QTest::qWait(150);
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", qPrintable(path), ok ? "saved" : "FAILED");
    return ok;
}

// Typed as an input method commits it.
void type(QLineEdit *e, const QString &text)
{
    e->setFocus();
    e->selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(e, &commit);
}

void enter(QWidget *w)
{
    QKeyEvent k(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &k);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installFontSubstitutions();
    msg::setTestMode(true);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();

    QTemporaryDir dir;
    for (const QString &name : {u"RKT.TXT"_s, u"SKT.TXT"_s, u"TKT.TXT"_s, u"MKT.TXT"_s})
        QFile::copy(QStringLiteral(MOVREK_SAMPLE_DIR) + u'/' + name, dir.filePath(name));
    Forms forms({dir.path(), dir.filePath(u"MOVREK.INI"_s), {}});
    forms.createAll();
    bool ok = true;

    // The card: two matches typed, the second fighter of the first found as
    // it is typed.
    forms.editMatches(-1);
    TfmMatchE &card = *forms.fmMatchE;
    card.resize(1000, 560);
    card.cbTaikai->setCurrentIndex(12);
    type(card.row(0).edWinner, u"カール"_s);
    enter(card.row(0).edWinner);
    card.row(0).edFinMin->setText(u"12"_s);
    card.row(0).edFinSec->setText(u"34"_s);
    card.row(0).edWinCD->setText(u"腕ひしぎ逆十字固め"_s);
    type(card.row(0).edLoser, u"ドク"_s);
    enter(card.row(0).edLoser);
    card.row(1).cbSystem->setCurrentIndex(1);
    card.row(1).cbKind->setCurrentIndex(1);
    card.row(1).edMin->setText(u"3"_s);
    card.row(1).edRounds->setText(u"5"_s);
    card.row(1).edFinRound->setText(u"2"_s);
    card.row(1).edFinMin->setText(u"1"_s);
    card.row(1).edFinSec->setText(u"5"_s);
    card.row(1).edWinCD->setText(u"KO"_s);
    type(card.row(1).edLoser, u"ボブ"_s);
    enter(card.row(1).edLoser);
    type(card.row(1).edWinner, u"ア"_s);
    ok &= save(&card, out + u"/matche.png"_s);
    card.close();

    // The event form with a short name too long for its field.
    forms.editEvent(-1);
    TfmTaikaiE &event = *forms.fmTaikaiE;
    type(event.fields().edKaijo, u"後楽園ホール"_s);
    type(event.fields().edName, u"春の格闘技祭典"_s);
    type(event.fields().edShortName, u"春の格闘技祭典二〇二六"_s);
    ok &= save(&event, out + u"/taikaie.png"_s);
    event.close();

    // A fighter corrected (from the detail's 修正), and the affiliation form.
    forms.editFighter(2);
    ok &= save(forms.fmBatlerE, out + u"/batlere.png"_s);
    forms.fmBatlerE->close();
    forms.editTarsa(-1);
    type(forms.fmTarsaE->fields().edName, u"ダイナマイト道場"_s);
    ok &= save(forms.fmTarsaE, out + u"/tarsae.png"_s);
    forms.fmTarsaE->close();
    forms.destroyAll();
    return ok ? 0 : 1;
}
