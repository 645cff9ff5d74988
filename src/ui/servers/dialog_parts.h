// The parts the server dialogs share: the column with its title, section labels and hint lines,
// and the row of actions at the foot.
#pragma once

#include "design_system/palette.h"

#include <QString>

class QBoxLayout;
class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace tarvolin {

class ThemedLabel;
class ToggleSwitch;

// The dialog's column, `width` wide where there is room, headed by `title`; the title is also
// the window's.
QVBoxLayout *dialogColumn(QDialog *dialog, const QString &title, int width);
// A semi-bold section label.
ThemedLabel *sectionLabel(const QString &text, QWidget *parent);
// A wrapping 13-pixel line, muted unless told.
ThemedLabel *hintLine(const QString &text, QWidget *parent,
                      QColor TarvolinPalette::*colour = &TarvolinPalette::textMuted);
// A switch after its title and the muted line under the title, added to `column`.
ToggleSwitch *addSwitchRow(QBoxLayout *column, const QString &title, const QString &note, QWidget *parent);
// "Cancel", which rejects the dialog, and the action button of the look given, right-aligned.
QPushButton *addDialogActions(QDialog *dialog, QBoxLayout *column, const QString &action, const char *look);

} // namespace tarvolin
