#pragma once
// The dialogs that ask for a folder or a file to write. A test (or a run with
// the message boxes in test mode, msg::setTestMode) takes the place of the
// person in front of them: the dialogs are then not shown, and each takes the
// answer queued beforehand.

#include <QString>
#include <QStringList>

class QWidget;

namespace movrek::ui::files {

// The folder chosen, or an empty text when the dialog was cancelled.
QString askFolder(QWidget *parent, const QString &caption, const QString &start);
// The file to write, or an empty text when cancelled; an existing file is
// replaced only when the person says so in the dialog.
QString askSaveFile(QWidget *parent, const QString &caption, const QString &start, const QString &filter);

// In test mode: the next dialog's answer (an empty one cancels). A dialog
// without a queued answer is cancelled.
void queueAnswer(const QString &path);
// The captions of the dialogs asked in test mode, since the last call.
QStringList takeAsked();

} // namespace movrek::ui::files
