/*
 * Tests the title-colour dialog behind the form's T1 menu item. The 73 panels flagged with the
 * titlePanel property take the colour named in EsTitleColor.INI, or the inactive-caption system
 * colour when there is no file. A name chosen in the dialog recolours them at once and is written
 * back as one CRLF-ended line. open() builds the form from the files in the temp dir each time, so
 * resetting and reopening checks what a later start reads. Colours are checked both through
 * titlePanelColor and by grabbing panels and reading pixels.
 */
#include "prefs/ui/ColorDlg.h"

#include <cstdlib>

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QLineEdit>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

#include "app/ui/Application.h"
#include "platform/sjis.h"
#include "platform/ui/qtext.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace vendaro::prefs::ui {
namespace {

using vendaro::ui::u8;

// Reads the whole file in binary mode, so the CRLF is compared exactly; a missing file gives an
// empty string.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class TitleColourTest : public ::testing::Test {
 protected:
  void open() {
    form = app::ui::createWindows(dir.path(), dir.file("CARDATA"));
    form->Timer1->stop();
    form->show();
    // Lets pending layout and painting finish before any panel is grabbed.
    QApplication::processEvents();
  }
  TColorDlg* dialog() const { return form->findChild<TColorDlg*>(); }
  /// Chooses a name through the menu item as a person would: typed into the box, then OK.
  void choose(const char* name) {
    dialogs.modals.push_back([name](QDialog& d) {
      // The combo box is editable, so the name is typed into its line edit rather than picked by
      // index.
      auto& colours = dynamic_cast<TColorDlg&>(d);
      colours.ColorComboBox->lineEdit()->setText(u8(name));
      colours.OKBtn->click();
      return d.result();
    });
    form->menuItem(QStringLiteral("T1"))->trigger();
    // The closure was used up, so the menu item did show a modal dialog.
    EXPECT_TRUE(dialogs.modals.empty());
  }
  /// Every title panel's colour, by name.
  std::map<std::string, QColor> colours() const {
    std::map<std::string, QColor> out;
    for (const std::string& name : titlePanelNames()) {
      auto* panel = form->control(QString::fromStdString(name));
      // A panel that is missing gets an invalid colour, so the comparison fails instead of
      // dereferencing null.
      out[name] = panel ? titlePanelColor(panel) : QColor();
    }
    return out;
  }
  void expectAll(const QColor& colour) {
    for (const auto& [name, c] : colours()) EXPECT_EQ(c, colour) << name;
    // What is on the screen: the background beside the caption text.
    for (const char* name : {"Panel1Title1", "Panel7Title3", "Panel14Title5"}) {
      QWidget* panel = form->control(QString::fromLatin1(name));
      QImage image = panel->grab().toImage();
      // Two pixels in from the left at half height is taken as background, beside the caption
      // text.
      EXPECT_EQ(image.pixelColor(2, image.height() / 2), colour) << name;
    }
  }

  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  std::unique_ptr<app::ui::TEstimateDataForm> form;
};

TEST_F(TitleColourTest, TheSheetHasExactlyTheSeventyThreeNamedTitlePanels) {
  open();
  std::set<std::string> marked;
  for (QWidget* w : form->findChildren<QWidget*>())
    if (w->property("titlePanel").toBool()) marked.insert(w->objectName().toStdString());
  const auto& names = titlePanelNames();
  // The flagged widgets and the name list must match exactly, with none extra and none missing.
  EXPECT_EQ(marked, std::set<std::string>(names.begin(), names.end()));
  // The strips hold one character per panel after an empty first panel; "ー" is written "｜".
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {{"Panel8Title1", ""},   {"Panel8Title2", "車"}, {"Panel14Title3", "｜"},
               {"Panel16Title8", "ン"}, {"Panel9Title3", "金"}, {"Panel13Title4", "車"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* panel = form->control<QLabel>(QString::fromLatin1(c.name));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->text(), u8(c.text));
  }
}

TEST_F(TitleColourTest, WithoutTheFileThePanelsTakeTheInactiveTitleBarColour) {
  open();
  EXPECT_EQ(dialog()->ColorComboBox->currentText(), u8("アクティブでないウィンドウのタイトルバーの色"));
  // The combo box offers 42 names, and the default name is selected.
  EXPECT_EQ(dialog()->ColorComboBox->count(), 42);
  EXPECT_EQ(dialog()->windowTitle(), u8("ﾀｲﾄﾙ色変更"));
  EXPECT_TRUE(form->menuItem(QStringLiteral("T1"))->isEnabled());
  expectAll(systemColor(kInactiveCaptionColor));
  EXPECT_FALSE(std::ifstream(dir.file("EsTitleColor.INI")).good());  // nothing written at start
  dialog()->show();
  // The dialog's frame is centred on the available screen area to within one pixel of rounding.
  EXPECT_LE((dialog()->frameGeometry().center() - dialog()->screen()->availableGeometry().center()).manhattanLength(), 1);
}

