#pragma once
// Only one copy of the program runs per user. The running copy holds a lock
// on a file in the user's runtime folder (flock: the system lets it go when
// the process ends, however it ends); once its main window exists it also
// listens on a local socket, over which a second copy asks it to bring that
// window to the front.

#include <QObject>
#include <QPointer>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QWidget;

namespace movrek::ui {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        First,       // no other copy: this one runs
        Second,      // another copy runs and has its main window
        SecondEarly, // another copy runs but is still starting
        Unguarded,   // the lock cannot be had (see problem()): this one runs unguarded
    };

    explicit SingleInstance(const QString &name, QObject *parent = nullptr);
    ~SingleInstance() override;

    Role start();
    // After Unguarded: what failed, naming the folder and the cause, and that
    // the program starts without the guard.
    const QString &problem() const { return problem_; }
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
    QString problem_;
    int lockFd_ = -1;
    QLocalServer *server_ = nullptr;
    QLocalSocket *peer_ = nullptr;
    QPointer<QWidget> window_;
};

} // namespace movrek::ui
