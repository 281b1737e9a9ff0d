/*
 * Ties widgets to a table::Cursor through a DataSource, which runs each cursor operation after
 * writing the typing pending in its attached controls, turns an exception into a shown message and
 * then emits one changed signal. The bound controls (line edit, memo, combo box, check box) reload
 * their field's text on each changed signal unless the user has typed in them. Their first
 * keystroke puts the cursor into Edit, and leaving a control stores its text; a failed store takes
 * the focus back. CursorModel and DBGrid show the records as rows and keep the grid's current row
 * at the cursor's recNo. DBNavigator buttons call the DataSource and are enabled by the cursor's
 * state.
 */
#include "platform/ui/binding.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTimer>

#include "platform/settings_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"

namespace vendaro::ui {

// ---------------------------------------------------------------------------------------------
// DataSource

DataSource::DataSource(table::Cursor& cursor, QObject* parent) : QObject(parent), cursor_(cursor) {
  // A message box with no parent; callers may replace showError.
  showError = [](const QString& text) { dialogs().message(nullptr, text); };
  // Chains onto any afterScroll already set, so that handler still runs first.
  previousAfterScroll_ = cursor_.afterScroll;
  cursor_.afterScroll = [this](table::Cursor& c) {
    if (previousAfterScroll_) previousAfterScroll_(c);
    // Scrolls inside run, guard or startEdit emit nothing here, because those emit once themselves
    // when the operation ends.
    if (!inOperation_) emit changed();
  };
}

// Puts the earlier handler back so the cursor no longer calls into this object once it is gone.
DataSource::~DataSource() { cursor_.afterScroll = previousAfterScroll_; }

void DataSource::attach(BoundControl* control) { controls_.push_back(control); }

void DataSource::detach(BoundControl* control) {
  // Removes every copy of the pointer, although attach adds it without checking for duplicates.
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

// Stores the controls in the order they were attached and stops at the first that fails, leaving
// the later ones unstored; false keeps run from doing its operation.
bool DataSource::updateRecord() {
  for (BoundControl* control : controls_)
    if (control->changed() && !control->store()) return false;
  return true;
}

bool DataSource::run(const std::function<void(table::Cursor&)>& operation) {
  // A nested call, made from inside an operation, runs straight away: no storing, no catching, no
  // signal, so its exception reaches the outer attempt.
  if (inOperation_) {
    operation(cursor_);
    return true;
  }
  if (!updateRecord()) return false;
  inOperation_ = true;
  QString error;
  const bool ok = attempt(operation, error);
  inOperation_ = false;
  // Emitted on failure as well, so the controls reload whatever the cursor now holds.
  emit changed();
  if (!ok) showError(error);
  return ok;
}

// Unlike run, writes no pending typing and emits no changed; only the outermost call clears
// inOperation_, so a guard nested in run leaves it set.
bool DataSource::guard(const std::function<void(table::Cursor&)>& operation) {
  const bool outermost = !inOperation_;
  inOperation_ = true;
  QString error;
  const bool ok = attempt(operation, error);
  if (outermost) inOperation_ = false;
  if (!ok) showError(error);
  return ok;
}

bool DataSource::attempt(const std::function<void(table::Cursor&)>& operation, QString& error) {
  try {
    operation(cursor_);
    return true;
  } catch (const std::exception& e) {  // table and file errors carry CP932 messages
    // The message is converted with toQ, as the exception texts are CP932.
    error = toQ(e.what());
    return false;
  }
}

bool DataSource::startEdit() {
  // Already in Edit or Insert: nothing to do.
  if (cursor_.state() != table::Cursor::State::Browse) return true;
  // No writing of pending typing here: the control that starts the edit is being typed in.
  try {
    // Held while edit runs, so a scroll it causes emits no changed before the single one below.
    inOperation_ = true;
    cursor_.edit();
    inOperation_ = false;
  } catch (const std::exception& e) {
    inOperation_ = false;
    showError(toQ(e.what()));
    return false;
  }
  emit changed();
  return true;
}

// Each goes through run, so typed text is stored before the cursor moves; moveTo takes a 1-based
// record number.
bool DataSource::first() { return run([](table::Cursor& c) { c.first(); }); }
bool DataSource::prior() { return run([](table::Cursor& c) { c.prior(); }); }
bool DataSource::next() { return run([](table::Cursor& c) { c.next(); }); }
bool DataSource::last() { return run([](table::Cursor& c) { c.last(); }); }
bool DataSource::post() { return run([](table::Cursor& c) { c.post(); }); }
bool DataSource::insert() { return run([](table::Cursor& c) { c.insert(); }); }
bool DataSource::remove() { return run([](table::Cursor& c) { c.remove(); }); }
bool DataSource::moveTo(int recNo) { return run([recNo](table::Cursor& c) { c.setRecNo(recNo); }); }

bool DataSource::cancel() {
  // Dropping the edit reads the record again, which may fail on a shared book.
  bool ok = guard([](table::Cursor& c) { c.cancel(); });
  // Forced, so every control drops its pending typing and shows the record, whether the cancel
  // succeeded or not.
  for (BoundControl* control : controls_) control->load(true);
  emit changed();
  return ok;
}

void DataSource::refresh() { emit changed(); }

// ---------------------------------------------------------------------------------------------
// BoundControl

BoundControl::BoundControl(DataSource* source, std::string field)
    : source_(source), field_(std::move(field)), fieldIndex_(source->cursor().fieldIndex(field_)) {
  // The field's index is resolved once here; the destructor detaches through source_, so the
  // DataSource must outlive the control.
  source_->attach(this);
}

BoundControl::~BoundControl() { source_->detach(this); }

void BoundControl::load(bool force) {
  // An unforced load, as sent by each changed signal, leaves pending typing in place.
  if (changed_ && !force) return;
  changed_ = false;
  setControlText(toQ(source_->cursor().text(fieldIndex_)));
}

bool BoundControl::store() {
  if (!changed_) return true;
  QString bad;
  // Text that has no CP932 form is refused, naming the characters found in `bad`.
  auto bytes = fromQ(controlText(), &bad);
  if (!bytes) {
    source_->showError(notShiftJisMessage(bad));
    return false;
  }
  try {
    // readTyped turns the typed text into the stored form and may throw, which is reported with
    // the caption.
    const std::string text = readTyped ? readTyped(*bytes) : *bytes;
    // confirmValue is asked only when the value differs from the record; a refusal returns false
    // with changed_ still set.
    if (confirmValue && text != source_->cursor().text(fieldIndex_) && !confirmValue(text)) return false;
    if (source_->cursor().state() == table::Cursor::State::Browse) source_->cursor().edit();
    source_->cursor().setText(fieldIndex_, text);
  } catch (const std::exception& e) {
    source_->showError(aboutThis(toQ(e.what())));
    return false;
  }
  // Cleared before the forced reload, which then shows the stored form of what was typed.
  changed_ = false;
  load(true);
  return true;
}

// The accessible description is the field's name.
void BoundControl::describeField() { widget()->setAccessibleDescription(toQ(field_)); }

// Switching fields discards any pending typing and shows the new field's text.
void BoundControl::rebind(const std::string& field) {
  fieldIndex_ = source_->cursor().fieldIndex(field);
  field_ = field;
  describeField();
  changed_ = false;
  load(true);
}

void BoundControl::userChanged() {
  // Only the first change of a pending edit starts the edit.
  if (changed_) return;
  changed_ = true;
  // When the cursor cannot go into Edit, the typing is thrown away by reloading the record.
  if (!source_->startEdit()) load(true);
}

QString BoundControl::aboutThis(const QString& text) const {
  const QString name = caption ? caption() : QString();
  // Caption, full-width colon, message: a caption "Price" gives "Price：message".
  return name.isEmpty() ? text : name + u8("：") + text;
}

// Compares as store would; text with no CP932 form, or that readTyped rejects, counts as
// different.
bool BoundControl::differsFromRecord() const {
  auto bytes = fromQ(controlText());
  if (!bytes) return true;
  try {
    return (readTyped ? readTyped(*bytes) : *bytes) != source_->cursor().text(fieldIndex_);
  } catch (const std::exception&) {
    return true;  // storing it will say what is wrong
  }
}

void BoundControl::left() {
  // Worked out before store, which clears changed_.
  changedWhenLeft_ = changed_ && differsFromRecord();
  if (store()) {
    exited();
    return;
  }
  QWidget* w = widget();
  // Queued with a zero timer so the focus comes back after Qt has finished moving it away.
  QTimer::singleShot(0, w, [w] { w->setFocus(); });
}

namespace {
/// Leaving for another window (a message box, a menu) is not leaving the control.
bool leavesControl(const QFocusEvent* event) {
  // Focus going to a message box or a popup does not count as leaving, so left is not called then.
  return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}
}  // namespace

QString oneLineText(QString text) {
  // Each run of CR, LF, U+2028 or U+2029 becomes one blank: "a\r\n\nb" gives "a b".
  static const QRegularExpression breaks(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]+"));
  return text.replace(breaks, QStringLiteral(" "));
}

QString pastedText(const QMimeData* source, bool oneLine) {
  // No data, or data without text, gives an empty string.
  if (!source || !source->hasText()) return {};
  return oneLine ? oneLineText(source->text()) : source->text();
}

// ---------------------------------------------------------------------------------------------
// DBEdit

DBEdit::DBEdit(DataSource* source, const std::string& field, QWidget* parent)
    : QLineEdit(parent), BoundControl(source, field) {
  // textEdited fires for the user's edits only, not for setText, so loading a record is not taken
  // for typing.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
    // A line break pasted or dropped into the one line becomes a blank.
    if (const QString line = oneLineText(text); line != text) {
      const int at = cursorPosition();
      setText(line);
      // Clamped, as the replacement may leave the text shorter than the old cursor position.
      setCursorPosition(std::min(at, static_cast<int>(this->text().size())));
    }
    userChanged();
  });
  connect(source, &DataSource::changed, this, [this] { load(); });
  load(true);
  describeField();
}

