// The question boxes as a person meets them: the buttons in their order,
// Enter, Escape and the close box.

#include "ui/kit/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace movrek::ui;
using namespace Qt::StringLiterals;

namespace {

// Runs the question, and meanwhile does to its box what a person would.
int answer(const std::function<int()> &ask, const std::function<void(QMessageBox *)> &person, QStringList *seen)
{
    // The question blocks in the event loop of its own box, so what the person does has to be
    // queued before ask() is called; a timer of 0 ms fires once that loop runs. The copies taken
    // here keep both functions alive until then.
    QTimer::singleShot(0, [=] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The button texts and the caption are noted before the person acts, as acting closes the
        // box.
        for (QAbstractButton *b : box->buttons())
            *seen << b->text();
        *seen << box->windowTitle();
        person(box);
    });
    return ask();
}

} // namespace

class TestMessages : public QObject {
    Q_OBJECT
private slots:
    void choose_data();
    void choose();
    void confirmSaysNoToEscape();
};

void TestMessages::choose_data()
{
    QTest::addColumn<QString>("how");
    // The expected index into the list of buttons: choose() is called below with 0 as the default
    // and 2 as the answer to Escape.
    QTest::addColumn<int>("pressed");
    QTest::newRow("Enter: the default") << u"enter"_s << 0;
    QTest::newRow("a click") << u"click 1"_s << 1;
    QTest::newRow("Escape") << u"escape"_s << 2;
    QTest::newRow("the close box") << u"close"_s << 2;
}

void TestMessages::choose()
{
    QFETCH(QString, how);
    QFETCH(int, pressed);
    const QStringList buttons{u"サンプルで始める(&S)"_s, u"空で始める(&E)"_s, u"終了(&X)"_s};
    QStringList seen;
    const int got = answer([&] { return msg::choose(nullptr, u"どうしますか"_s, buttons, 0, 2); },
                           [&](QMessageBox *box) {
                               // A click names its button by its last character: "click 1" gives
                               // 1, the second button.
                               if (how == u"enter")
                                   QTest::keyClick(box, Qt::Key_Return);
                               else if (how == u"escape")
                                   QTest::keyClick(box, Qt::Key_Escape);
                               else if (how == u"close")
                                   box->close();
                               else
                                   box->buttons().at(how.back().digitValue())->click();
                           },
                           &seen);
    QCOMPARE(got, pressed);
    // In the order given, under the information caption.
    QCOMPARE(seen, buttons + QStringList{u"情報"_s});
}

void TestMessages::confirmSaysNoToEscape()
{
    QStringList seen;
    QVERIFY(!answer([] { return int(msg::confirm(nullptr, u"削除しますか？"_s)); },
                    [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); }, &seen));
    // Two buttons and the caption. The next answer() adds to the same list, so the size is checked
    // before it.
    QCOMPARE(seen.size(), 3);
    QVERIFY(seen.contains(u"はい(&Y)"_s) && seen.contains(u"いいえ(&N)"_s));
    // Here Enter gives yes, so はい is this question's default.
    QVERIFY(answer([] { return int(msg::confirm(nullptr, u"削除しますか？"_s)); },
                   [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); }, &seen));
}

QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
