// The pages of a server's settings and who may see them: the rule of each page by the viewer's
// rights, in list order, with the title, group and icon it is listed under.
#pragma once

#include "api/models/guild_view.h"

#include <QList>
#include <QString>

#include <optional>

namespace tarvolin {

class L10n;
struct Expressions;

// Every page, in list order.
enum class ServerPage { Overview, Channels, Template, Roles, Members, Invites, Bans, Audit, Emoji, Stickers, Sounds };

// The viewer's rights in `view` admit the page; of two rights either suffices.
bool allowed(ServerPage page, const GuildView &view);
// The pages of this client that `view` admits, in list order; a page whose screen is not built
// is left out.
QList<ServerPage> shownPages(const GuildView &view);
// A page other than the invites is admitted: a viewer who may only invite gets no settings entry.
bool canOpenServerSettings(const GuildView &view);

QString pageTitle(const L10n &l10n, ServerPage page);
QString pageGroup(const L10n &l10n, ServerPage page);
QString pageIcon(ServerPage page);
// "3/50" on an expression page once the server's expressions are loaded; none otherwise.
std::optional<QString> pageBadge(ServerPage page, const Expressions *loaded);

} // namespace tarvolin