// Reports the input method off for ImEnabled when the widget has it disabled; every other answer
// is the widget's own.
QVariant inputMethodAnswer(const QWidget* box, Qt::InputMethodQuery query, const QVariant& own) {
  if (query == Qt::ImEnabled && !box->testAttribute(Qt::WA_InputMethodEnabled)) return false;
  return own;
}

QVariant DBEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  return inputMethodAnswer(this, query, QLineEdit::inputMethodQuery(query));
}

void DBEdit::setControlText(const QString& t) {
  // stored_ keeps the record's text; shownAs formats it for display only while the user is not
  // typing.
  stored_ = t;
  setText(shownAs && !typing() ? shownAs(t) : t);
}

void DBEdit::focusInEvent(QFocusEvent* event) {
  // Before the line edit selects its text for the keys that follow.
  if (shownAs && !changed() && !isReadOnly()) setText(stored_);
  QLineEdit::focusInEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Focus passing to another window keeps the control's state as it is.
  if (!leavesControl(event)) return;
  left();
  // Formatted again only when nothing is pending and left did not take the focus back.
  if (shownAs && !changed() && !hasFocus()) setText(shownAs(stored_));
}

void DBEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  QLineEdit::mouseDoubleClickEvent(event);
  emit doubleClicked();
}

void DBEdit::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  emit clicked();
}

