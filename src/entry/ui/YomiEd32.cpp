/*
 * Tracks the input method's composition text and, on each commit, turns the last kana-only
 * composition into a reading. The reading goes to OnYomiOut and is then appended to the YomiOut
 * memo. The textChanged handler sets emptied_ when the box is cleared while it has focus. Leaving
 * the box with changes stores YomiOut, and Escape reloads it.
 */
#include "entry/ui/YomiEd32.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include "entry/kana.h"
#include "platform/ui/qtext.h"

namespace vendaro::entry::ui {

namespace {

bool isKana(QChar c) {
  const char16_t u = c.unicode();
  // These are the Unicode ranges of hiragana with the voicing marks, katakana with ー, and
  // half-width katakana.
  return (u >= 0x3041 && u <= 0x3096) || u == 0x309B || u == 0x309C ||  // hiragana, ゛ ゜
         (u >= 0x30A1 && u <= 0x30FA) || u == 0x30FC ||                  // katakana, ー
         (u >= 0xFF66 && u <= 0xFF9F);                                    // half-width katakana
}

}  // namespace

std::optional<QString> readingOfComposition(const QString& preedit) {
  if (preedit.isEmpty()) return std::nullopt;
  QString kana = preedit;
  // Only one trailing full-width ｎ (U+FF4E) is replaced; an ｎ anywhere else makes the composition
  // no reading.
  if (kana.endsWith(QChar(0xFF4E))) kana.replace(kana.size() - 1, 1, QChar(0x3093));  // ｎ → ん
  for (QChar c : kana)
    if (!isKana(c)) return std::nullopt;
  return kana;
}

TYomiDBMemo::TYomiDBMemo(vendaro::ui::DataSource* source, const std::string& field, QWidget* parent)
    : DBMemo(source, field, parent) {
  // Emptied by the dealer: the whole name deleted in the box. Another estimate's name shown in
  // it (while the dealer is elsewhere) ends that.
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    const bool hasText = !document()->isEmpty();
    // The flag is set only when text goes from present to absent while the box has focus; text
    // loaded while focus is elsewhere clears it.
    if (hadText_ && !hasText && hasFocus()) emptied_ = true;
    if (hasText && !hasFocus()) emptied_ = false;
    hadText_ = hasText;
  });
}

bool TYomiDBMemo::yomiOutUsable() const {
  return yomiOut_ && !yomiOut_->field().empty() && yomiOut_->source() && yomiOut_->isEnabled() &&
         !yomiOut_->isReadOnly();
}

void TYomiDBMemo::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty()) {
    QString reading = reading_;
    // reading_ is cleared before delivery, so the next composition starts fresh. The reading goes
    // out before the base handler inserts the committed text.
    reading_.clear();
    if (!reading.isEmpty()) deliver(reading);
  } else if (auto reading = readingOfComposition(event->preeditString())) {
    reading_ = *reading;
  } else if (event->preeditString().isEmpty()) {
    reading_.clear();  // the composition was dropped
  }
  DBMemo::inputMethodEvent(event);
}

void TYomiDBMemo::deliver(const QString& reading) {
  // Kana that CP932 lacks are written with the katakana it has.
  QString folded = reading;
  // ゔ, ゕ and ゖ become ヴ, ヵ and ヶ, because CP932 has only the katakana forms.
  folded.replace(QChar(0x3094), QChar(0x30F4)).replace(QChar(0x3095), QChar(0x30F5)).replace(QChar(0x3096), QChar(0x30F6));
  auto bytes = vendaro::ui::fromQ(folded);
  // When the conversion to CP932 fails, nothing is delivered and emptied_ is left as it was.
  if (!bytes) return;
  std::string yomi = halfWidthReading(*bytes);
  // The handler takes yomi by reference, so what is appended below is the text after any change it
  // made.
  if (OnYomiOut) OnYomiOut(this, yomi);
  emptied_ = false;
  if (yomiOutUsable() && !yomi.empty()) {
    QTextCursor end = yomiOut_->textCursor();
    end.movePosition(QTextCursor::End);
    end.insertText(vendaro::ui::toQ(yomi));
  }
}

void TYomiDBMemo::focusOutEvent(QFocusEvent* event) {
  // The modified state is read before the base handler runs.
  const bool modified = changed();
  DBMemo::focusOutEvent(event);
  // Switching windows or opening a popup does not count as leaving, so YomiOut is not stored then.
  const bool leaving = event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
  if (leaving && modified && yomiOutUsable()) yomiOut_->store();
}

void TYomiDBMemo::keyPressEvent(QKeyEvent* event) {
  // YomiOut is reloaded before the base handler sees the Escape.
  if (event->key() == Qt::Key_Escape && yomiOutUsable()) yomiOut_->load(true);
  DBMemo::keyPressEvent(event);
}

}  // namespace vendaro::entry::ui
