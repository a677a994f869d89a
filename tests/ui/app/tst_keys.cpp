// The program by keyboard alone: Tab reaches every control of every window,
// and the keys Qt programs have (F1 at the window's topic, Ctrl+F, Ctrl+W,
// Ctrl+Q) and the windows' own keys (記, ◀ ▶) do what they say.

#include "core/review/notes.h"
#include "tests/support/registry.h"
#include "tests/support/testutil.h"
#include "ui/app/helpwindow.h"
#include "ui/kit/messages.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>

#include <algorithm>

using namespace movrek;
using namespace movrek::ui;
using namespace Qt::StringLiterals;

namespace {

// Three notes of match 0, for the review log's paging.
struct Program : test::SampleProgram {
    Program()
    {
        QDir().mkpath(noteFolder(dir.path(), 0));
        for (int i = 0; i < 3; ++i)
            test::writeBytes(noteFolder(dir.path(), 0) + u'/' + noteFileName(NoteKind::Match, 0, i),
                             test::sj(u"観戦記 ") + std::to_string(i));
        start();
    }
    Forms &f() { return *forms; }
};

// Makes w the active window, after the main window.
bool activate(Program &p, QWidget *w)
{
    p.main().show();
    p.main().activateWindow();
    if (!QTest::qWaitForWindowActive(&p.main()))
        return false;
    if (w == &p.main())
        return true;
    w->show();
    w->raise();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// Opens a window of the program by its name, as its command opens it.
QWidget *open(Program &p, const QString &name)
{
    Forms &f = p.f();
    if (name == u"fmMain")
        return &p.main();
    if (name == u"fmAbout")
        return f.fmAbout;
    if (name == u"fmEnv")
        return f.fmEnv;
    if (name == u"fmZenkenG")
        p.main().bbZenkenClick();
    else if (name == u"fmBatler")
        p.main().bbBatlerClick();
    else if (name == u"fmTaikai")
        p.main().bbTaikaiClick();
    else if (name == u"fmBatlerG" || name == u"fmBatlerD")
        f.openFighter(0);
    else if (name == u"fmTaikaiG" || name == u"fmTaikaiD") {
        f.openEventResults(0);
        f.openEventDetail(0);
    } else if (name == u"fmMatchD")
        f.openMatch(0);
    else if (name == u"fmLogV")
        f.openNotes(0, NoteKind::Match);
    else if (name == u"fmAnalysis")
        f.openAnalysis(0);
    else if (name == u"fmHeadToHead")
        f.openHeadToHead(0, 1);
    else if (name == u"fmRecords")
        f.openRecords();
    else if (name == u"fmRatings")
        f.openRatings();
    else if (name == u"fmChangeLog")
        f.openChangeLog();
    else if (name == u"fmTaikaiE")
        f.editEvent(-1);
    else if (name == u"fmBatlerE")
        f.editFighter(0);
    else if (name == u"fmTarsaE")
        f.editTarsa(-1);
    else if (name == u"fmMatchE")
        f.editMatches(-1);
    else if (name == u"help") {
        p.main().sbHelpClick();
        return p.main().helpWindow();
    }
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

QString nameOf(const QWidget *w)
{
    const QString name =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (const auto *b = qobject_cast<const QAbstractButton *>(w); b && !b->text().isEmpty())
        return name + u'(' + b->text() + u')';
    return name;
}

// The widget that takes the focus for w.
QWidget *focusTaker(QWidget *w)
{
    while (w->focusProxy())
        w = w->focusProxy();
    return w;
}

// The controls of the window that do something, as shown now: every visible,
// enabled control a keyboard user needs. The clear button of a line edit, the
// scroll buttons of a tab bar and a view's headers are parts of their control.
QList<QWidget *> controls(QWidget *window)
{
    QList<QWidget *> out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || !w->isEnabled() || w->window() != window)
            continue;
        QWidget *parent = w->parentWidget();
        if (qobject_cast<QLineEdit *>(parent) || qobject_cast<QTabBar *>(parent)
            || qobject_cast<QAbstractSpinBox *>(parent) || qobject_cast<QComboBox *>(parent)
            || qobject_cast<QHeaderView *>(w))
            continue;
        const auto *edit = qobject_cast<QLineEdit *>(w);
        const bool control = qobject_cast<QAbstractButton *>(w) || (edit && !edit->isReadOnly())
                             || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractItemView *>(w)
                             || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QPlainTextEdit *>(w)
                             || qobject_cast<QTextEdit *>(w) || qobject_cast<QTabBar *>(w);
        if (control)
            out << focusTaker(w);
    }
    return out;
}

// Where Tab reaches a control: the control, or for a radio button any of its
// group (Tab stops once in the group; the arrow keys move within it).
QList<QWidget *> stops(QWidget *c)
{
    auto *r = qobject_cast<QRadioButton *>(c);
    if (!r)
        return {c};
    QList<QWidget *> out;
    if (r->group()) {
        for (QAbstractButton *b : r->group()->buttons())
            out << b;
    } else {
        for (QRadioButton *b : r->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
            out << b;
    }
    return out;
}

// Tab from the focused control round the window until the focus is back
// where it began; Ctrl+Tab where Tab types a tab (the memo).
QList<QWidget *> walkTabs(QWidget *window)
{
    QList<QWidget *> seen;
    QWidget *start = QApplication::focusWidget();
    if (!start || start->window() != window) {
        const QList<QWidget *> all = controls(window);
        if (all.isEmpty())
            return seen;
        all.first()->setFocus(Qt::TabFocusReason);
        start = QApplication::focusWidget();
    }
    QWidget *at = start;
    for (int i = 0; i < 400 && at; ++i) {
        if (!seen.contains(at))
            seen << at;
        const bool typesTab = qobject_cast<QPlainTextEdit *>(at) != nullptr;
        QTest::keyClick(at, Qt::Key_Tab, typesTab ? Qt::ControlModifier : Qt::NoModifier);
        at = QApplication::focusWidget();
        if (at == start)
            break;
    }
    return seen;
}

// Whether the text of the help shows the heading with this anchor.
bool headingShown(QTextBrowser *b, const QString &anchor)
{
    for (QTextBlock block = b->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (!it.fragment().charFormat().anchorNames().contains(anchor))
                continue;
            const QRectF r = b->document()->documentLayout()->blockBoundingRect(block);
            const int top = b->verticalScrollBar()->value();
            return r.top() >= top - 1 && r.bottom() <= top + b->viewport()->height();
        }
    }
    return false;
}

const QStringList kWindows = {u"fmMain"_s,    u"fmAbout"_s,    u"fmZenkenG"_s,  u"fmBatler"_s,     u"fmBatlerD"_s,
                              u"fmBatlerG"_s, u"fmTaikai"_s,   u"fmTaikaiD"_s,  u"fmTaikaiG"_s,    u"fmMatchD"_s,
                              u"fmLogV"_s,    u"fmEnv"_s,      u"fmAnalysis"_s, u"fmHeadToHead"_s, u"fmRecords"_s,
                              u"fmRatings"_s, u"fmChangeLog"_s};
// The entry forms of the 編集 menu.
const QStringList kEntryWindows = {u"fmTaikaiE"_s, u"fmBatlerE"_s, u"fmTarsaE"_s, u"fmMatchE"_s};

} // namespace

