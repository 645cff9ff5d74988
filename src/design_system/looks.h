// The themed looks that a widget can ask for beyond its class's default (a plain QPushButton is
// a text button): set once, the app's style paints the widget in that look.
#pragma once

class QWidget;

namespace tarvolin {

namespace looks {
inline constexpr char filled[] = "filled";            // QPushButton
inline constexpr char outlined[] = "outlined";        // QPushButton
inline constexpr char destructive[] = "destructive";  // QPushButton
inline constexpr char bordered[] = "bordered";        // QPushButton: transparent with a 1-pixel side
inline constexpr char borderedDanger[] = "borderedDanger";  // QPushButton: the same in the error colour
inline constexpr char icon[] = "icon";                // QToolButton or QPushButton
inline constexpr char dialog[] = "dialog";            // QFrame: a dialog's panel inside a window
inline constexpr char card[] = "card";                // QFrame
inline constexpr char dialogTitle[] = "dialogTitle";  // QLabel
inline constexpr char dialogBody[] = "dialogBody";    // QLabel
}  // namespace looks

void setLook(QWidget *widget, const char *look);

// Shows a text field's error border (or takes it away).
void setFieldError(QWidget *field, bool error);
// Shows that a text field's value differs from the saved one while the field is left (or stops).
void setFieldChanged(QWidget *field, bool changed);

} // namespace tarvolin
