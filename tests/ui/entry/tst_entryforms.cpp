// The entry forms driven as a user drives them: typing, Enter, clicks.

#include "core/base/codec.h"
#include "core/review/notes.h"
#include "core/store/entry.h"
#include "core/views/namelists.h"
#include "tests/support/registry.h"
#include "tests/support/testutil.h"
#include "ui/analysis/analysis.h"
#include "ui/app/forms.h"
#include "ui/app/mainwindow.h"
#include "ui/detail/batlerd.h"
#include "ui/entry/cardform.h"
#include "ui/entry/changelogwindow.h"
#include "ui/entry/fields.h"
#include "ui/entry/recordforms.h"
#include "ui/kit/messages.h"
#include "ui/search/taikaig.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

using namespace movrek;
using namespace movrek::ui;
using namespace Qt::StringLiterals;

namespace {

using Program = test::SampleProgram;

std::string fileBytes(const Program &p, const QString &name)
{
    return test::readBytes(p.path(name));
}

QStringList linesOf(const std::string &bytes)
{
    return codec::toDisplay(bytes).split(u"\r\n"_s, Qt::SkipEmptyParts);
}

// Typed into the focused field: Latin letters and digits key by key,
// Japanese as an input method commits it.
void type(QWidget *w, const QString &text)
{
    const bool ascii = std::ranges::all_of(text, [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        QTest::keyClicks(w, text);
        return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(w, &commit);
}

void typeInto(QWidget *w, const QString &text)
{
    w->setFocus(Qt::OtherFocusReason);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->selectAll();
    type(w, text);
}

// Enter in the window's focused field.
void enter(QWidget *window)
{
    QTest::keyClick(window->focusWidget(), Qt::Key_Return);
}

// The next modal dialog, once it is up: filled in by `fill`.
void whenDialog(std::function<void(QDialog *)> fill)
{
    QTimer::singleShot(0, qApp, [fill = std::move(fill)] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(d);
        fill(d);
    });
}

} // namespace

class TestEntryForms : public QObject {
    Q_OBJECT
private slots:
    void init() { msg::setTestMode(true); }
    void cleanup() { QCOMPARE(msg::takeRecords().size(), 0); }
    void cardWithAFighterAddedOnTheSpot();
    void fighterCorrectedFromItsDetail();
    void matchCorrectedFromItsDetail();
    void undoAndRedoAcrossReopening();
    void anOpenCardFollowsAnUndo();
    void fieldTooLong_data();
    void fieldTooLong();
    void refusedWhenTheTextFilesChangedOutside();
};

void TestEntryForms::cardWithAFighterAddedOnTheSpot()
{
    Program p;
    p.start();
    const std::string mkBefore = fileBytes(p, u"MKT.TXT"_s);
    const std::string skBefore = fileBytes(p, u"SKT.TXT"_s);
    const int matches = static_cast<int>(p.main().store().MK().recordCount());
    const int fighters = static_cast<int>(p.main().store().SK().recordCount());
    // A review note on the last match stays on it.
    const int noted = matches - 1;
    const TMatchRec notedMatch = p.main().store().MK().snapshot().at<TMatchRec>(noted);
    const QString folder = noteFolder(p.dir.path(), noted);
    ensureNoteFolder(folder);
    saveNote(folder + u'/' + noteFileName(NoteKind::Match, noted, 1), u"名勝負"_s);

    // カール・ルイス's analysis stays open.
    p.forms->openAnalysis(1);
    const QString analysedBefore = p.forms->fmAnalysis->laResult->text();

    p.main().mnMatchAdd->trigger();
    TfmMatchE &card = *p.forms->fmMatchE;
    QVERIFY(QTest::qWaitForWindowActive(&card));
    test::watchModels();
    card.cbTaikai->setCurrentIndex(3);
    QVERIFY(!card.bbSave->isEnabled());

    // Row 1: an existing fighter by part of the name, then a new one.
    typeInto(card.row(0).edWinner, u"カール"_s);
    QCOMPARE(card.lbCandidates->count(), 1);
    QVERIFY(card.lbCandidates->item(0)->text().startsWith(u"カール・ルイス"_s));
    enter(&card);
    QCOMPARE(card.row(0).edWinner->text(), u"カール・ルイス"_s);
    QCOMPARE(card.focusWidget(), card.row(0).edLoser);
    type(card.row(0).edLoser, u"新星一郎"_s);
    QCOMPARE(card.lbCandidates->count(), 0);
    whenDialog([](QDialog *d) {
        auto *index = d->findChild<QLineEdit *>(u"edIndexName"_s);
        QCOMPARE(d->findChild<QLineEdit *>(u"edNipName"_s)->text(), u"新星一郎"_s);
        type(index, u"シンセイイチロウ"_s);
        QTest::mouseClick(d->findChild<QPushButton *>(u"bbAdd"_s), Qt::LeftButton);
    });
    enter(&card); // no fighter of that name: 選手の追加, then on to the next field
    QCOMPARE(card.row(0).edLoser->text(), u"新星一郎"_s);
    QCOMPARE(card.focusWidget(), card.row(0).chDraw);
    for (int i = 0; i < 4; ++i)
        enter(&card); // draw, kind, system, minutes (30)
    QCOMPARE(card.focusWidget(), card.row(0).edFinMin);
    type(card.row(0).edFinMin, u"5"_s);
    enter(&card);
    type(card.row(0).edFinSec, u"3"_s);
    enter(&card);
    type(card.row(0).edWinCD, u"腕ひしぎ"_s);
    enter(&card);
    enter(&card); // no remarks
    // What the grids will show stands beside the row.
    QCOMPARE(card.row(0).laShown->text(), u"30分１本勝負　試合時間 05:03"_s);
    // Row 2 follows, with the next match number.
    QCOMPARE(card.rowCount(), 2);
    QCOMPARE(card.focusWidget(), card.row(1).edWinner);
    QCOMPARE(card.row(1).laNo->text().toInt(), card.row(0).laNo->text().toInt() + 1);
    type(card.row(1).edWinner, u"新星"_s); // the one added, found as well
    QCOMPARE(card.lbCandidates->item(0)->text(), u"新星一郎（新しい選手）"_s);
    enter(&card);
    type(card.row(1).edLoser, u"ドクター"_s);
    enter(&card);
    QVERIFY(card.bbSave->isEnabled());
    QTest::mouseClick(card.bbSave, Qt::LeftButton);

    QVERIFY(!card.isVisible());
    // Appended: every byte before stays, the new lines follow.
    const std::string mkAfter = fileBytes(p, u"MKT.TXT"_s);
    const std::string skAfter = fileBytes(p, u"SKT.TXT"_s);
    QCOMPARE(mkAfter.substr(0, mkBefore.size()), mkBefore);
    QCOMPARE(skAfter.substr(0, skBefore.size()), skBefore);
    const QStringList newMatches = linesOf(mkAfter.substr(mkBefore.size()));
    QCOMPARE(newMatches.size(), 2);
    QVERIFY2(newMatches[0].startsWith(u"%1,0,3,"_s.arg(matches)), qPrintable(newMatches[0]));
    QVERIFY2(newMatches[0].contains(u",1,%1,0,0,30,0,0,腕ひしぎ,0,5,3,"_s.arg(fighters)), qPrintable(newMatches[0]));
    QCOMPARE(linesOf(skAfter.substr(skBefore.size())).size(), 1);
    QVERIFY(linesOf(skAfter.substr(skBefore.size()))[0].startsWith(u"%1,0,新星一郎,シンセイイチロウ,"_s.arg(fighters)));
    // Shown in the event's result window, and said in the main window.
    TfmTaikaiG &results = *p.forms->fmTaikaiG;
    QVERIFY(results.isVisible());
    QCOMPARE(results.eventNumber(), 3);
    const QAbstractItemModel *grid = results.sg01->model();
    QStringList shown;
    for (int r = 0; r < grid->rowCount(); ++r)
        shown << grid->index(r, 1).data().toString() + u'/' + grid->index(r, 3).data().toString();
    QVERIFY2(shown.contains(u"カール・ルイス/新星一郎"_s), qPrintable(shown.join(u' ')));
    QCOMPARE(p.main().statusBar()->currentMessage(), u"選手 1 件と試合 2 件の追加を保存しました"_s);
    QCOMPARE(p.main().mnUndo->text(), u"元に戻す(&U): 選手 1 件と試合 2 件の追加"_s);
    // The note is still on its match, which is what it was.
    QCOMPARE(listNotes(folder, NoteKind::Match, noted).size(), 1);
    QVERIFY(p.main().store().MK().snapshot().at<TMatchRec>(noted) == notedMatch);
    // The analysis left open shows the new match.
    const QString analysed = p.forms->fmAnalysis->laResult->text();
    QVERIFY2(analysed != analysedBefore, qPrintable(analysed));
    p.forms->fmAnalysis->DataSet(1);
    QCOMPARE(p.forms->fmAnalysis->laResult->text(), analysed);
}

void TestEntryForms::fighterCorrectedFromItsDetail()
{
    Program p;
    p.start();
    const QStringList before = linesOf(fileBytes(p, u"SKT.TXT"_s));
    p.forms->openFighter(2);
    TfmBatlerD &detail = *p.forms->fmBatlerD;
    QTest::mouseClick(detail.bbCorrect, Qt::LeftButton);
    TfmBatlerE &form = *p.forms->fmBatlerE;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.fields().edNipName->text(), u"ドクター井上"_s);
    QCOMPARE(form.fields().edBiko->text(), u"右構え"_s);
    typeInto(form.fields().edBiko, u"引退"_s);
    QTest::mouseClick(form.bbSave, Qt::LeftButton);
    QVERIFY(!form.isVisible());
    const QStringList after = linesOf(fileBytes(p, u"SKT.TXT"_s));
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i)
        if (i != 2)
            QCOMPARE(after[i], before[i]);
    QCOMPARE(after[2], u"2,0,ドクター井上,ドクターイノウエ,\"Doctor Inoue\",1,2002,12,7,0,引退"_s);
    // The detail window shows the fighter as corrected.
    QVERIFY(detail.isVisible());
    QCOMPARE(detail.laBiko->text(), u"引退"_s);
    QCOMPARE(p.main().statusBar()->currentMessage(), u"選手 1 件の修正を保存しました"_s);
}

