/*
 * Shows modal message boxes, or in test mode answers for the user without opening one. Each box
 * function first offers its text to record, which returns true when the box is to be skipped.
 * Mode, queued answers and records live in one state shared by the whole process and not locked,
 * so these calls belong on the GUI thread.
 */
#include "kit/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace movrek::ui::msg {

namespace {
struct State {
    bool test = false;
    QList<bool> answers;
    QList<Record> records;
    std::function<void(const Record &)> recorder;
};
State &state()
{
    static State s;
    return s;
}

bool record(Record::Kind kind, const QString &text, bool *answer, bool defaultYes = true)
{
    State &s = state();
    if (!s.test)
        return false;
    s.records.push_back({kind, text, defaultYes});
    if (s.recorder)
        s.recorder(s.records.back());
    // Only questions pass an answer pointer, so an info or error box uses up no queued answer.
    // Answers leave in the order queued.
    if (answer)
        *answer = s.answers.isEmpty() ? false : s.answers.takeFirst();
    return true;
}
} // namespace

void info(QWidget *parent, const QString &text)
{
    if (record(Record::Info, text, nullptr))
        return;
    QMessageBox box(QMessageBox::NoIcon, u"Movrek"_s, text, QMessageBox::Ok, parent);
    box.exec();
}

bool confirm(QWidget *parent, const QString &text, bool defaultYes)
{
    bool answer = false;
    if (record(Record::Question, text, &answer, defaultYes))
        return answer;
    QMessageBox box(QMessageBox::Information, u"情報"_s, text, QMessageBox::NoButton, parent);
    QPushButton *yes = box.addButton(u"はい(&Y)"_s, QMessageBox::YesRole);
    QPushButton *no = box.addButton(u"いいえ(&N)"_s, QMessageBox::NoRole);
    box.setDefaultButton(defaultYes ? yes : no);
    box.setEscapeButton(no);
    box.exec();
    // With buttons added by hand the result of exec is no standard button code, so the clicked
    // button is compared instead. Escape counts as a click on No.
    return box.clickedButton() == yes;
}

void error(QWidget *parent, const QString &text)
{
    if (record(Record::Error, text, nullptr))
        return;
    QMessageBox box(QMessageBox::Critical, u"Movrek"_s, text, QMessageBox::Ok, parent);
    box.exec();
}

void setTestMode(bool on)
{
    state().test = on;
    // Switching either way empties both lists, so answers must be queued after this call; the
    // recorder stays.
    state().answers.clear();
    state().records.clear();
}

bool testMode()
{
    return state().test;
}

void queueAnswer(bool yes)
{
    state().answers.push_back(yes);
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
