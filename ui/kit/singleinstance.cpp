#include "ui/kit/singleinstance.h"

#include "core/base/ioerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QSysInfo>
#include <QWidget>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace movrek::ui {

namespace {
// Brings the first window shown after it was made to the front, active, and
// then goes.
class ActivateNext : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (!done_ && e->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow()) {
                // Before the window is on the screen Qt keeps the request
                // until it is mapped.
                done_ = true;
                w->raise();
                w->activateWindow();
                deleteLater();
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    bool done_ = false;
};

QString runtimeFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return dir;
}

// Why the lock file cannot be made in the folder, from the errno of the call.
QString lockProblem(const QString &lockPath, int err)
{
    const QString folder = QFileInfo(lockPath).path();
    const QFileInfo where(folder);
    QString why;
    if (!where.exists() && err == ENOENT)
        why = u"フォルダがありません"_s;
    else if (err == EACCES || err == EPERM)
        why = u"フォルダに書き込めません"_s;
    else
        why = ioErrorText(ioCodeFromErrno(err));
    return u"実行時フォルダ %1 に、Movrek を二重に起動しないためのロックファイル %2 を作れません（%3）。"
           u"二重起動を確かめずに起動します。"_s.arg(QDir::toNativeSeparators(folder), QFileInfo(lockPath).fileName(),
                                                     why);
}
} // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent) : QObject(parent)
{
    // The user id keeps users apart where the temp folder, which they may share, stands in for the
    // runtime folder.
    const QString base = runtimeFolder() + u'/' + name + u'-' + QString::number(::getuid());
    lockPath_ = base + u".lock"_s;
    socketPath_ = base + u".socket"_s;
}

SingleInstance::~SingleInstance()
{
    if (server_)
        server_->close();
    // The file stays: removing it could let a copy that opened it meanwhile
    // and one that makes it anew both hold a lock.
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

SingleInstance::Role SingleInstance::start()
{
    const QByteArray path = QFile::encodeName(lockPath_);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        problem_ = lockProblem(lockPath_, errno);
        return Role::Unguarded;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        lockFd_ = fd;
        // Who holds it, as QLockFile writes it (process, program, host), so
        // that a copy which takes the lock that way sees a lock left by a
        // copy that has ended as stale. Only a help: the lock is the flock,
        // and a full folder that takes no bytes does not take it away.
        const QByteArray who =
            QByteArray::number(::getpid()) + "\nmovrek\n" + QSysInfo::machineHostName().toUtf8() + '\n';
        if (::ftruncate(fd, 0) == 0)
            writeAll(fd, who.constData(), static_cast<std::size_t>(who.size()), 0);
        return Role::First;
    }
    const int err = errno;
    ::close(fd);
    if (err != EWOULDBLOCK) {
        problem_ = lockProblem(lockPath_, err);
        return Role::Unguarded;
    }
    peer_ = new QLocalSocket(this);
    peer_->connectToServer(socketPath_);
    if (peer_->waitForConnected(2000))
        return Role::Second;
    return Role::SecondEarly;
}

void SingleInstance::listen(QWidget *mainWindow)
{
    window_ = mainWindow;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(socketPath_); // we hold the lock: any socket there is stale
    server_->listen(socketPath_);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

void SingleInstance::onConnection()
{
    while (QLocalSocket *s = server_->nextPendingConnection()) {
        // canReadLine() leaves a half-arrived line in the buffer until a later readyRead brings
        // the rest.
        auto serve = [this, s] {
            while (s->canReadLine()) {
                if (s->readLine().trimmed() != "raise")
                    continue;
                if (window_) {
                    if (window_->isMinimized())
                        window_->showNormal();
                    window_->show();
                    window_->raise();
                    window_->activateWindow();
                }
                emit raised();
            }
        };
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QLocalSocket::readyRead, this, serve);
        serve(); // what arrived before the connection was taken up
    }
}

void SingleInstance::activateNextWindow()
{
    QCoreApplication::instance()->installEventFilter(new ActivateNext(this));
}

void SingleInstance::raiseFirst()
{
    if (!peer_ || peer_->state() != QLocalSocket::ConnectedState)
        return;
    peer_->write("raise\n");
    // The second copy may exit without running an event loop, so the write is pushed out here, for
    // two seconds at most.
    peer_->waitForBytesWritten(2000);
    peer_->disconnectFromServer();
}

} // namespace movrek::ui
