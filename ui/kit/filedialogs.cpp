/*
 * Gets a folder or file path from Qt's static dialogs or, in test mode, from a queue. Both
 * functions try answered() first and open a dialog only when it returns false. Answers and
 * captions share one State that lasts as long as the process.
 */
#include "ui/kit/filedialogs.h"

#include "ui/kit/messages.h"

#include <QFileDialog>
#include <QStringList>

#include <utility>

namespace movrek::ui::files {

namespace {

struct State {
    QStringList answers;
    QStringList asked;
};
State &state()
{
    static State s;
    return s;
}

// In test mode, the queued answer instead of a dialog.
bool answered(const QString &caption, QString &answer)
{
    if (!msg::testMode())
        return false;
    State &s = state();
    // Recorded even when no answer is queued, so a test also sees the dialogs that were cancelled.
    s.asked << caption;
    answer = s.answers.isEmpty() ? QString() : s.answers.takeFirst();
    return true;
}

} // namespace

QString askFolder(QWidget *parent, const QString &caption, const QString &start)
{
    QString answer;
    if (answered(caption, answer))
        return answer;
    return QFileDialog::getExistingDirectory(parent, caption, start, QFileDialog::ShowDirsOnly);
}

QString askSaveFile(QWidget *parent, const QString &caption, const QString &start, const QString &filter)
{
    QString answer;
    if (answered(caption, answer))
        return answer;
    return QFileDialog::getSaveFileName(parent, caption, start, filter);
}

void queueAnswer(const QString &path)
{
    state().answers << path;
}

QStringList takeAsked()
{
    // Empties the captions only; answers still queued stay for later dialogs.
    return std::exchange(state().asked, {});
}

} // namespace movrek::ui::files
