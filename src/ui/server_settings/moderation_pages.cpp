/*
 * Makes the invites, bans and audit-log pages of a server's settings. Each page is a LoadedList
 * given a loader that asks ws.admin() and a builder that turns the answer into widgets, so the
 * waiting, error and retry states are handled there. A click on revoke or unban runs a task that
 * awaits the request and on success calls the list's reload, whose answer brings a new body in
 * place of the old. The lambdas hold the workspace and the server actions by reference, so both
 * must outlive the pages.
 */
#include "ui/server_settings/moderation_pages.h"

#include "api/path_segment.h"
#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/people.h"
#include "state/store/server_admin.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/actions/server_actions.h"
#include "ui/common/attempt.h"
#include "ui/common/avatar.h"
#include "ui/common/empty_state.h"
#include "ui/common/formatters.h"
#include "ui/server_settings/divided_row.h"
#include "ui/server_settings/loaded_list.h"
#include "ui/server_settings/moderation_lists.h"
#include "ui/server_settings/server_settings_metrics.h"
#include "ui/settings/settings_body.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace server_settings_metrics;

namespace {

// Runs `action` on the page's behalf and reloads the list when it succeeded.
template<typename Action>
QCoro::Task<> actThenReload(QWidget *context, Action action, std::function<void()> reload)
{
    // The parameters are taken by value and so live in the coroutine's frame across the await. If
    // the page is deleted meanwhile, `self` turns null and reload, which leads back into the list,
    // is not called.
    QPointer<QWidget> self(context);
    const bool done = co_await attempt(context, action());
    if (self && done)
        reload();
}

// The lambda given to start captures this function's parameters by reference and moves them into
// the coroutine, so it relies on being called before start returns. Hand anything that must last
// longer to actThenReload by value.
template<typename Action>
void runThenReload(QWidget *context, TaskScope &tasks, Action action, std::function<void()> reload)
{
    tasks.start([&] { return actThenReload(context, std::move(action), std::move(reload)); },
                QStringLiteral("server settings: list action"));
}

// A list page's content: the body and the tasks of its buttons, which go with it.
class ListBody : public SettingsBody
{
public:
    using SettingsBody::SettingsBody;
    // As a member of the derived class it is destroyed before the widget part deletes the child
    // buttons whose clicks use it.
    TaskScope tasks;
};

QPushButton *invitePeopleButton(ServerActions &servers, const QString &guildId, QWidget *parent)
{
    auto *button = new QPushButton(L10n::of().invitePeople(), parent);
    TarvolinIcon::setLeadingIcon(button, TarvolinIcon::icon(QStringLiteral("invite"), TarvolinTheme::paletteOf().accentText));
    setLook(button, looks::filled);
    // The button is the connection's context too, so the handler goes away with it; the id is
    // copied because the caller's reference need not last until a click.
    QObject::connect(button, &QPushButton::clicked, button,
                     [&servers, guildId, button] { servers.openInvite(button, guildId); });
    return button;
}

QWidget *twoLines(const QString &first, const QString &second, QWidget *parent)
{
    auto *texts = new QWidget(parent);
    auto *column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(lineGap);
    column->addWidget(settingsLabel(first, strong, &TarvolinPalette::text, texts));
    column->addWidget(settingsLabel(second, meta, &TarvolinPalette::textMuted, texts));
    return texts;
}

QWidget *inviteRow(Workspace &ws, const Invite &invite, bool mayRevoke, ListBody *body,
                   const std::function<void()> &reload)
{
    auto *row = new DividedRow;
    auto *texts = twoLines(invite.code, inviteLine(L10n::of(), invite, ws.people().nameOf(invite.inviterId)), row);
    // twoLines creates the label of its first text first, and findChild returns the earliest
    // match, so this is the invite code. Changing the order there would style the wrong line.
    auto *code = texts->findChild<QLabel *>();
    code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont mono = code->font();
    // The families are tried in order, so a later name matters only where the earlier ones are not
    // available.
    mono.setFamilies({QStringLiteral("monospace"), QStringLiteral("Consolas"), QStringLiteral("Menlo"),
                      QStringLiteral("Roboto Mono"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Onest")});
    code->setFont(mono);
    row->line()->addWidget(texts, 1);
    if (mayRevoke) {
        auto *revoke = new QPushButton(L10n::of().revoke(), row);
        // `invite` refers into the builder's local list, which is gone when the click comes.
        const QString shownCode = invite.code;
        // `body` is the context because the handler uses its task scope: once the body is
        // destroyed, the handler is no longer called.
        QObject::connect(revoke, &QPushButton::clicked, body, [&ws, shownCode, body, reload] {
            runThenReload(body, body->tasks, [&ws, shownCode] { return ws.admin().revokeInvite(shownCode); }, reload);
        });
        row->line()->addWidget(revoke);
    }
    return row;
}

} // namespace

QWidget *makeInvitesPage(Workspace &ws, ServerActions &servers, const QString &guildId, QWidget *parent)
{
    // Runs again on each reload, so it keeps its own copy of the id.
    auto loader = [&ws, guildId] { return ws.admin().invites(guildId); };
    auto builder = [&ws, &servers, guildId](const QList<Invite> &all, std::function<void()> reload,
                                           QWidget *holder) -> QWidget * {
        const L10n &l10n = L10n::of();
        // Filtered once per answer, against the time of building; an invite that runs out while
        // the page is open stays listed until the next load.
        const QList<Invite> working = workingInvites(all, QDateTime::currentDateTimeUtc());
        const GuildView *view = ws.servers().guildView(guildId);
        // A missing view counts as no right to manage, which leaves the user with Revoke on their
        // own invites only.
        const bool manage = view && view->can(Permission::ManageServer);
        const bool offersDialog = servers.canInvite();
        // Tested after the filter, so a server whose invites have all run out shows the empty
        // state as well.
        if (working.isEmpty()) {
            return new EmptyState(QStringLiteral("invite"), l10n.noWorkingInvites(), l10n.createInviteHint(),
                                  offersDialog ? invitePeopleButton(servers, guildId, nullptr) : nullptr, holder);
        }
        auto *body = new ListBody(holder);
        body->add(settingsLabel(manage ? l10n.workingCodesNote() : l10n.yourWorkingCodesNote(),
                                settings_metrics::note, &TarvolinPalette::textMuted, body));
        if (offersDialog) {
            body->addSpace(rowGap);
            // The wrapper with its stretch keeps the button at its own width at the left instead
            // of filling the page.
            auto *line = new QWidget;
            auto *left = new QHBoxLayout(line);
            left->setContentsMargins(0, 0, 0, 0);
            left->addWidget(invitePeopleButton(servers, guildId, line));
            left->addStretch();
            body->add(line);
        }
        body->addSpace(rowGap);
        const QString &me = ws.account().me().id;
        // Someone who may manage the server gets Revoke on each row; others get it where the
        // inviter's id is their own.
        for (const Invite &invite : working)
            body->add(inviteRow(ws, invite, manage || invite.inviterId == me, body, reload));
        return body;
    };
    return new LoadedList<Invite>(loader, builder, parent);
}

QWidget *makeBansPage(Workspace &ws, const QString &guildId, QWidget *parent)
{
    auto loader = [&ws, guildId] { return ws.admin().bans(guildId); };
    auto builder = [&ws, guildId](const QList<Ban> &bans, std::function<void()> reload, QWidget *holder) -> QWidget * {
        const L10n &l10n = L10n::of();
        if (bans.isEmpty())
            return new EmptyState(QStringLiteral("block"), l10n.noBans(), l10n.bannedNote(), nullptr, holder);
        auto *body = new ListBody(holder);
        for (const Ban &ban : bans) {
            auto *row = new DividedRow;
            const Member &person = ban.member;
            row->line()->addWidget(new Avatar({.name = person.displayName,
                                               .picture = person.avatarUrl.value_or(QString()),
                                               .size = memberAvatar},
                                              row));
            row->line()->addWidget(twoLines(person.displayName, banLine(l10n, ban), row), 1);
            // An id that fails this check gets a row without the button, since the id is what the
            // unban request is made with.
            if (isWireId(person.accountId.text())) {
                auto *unban = new QPushButton(l10n.unban(), row);
                setLook(unban, looks::outlined);
                // Copied for the later click, as `ban` and `person` refer into the list passed to
                // the builder.
                const QString accountId = person.accountId.text();
                QObject::connect(unban, &QPushButton::clicked, body, [&ws, guildId, accountId, body, reload] {
                    runThenReload(body, body->tasks, [&ws, guildId, accountId] { return ws.admin().unban(guildId, accountId); },
                                  reload);
                });
                row->line()->addWidget(unban);
            }
            body->add(row);
        }
        return body;
    };
    return new LoadedList<Ban>(loader, builder, parent);
}

QWidget *makeAuditPage(Workspace &ws, const QString &guildId, QWidget *parent)
{
    auto loader = [&ws, guildId] { return ws.admin().audit(guildId); };
    // Nothing on this page acts on an entry, so the reload goes unused and a plain SettingsBody
    // without a task scope is enough.
    auto builder = [](const QList<AuditEntry> &entries, std::function<void()>, QWidget *holder) -> QWidget * {
        const L10n &l10n = L10n::of();
        if (entries.isEmpty())
            return new EmptyState(QStringLiteral("list"), l10n.logIsEmpty(), {}, nullptr, holder);
        auto *body = new SettingsBody(holder);
        for (const AuditEntry &entry : entries) {
            auto *row = new QWidget;
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, rowPaddingY, 0, rowPaddingY);
            line->setSpacing(rowGap);
            // Initials only: the log carries no pictures.
            line->addWidget(new Avatar({.name = entry.actorName, .size = actorAvatar}, row), 0, Qt::AlignTop);
            auto *column = new QVBoxLayout;
            column->setSpacing(lineGap);
            auto *sentence = settingsLabel(auditSentence(l10n, entry).rich(), settings_metrics::rowSubtitle,
                                           &TarvolinPalette::text, row);
            // rich() returns markup with its parts escaped, so the label has to read it as rich
            // text; as plain text the marks themselves would show.
            sentence->setTextFormat(Qt::RichText);
            sentence->setObjectName(QStringLiteral("sentence"));
            column->addWidget(sentence);
            // Without a reason the sentence stands alone, with no empty label and line gap under
            // it.
            if (!entry.reason.isEmpty())
                column->addWidget(settingsLabel(entry.reason, meta, &TarvolinPalette::textMuted, row));
            line->addLayout(column, 1);
            line->addWidget(settingsLabel(shortTime(entry.createdAt), meta, &TarvolinPalette::textSecondary, row), 0,
                            Qt::AlignTop);
            body->add(row);
        }
        return body;
    };
    return new LoadedList<AuditEntry>(loader, builder, parent);
}

} // namespace tarvolin