// ---------------------------------------------------------------------------------------------
// DBMemo

DBMemo::DBMemo(DataSource* source, const std::string& field, QWidget* parent)
    : QPlainTextEdit(parent), BoundControl(source, field) {
  // Tab moves the focus instead of inserting a tab character.
  setTabChangesFocus(true);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // The document also reports changes of its layout; only a different text is an edit.
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    // shown_ is the text last loaded, so only a real difference starts an edit.
    if (!loading_ && toPlainText() != shown_) userChanged();
  });
  connect(source, &DataSource::changed, this, [this] { load(); });
  load(true);
  describeField();
}

QString DBMemo::controlText() const {
  QString t = toPlainText();
  // The record holds lines ended by CRLF and the widget holds LF: "a\nb" is stored as "a\r\nb".
  t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return t;
}

void DBMemo::setControlText(const QString& t) {
  QString shown = t;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown_ = shown;
  // An unchanged text is not set again, which keeps the caret and raises no textChanged.
  if (shown == toPlainText()) return;
  loading_ = true;
  setPlainText(shown);
  loading_ = false;
}

QVariant DBMemo::inputMethodQuery(Qt::InputMethodQuery query) const {
  return inputMethodAnswer(this, query, QPlainTextEdit::inputMethodQuery(query));
}

void DBMemo::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  if (leavesControl(event)) left();
}