void TestEntryForms::matchCorrectedFromItsDetail()
{
    Program p;
    p.start();
    const QStringList before = linesOf(fileBytes(p, u"MKT.TXT"_s));
    p.forms->openMatch(5);
    QTest::mouseClick(p.forms->fmMatchD->bbCorrect, Qt::LeftButton);
    TfmMatchE &card = *p.forms->fmMatchE;
    QVERIFY(QTest::qWaitForWindowActive(&card));
    // The card of that one match, its event fixed.
    QCOMPARE(card.rowCount(), 1);
    QVERIFY(!card.cbTaikai->isEnabled());
    QCOMPARE(card.row(0).edWinCD->text(), u"ドラゴンスープレックスホールド"_s);
    QCOMPARE(card.row(0).laShown->text(), u"15分１本勝負　試合時間 13:17"_s);
    typeInto(card.row(0).edFinSec, u"18"_s);
    typeInto(card.row(0).edWinCD, u"体固め"_s);
    QTest::mouseClick(card.bbSave, Qt::LeftButton);
    const QStringList after = linesOf(fileBytes(p, u"MKT.TXT"_s));
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i)
        if (i != 5)
            QCOMPARE(after[i], before[i]);
    QCOMPARE(after[5], u"5,0,1,1,35,27,0,1,15,0,0,体固め,0,13,18,0,0,0,"_s);
    QCOMPARE(p.forms->fmMatchD->edWinName->text(), u"体固め"_s);
    QCOMPARE(p.main().statusBar()->currentMessage(), u"試合 1 件の修正を保存しました"_s);
}

