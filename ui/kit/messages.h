#pragma once
// The program's message boxes: the simple box with OK, the Yes/No question, a
// question with buttons of its own and the standard error box. A test (or a
// run with MOVREK_TEST_MODE set) can take the place of the person in front of
// them: boxes are then not shown but recorded, and questions take the answers
// queued beforehand.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace movrek::ui::msg {

// The simple message box with an OK button; caption "Movrek".
void info(QWidget *parent, const QString &text);
// The information question with Yes and No ("はい(&Y)", "いいえ(&N)"); caption
// "情報". True for Yes. Enter presses the default button; Escape always says
// No. A question whose Yes could cost data defaults to No.
bool confirm(QWidget *parent, const QString &text, bool defaultYes = true);
// The information question with the buttons given, in that order; caption
// "情報". The index of the button pressed: Enter presses defaultButton, Escape
// and the close box press escapeButton.
int choose(QWidget *parent, const QString &text, const QStringList &buttons, int defaultButton, int escapeButton);
// The standard error box: the text as given, a stop icon, OK.
void error(QWidget *parent, const QString &text);

struct Record {
    enum Kind { Info, Question, Error };
    Kind kind;
    QString text;
    bool defaultYes = true;   // a question: whether Enter presses its first button (Yes)
    QStringList buttons = {}; // a question: its buttons in order
    int escapeButton = 1;     // a question: what Escape and the close box press
};

// While on, boxes are recorded instead of shown; a question without a queued
// answer is answered as Escape answers it (No).
void setTestMode(bool on);
bool testMode();
// The next question's answer: Yes (the first button) or No (the second).
void queueAnswer(bool yes);
// The next question's answer: the index of its button.
void queueChoice(int button);
QList<Record> takeRecords();
// Called for every box recorded in test mode (the program prints them).
void setRecorder(std::function<void(const Record &)> recorder);

} // namespace movrek::ui::msg
