#pragma once
// The program's message boxes: the simple box with OK, the Yes/No question and
// the standard error box. A test (or a run with MOVREK_TEST_MODE set) can take
// the place of the person in front of them: boxes are then not shown but
// recorded, and questions take the answers queued beforehand.

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace movrek::ui::msg {

// The simple message box with an OK button; caption "Movrek".
void info(QWidget *parent, const QString &text);
// The information question with Yes and No ("はい(&Y)", "いいえ(&N)"); caption
// "情報". True for Yes. Enter presses the default button; Escape always says
// No. A question whose Yes could cost data defaults to No.
bool confirm(QWidget *parent, const QString &text, bool defaultYes = true);
// The standard error box: the text as given, a stop icon, OK.
void error(QWidget *parent, const QString &text);

struct Record {
    enum Kind { Info, Question, Error };
    Kind kind;
    QString text;
    bool defaultYes = true; // a question: which button Enter presses
};

// While on, boxes are recorded instead of shown; a question without a queued
// answer is answered No.
void setTestMode(bool on);
bool testMode();
void queueAnswer(bool yes);
QList<Record> takeRecords();
// Called for every box recorded in test mode (the program prints them).
void setRecorder(std::function<void(const Record &)> recorder);

} // namespace movrek::ui::msg
