/*
 * Fills the settings dialog of one server and keeps it in step with the store.
 * openServerSettings() builds a first frame through makeFrame(), puts it in a dialog and attaches
 * a ServerSettings object that lives as long as the dialog. From then on each workspace change
 * leads to follow(), which compares a short list of texts, the shape, with the last one and
 * replaces the frame only if they differ. When no frame can be built any more, the dialog is
 * closed.
 */
#include "ui/server_settings/server_settings.h"

#include "l10n/active_language.h"
#include "l10n/l10n.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/server_expressions/emoji_settings.h"
#include "ui/server_expressions/sound_settings.h"
#include "ui/server_expressions/sticker_settings.h"
#include "ui/server_settings/channels_page.h"
#include "ui/server_settings/members_page.h"
#include "ui/server_settings/moderation_pages.h"
#include "ui/server_settings/overview_page.h"
#include "ui/server_settings/roles_page.h"
#include "ui/server_settings/server_pages.h"
#include "ui/servers/server_template_page.h"
#include "ui/settings/settings_dialog.h"
#include "ui/settings/settings_frame.h"

#include <QTimer>

namespace tarvolin {

namespace {

// Maps a page to its widget. The switch covers the pages of ServerPage, so a new one needs a case
// here or it shows up as an empty widget.
QWidget *pageBody(Workspace &ws, ServerSettingsActions actions, const QString &guildId, ServerPage page,
                  QWidget *parent)
{
    switch (page) {
    case ServerPage::Overview:
        return new OverviewPage(ws, guildId, parent);
    case ServerPage::Channels:
        return new ChannelsPage(ws, actions.servers, actions.channels, guildId, parent);
    case ServerPage::Roles:
        return new RolesPage(ws, guildId, parent);
    case ServerPage::Members:
        return new MembersPage(ws, actions.people, guildId, parent);
    case ServerPage::Invites:
        return makeInvitesPage(ws, actions.servers, guildId, parent);
    case ServerPage::Bans:
        return makeBansPage(ws, guildId, parent);
    case ServerPage::Audit:
        return makeAuditPage(ws, guildId, parent);
    case ServerPage::Template:
        // This page needs the server's name at once; if the server has left the store, the empty
        // widget at the end is used instead.
        if (const GuildView *view = ws.servers().guildView(guildId))
            return new ServerTemplatePage(ws, guildId, view->guild.name, parent);
        break;
    case ServerPage::Emoji:
        return new EmojiSettings(ws, guildId, parent);
    case ServerPage::Sounds: {
        // Static, so it still exists after this function returns and the page goes on using it.
        static SilentClips silence;
        return new SoundSettings(ws, actions.clips ? *actions.clips : silence, guildId, parent);
    }
    case ServerPage::Stickers:
        return new StickerSettings(ws, guildId, parent);
    }
    return new QWidget(parent);
}

} // namespace

ServerSettings::ServerSettings(Workspace &workspace, ServerSettingsActions actions, QString guildId,
                               SettingsDialog &dialog)
    : QObject(&dialog), m_ws(workspace), m_actions(actions), m_guildId(std::move(guildId)), m_dialog(dialog)
{
    // The dialog already holds a frame at this point, so the present shape is recorded as the one
    // to compare with.
    m_shape = shape();
    connect(&m_ws, &Workspace::changed, this, &ServerSettings::follow);
    // Pages go by their titles, which are in the language in force.
    connect(&ActiveLanguage::instance(), &ActiveLanguage::changed, this, [this] {
        // The titles in the shape have changed language too; without a new record the next store
        // change would rebuild the frame a second time. The frame opens at its default page, as
        // the old title would no longer match.
        m_shape = shape();
        if (SettingsFrame *frame = makeFrame(m_ws, m_actions, m_guildId))
            m_dialog.replaceFrame(frame);
    });
    // The member list and the expressions, each fetched only when the store has none.
    m_ws.tasks().start([this] { return m_ws.servers().loadMembers(m_guildId); },
                       QStringLiteral("server settings: members"));
    m_ws.tasks().start([this] { return m_ws.servers().loadExpressions(m_guildId); },
                       QStringLiteral("server settings: expressions"));
}

// A live server gives at least its name, so the empty list returned for a missing one differs from
// it and makes follow() act.
QStringList ServerSettings::shape() const
{
    const GuildView *view = m_ws.servers().guildView(m_guildId);
    if (!view)
        return {};
    QStringList parts{view->guild.name};
    const Expressions *loaded = m_ws.servers().expressions().find(m_guildId);
    // The badge is part of the text, so going from 3 emojis to 4 changes the shape and rebuilds
    // the frame, as does a page that appears or disappears.
    for (const ServerPage page : shownPages(*view))
        parts << pageTitle(L10n::of(), page) + pageBadge(page, loaded).value_or(QString());
    return parts;
}

// Static because the first frame is needed before there is a dialog for a ServerSettings object to
// sit in. It returns null both for a server missing from the store and for a viewer with no page.
SettingsFrame *ServerSettings::makeFrame(Workspace &ws, ServerSettingsActions actions, const QString &guildId,
                                         const QString &openAt)
{
    const GuildView *view = ws.servers().guildView(guildId);
    if (!view)
        return nullptr;
    const QList<ServerPage> shown = shownPages(*view);
    if (shown.isEmpty())
        return nullptr;
    const L10n &l10n = L10n::of();
    QList<SettingsPage> pages;
    const Expressions *loaded = ws.servers().expressions().find(guildId);
    for (const ServerPage page : shown) {
        pages.append({pageIcon(page), pageTitle(l10n, page), pageBadge(page, loaded),
                      [&ws, actions, guildId, page](QWidget *parent) {
                          return pageBody(ws, actions, guildId, page, parent);
                      },
                      pageGroup(l10n, page), {}});
    }
    return new SettingsFrame(view->guild.name, pages, {}, nullptr,
                             openAt.isEmpty() ? std::nullopt : std::optional(openAt));
}

void ServerSettings::follow()
{
    // The close is already queued; changes that arrive before it runs are ignored.
    if (m_closing)
        return;
    const QStringList now = shape();
    // The usual way out: the frame stays, and the pages on it keep their state.
    if (now == m_shape)
        return;
    m_shape = now;
    // Read before the swap, so that the new frame can open at the same page.
    const QString open = m_dialog.frame().selectedPage().title;
    if (SettingsFrame *frame = makeFrame(m_ws, m_actions, m_guildId, open)) {
        m_dialog.replaceFrame(frame);
        return;
    }
    // Gone, or nothing left to show: closed once the current change is done.
    m_closing = true;
    // The dialog is the timer's context, so the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, &m_dialog, [dialog = &m_dialog] { dialog->closeNow(); });
}

SettingsDialog *openServerSettings(QWidget *window, Workspace &workspace, ServerSettingsActions actions,
                                   const QString &guildId)
{
    SettingsFrame *frame = ServerSettings::makeFrame(workspace, actions, guildId);
    if (!frame)
        return nullptr;
    auto *dialog = new SettingsDialog(frame, window);
    // Not kept in a variable: the dialog is its parent and deletes it.
    new ServerSettings(workspace, actions, guildId, *dialog);
    dialog->show();
    dialog->setFocus();
    return dialog;
}

} // namespace tarvolin