void TestEntryForms::undoAndRedoAcrossReopening()
{
    Program p;
    p.start();
    const std::string tkBefore = fileBytes(p, u"TKT.TXT"_s);
    p.main().mnTaikaiAdd->trigger();
    TfmTaikaiE &form = *p.forms->fmTaikaiE;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    EventEditor &f = form.fields();
    typeInto(f.edYear, u"2026"_s);
    enter(&form);
    QCOMPARE(form.focusWidget(), f.edMonth);
    type(f.edMonth, u"5"_s); // over the 0 shown, selected as the field is entered
    enter(&form);
    type(f.edDay, u"3"_s);
    enter(&form);
    type(f.edKaijo, u"後楽園ホール"_s);
    enter(&form);
    type(f.edName, u"春の祭典"_s);
    enter(&form);
    type(f.edShortName, u"春祭"_s);
    QTest::mouseClick(form.bbSave, Qt::LeftButton);
    QVERIFY(!form.isVisible());
    const std::string tkSaved = fileBytes(p, u"TKT.TXT"_s);
    QCOMPARE(linesOf(tkSaved.substr(tkBefore.size())), (QStringList{u"40,0,2026,5,3,後楽園ホール,春の祭典,春祭"_s}));

    // Opened and closed again meanwhile: the history is the program's.
    p.main().mnTaikaiAdd->trigger();
    form.close();
    QVERIFY(p.main().mnUndo->isEnabled());
    p.main().mnUndo->trigger();
    QCOMPARE(fileBytes(p, u"TKT.TXT"_s), tkBefore);
    QVERIFY(!p.main().mnUndo->isEnabled());
    QCOMPARE(p.main().mnRedo->text(), u"やり直し(&R): 大会 1 件の追加"_s);
    QCOMPARE(p.main().statusBar()->currentMessage(), u"大会 1 件の追加を元に戻しました"_s);
    p.main().mnRedo->trigger();
    QCOMPARE(fileBytes(p, u"TKT.TXT"_s), tkSaved);
    QVERIFY(!p.main().mnRedo->isEnabled());
    QCOMPARE(p.main().statusBar()->currentMessage(), u"大会 1 件の追加をやり直しました"_s);

    // 編集 → 変更履歴: the add, its undo and its redo, newest first.
    p.main().mnChangeLog->trigger();
    QVERIFY(p.forms->fmChangeLog->isVisible());
    const ChangeLogRows &log = p.forms->fmChangeLog->rows();
    QCOMPARE(log.rows(), 3);
    QStringList actions;
    for (int r = 0; r < log.rows(); ++r)
        actions << log.entry(r).action + u' ' + QString::number(log.entry(r).record);
    QCOMPARE(actions, (QStringList{u"redo 40"_s, u"undo 40"_s, u"add 40"_s}));
}

