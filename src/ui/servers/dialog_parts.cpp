/*
 * Builds the common pieces of the server dialogs so that their spacing and label styles match. A
 * dialog first calls dialogColumn(), appends its own rows to the returned column, and can close it
 * with addDialogActions(). The helpers only lay out widgets; apart from the cancel button,
 * behaviour is connected by the caller.
 */
#include "ui/servers/dialog_parts.h"

#include "design_system/looks.h"
#include "l10n/l10n.h"
#include "ui/common/dialog_frame.h"
#include "ui/servers/servers_metrics.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/toggle_switch.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace tarvolin {

using namespace servers_metrics;

QVBoxLayout *dialogColumn(QDialog *dialog, const QString &title, int width)
{
    dialog->setModal(true);
    const DialogFrame frame(dialog, title, 0, dialogPadding);
    QVBoxLayout *column = frame.column;
    // Titles can hold a server's name; a long one wraps instead of widening the dialog.
    frame.heading->setWordWrap(true);
    // The width the dialog asks for; a narrow window may give it less.
    column->addSpacerItem(new QSpacerItem(width, 0, QSizePolicy::Preferred, QSizePolicy::Fixed));
    column->addSpacing(sectionGap);
    return column;
}

ThemedLabel *sectionLabel(const QString &text, QWidget *parent)
{
    return settingsLabel(text, label, &TarvolinPalette::text, parent);
}

ThemedLabel *hintLine(const QString &text, QWidget *parent, QColor TarvolinPalette::*colour)
{
    return settingsLabel(text, hint, colour, parent);
}

// The switch starts off and isn't connected: the caller sets its state and listens to it.
ToggleSwitch *addSwitchRow(QBoxLayout *column, const QString &title, const QString &note, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->setSpacing(hintGap);
    texts->addWidget(sectionLabel(title, parent));
    texts->addWidget(hintLine(note, parent));
    row->addLayout(texts, 1);
    auto *toggle = new ToggleSwitch(false, title, parent);
    row->addWidget(toggle);
    column->addLayout(row);
    return toggle;
}

// The action button comes back unconnected, so the caller decides when the dialog is accepted.
QPushButton *addDialogActions(QDialog *dialog, QBoxLayout *column, const QString &action, const char *look)
{
    column->addSpacing(sectionGap);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(buttonGap);
    buttons->addStretch();
    auto *cancel = new QPushButton(L10n::of().cancel(), dialog);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a text field would
    // press one of them.
    cancel->setAutoDefault(false);
    auto *go = new QPushButton(action, dialog);
    setLook(go, look);
    go->setAutoDefault(false);
    buttons->addWidget(cancel);
    buttons->addWidget(go);
    column->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return go;
}

} // namespace tarvolin