TEST_F(TitleColourTest, AChosenColourAppliesAtOnceIsStoredAndReturnsAtTheNextStart) {
  struct Case {
    const char* name;
    QColor colour;
  } cases[] = {{"　赤　色", QColor(255, 0, 0)}, {"　黒　色", QColor(0, 0, 0)}, {"　空　色", QColor(0, 255, 255)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    choose(c.name);
    expectAll(c.colour);
    // The file holds the name with its full-width blanks, converted and ended by CRLF.
    EXPECT_EQ(slurp(dir.file("EsTitleColor.INI")), sjis::lit(c.name) + "\r\n");
    form.reset();
    open();
    expectAll(c.colour);
    // On reopening, both the panels and the combo box come back from the file.
    EXPECT_EQ(dialog()->ColorComboBox->currentText(), u8(c.name));
    form.reset();
  }
}

// Caption text must contrast with each title colour: light ink (lightness over 200) on dark
// colours, dark ink (under 60) on light ones.
TEST_F(TitleColourTest, CaptionTextStandsOutFromEveryTitleColour) {
  struct Case {
    const char* name;
    bool lightText;
  } cases[] = {{"　黒　色", true}, {"　濃紺色", true}, {"　白　色", false}, {"　黄　色", false}};
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    choose(c.name);
    for (const char* name : {"Panel1Title1", "Panel14Title4"}) {
      SCOPED_TRACE(name);
      QImage image = form->control(QString::fromLatin1(name))->grab().toImage();
      // The caption's ink: the pixel farthest in lightness from the background.
      const int background = image.pixelColor(2, image.height() / 2).lightness();
      // Starts at the background, so a panel with no text keeps ink equal to the background and
      // fails either bound.
      int ink = background;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const int l = image.pixelColor(x, y).lightness();
          if (std::abs(l - background) > std::abs(ink - background)) ink = l;
        }
      if (c.lightText) EXPECT_GT(ink, 200);
      else EXPECT_LT(ink, 60);
    }
  }
}

// An unknown name in the file is shown in the combo box but colours nothing. The strip-character
// panels keep the button-face colour and the rest the inactive caption colour.
TEST_F(TitleColourTest, ANameNotInTheListChangesNothing) {
  std::ofstream(dir.file("EsTitleColor.INI"), std::ios::binary) << sjis::lit("赤色") << "\r\n";
  open();
  // At start: the name is shown but the panels keep their designed colours.
  EXPECT_EQ(dialog()->ColorComboBox->currentText(), u8("赤色"));
  const QColor caption = systemColor(kInactiveCaptionColor), face = systemColor(kButtonFaceColor);
  for (const auto& [name, c] : colours()) EXPECT_EQ(c, isStripCharacterPanel(name) ? face : caption) << name;
  // At OK: a name with one blank too many closes the dialog and neither colours nor writes.
  std::map<std::string, QColor> before = colours();
  // The extra leading blank makes the name unknown.
  choose("　　赤　色");
  EXPECT_EQ(colours(), before);
  EXPECT_EQ(slurp(dir.file("EsTitleColor.INI")), sjis::lit("赤色") + "\r\n");
  EXPECT_FALSE(dialog()->isVisible());
}

TEST_F(TitleColourTest, AFileErrorIsReportedAfterThePanelsWereColoured) {
  open();
  // A dialog of its own, given a directory that does not exist, so the write at OK fails.
  TColorDlg colours(dir.file("no-such-directory"), form.get());
  colours.ColorComboBox->lineEdit()->setText(u8("　青　色"));
  colours.OKBtn->click();
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("EsTitleColor.INI")));
  // The colour is applied before the write is tried, so the panels are blue despite the error.
  EXPECT_EQ(titlePanelColor(form->control(QStringLiteral("Panel10Title3"))), QColor(0, 0, 255));
}

TEST(SystemColours, EveryRoleHasAColourFromThePalette) {
  // Roles 1 to 24 all map to valid colours; 25 is past the end and gives an invalid colour.
  for (int i = 1; i <= 24; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(systemColor(i).isValid());
  }
  EXPECT_EQ(systemColor(kButtonFaceColor), QApplication::palette().color(QPalette::Button));
  EXPECT_FALSE(systemColor(25).isValid());
}

}  // namespace
}  // namespace vendaro::prefs::ui
