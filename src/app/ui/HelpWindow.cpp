/*
 * Shows the built-in manual in a text-browser window and opens it at the chapter of whatever the
 * user presses F1 on. ContextHelp filters key presses for the whole application, keeps only
 * unmodified F1 aimed at widgets under its main window, and maps the highlighted menu item or the
 * chain of object names above the widget through a fixed table to a manual anchor. It creates one
 * THelpWindow on first use, reparents it to the window the request came from, and has it load the
 * manual if needed, scroll to the anchor and title itself with that chapter's heading.
 */
#include "app/ui/HelpWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <QKeyEvent>
#include <QMenu>
#include <QTextBlock>

#include "platform/ui/qtext.h"

namespace vendaro::app::ui {

namespace {
// A function-local static builds the URL once; loadManual compares the current source against it
// with the fragment removed.
const QUrl& manualUrl() {
  static const QUrl url(QStringLiteral("qrc:/help/Vendaro.html"));
  return url;
}

/// Whether `o` is `root` or one of its children at any depth, across windows.
bool belongsTo(const QObject* o, const QObject* root) {
  // Walks the QObject parent chain, so a dialog parented to the main window counts even though it
  // is a separate top-level window.
  for (; o; o = o->parent()) {
    if (o == root) return true;
  }
  return false;
}

QString titleFor(const QString& heading) {
  QString title = vendaro::ui::u8("Vendaro ヘルプ");
  // An empty heading, as for an anchor the manual lacks, leaves the bare program title.
  if (!heading.isEmpty()) title += QStringLiteral(" - ") + heading;
  return title;
}
}  // namespace

THelpWindow::THelpWindow(QWidget* parent) : QTextBrowser(parent) {
  setObjectName(QStringLiteral("HelpWindow"));
  // Qt::Window makes the browser a top-level window of its own even though it has a parent.
  setWindowFlag(Qt::Window);
  setWindowTitle(titleFor(QString()));
  setOpenLinks(true);
  // Wide enough for the pictures of the windows, where the screen allows.
  const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                        : QRect(0, 0, 1280, 1024);
  // For example a 1280x720 screen gives min(1140, 1152) = 1140 by min(800, 648) = 648.
  resize(std::min(1140, screen.width() * 9 / 10), std::min(800, screen.height() * 9 / 10));
}

void THelpWindow::loadManual() {
  // Fragments are ignored so moving between chapters does not reload the document; it is set only
  // when nothing or another page is shown.
  if (source().adjusted(QUrl::RemoveFragment) != manualUrl()) setSource(manualUrl());
}

void THelpWindow::showChapter(const QString& anchor) {
  // The manual has to be loaded before scrollToAnchor and chapterHeading can find the anchor in
  // it.
  loadManual();
  chapter_ = anchor;
  scrollToAnchor(anchor);
  setWindowTitle(titleFor(chapterHeading(anchor)));
  setAccessibleDescription(anchor);
  show();
  raise();
  activateWindow();
}

QString THelpWindow::chapterHeading(const QString& anchor) {
  loadManual();
  // The anchor stands at the start of its heading: the heading is the block holding it.
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      if (it.fragment().charFormat().anchorNames().contains(anchor)) return block.text().trimmed();
    }
  }
  return QString();
}

// The filter is installed on the application, so it sees key presses for every widget, including
// those in separate dialog windows.
ContextHelp::ContextHelp(QWidget* mainWindow) : QObject(mainWindow), mainWindow_(mainWindow) {
  setObjectName(QStringLiteral("ContextHelp"));
  qApp->installEventFilter(this);
}

ContextHelp::~ContextHelp() {
  // help_ is a QPointer, so it is null and delete does nothing when the window was already
  // destroyed, for instance with a dialog it had been reparented to.
  qApp->removeEventFilter(this);
  delete help_;
}