void DBMemo::keyPressEvent(QKeyEvent* event) {
  // The paste key goes through insertFromMimeData below, whatever the clipboard holds: the
  // standard path of this Qt crashes on a clipboard that holds nothing.
  if (event == QKeySequence::Paste) {
    // Goes through pastedText, which collapses line breaks when oneLine is set.
    if (!isReadOnly()) insertFromMimeData(QGuiApplication::clipboard()->mimeData());
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

// Without text there is nothing to insert.
bool DBMemo::canInsertFromMimeData(const QMimeData* source) const { return source && source->hasText(); }

void DBMemo::insertFromMimeData(const QMimeData* source) {
  const QString text = pastedText(source, oneLine);
  if (!text.isEmpty()) insertPlainText(text);
}

void DBMemo::mouseDoubleClickEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseDoubleClickEvent(event);
  emit doubleClicked();
}

void DBMemo::mousePressEvent(QMouseEvent* event) {
  QPlainTextEdit::mousePressEvent(event);
  emit clicked();
}

// ---------------------------------------------------------------------------------------------
// DBComboBox

DBComboBox::DBComboBox(DataSource* source, const std::string& field, QWidget* parent)
    : QComboBox(parent), BoundControl(source, field) {
  // Editable, and NoInsert so typed text stays in the edit field and never becomes an item of the
  // list.
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] { userChanged(); });
  connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
    // Activations while items or text are being loaded are ignored.
    if (loading_) return;
    userChanged();
    // Picking an item writes it at once, without waiting for the focus to leave.
    store();
  });
  connect(source, &DataSource::changed, this, [this] { load(); });
  load(true);
  describeField();
}

void DBComboBox::setItems(const QStringList& items) {
  loading_ = true;
  // clear() would empty the edit field, so its text is carried across.
  QString shown = currentText();
  clear();
  addItems(items);
  setEditText(shown);
  loading_ = false;
}

void DBComboBox::setControlText(const QString& t) {
  loading_ = true;
  setEditText(t);
  loading_ = false;
}

QVariant DBComboBox::inputMethodQuery(Qt::InputMethodQuery query) const {
  return inputMethodAnswer(this, query, QComboBox::inputMethodQuery(query));
}

void DBComboBox::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  if (leavesControl(event)) left();
}

// ---------------------------------------------------------------------------------------------
// DBCheckBox

DBCheckBox::DBCheckBox(DataSource* source, const std::string& field, const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent), BoundControl(source, field) {
  connect(this, &QCheckBox::clicked, this, [this] {
    // A click is stored at once.
    userChanged();
    store();
  });
  connect(source, &DataSource::changed, this, [this] { load(); });
  load(true);
  describeField();
}

// The field holds "True" or "False"; any other stored text shows unchecked.
QString DBCheckBox::controlText() const { return isChecked() ? QStringLiteral("True") : QStringLiteral("False"); }

void DBCheckBox::setControlText(const QString& t) { setChecked(t == QStringLiteral("True")); }

// ---------------------------------------------------------------------------------------------
// CursorModel

CursorModel::CursorModel(DataSource* source, QObject* parent) : QAbstractTableModel(parent), source_(source) {}

void CursorModel::reset() {
  // Called on every changed signal: cached rows may no longer match the cursor.
  beginResetModel();
  cache_.clear();
  rowsRead_ = 0;
  endResetModel();
}

int CursorModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // One row more while a record is being inserted.
  return source_->cursor().recordCount() + (insertRow() >= 0 ? 1 : 0);
}

int CursorModel::insertRow() const {
  table::Cursor& c = source_->cursor();
  // The row after the last record: with 10 records the new one is row 10.
  return c.state() == table::Cursor::State::Insert ? c.recordCount() : -1;
}

int CursorModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : source_->cursor().schema().fieldCount();
}

const std::vector<table::Value>& CursorModel::row(int r) const {
  // Linear search over at most 256 cached rows; the oldest is dropped first when full.
  for (const auto& entry : cache_)
    if (entry.first == r) return entry.second;
  if (cache_.size() >= 256) cache_.erase(cache_.begin());
  ++rowsRead_;
  // rowAt takes a 1-based record number, hence r + 1; rowsRead_ counts reads from the cursor.
  cache_.emplace_back(r, source_->cursor().rowAt(r + 1));
  return cache_.back().second;
}

QVariant CursorModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const bool figure = figureField && figureField(index.column());
  if (role == Qt::TextAlignmentRole && figure) return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  QString text;
  table::Cursor& c = source_->cursor();
  // The inserted row and the row being edited show the cursor's current text, not yet posted,
  // instead of the stored row.
  if (index.row() == insertRow() || (c.state() == table::Cursor::State::Edit && index.row() + 1 == c.recNo())) {
    text = toQ(c.text(index.column()));
  } else {
    const table::Value& v = row(index.row()).at(static_cast<std::size_t>(index.column()));
    switch (v.kind) {
      case table::Value::Kind::Null: break;
      case table::Value::Kind::Int: text = QString::number(v.integer); break;
      case table::Value::Kind::Text: text = toQ(v.text); break;
    }
  }
  // A cell edited in place holds the stored text, typed over as it is.
  return role == Qt::DisplayRole && figure && shownFigure ? shownFigure(text) : text;
}

