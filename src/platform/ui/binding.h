#pragma once
// Data-aware controls: edits, memos, combo boxes, check boxes, a grid and navigators bound by
// field name to one table cursor through a data source.
//
// A control shows the current record's value. When the user changes it, the cursor goes into
// edit state; the control writes its text into the record when it is left and before any post or
// move. A text the field cannot take (letters in an amount) is refused with the table engine's
// message headed by the control's caption, the focus stays in the control and nothing is lost. A control the user did not change
// writes nothing, so bytes it could not show exactly are never rewritten.

#include <QAbstractTableModel>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QObject>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/table/cursor.h"

namespace vendaro::ui {

class BoundControl;

/// The link between one cursor and its bound controls. Every operation that the controls and the
/// navigators offer goes through here, so pending typing is written first and errors are shown.
class DataSource : public QObject {
  Q_OBJECT
 public:
  explicit DataSource(table::Cursor& cursor, QObject* parent = nullptr);
  ~DataSource() override;

  table::Cursor& cursor() { return cursor_; }

  void attach(BoundControl* control);
  void detach(BoundControl* control);

  /// Writes every changed control into the record; false (after showing the message) when one
  /// cannot be taken.
  bool updateRecord();
  /// Starts editing the current record unless already editing (a control was changed).
  bool startEdit();

  // The navigator's operations. Each returns false after showing the message when it failed.
  bool first();
  bool prior();
  bool next();
  bool last();
  bool post();
  bool cancel();
  bool insert();
  bool remove();
  /// Moves to record n of the view (1-based).
  bool moveTo(int recNo);
  /// Runs `operation` on the cursor with pending typing written first and errors shown; tells
  /// the controls afterwards.
  bool run(const std::function<void(table::Cursor&)>& operation);
  /// Runs `operation` on the cursor with its errors shown, leaving pending typing where it is:
  /// for reading the view (the counter, the tabs), whose failure must not end the window nor
  /// touch the edit. Shows the error even when called inside another operation (the save it
  /// follows has landed by then); false when it failed. The controls are not told.
  bool guard(const std::function<void(table::Cursor&)>& operation);

  /// Shows the current record in every control again (after the program changed the record).
  void refresh();

  /// How errors reach the person (the dialogs by default).
  std::function<void(const QString&)> showError;

 signals:
  /// The current record, its values or the view changed.
  void changed();

 private:
  table::Cursor& cursor_;
  std::vector<BoundControl*> controls_;
  table::Cursor::Hook previousAfterScroll_;
  bool inOperation_ = false;
  /// Runs `operation`; false with the error's text when it threw.
  bool attempt(const std::function<void(table::Cursor&)>& operation, QString& error);
};

/// What every bound control shares.
class BoundControl {
 public:
  BoundControl(DataSource* source, std::string field);
  virtual ~BoundControl();

  const std::string& field() const { return field_; }
  int fieldIndex() const { return fieldIndex_; }
  DataSource* source() const { return source_; }
  /// True when the user changed the text since it was shown.
  bool changed() const { return changed_; }
  /// True when the control was last left with a value other than the record's: typing that
  /// ends where it began, or a click through the box, changed nothing.
  bool changedWhenLeft() const { return changedWhenLeft_; }

  /// Turns the text typed (CP932) into the text the field is given, such as an amount typed with
  /// grouping commas into plain digits; unset gives the field the text as typed.
  std::function<std::string(const std::string&)> readTyped;
  /// Asked before a changed value (as the field is given it, CP932) is written: false keeps the
  /// typing in the control, unwritten, as a refusal does. Unset writes every value.
  std::function<bool(const std::string&)> confirmValue;
  /// The caption a person reads beside the control; a message about its text starts with it.
  std::function<QString()> caption;
  /// `text` headed by the control's caption, when it has one.
  QString aboutThis(const QString& text) const;

  /// Shows the field's value of the current record (keeps the user's changes while editing).
  void load(bool force = false);
  /// Writes the user's change into the record; false after showing the message when refused.
  bool store();
  /// Binds the control to another field of the same cursor and shows that field's value (for a
  /// control that edits one item of a numbered family at a time). An unstored change is dropped.
  void rebind(const std::string& field);

 protected:
  virtual QString controlText() const = 0;
  virtual void setControlText(const QString& text) = 0;
  virtual QWidget* widget() = 0;
  /// Gives the control its field name as accessible description, so screen readers and tests
  /// can tell the field a box edits; each control calls it once it is built.
  void describeField();
  /// The user changed the control.
  void userChanged();
  /// The control lost the focus: write, and on success tell the owner.
  void left();
  virtual void exited() {}
  /// True when the text shown would give the field another value than the record holds.
  bool differsFromRecord() const;

 private:
  DataSource* source_;
  std::string field_;
  int fieldIndex_;
  bool changed_ = false;
  bool changedWhenLeft_ = false;
};

/// A one-line bound edit.
class DBEdit : public QLineEdit, public BoundControl {
  Q_OBJECT
 public:
  DBEdit(DataSource* source, const std::string& field, QWidget* parent = nullptr);

  /// How the field's value is shown while nobody types in the box (an amount grouped in threes);
  /// unset shows it as stored. A box that can be typed in shows the stored text while it has the
  /// focus, so the figure is typed over plainly.
  std::function<QString(const QString&)> shownAs;

 signals:
  /// The control was left and its text (if changed) is in the record.
  void exit();
  void doubleClicked();
  void clicked();

