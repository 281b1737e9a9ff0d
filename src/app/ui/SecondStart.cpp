#include "app/ui/SecondStart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>

namespace vendaro::app::ui {
namespace {
constexpr int kAnswerMs = 2000;
constexpr char kShow[] = "show\n";
}  // namespace

FrontOnSecondStart::FrontOnSecondStart(const QString& socketPath, QWidget* window)
    : QObject(window), server_(new QLocalServer(this)), window_(window) {
  // This copy holds the lock, so a socket of that name can only be one left by a copy that ended.
  QLocalServer::removeServer(socketPath);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  server_->listen(socketPath);
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* caller = server_->nextPendingConnection()) {
      connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
      connect(caller, &QLocalSocket::readyRead, this, [this, caller] {
        if (!caller->readAll().contains('\n')) return;
        bringToFront();
        caller->write("ok\n");
        caller->flush();
      });
    }
  });
}

bool FrontOnSecondStart::listening() const { return server_->isListening(); }

void FrontOnSecondStart::bringToFront() {
  window_->setWindowState((window_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  window_->show();
  window_->raise();
  window_->activateWindow();
  // A dialog open over the window (the password, a message) stays the one that has the focus.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window_) {
    modal->raise();
    modal->activateWindow();
  }
}

bool askRunningCopyToShow(const QString& socketPath) {
  QLocalSocket socket;
  // The running copy listens once its windows are made; one that is still starting gets a moment.
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    socket.connectToServer(socketPath);
    if (socket.waitForConnected(kAnswerMs)) break;
    if (waited.elapsed() >= kAnswerMs) return false;
    QThread::msleep(50);
  }
  socket.write(kShow);
  if (!socket.waitForBytesWritten(kAnswerMs)) return false;
  // The answer says the window was brought up; the copy ends either way.
  return socket.waitForReadyRead(kAnswerMs);
}

}  // namespace vendaro::app::ui
