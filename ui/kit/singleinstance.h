#pragma once
// Only one copy of the program runs per user. The running copy holds a lock
// file in the user's runtime folder; once its main window exists it also
// listens on a local socket, over which a second copy asks it to bring that
// window to the front.

#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QWidget;

namespace movrek::ui {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        First,        // no other copy: this one runs
        Second,       // another copy runs and has its main window
        SecondEarly,  // another copy runs but is still starting
    };

    explicit SingleInstance(const QString &name, QObject *parent = nullptr);
    ~SingleInstance() override;

    Role start();
    // First copy: answer later copies by raising this window.
    void listen(QWidget *mainWindow);
    // Second copy: ask the first to bring its main window to the front.
    void raiseFirst();
    // Second copy: the window it shows next (its message) is brought to the
    // front and takes the keyboard focus as soon as it is shown; nothing of
    // this copy was active before, and the first copy's window may be.
    void activateNextWindow();

signals:
    void raised();

private:
    void onConnection();

    QString lockPath_;
    QString socketPath_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer *server_ = nullptr;
    QLocalSocket *peer_ = nullptr;
    QPointer<QWidget> window_;
};

} // namespace movrek::ui
