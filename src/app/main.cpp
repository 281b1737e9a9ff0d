// The desktop program: refuses to run twice (a second start brings the running copy to the
// front), creates its windows and runs until the main window closes. The program directory is
// chosen at start (see app/program_directory.h) and becomes the working directory.

#include <QApplication>
#include <QFontDatabase>
#include <QMessageBox>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "app/program_directory.h"
#include "app/ui/Application.h"
#include "app/ui/SecondStart.h"
#include "platform/settings_file.h"
#include "platform/single_instance.h"
#include "platform/table/cursor.h"
#include "platform/ui/qtext.h"

int main(int argc, char** argv) {
  std::string directoryOption;
  if (auto exitCode = vendaro::app::readDesktopOptions(argc, argv, directoryOption)) return *exitCode;

  // A second copy shows nothing of its own: it brings the running copy's window to the front and
  // ends.
  vendaro::SingleInstance instance("EX_Vendaro");
  const QString frontSocket = QString::fromLocal8Bit((instance.path() + ".sock").c_str());
  if (!instance.acquired() && !instance.failed()) {
    QCoreApplication second(argc, argv);
    vendaro::app::ui::askRunningCopyToShow(frontSocket);
    return 0;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vendaro"));
  QApplication::setApplicationDisplayName(QStringLiteral("Vendaro For Win32"));
  vendaro::app::ui::installJapaneseTranslation();
  Q_INIT_RESOURCE(help);
  for (const char* family : {"Noto Sans CJK JP", "IPAGothic", "VL Gothic"}) {
    if (QFontDatabase::families().contains(QString::fromLatin1(family))) {
      QFont font(QString::fromLatin1(family));
      font.setPointSize(9);
      QApplication::setFont(font);
      break;
    }
  }

  if (instance.failed()) {
    // Without its lock file the program cannot keep a second copy away from the same tables:
    // it says so and stops.
    const QString text = QString::fromUtf8("二重起動を防ぐロックファイルを作成できません。\n%1\n(%2)\nプログラムを終了します。")
                             .arg(QString::fromLocal8Bit(instance.path().c_str()),
                                  QString::fromLocal8Bit(instance.error().c_str()));
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    QMessageBox::critical(nullptr, QApplication::applicationDisplayName(), text);
    return 1;
  }

  try {
    const std::string programDirectory = vendaro::app::prepareProgramDirectory(directoryOption);
    // Dialogs that look in the working directory find the same files.
    if (::chdir(programDirectory.c_str()) != 0) throw vendaro::FileError(programDirectory, errno);
    auto form = vendaro::app::ui::createWindows(programDirectory, vendaro::table::cardataDirectory(programDirectory));
    form->show();
    new vendaro::app::ui::FrontOnSecondStart(frontSocket, form.get());  // lives with the window
    return QApplication::exec();
  } catch (const std::exception& e) {
    // A program directory or a table that cannot be opened: say which and stop without touching it.
    QMessageBox::critical(nullptr, QApplication::applicationDisplayName(), vendaro::ui::toQ(e.what()));
    return 1;
  }
}