class TestKeys : public QObject {
    Q_OBJECT
private slots:
    void init() { msg::setTestMode(true); }
    void cleanup() { QCOMPARE(msg::takeRecords().size(), 0); }
    void tabReachesEveryControl_data();
    void tabReachesEveryControl();
    void f1OpensTheWindowsTopic_data();
    void f1OpensTheWindowsTopic();
    void ctrlWCloses_data();
    void ctrlWCloses();
    void ctrlQQuitsFromAnyWindow();
    void ctrlFFindsTheSearchField_data();
    void ctrlFFindsTheSearchField();
    void reviewButtonByKey_data();
    void reviewButtonByKey();
    void pagingTheNotesByKey();
};

void TestKeys::tabReachesEveryControl_data()
{
    QTest::addColumn<QString>("window");
    for (const QString &w : kWindows + kEntryWindows)
        QTest::newRow(qPrintable(w)) << w;
    QTest::newRow("help") << u"help"_s;
}

void TestKeys::tabReachesEveryControl()
{
    QFETCH(QString, window);
    Program p;
    QWidget *w = open(p, window);
    QVERIFY(w);
    QVERIFY(activate(p, w));
    // Whatever a click would enable first: a line chosen, a note between two others.
    if (window == u"fmBatler")
        QTest::keyClick(p.f().fmBatler->lbBatler, Qt::Key_Down);
    if (window == u"fmTaikai")
        p.f().fmTaikai->lbTaikai->setCurrentRow(0);
    if (window == u"fmLogV")
        p.f().fmLogV->sbNextClick();
    // Every page of a window with pages.
    QTabWidget *pages = w->findChild<QTabWidget *>();
    for (int page = 0; page < (pages ? pages->count() : 1); ++page) {
        if (pages)
            pages->setCurrentIndex(page);
        const QList<QWidget *> want = controls(w);
        QVERIFY(!want.isEmpty());
        const QList<QWidget *> reached = walkTabs(w);
        QStringList missed;
        for (QWidget *c : want)
            if (!std::ranges::any_of(stops(c), [&](QWidget *s) { return reached.contains(s); }))
                missed << nameOf(c);
        QVERIFY2(missed.isEmpty(), qPrintable(u"page %1: Tab never reaches %2"_s.arg(page).arg(missed.join(u", "_s))));
        // Every button that does something is among them: none is out of Tab's reach.
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
            if (b->isVisibleTo(w) && b->isEnabled() && !qobject_cast<QLineEdit *>(b->parentWidget())
                && !qobject_cast<QTabBar *>(b->parentWidget()) && !qobject_cast<QRadioButton *>(b))
                QVERIFY2(b->focusPolicy() & Qt::TabFocus, qPrintable(nameOf(b)));
    }
}