void TestEntryForms::anOpenCardFollowsAnUndo()
{
    Program p;
    p.start();
    p.main().mnTaikaiAdd->trigger();
    TfmTaikaiE &form = *p.forms->fmTaikaiE;
    typeInto(form.fields().edName, u"春の祭典"_s);
    QTest::mouseClick(form.bbSave, Qt::LeftButton);
    // A card of the event just saved (the last one), a match typed.
    p.main().mnMatchAdd->trigger();
    TfmMatchE &card = *p.forms->fmMatchE;
    QCOMPARE(card.eventNumber(), 40);
    typeInto(card.row(0).edWinner, u"カール"_s);
    enter(&card);
    type(card.row(0).edLoser, u"ドクター"_s);
    enter(&card);
    QVERIFY(card.bbSave->isEnabled());
    QCOMPARE(card.row(0).laNo->text(), u"1"_s);
    // The event taken back: the card names no other event in its place.
    p.main().mnUndo->trigger();
    QCOMPARE(card.eventNumber(), -1);
    QVERIFY(!card.bbSave->isEnabled());
    QCOMPARE(card.laProblems->text(), u"大会を選んでください（新しい大会は 新しい大会）"_s);
    // Another event picked: its matches are numbered on from its last.
    card.cbTaikai->setCurrentIndex(0);
    QVERIFY(card.bbSave->isEnabled());
    QCOMPARE(card.row(0).laNo->text().toInt(), lastMatchNumber(p.main().store().MK().snapshot(), 0) + 1);
}

