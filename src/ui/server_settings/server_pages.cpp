/*
 * Decides which settings pages a viewer gets and what each is listed as. allowed() holds the rule
 * for a single page, and both shownPages() and canOpenServerSettings() run it over one ordered
 * table, so a change to a rule reaches both. Title, group, icon and badge are plain lookups that
 * check no rights; the caller is expected to have filtered the pages first. The settings dialog
 * combines these into its frame and compares titles with badges to notice changes.
 */
#include "ui/server_settings/server_pages.h"

#include "api/models/expressions.h"
#include "l10n/l10n.h"
#include "ui/server_expressions/expression_rules.h"

namespace tarvolin {

namespace {

// The order here is the order of the list, and a page left out is not shown even if allowed()
// admits it. A new page therefore needs an entry here as well as a case in the switches below.
constexpr ServerPage kAllPages[] = {ServerPage::Overview, ServerPage::Channels, ServerPage::Template,
                                    ServerPage::Roles,    ServerPage::Members,  ServerPage::Invites,
                                    ServerPage::Bans,     ServerPage::Audit,    ServerPage::Emoji,
                                    ServerPage::Stickers, ServerPage::Sounds};

} // namespace

// A viewer whose only right is KickBan, for example, gets Members, Bans and Audit.
bool allowed(ServerPage page, const GuildView &view)
{
    switch (page) {
    case ServerPage::Overview:
    case ServerPage::Template:
        return view.can(Permission::ManageServer);
    case ServerPage::Channels:
        return view.can(Permission::ManageChannels);
    case ServerPage::Roles:
        return view.can(Permission::ManageRoles);
    case ServerPage::Members:
        return view.can(Permission::KickBan) || view.can(Permission::ManageRoles);
    case ServerPage::Invites:
        return view.can(Permission::Invite);
    case ServerPage::Bans:
        return view.can(Permission::KickBan);
    case ServerPage::Audit:
        return view.can(Permission::KickBan) || view.can(Permission::ManageServer);
    case ServerPage::Emoji:
    case ServerPage::Stickers:
    case ServerPage::Sounds:
        return view.can(Permission::ManageExpressions);
    }
    // Reached only by a value that matches no case, which is refused.
    return false;
}

QList<ServerPage> shownPages(const GuildView &view)
{
    QList<ServerPage> pages;
    for (const ServerPage page : kAllPages) {
        if (allowed(page, view))
            pages.append(page);
    }
    return pages;
}

bool canOpenServerSettings(const GuildView &view)
{
    for (const ServerPage page : kAllPages) {
        // With the right to invite alone, shownPages() still returns the Invites page while this
        // function returns false, so the two answers are not interchangeable.
        if (page != ServerPage::Invites && allowed(page, view))
            return true;
    }
    return false;
}

// When rights or counts change, the dialog finds the open page again by this title, so two pages
// must not share one in the same language.
QString pageTitle(const L10n &l10n, ServerPage page)
{
    switch (page) {
    case ServerPage::Overview:
        return l10n.serverProfile();
    case ServerPage::Channels:
        return l10n.channels();
    case ServerPage::Template:
        return l10n.templatePage();
    case ServerPage::Roles:
        return l10n.roles();
    case ServerPage::Members:
        return l10n.members();
    case ServerPage::Invites:
        return l10n.invites();
    case ServerPage::Bans:
        return l10n.bans();
    case ServerPage::Audit:
        return l10n.auditLog();
    case ServerPage::Emoji:
        return l10n.emoji();
    case ServerPage::Stickers:
        return l10n.stickers();
    case ServerPage::Sounds:
        return l10n.sounds();
    }
    return {};
}

// Pages of one group stand next to each other in kAllPages; keep it so when adding a page, or a
// group would be split in the list.
QString pageGroup(const L10n &l10n, ServerPage page)
{
    switch (page) {
    case ServerPage::Overview:
    case ServerPage::Channels:
    case ServerPage::Template:
        return l10n.serverGroup();
    case ServerPage::Roles:
    case ServerPage::Members:
    case ServerPage::Invites:
        return l10n.peopleAndAccess();
    case ServerPage::Bans:
    case ServerPage::Audit:
        return l10n.moderation();
    case ServerPage::Emoji:
    case ServerPage::Stickers:
    case ServerPage::Sounds:
        return l10n.looks();
    }
    return {};
}

// Names of icons, not texts for the viewer, so they do not go through L10n.
QString pageIcon(ServerPage page)
{
    switch (page) {
    case ServerPage::Overview:
        return QStringLiteral("settings");
    case ServerPage::Channels:
        return QStringLiteral("hash");
    case ServerPage::Template:
        return QStringLiteral("download");
    case ServerPage::Roles:
        return QStringLiteral("shield");
    case ServerPage::Members:
        return QStringLiteral("users");
    case ServerPage::Invites:
        return QStringLiteral("invite");
    case ServerPage::Bans:
        return QStringLiteral("block");
    case ServerPage::Audit:
        return QStringLiteral("list");
    case ServerPage::Emoji:
        return QStringLiteral("react");
    case ServerPage::Stickers:
        return QStringLiteral("sticker");
    case ServerPage::Sounds:
        return QStringLiteral("audio-lines");
    }
    return {};
}

std::optional<QString> pageBadge(ServerPage page, const Expressions *loaded)
{
    if (!loaded)
        return std::nullopt;
    // Loaded but empty still gives a badge that starts with "0/"; only expressions not yet loaded
    // give none.
    const auto badge = [](qsizetype count, int limit) { return QString::number(count) + u'/' + QString::number(limit); };
    switch (page) {
    case ServerPage::Emoji:
        return badge(loaded->emojis.size(), expression_limits::emojis);
    case ServerPage::Stickers:
        return badge(loaded->stickers.size(), expression_limits::stickers);
    case ServerPage::Sounds:
        return badge(loaded->sounds.size(), expression_limits::sounds);
    // Unlike the other switches this one has a default, so a new page simply has no badge until a
    // case is added.
    default:
        return std::nullopt;
    }
}

} // namespace tarvolin
