/*
 * Keeps each account's short list of favourite places in the preferences and toggles places in it.
 * A toggle removes a listed place or appends a new one; when the list is full, a dialog first asks
 * which place to give up. The list is computed by a function without side effects, and only the
 * coroutine writes it back.
 */
#include "ui/sidebars/at_hand.h"

#include "design_system/looks.h"
#include "l10n/l10n.h"
#include "state/preferences/preferences.h"
#include "state/store/account.h"
#include "state/store/conversations.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/dialog_frame.h"
#include "ui/common/modal_layer.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

constexpr int kBodyWidth = 420;

QStringList stored(const Workspace &store)
{
    // Entries beyond the limit are cut off here, so they count neither as favourites nor towards a
    // full list.
    return store.preferences().favorites(store.account().me().id).mid(0, kAtHandMost);
}

// One button per place at hand; the dialog's result is the chosen place's index plus one.
QDialog *replaceDialog(QWidget *parent, const Workspace &store, const QStringList &places, const QString &name)
{
    const L10n &l10n = L10n::of();
    auto *dialog = new QDialog(parent);
    const QString title = l10n.atHandIsFull();
    dialog->setModal(true);
    QVBoxLayout *column = DialogFrame(dialog, title).column;
    auto *text = new QLabel(l10n.eightPlacesAtMostWhich(name),
                            dialog);
    text->setTextFormat(Qt::PlainText);
    setLook(text, looks::dialogBody);
    text->setWordWrap(true);
    text->setMaximumWidth(kBodyWidth);
    column->addWidget(text);
    for (qsizetype i = 0; i < places.size(); ++i) {
        auto *option = new QPushButton(atHandName(store, places[i]), dialog);
        setLook(option, looks::outlined);
        // Plus one, because 0 is QDialog's own result for a rejected dialog.
        QObject::connect(option, &QPushButton::clicked, dialog, [dialog, i] { dialog->done(int(i) + 1); });
        column->addWidget(option);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(l10n.cancel(), dialog);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    return dialog;
}

}  // namespace

bool isFavorite(const Workspace &store, const QString &id)
{
    return stored(store).contains(id);
}

// With [a, b, c], toggling b gives [a, c]. In a full list the new id takes the position of
// `replaced`; if that is not given or no longer listed, the list comes back unchanged.
QStringList toggledAtHand(QStringList places, const QString &id, const std::optional<QString> &replaced)
{
    places = places.mid(0, kAtHandMost);
    if (places.removeAll(id) > 0)
        return places;
    if (places.size() < kAtHandMost) {
        places.append(id);
        return places;
    }
    if (replaced) {
        if (const qsizetype at = places.indexOf(*replaced); at >= 0)
            places[at] = id;
    }
    return places;
}

QString atHandName(const Workspace &store, const QString &id)
{
    // Conversations are searched before server channels; an id found in neither shows as a dash.
    if (const Conversation *conversation = store.conversations().find(id))
        return conversation->channel.name;
    if (const Channel *channel = store.servers().channelIn(id))
        return channel->kind == ChannelKind::Text ? u'#' + channel->name : channel->name;
    return QStringLiteral("—");
}

// The id is taken by value because the coroutine can outlive the caller's string.
QCoro::Task<> toggleFavorite(QWidget *context, Workspace &store, QString id)
{
    const QStringList places = stored(store);
    std::optional<QString> replaced;
    if (!places.contains(id) && places.size() >= kAtHandMost) {
        if (!context)
            co_return;
        // The workspace may be destroyed while the dialog is open, so it is checked before its
        // next use.
        QPointer<Workspace> self(&store);
        QPointer<QDialog> dialog = replaceDialog(context->window(), store, places, atHandName(store, id));
        const int chosen = co_await showModal(dialog);
        if (dialog)
            dialog->deleteLater();
        if (!self || store.isDisposed() || chosen <= 0 || chosen > places.size())
            co_return;
        // Kept as an id, not an index, so it still fits if the stored list changes meanwhile.
        replaced = places[chosen - 1];
    }
    // Read again: the list may have changed while the question was open.
    store.preferences().setFavorites(store.account().me().id, toggledAtHand(stored(store), id, replaced));
}

} // namespace tarvolin