 protected:
  QString controlText() const override { return text(); }
  void setControlText(const QString& t) override;
  QWidget* widget() override { return this; }
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void exited() override { emit exit(); }
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 private:
  /// True while the box shows the stored text rather than shownAs's.
  bool typing() const { return hasFocus() && !isReadOnly(); }
  QString stored_;  ///< the field's text as last shown from the record
};

/// Whether a box takes the input method: the Qt text boxes answer by their read-only state alone,
/// so a box made to be typed without the input method (Qt::WA_InputMethodEnabled off) would still
/// get the input method's composition; this answer holds them to the attribute.
QVariant inputMethodAnswer(const QWidget* box, Qt::InputMethodQuery query, const QVariant& own);

/// What a paste puts into a box: the text of what is pasted, nothing for anything else (an image,
/// an empty clipboard, an owner that has gone); in a one-line box each line break, or run of them,
/// becomes one blank.
QString pastedText(const QMimeData* source, bool oneLine);
/// The text with each line break, or run of them, made one blank.
QString oneLineText(QString text);

/// A bound memo (several lines; line ends are stored as CR LF).
class DBMemo : public QPlainTextEdit, public BoundControl {
  Q_OBJECT
 public:
  DBMemo(DataSource* source, const std::string& field, QWidget* parent = nullptr);

  /// A box of one line: what is pasted or dropped into it keeps to one line.
  bool oneLine = false;

 signals:
  void exit();
  void doubleClicked();
  void clicked();

 protected:
  QString controlText() const override;
  void setControlText(const QString& t) override;
  QWidget* widget() override { return this; }
  void focusOutEvent(QFocusEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  void exited() override { emit exit(); }
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 private:
  bool loading_ = false;
  QString shown_;  ///< the text as last shown from the record
};

/// A bound editable combo box; picking an item writes it at once.
class DBComboBox : public QComboBox, public BoundControl {
  Q_OBJECT
 public:
  DBComboBox(DataSource* source, const std::string& field, QWidget* parent = nullptr);
  /// Replaces the item list (keeps the shown text).
  void setItems(const QStringList& items);

 signals:
  void exit();

 protected:
  QString controlText() const override { return currentText(); }
  void setControlText(const QString& t) override;
  QWidget* widget() override { return this; }
  void focusOutEvent(QFocusEvent* event) override;
  void exited() override { emit exit(); }
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 private:
  bool loading_ = false;
};

/// A bound check box: "True" when checked, "False" when not.
class DBCheckBox : public QCheckBox, public BoundControl {
  Q_OBJECT
 public:
  DBCheckBox(DataSource* source, const std::string& field, const QString& caption, QWidget* parent = nullptr);

 protected:
  QString controlText() const override;
  void setControlText(const QString& t) override;
  QWidget* widget() override { return this; }

 private:
  bool loading_ = false;
};

/// The rows of the cursor's view for a grid; reads only the rows the grid asks for.
class CursorModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit CursorModel(DataSource* source, QObject* parent = nullptr);
  /// Fields whose cells are shown but not edited in place; unset: every cell is edited.
  std::function<bool(int field)> readOnlyField;
  /// The title of a field's column (also its tooltip, for a column too narrow to show it);
  /// unset: the field names.
  std::function<QString(int field)> columnTitle;
  /// Fields holding figures: right-aligned, and shown through shownFigure except while edited.
  std::function<bool(int field)> figureField;
  std::function<QString(const QString& stored)> shownFigure;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  /// Rows read since the last reset (for checking that scrolling reads only what is shown).
  int rowsRead() const { return rowsRead_; }
  void reset();
  /// The row of the record being inserted (below all the stored ones), or -1 when none is.
  int insertRow() const;

 private:
  const std::vector<table::Value>& row(int r) const;
  DataSource* source_;
  mutable std::vector<std::pair<int, std::vector<table::Value>>> cache_;
  mutable int rowsRead_ = 0;
};

/// A grid on the cursor: one column per field, the current record's row marked, editing in
/// place, resizable columns.
class DBGrid : public QTableView {
  Q_OBJECT
 public:
  explicit DBGrid(DataSource* source, QWidget* parent = nullptr);
  CursorModel* cursorModel() const { return model_; }
  /// Column widths from the fields' display widths (in characters).
  void applyDisplayWidths();
  /// Display width of a column in characters (as shown now).
  int displayWidth(int field) const;
  /// Sets a column's width to `characters` characters (the inverse of displayWidth).
  void setDisplayWidth(int field, int characters);

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  void follow();
  DataSource* source_;
  CursorModel* model_;
  bool following_ = false;
};

/// The record navigator: a row of buttons for the chosen operations, each with its hint.
class DBNavigator : public QWidget {
  Q_OBJECT
 public:
  enum Button { First, Prior, Next, Last, Insert, Delete, Post, Cancel };
  DBNavigator(DataSource* source, const std::vector<Button>& buttons, QWidget* parent = nullptr);
  QToolButton* button(Button b) const;
  /// The question asked before deleting; empty deletes without asking.
  QString deleteQuestion;

 private:
  void updateButtons();
  DataSource* source_;
  std::vector<std::pair<Button, QToolButton*>> buttons_;
};

/// The four navigators of a record window's tool bar, left to right: first, prior, next, last
/// and post; delete (asking "レコードを削除してもよいですか？" first); cancel; insert.
struct NavigatorBar {
  DBNavigator* DBNavigator1;
  DBNavigator* DBNavigator2;
  DBNavigator* DBNavigator3;
  DBNavigator* DBNavigator4;
};

/// Creates the four navigators in `parent` and adds them to `layout`.
NavigatorBar addNavigatorBar(DataSource* source, QWidget* parent, QBoxLayout* layout);

}  // namespace vendaro::ui
