/*
 * Each box goes through record() first: in test mode that stores it and the call returns without
 * showing anything, otherwise a modal QMessageBox runs. confirm() and choose() both end in ask(),
 * which works with button indexes throughout, in recorded answers as in real ones. The switch, the
 * queued answers and the records sit in one State shared by the whole process, with no locking, so
 * they belong to the GUI thread.
 */
#include "ui/kit/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace movrek::ui::msg {

namespace {
struct State {
    bool test = false;
    QList<int> answers;
    QList<Record> records;
    std::function<void(const Record &)> recorder;
};
State &state()
{
    static State s;
    return s;
}

// In test mode: records the box and returns true; a question's answer is
// the next queued one (escapeButton without one, or with one it does not have).
bool record(Record r, int *answer = nullptr)
{
    State &s = state();
    if (!s.test)
        return false;
    s.records.push_back(r);
    // The recorder runs before the answer is taken, so an answer it queues can serve this very
    // question.
    if (s.recorder)
        s.recorder(s.records.back());
    if (answer) {
        // One queued answer is used up per question, even one out of range: a queued 2 for a
        // Yes/No box is dropped and the escape button, 1, is the result.
        const int a = s.answers.isEmpty() ? r.escapeButton : s.answers.takeFirst();
        *answer = a >= 0 && a < r.buttons.size() ? a : r.escapeButton;
    }
    return true;
}

// The question box: buttons of the roles given, in that order.
int ask(QWidget *parent, const QString &text, const QStringList &buttons, const QList<QMessageBox::ButtonRole> &roles,
        int defaultButton, int escapeButton)
{
    int answer = escapeButton;
    if (record({Record::Question, text, defaultButton == 0, buttons, escapeButton}, &answer))
        return answer;
    QMessageBox box(QMessageBox::Information, u"情報"_s, text, QMessageBox::NoButton, parent);
    QList<QPushButton *> made;
    // The roles are read by the index of the button, so both lists must have the same length.
    for (qsizetype i = 0; i < buttons.size(); ++i)
        made << box.addButton(buttons[i], roles[i]);
    box.setDefaultButton(made.value(defaultButton));
    box.setEscapeButton(made.value(escapeButton));
    box.exec();
    // indexOf gives -1 when no button of ours was clicked; that counts as Escape.
    const auto pressed = made.indexOf(box.clickedButton());
    return pressed < 0 ? escapeButton : static_cast<int>(pressed);
}
} // namespace

void info(QWidget *parent, const QString &text)
{
    if (record({Record::Info, text}))
        return;
    QMessageBox box(QMessageBox::NoIcon, u"Movrek"_s, text, QMessageBox::Ok, parent);
    box.exec();
}

bool confirm(QWidget *parent, const QString &text, bool defaultYes)
{
    return ask(parent, text, {u"はい(&Y)"_s, u"いいえ(&N)"_s}, {QMessageBox::YesRole, QMessageBox::NoRole},
               defaultYes ? 0 : 1, 1)
           == 0;
}

int choose(QWidget *parent, const QString &text, const QStringList &buttons, int defaultButton, int escapeButton)
{
    // One role for all: the box keeps them in the order given.
    return ask(parent, text, buttons, QList<QMessageBox::ButtonRole>(buttons.size(), QMessageBox::ActionRole),
               defaultButton, escapeButton);
}

void error(QWidget *parent, const QString &text)
{
    if (record({Record::Error, text}))
        return;
    QMessageBox box(QMessageBox::Critical, u"Movrek"_s, text, QMessageBox::Ok, parent);
    box.exec();
}

void setTestMode(bool on)
{
    // Either way of switching empties the queue, so answers must be queued after this call. The
    // recorder stays set.
    state().test = on;
    state().answers.clear();
    state().records.clear();
}

bool testMode()
{
    return state().test;
}

void queueAnswer(bool yes)
{
    queueChoice(yes ? 0 : 1);
}

void queueChoice(int button)
{
    state().answers.push_back(button);
}

QList<Record> takeRecords()
{
    return std::exchange(state().records, {});
}

void setRecorder(std::function<void(const Record &)> recorder)
{
    state().recorder = std::move(recorder);
}

} // namespace movrek::ui::msg