void TestKeys::f1OpensTheWindowsTopic_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("topic"); // the anchor of its heading in the help document
    const QStringList topics = {u"main"_s,     u"about"_s,   u"zenken"_s,  u"batler"_s,  u"batlerd"_s,  u"batlerg"_s,
                                u"taikai"_s,   u"taikaid"_s, u"taikaig"_s, u"matchd"_s,  u"logv"_s,     u"env"_s,
                                u"analysis"_s, u"h2h"_s,     u"records"_s, u"ratings"_s, u"changelog"_s};
    for (qsizetype i = 0; i < kWindows.size(); ++i)
        QTest::newRow(qPrintable(kWindows[i])) << kWindows[i] << topics[i];
    for (const QString &w : kEntryWindows)
        QTest::newRow(qPrintable(w)) << w << u"entry"_s;
}

void TestKeys::f1OpensTheWindowsTopic()
{
    QFETCH(QString, window);
    QFETCH(QString, topic);
    Program p;
    QWidget *w = open(p, window);
    QVERIFY(activate(p, w));
    QCOMPARE(p.f().helpTopic(w), topic);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_F1);
    // A modal dialog has a help window of its own: the program's would wait for it.
    auto *dialog = qobject_cast<QDialog *>(w);
    HelpWindow *help = dialog ? dialog->findChild<HelpWindow *>() : p.main().helpWindow();
    QVERIFY(help && help->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(help));
    // The topic chosen in the list, its heading in view, the keyboard in the text.
    QCOMPARE(help->currentTopic(), topic);
    QVERIFY(headingShown(help->browser(), topic));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(help->browser()));
    // Another window's F1 moves the help to that one's topic (the dialogs
    // are modal: the main window waits for them).
    if (window != u"fmMain" && !dialog) {
        QVERIFY(activate(p, &p.main()));
        QTest::keyClick(&p.main(), Qt::Key_F1);
        QCOMPARE(help->currentTopic(), u"main"_s);
        QVERIFY(headingShown(help->browser(), u"main"_s));
    }
    // The help closes with Ctrl+W as the other windows do.
    QVERIFY(QTest::qWaitForWindowActive(help));
    QTest::keyClick(help->browser(), Qt::Key_W, Qt::ControlModifier);
    QVERIFY(!help->isVisible());
}