// Windows, pages and menu items by object name, with the chapter of the manual that tells of them.
const std::vector<std::pair<const char*, const char*>>& ContextHelp::chapters() {
  // Lookups take the first entry whose object name matches; several names can share one anchor, as
  // the ten Print items do.
  static const std::vector<std::pair<const char*, const char*>> table = {
      // windows and the pages of the main window
      {"EstimateDataForm", "main"},
      {"EstimateTab", "sheet"},
      {"ListTab", "list"},
      {"HelpWindow", "contents"},
      {"VersionDlg", "menus"},
      {"UserSetForm", "company"},
      {"DateSDlg", "date"},
      {"PostForm", "postal"},
      {"ColorDlg", "colours"},
      {"ZeiSetForm", "tax-rate"},
      {"ListEditForm", "pick-lists"},
      {"RestorePatDlg", "restore"},
      {"DspPatDlg", "display-pattern"},
      {"PrintPatDlg", "list-print-settings"},
      {"InDTLenForm", "print-widths"},
      {"CarPrintForm", "layouts"},
      {"ToolEditForm", "printer-settings"},
      {"SelectDlg", "layouts"},
      {"PrintSlctDlg", "print-order"},
      {"CopyPatDlg", "copy"},
      {"FindDlg", "find"},
      {"GoMonthDlg", "tabs"},
      {"ServDlg", "discount"},
      {"PassDlg", "password"},
      {"MSetDlg", "backup"},
      {"CTaxForm", "reference-tables"},
      {"CInsureForm", "reference-tables"},
      {"CreditDlg", "credit"},
      {"CFormDlg", "register"},
      // menu items, for F1 while a menu is open
      {"Back1", "backup"},
      {"ReSt1", "restore"},
      {"PostData1", "postal-import"},
      {"PrintB", "list-print"},
      {"Print1", "form-print"},
      {"Print2", "form-print"},
      {"Print3", "form-print"},
      {"Print4", "form-print"},
      {"Print5", "form-print"},
      {"Print6", "form-print"},
      {"Print7", "form-print"},
      {"Print8", "form-print"},
      {"Print9", "form-print"},
      {"Print10", "form-print"},
      {"Exit1", "close"},
      {"N3", "copy"},
      {"N16", "cleanup"},
      {"N7", "pick-lists"},
      {"N9", "pick-lists"},
      {"N10", "pick-lists"},
      {"N11", "pick-lists"},
      {"N14", "pick-lists"},
      {"N12", "pick-lists"},
      {"N13", "pick-lists"},
      {"N15", "pick-lists"},
      {"List1", "display-pattern"},
      {"N20", "reference-tables"},
      {"N21", "reference-tables"},
      {"N22", "credit"},
      {"N6", "company"},
      {"N8", "tax-rate"},
      {"S1", "print-widths"},
      {"T1", "colours"},
      {"settle1", "tabs"},
      {"settle2", "tabs"},
      {"settle3", "tabs"},
      {"settle4", "tabs"},
      {"settle5", "tabs"},
      {"settle6", "tabs"},
      {"N18", "password"},
      {"Limit1", "backup"},
      {"Refresh1", "shared-book"},
      {"PrintSB", "list-print-settings"},
      {"PrintS1", "layouts"},
      {"PrintS2", "print-order"},
      {"Find2", "find"},
      {"FindNext1", "find"},
      {"FindBack1", "find"},
      {"GoMonth1", "tabs"},
      {"Contents1", "contents"},
      {"Var1", "menus"},
  };
  return table;
}

QString ContextHelp::chapterOf(const QString& objectName) {
  for (const auto& [name, anchor] : chapters()) {
    if (objectName == QLatin1String(name)) return QString::fromLatin1(anchor);
  }
  return QString();
}

QString ContextHelp::chapterFor(QObject* target) {
  // A highlighted menu item is tried first, so F1 over "Find2" gives "find"; with no item
  // highlighted or an unknown one, the menu itself and its parents are tried.
  if (auto* menu = qobject_cast<QMenu*>(target); menu && menu->activeAction()) {
    const QString chapter = chapterOf(menu->activeAction()->objectName());
    if (!chapter.isEmpty()) return chapter;
  }
  // For example a field inside the page "ListTab" yields "list" before the main window's "main" is
  // reached.
  for (QObject* o = target; o; o = o->parent()) {
    const QString chapter = chapterOf(o->objectName());
    if (!chapter.isEmpty()) return chapter;
  }
  return QString();
}

THelpWindow* ContextHelp::window() {
  // Created on first use with the main window as parent; the QPointer lets it be created again if
  // it was destroyed.
  if (!help_) help_ = new THelpWindow(mainWindow_);
  return help_;
}

void ContextHelp::show(const QString& anchor, QWidget* from) {
  THelpWindow* help = window();
  // A modal dialog leaves only its own windows usable: the manual joins the window asked from.
  QWidget* owner = from ? from->window() : mainWindow_;
  // When F1 is pressed inside the help window itself, it keeps its current parent instead of being
  // made its own parent.
  if (owner == help) owner = help->parentWidget();
  if (owner && help->parentWidget() != owner) {
    const QRect place = help->geometry();
    const bool shown = help->isVisible();
    // setParent hides the widget, so its old place is put back only if it was visible; showChapter
    // shows it again.
    help->setParent(owner, Qt::Window);
    if (shown) help->setGeometry(place);
  }
  help->showChapter(anchor);
}

bool ContextHelp::eventFilter(QObject* watched, QEvent* event) {
  // Anything other than an unmodified F1 press on a widget is passed on by returning false.
  if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1 ||
      static_cast<QKeyEvent*>(event)->modifiers() != Qt::NoModifier || !watched->isWidgetType())
    return false;
  auto* widget = static_cast<QWidget*>(watched);
  // Only the windows of this main window, not those of another one in the same process.
  if (!belongsTo(widget, mainWindow_)) return false;
  const QString chapter = chapterFor(watched);
  if (chapter.isEmpty()) return false;
  // For a menu the chapter already came from its highlighted item; the help is attached to the
  // window owning the outermost menu.
  if (auto* menu = qobject_cast<QMenu*>(widget)) {
    // The menu closes first, as after a choice.
    QWidget* from = menu;
    while (auto* parentMenu = qobject_cast<QMenu*>(from)) from = parentMenu->parentWidget();
    // activePopupWidget is asked again after each close, so nested submenus are closed one by one
    // until none is left.
    for (QWidget* open = QApplication::activePopupWidget(); open; open = QApplication::activePopupWidget()) open->close();
    show(chapter, from);
    return true;
  }
  show(chapter, widget);
  // Returning true consumes the F1 so the focused widget does not also handle it.
  return true;
}

}  // namespace vendaro::app::ui