void TestEntryForms::fieldTooLong_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("problem");
    // The short name holds 20 bytes of Shift-JIS.
    QTest::newRow("two bytes too many") << u"あいうえおかきくけこさ"_s
                                        << u"20 バイトまでです（Shift-JIS で 22 バイト、2 バイト多すぎます）"_s;
    QTest::newRow("a character code page 932 cannot hold")
        << u"春😀"_s << u"は Shift-JIS（コードページ 932）にない文字です"_s;
}

void TestEntryForms::fieldTooLong()
{
    QFETCH(QString, typed);
    QFETCH(QString, problem);
    Program p;
    p.start();
    p.main().mnTaikaiAdd->trigger();
    TfmTaikaiE &form = *p.forms->fmTaikaiE;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    CheckedEdit *e = form.fields().edShortName;
    typeInto(form.fields().edName, u"大会"_s);
    QVERIFY(form.bbSave->isEnabled());
    typeInto(e, typed);
    QVERIFY(e->problem());
    QVERIFY2(e->problem()->contains(problem), qPrintable(*e->problem()));
    // Said beside the field and as its tooltip; nothing can be saved.
    QCOMPARE(e->toolTip(), *e->problem());
    const QList<QLabel *> labels = form.findChildren<QLabel *>();
    QVERIFY(std::ranges::any_of(labels, [&](const QLabel *l) { return l->text() == *e->problem(); }));
    QVERIFY(!form.bbSave->isEnabled());
    const std::string tk = fileBytes(p, u"TKT.TXT"_s);
    QTest::keyClick(&form, Qt::Key_S, Qt::AltModifier);
    QCOMPARE(fileBytes(p, u"TKT.TXT"_s), tk);
    // Mended, it can.
    typeInto(e, u"春祭"_s);
    QVERIFY(!e->problem());
    QVERIFY(form.bbSave->isEnabled());
}

void TestEntryForms::refusedWhenTheTextFilesChangedOutside()
{
    Program p;
    p.start();
    p.main().mnTarsaAdd->trigger();
    TfmTarsaE &form = *p.forms->fmTarsaE;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    typeInto(form.fields().edName, u"一番道場"_s);
    QTest::mouseClick(form.bbSave, Qt::LeftButton);
    QVERIFY(p.main().mnUndo->isEnabled());
    p.main().mnTarsaAdd->trigger();
    typeInto(form.fields().edName, u"新道場"_s);
    // An editor saves RKT.TXT meanwhile.
    const std::string edited = fileBytes(p, u"RKT.TXT"_s) + test::sj(u"11,0,外の道場\r\n");
    test::writeBytes(p.path(u"RKT.TXT"_s), edited);
    msg::queueChoice(1); // キャンセル
    QTest::mouseClick(form.bbSave, Qt::LeftButton);
    QList<msg::Record> boxes = msg::takeRecords();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].kind, msg::Record::Question);
    QCOMPARE(boxes[0].buttons, (QStringList{u"取り込む(&I)"_s, u"キャンセル"_s}));
    QVERIFY2(boxes[0].text.contains(u"RKT.TXT"_s), qPrintable(boxes[0].text));
    // Nothing written over the editor's lines; what was typed is still there.
    QCOMPARE(fileBytes(p, u"RKT.TXT"_s), edited);
    QVERIFY(form.isVisible());
    QCOMPARE(form.fields().edName->text(), u"新道場"_s);
    QVERIFY(p.main().mnUndo->isEnabled());
    // 取り込む: the import, which empties the history; then the save goes
    // through after the editor's line.
    msg::queueChoice(0);
    QTest::mouseClick(form.bbSave, Qt::LeftButton);
    boxes = msg::takeRecords();
    QCOMPARE(boxes.size(), 2); // the question, the import's counts
    QVERIFY(!p.main().mnUndo->isEnabled());
    QTest::mouseClick(form.bbSave, Qt::LeftButton);
    QCOMPARE(fileBytes(p, u"RKT.TXT"_s), edited + test::sj(u"12,0,新道場\r\n"));
}

QTEST_MAIN(TestEntryForms)
#include "tst_entryforms.moc"