QVariant CursorModel::headerData(int section, Qt::Orientation orientation, int role) const {
  table::Cursor& c = source_->cursor();
  if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::ToolTipRole))
    return columnTitle ? columnTitle(section) : toQ(c.schema().field(section).name);
  if (role != Qt::DisplayRole) return {};
  // A record being inserted has its own row below the others until it is stored.
  if (c.state() == table::Cursor::State::Insert) return section == insertRow() ? QStringLiteral("*") : QString();
  if (section + 1 != c.recNo()) return QString();
  return c.state() == table::Cursor::State::Edit ? QStringLiteral("I") : QString::fromUtf8("▶");
}

Qt::ItemFlags CursorModel::flags(const QModelIndex& index) const {
  // Fields that readOnlyField names are not editable in place.
  if (index.isValid() && readOnlyField && readOnlyField(index.column())) return QAbstractTableModel::flags(index);
  return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool CursorModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable)) return false;
  // A cell closed as it was shown is not written: its bytes stay as they are, also those the
  // display can show only with a replacement mark or as another code of the same character.
  if (value.toString() == data(index, Qt::EditRole).toString()) return true;
  QString bad;
  auto bytes = fromQ(value.toString(), &bad);
  if (!bytes) {
    source_->showError(notShiftJisMessage(bad));
    return false;
  }
  table::Cursor& c = source_->cursor();
  // The cursor is already on the new record, so the cell is written without moving.
  if (index.row() == insertRow()) return source_->run([&](table::Cursor& cur) { cur.setText(index.column(), *bytes); });
  // Any other row is made current first, storing pending typing; if the move fails nothing is
  // written.
  if (c.recNo() != index.row() + 1 && !source_->moveTo(index.row() + 1)) return false;
  return source_->run([&](table::Cursor& cur) {
    if (cur.state() == table::Cursor::State::Browse) cur.edit();
    cur.setText(index.column(), *bytes);
  });
}

// ---------------------------------------------------------------------------------------------
// DBGrid

DBGrid::DBGrid(DataSource* source, QWidget* parent) : QTableView(parent), source_(source) {
  model_ = new CursorModel(source, this);
  setModel(model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Typing any key starts editing the current cell.
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Each row is the font height plus 6 pixels.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("MM")));
  horizontalHeader()->setSectionsMovable(true);
  connect(source, &DataSource::changed, this, [this] {
    // Rows are read again from the cursor and the current row follows the record.
    model_->reset();
    follow();
  });
  applyDisplayWidths();
  follow();
}

void DBGrid::applyDisplayWidths() {
  const table::Cursor& c = source_->cursor();
  int unit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  // Width is characters × the width of '0' + 8 pixels: 10 characters with a 7-pixel digit give 78.
  for (int f = 0; f < c.schema().fieldCount(); ++f) setColumnWidth(f, c.displayWidth(f) * unit + 8);
}

int DBGrid::displayWidth(int field) const {
  int unit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  // The inverse, rounded: 78 pixels give (70 + 3) / 7 = 10 characters, and never fewer than 1.
  return std::max(1, (columnWidth(field) - 8 + unit / 2) / unit);
}

void DBGrid::setDisplayWidth(int field, int characters) {
  setColumnWidth(field, characters * fontMetrics().horizontalAdvance(QLatin1Char('0')) + 8);
}

void DBGrid::follow() {
  int r = model_->insertRow();
  if (r < 0) r = source_->cursor().recNo() - 1;
  // No current record (recNo 0): the grid's current row is left alone.
  if (r < 0) return;
  // Keeps currentChanged from moving the cursor back while the grid follows it.
  following_ = true;
  setCurrentIndex(model_->index(r, std::max(0, currentIndex().column())));
  following_ = false;
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (following_ || !current.isValid()) return;
  table::Cursor& c = source_->cursor();
  if (const int inserting = model_->insertRow(); inserting >= 0) {
    if (current.row() == inserting) return;
    // Leaving the new row: with something typed it is stored and stays current (storing it may
    // move it among the others, so the row clicked would no longer be the record it showed);
    // untouched, it is dropped and the row clicked becomes current.
    if (c.modified()) {
      if (!source_->post()) follow();
      return;
    }
    // Kept before cancel, whose changed signal resets the model and moves the current index.
    const int clicked = current.row();
    source_->cancel();
    if (!source_->moveTo(clicked + 1)) follow();
    return;
  }
  if (current.row() + 1 != c.recNo()) {
    // When the move fails, the grid goes back to the cursor's row.
    if (!source_->moveTo(current.row() + 1)) follow();
  }
}

