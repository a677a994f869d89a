#include "kit/singleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QWidget>

#include <climits>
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
} // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent) : QObject(parent)
{
    const QString base = runtimeFolder() + u'/' + name + u'-' + QString::number(::getuid());
    lockPath_ = base + u".lock"_s;
    socketPath_ = base + u".socket"_s;
}

SingleInstance::~SingleInstance()
{
    if (server_)
        server_->close();
}

SingleInstance::Role SingleInstance::start()
{
    lock_ = std::make_unique<QLockFile>(lockPath_);
    // A lock left by a copy that died is taken over; a live copy's never is.
    lock_->setStaleLockTime(INT_MAX);
    if (lock_->tryLock(0))
        return Role::First;
    lock_.reset();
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
    peer_->waitForBytesWritten(2000);
    peer_->disconnectFromServer();
}

} // namespace movrek::ui
