#pragma once
// A second start of the program brings the running one to the front: the copy that holds the
// single-instance lock listens on a local socket beside its lock file, and a copy that finds the
// lock taken tells it to show itself before it ends.

#include <QObject>
#include <QString>

class QLocalServer;
class QWidget;

namespace vendaro::app::ui {

/// Listens, for as long as it lives, on the socket at `socketPath` and brings `window` to the
/// front (restored when minimised, with its open dialog on top) at every call. Only the copy that
/// holds the lock makes one, so a socket file left by a copy that ended is its to replace.
class FrontOnSecondStart : public QObject {
  Q_OBJECT
 public:
  FrontOnSecondStart(const QString& socketPath, QWidget* window);
  /// False when the socket could not be made (the program runs on; a second start then shows
  /// nothing, as before).
  bool listening() const;

 private:
  void bringToFront();
  QLocalServer* server_;
  QWidget* window_;
};

/// Tells the copy listening at `socketPath` to come to the front; false when none answered within
/// a short time. For the copy that found the lock taken, before it ends.
bool askRunningCopyToShow(const QString& socketPath);

}  // namespace vendaro::app::ui
