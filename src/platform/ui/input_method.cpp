#include "platform/ui/input_method.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace vendaro::ui {

namespace {

const char* const kOpensProperty = "vendaroOpensInputMethod";

QDBusMessage controllerCall(const char* method) {
  return QDBusMessage::createMethodCall(QStringLiteral("org.fcitx.Fcitx5"), QStringLiteral("/controller"),
                                        QStringLiteral("org.fcitx.Fcitx.Controller1"), QString::fromLatin1(method));
}

/// One try: the input method's state (0 no box with the focus, 1 off, 2 on); on 1 it is switched
/// on, on 0 the request is tried again later while tries are left.
void tryOn(int triesLeft) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(controllerCall("State"), 2000));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [triesLeft](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    QDBusPendingReply<int> reply = *w;
    if (reply.isError()) return;  // no such input method on this desktop
    if (reply.value() == 1) {
      QDBusConnection::sessionBus().asyncCall(controllerCall("Activate"), 2000);
    } else if (reply.value() == 0 && triesLeft > 0) {
      QTimer::singleShot(50, [triesLeft] { tryOn(triesLeft - 1); });
    }
  });
}

}  // namespace

void opensInputMethod(QWidget* box) { box->setProperty(kOpensProperty, true); }

bool isOpeningInputMethod(const QWidget* box) { return box && box->property(kOpensProperty).toBool(); }

void switchInputMethodOn() { tryOn(20); }

}  // namespace vendaro::ui
