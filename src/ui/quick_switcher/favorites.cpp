/*
 * Keeps the ordered list of favourite ids that the preferences hold for each account, with
 * toggleFavorite() as the one place here that writes it. A toggle removes the id if it is there,
 * appends it while there is room, and otherwise asks which entry should give way. That question
 * suspends the coroutine, so the account id and the list are held as local copies, and the
 * workspace is reached through a guarded pointer afterwards.
 */
#include "ui/quick_switcher/favorites.h"

#include "design_system/looks.h"
#include "l10n/l10n.h"
#include "state/preferences.h"
#include "state/workspace.h"
#include "ui/common/dialog_result.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The text of the replace question spells this number out in both languages, so a change here has
// to be made there too.
constexpr int kMaxFavorites = 8;
constexpr int kPadding = 24;
constexpr int kGap = 12;
constexpr int kBodyWidth = 420;

QString accountOf(const Workspace &workspace)
{
    return workspace.account().me().id;
}

// The question of a full list, one option per favourite: an option closes it with 1 + its
// index, a dismissal with QDialog::Rejected (0).
QDialog *replaceDialog(QWidget *parent, const QString &newName, const QStringList &names)
{
    const L10n &l10n = L10n::of();
    auto *dialog = new QDialog(parent);
    const QString title = l10n.pick(u"At hand is full", u"Быстрый доступ полон");
    dialog->setWindowTitle(title);
    dialog->setModal(true);
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kGap);
    auto *heading = new QLabel(title, dialog);
    setLook(heading, looks::dialogTitle);
    auto *text = new QLabel(l10n.pick(u"Eight places at most. Which one should %1 replace?",
                                      u"Мест не больше восьми. Что заменить на %1?")
                                .arg(newName),
                            dialog);
    setLook(text, looks::dialogBody);
    text->setWordWrap(true);
    text->setMaximumWidth(kBodyWidth);
    column->addWidget(heading);
    column->addWidget(text);
    for (int i = 0; i < names.size(); ++i) {
        auto *option = new QPushButton(names.at(i), dialog);
        option->setObjectName(QStringLiteral("replace%1").arg(i));
        column->addWidget(option);
        QObject::connect(option, &QPushButton::clicked, dialog, [dialog, i] { dialog->done(1 + i); });
    }
    return dialog;
}

}  // namespace

bool isFavorite(const Workspace &workspace, const QString &id)
{
    return workspace.preferences().favorites(accountOf(workspace)).contains(id);
}

QString favoriteName(const Workspace &workspace, const QString &id)
{
    const std::optional<Channel> channel = workspace.channelById(id);
    if (!channel)
        return QStringLiteral("—");
    // The kind alone does not decide: an id that conversations() claims goes without the "#" even
    // when its kind is Text.
    if (channel->kind != ChannelKind::Text || workspace.conversations().isConversation(id))
        return channel->name;
    return QLatin1Char('#') + channel->name;
}

QCoro::Task<> toggleFavorite(QWidget *context, Workspace &workspace, QString id)
{
    const QString account = accountOf(workspace);
    Preferences &preferences = workspace.preferences();
    QStringList favorites = preferences.favorites(account);
    // removeAll() reports how many entries it took out, so one call both tests and removes, and a
    // duplicated id disappears completely.
    if (favorites.removeAll(id) > 0) {
        preferences.setFavorites(account, favorites);
        co_return;
    }
    if (favorites.size() < kMaxFavorites) {
        favorites.append(id);
        preferences.setFavorites(account, favorites);
        co_return;
    }
    // Removing and appending work without a widget; only a full list needs one to ask over, and
    // without it the list stays as it is.
    if (!context)
        co_return;
    QStringList names;
    for (const QString &favorite : favorites)
        names.append(favoriteName(workspace, favorite));
    // The `workspace` reference must not be used after the wait; from there on only `store` is.
    QPointer<Workspace> store(&workspace);
    QPointer<QDialog> dialog = replaceDialog(context->window(), favoriteName(workspace, id), names);
    dialog->open();
    const int result = co_await dialogResult(dialog);
    if (dialog)
        dialog->deleteLater();
    // The store may have gone with its account while the question was open.
    if (!store || store->isDisposed() || result < 1 || result > favorites.size())
        co_return;
    // The new id takes the old one's position, so the others keep their order: option three closes
    // with 3 and replaces index 2.
    favorites[result - 1] = id;
    store->preferences().setFavorites(account, favorites);
}