void TestKeys::ctrlWCloses_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("alsoClosed"); // the windows that close with it
    for (const QString &w : kWindows.mid(1) + kEntryWindows)
        QTest::newRow(qPrintable(w)) << w
                                     << (w == u"fmBatlerD"_s   ? QStringList{u"fmBatlerG"_s}
                                         : w == u"fmTaikaiD"_s ? QStringList{u"fmTaikaiG"_s}
                                                               : QStringList());
}

void TestKeys::ctrlWCloses()
{
    QFETCH(QString, window);
    QFETCH(QStringList, alsoClosed);
    Program p;
    QWidget *w = open(p, window);
    QVERIFY(activate(p, w));
    QList<QWidget *> also;
    for (const QString &name : alsoClosed) {
        also << open(p, name);
        QVERIFY(also.back()->isVisible());
    }
    QVERIFY(activate(p, w));
    // From wherever the focus is, also a field that takes typing.
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : w;
    QTest::keyClick(focus, Qt::Key_W, Qt::ControlModifier);
    QVERIFY(!w->isVisible());
    for (QWidget *a : also)
        QVERIFY2(!a->isVisible(), qPrintable(a->objectName()));
    // The main window has the menu's 終了 for that, and stays.
    QVERIFY(activate(p, &p.main()));
    QTest::keyClick(&p.main(), Qt::Key_W, Qt::ControlModifier);
    QVERIFY(p.main().isVisible());
}

void TestKeys::ctrlQQuitsFromAnyWindow()
{
    Program p;
    TfmLogV &log = *p.f().fmLogV;
    QVERIFY(activate(p, open(p, u"fmMatchD"_s)));
    log.DataSet(0, u"M"_s);
    QVERIFY(activate(p, &log));
    // Typed in the memo, not yet saved.
    log.mmData->setFocus();
    QTest::keyClicks(log.mmData, u"abc"_s);
    QTest::keyClick(log.mmData, Qt::Key_Q, Qt::ControlModifier);
    // The program ends as by 終了: the main window closed, the edit saved.
    QVERIFY(!p.main().isVisible());
    QVERIFY(!log.isVisible());
    QCOMPARE(test::readBytes(noteFolder(p.dir.path(), 0) + u"/M0000_00.TXT"_s),
             std::string("abc") + test::sj(u"観戦記 ") + "0");
}

void TestKeys::ctrlFFindsTheSearchField_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");
    QTest::newRow("all matches: the filter bar") << u"fmZenkenG"_s << u"edTaikai"_s;
    QTest::newRow("fighter search: 絞り込み") << u"fmBatler"_s << u"edFind"_s;
    QTest::newRow("event search: the list") << u"fmTaikai"_s << u"lbTaikai"_s;
    QTest::newRow("change log: the file") << u"fmChangeLog"_s << u"cbFile"_s;
}

