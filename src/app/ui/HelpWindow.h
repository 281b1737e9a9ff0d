#pragma once
// The help viewer: the manual that ships inside the program, opened at its contents (目次) or,
// with F1, at the chapter of the window in use.

#include <QPointer>
#include <QTextBrowser>

namespace vendaro::app::ui {

class THelpWindow : public QTextBrowser {
  Q_OBJECT
 public:
  explicit THelpWindow(QWidget* parent = nullptr);
  /// Shows the manual at the chapter whose anchor is `anchor`; the window's title names the
  /// chapter ("Vendaro ヘルプ - 検索") and its accessible description is the anchor.
  void showChapter(const QString& anchor);
  /// The anchor shown last ("contents" for the contents).
  const QString& chapter() const { return chapter_; }
  /// The heading of the chapter `anchor` as the manual writes it, empty when there is none.
  QString chapterHeading(const QString& anchor);

 private:
  void loadManual();
  QString chapter_;
};

/// F1 anywhere in the program opens the manual at the chapter of what is in use: from the widget
/// with the keyboard focus (or the open menu's highlighted item) up through its parents to the
/// first one the chapter table names. One per main window; it installs itself on the application.
class ContextHelp : public QObject {
  Q_OBJECT
 public:
  explicit ContextHelp(QWidget* mainWindow);
  ~ContextHelp() override;

  /// Every object name the chapter table knows, with its anchor.
  static const std::vector<std::pair<const char*, const char*>>& chapters();

  /// Shows the manual at `anchor` in front of `from`'s window, usable even while that window is
  /// a modal dialog.
  void show(const QString& anchor, QWidget* from);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  /// The chapter of a window, page or menu item by its object name; empty when it has none.
  static QString chapterOf(const QString& objectName);
  /// The chapter for a key press received by `target`: walks up from it.
  static QString chapterFor(QObject* target);
  THelpWindow* window();

  QWidget* mainWindow_;
  QPointer<THelpWindow> help_;
};

}  // namespace vendaro::app::ui
