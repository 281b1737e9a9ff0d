#pragma once
// Switching the Japanese input method on for the boxes a dealer types Japanese into. Boxes typed
// without it (amounts, dates, numbers) keep it off by Qt::WA_InputMethodEnabled; switching it on
// is asked of the input method itself.

class QWidget;

namespace vendaro::ui {

/// A box that switches the input method on when it takes the focus.
void opensInputMethod(QWidget* box);
/// Whether the box was marked by opensInputMethod.
bool isOpeningInputMethod(const QWidget* box);

/// Asks the running input method (fcitx5, on its session bus) to switch on for the box that has
/// the focus. Without such an input method nothing happens. The input method learns of the focus
/// on its own connection, so the request waits, a little at a time and for at most a second,
/// until it reports a box with the focus.
void switchInputMethodOn();

}  // namespace vendaro::ui