void TestKeys::ctrlFFindsTheSearchField()
{
    QFETCH(QString, window);
    QFETCH(QString, field);
    Program p;
    QWidget *w = open(p, window);
    QVERIFY(activate(p, w));
    auto *target = w->findChild<QWidget *>(field);
    QVERIFY(target);
    auto *edit = qobject_cast<QLineEdit *>(target);
    if (edit)
        edit->setText(u"ab"_s);
    // From a button of the window.
    QPushButton *button = w->findChildren<QPushButton *>().back();
    button->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(button));
    QTest::keyClick(button, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), target);
    // What is typed there replaces what the field held.
    if (edit)
        QCOMPARE(edit->selectedText(), u"ab"_s);
    QVERIFY2(target->toolTip().endsWith(u"（Ctrl+F）"_s), qPrintable(target->toolTip()));
    if (window == u"fmTaikai") {
        // The list is its own search: a date typed moves to that event, Enter opens it.
        auto *list = qobject_cast<QListWidget *>(target);
        const int row = 7;
        QTest::keyClicks(list, list->item(row)->text().left(10));
        QCOMPARE(list->currentRow(), row);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(p.f().fmTaikaiD->eventNumber(), row);
        QVERIFY(p.f().fmTaikaiD->isVisible());
    }
}

void TestKeys::reviewButtonByKey_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("kind");
    QTest::newRow("match detail") << u"fmMatchD"_s << int(NoteKind::Match);
    QTest::newRow("event detail") << u"fmTaikaiD"_s << int(NoteKind::Event);
}

void TestKeys::reviewButtonByKey()
{
    QFETCH(QString, window);
    QFETCH(int, kind);
    Program p;
    QWidget *w = open(p, window);
    QVERIFY(activate(p, w));
    // 記 takes the focus by Tab: the window has one control the keyboard reaches.
    auto *b = w->findChild<QToolButton *>(u"SpeedButton1"_s);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(b));
    TfmLogV &log = *p.f().fmLogV;
    QVERIFY(!log.isVisible());
    QTest::keyClick(w, Qt::Key_K, Qt::AltModifier);
    QVERIFY(log.isVisible());
    QCOMPARE(log.recordNumber(), 0);
    QCOMPARE(int(log.kind()), kind);
    // And Enter on it, as on every button.
    log.close();
    QVERIFY(activate(p, w));
    b->setFocus(Qt::TabFocusReason);
    QTest::keyClick(b, Qt::Key_Return);
    QVERIFY(log.isVisible());
    log.close();
}

void TestKeys::pagingTheNotesByKey()
{
    Program p;
    TfmLogV &log = *p.f().fmLogV;
    log.DataSet(0, u"M"_s);
    QVERIFY(activate(p, &log));
    log.mmData->setFocus();
    // Alt+Right and Alt+Left page, and the keyboard stays in the memo.
    QTest::keyClick(log.mmData, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(log.shownIndex(), 1);
    QTest::keyClick(log.mmData, Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(log.mmData, Qt::Key_Right, Qt::AltModifier); // the last: nothing further
    QCOMPARE(log.shownIndex(), 2);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(log.mmData));
    QTest::keyClick(log.mmData, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(log.shownIndex(), 1);
    QCOMPARE(log.mmData->toPlainText(), u"観戦記 1"_s);
    // Tab types a tab in the memo; Ctrl+Tab leaves it for the buttons after
    // it, Ctrl+Shift+Tab for those before it (round the window: 閉じる).
    QTest::keyClick(log.mmData, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(log.mmData));
    QVERIFY(log.mmData->toPlainText().contains(u'\t'));
    QTest::keyClick(log.mmData, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(log.bbNew));
    QTest::keyClick(log.bbNew, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(log.mmData));
    QTest::keyClick(log.mmData, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(log.bbClose));
    log.mmData->setFocus();
    // The tab typed is saved as the note is left.
    QTest::keyClick(log.mmData, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(log.shownIndex(), 0);
    QVERIFY(test::readBytes(noteFolder(p.dir.path(), 0) + u"/M0000_01.TXT"_s).find('\t') != std::string::npos);
}

QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
