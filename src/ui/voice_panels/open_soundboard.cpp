/*
 * Opens the soundboard in the form that suits the window and finishes when it is closed. A narrow
 * window gets a modal sheet, a wider one a popup placed by the widget it was opened from. In both
 * cases the panel is made without a parent and then handed to the dialog or popup.
 */
#include "ui/voice_panels/open_soundboard.h"

#include "ui/voice_panels/soundboard_panel.h"
#include "ui/voice_panels/soundboard_popup.h"
#include "ui/voice_panels/voice_panels_metrics.h"

#include "ui/common/modal_layer.h"
#include "ui/common/width_bands.h"

#include <QCoroSignal>
#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

// The top of the voice room page that `widget` lies in, in window coordinates.
std::optional<int> roomTopOf(const QWidget *widget)
{
    for (const QWidget *each = widget; each && !each->isWindow(); each = each->parentWidget()) {
        // Compares the class name as text, namespace included, so renaming that class would make
        // the search fail without a compile error.
        if (each->inherits("tarvolin::VoiceRoom"))
            return each->mapTo(each->window(), QPoint(0, 0)).y();
    }
    return std::nullopt;
}

// Shows the panel as a modal sheet over the context's window and waits until it ends.
QCoro::Task<> showSheet(QWidget *context, SoundboardPanel *panel)
{
    // The dialog is a child of the window and may be deleted with it during the wait, hence the
    // guarded pointer and the check before `deleteLater`.
    QPointer dialog(new QDialog(context->window()));
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    panel->setParent(dialog);
    column->addWidget(panel);
    // The panel cannot close the dialog around it, so its request is turned into a reject, which
    // ends the wait below.
    QObject::connect(panel, &SoundboardPanel::closeRequested, dialog, &QDialog::reject);
    dialog->setMaximumHeight(int(context->window()->height() * voice_panels_metrics::sheetMaxShare));
    co_await showModal(dialog, {.narrowForm = NarrowForm::Sheet});
    if (dialog)
        dialog->deleteLater();
}

} // namespace

QCoro::Task<> openSoundboard(QWidget *context, std::function<void()> onVoiceSettings, Voice &voice,
                             Workspace &workspace, ServerActions *server)
{
    if (!context)
        co_return;
    QWidget *window = context->window();
    if (width_bands::isNarrow(window->width())) {
        auto *panel = new SoundboardPanel(workspace, voice, SoundboardForm::Sheet, std::move(onVoiceSettings), server);
        co_await showSheet(context, panel);
        co_return;
    }
    // A hidden widget has no useful place on screen, so the popup is anchored to the window's
    // centre instead: in a window of 1000 by 700, the point (499, 349).
    const QRect anchor = context->isVisible()
                             ? QRect(context->mapTo(window, QPoint(0, 0)), context->size())
                             : QRect(window->rect().center(), QSize());
    auto *panel = new SoundboardPanel(workspace, voice, SoundboardForm::Popup, std::move(onVoiceSettings), server);
    QPointer popup(new SoundboardPopup(window, anchor, roomTopOf(context), panel));
    // Keeps the caller waiting until the popup reports that it is gone, to match the sheet's
    // behaviour.
    co_await qCoro(popup.data(), &SoundboardPopup::gone);
}

} // namespace tarvolin