// ---------------------------------------------------------------------------------------------
// DBNavigator

DBNavigator::DBNavigator(DataSource* source, const std::vector<Button>& buttons, QWidget* parent)
    : QWidget(parent), source_(source) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  struct Look {
    const char* glyph;
    const char* hint;
  };
  // Indexed by the Button value, so the entries follow the enum's order.
  static const Look looks[] = {
      {"|◀", "最初のレコード"}, {"◀", "前のレコード"},   {"▶", "次のレコード"},   {"▶|", "最後のレコード"},
      {"＋", "レコードの挿入"}, {"－", "レコードの削除"}, {"✓", "レコードの登録"}, {"✕", "編集の取り消し"},
  };
  for (Button b : buttons) {
    auto* button = new QToolButton(this);
    button->setText(u8(looks[b].glyph));
    button->setToolTip(u8(looks[b].hint));
    button->setStatusTip(u8(looks[b].hint));
    // The glyph means nothing read aloud: the button is called by its hint.
    button->setAccessibleName(u8(looks[b].hint));
    button->setAutoRaise(false);
    // NoFocus keeps the button from taking the focus away from the control being typed in.
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumSize(26, 25);
    layout->addWidget(button);
    buttons_.emplace_back(b, button);
    connect(button, &QToolButton::clicked, this, [this, b] {
      switch (b) {
        case First: source_->first(); break;
        case Prior: source_->prior(); break;
        case Next: source_->next(); break;
        case Last: source_->last(); break;
        case Insert: source_->insert(); break;
        case Post: source_->post(); break;
        case Cancel: source_->cancel(); break;
        case Delete:
          // Nothing to delete in an empty table; the question is asked only when deleteQuestion is
          // set.
          if (source_->cursor().isEmpty()) break;
          if (!deleteQuestion.isEmpty() && !dialogs().confirm(window(), deleteQuestion)) break;
          source_->remove();
          break;
      }
    });
  }
  connect(source, &DataSource::changed, this, [this] { updateButtons(); });
  updateButtons();
}

QToolButton* DBNavigator::button(Button b) const {
  for (const auto& [kind, button] : buttons_)
    if (kind == b) return button;
  return nullptr;
}

void DBNavigator::updateButtons() {
  table::Cursor& c = source_->cursor();
  bool editing = c.state() != table::Cursor::State::Browse;
  bool empty = c.isEmpty();
  for (const auto& [kind, button] : buttons_) {
    bool on = true;
    switch (kind) {
      // While editing, moving stays enabled even at the first or last record.
      case First: case Prior: on = !empty && (editing || c.recNo() > 1); break;
      case Next: case Last: on = !empty && (editing || c.recNo() < c.recordCount()); break;
      case Insert: on = true; break;
      case Delete: on = !empty; break;
      case Post: case Cancel: on = editing; break;
    }
    button->setEnabled(on);
  }
}

NavigatorBar addNavigatorBar(DataSource* source, QWidget* parent, QBoxLayout* layout) {
  // Each navigator goes into `layout` in the order made, under an object name of its own.
  auto navigator = [&](const char* name, std::vector<DBNavigator::Button> buttons) {
    auto* nav = new DBNavigator(source, buttons, parent);
    nav->setObjectName(QString::fromLatin1(name));
    layout->addWidget(nav);
    return nav;
  };
  NavigatorBar bar{};
  bar.DBNavigator1 = navigator("DBNavigator1", {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next,
                                                DBNavigator::Last, DBNavigator::Post});
  bar.DBNavigator2 = navigator("DBNavigator2", {DBNavigator::Delete});
  bar.DBNavigator2->deleteQuestion = u8("レコードを削除してもよいですか？");
  bar.DBNavigator3 = navigator("DBNavigator3", {DBNavigator::Cancel});
  bar.DBNavigator4 = navigator("DBNavigator4", {DBNavigator::Insert});
  return bar;
}

}  // namespace vendaro::ui
