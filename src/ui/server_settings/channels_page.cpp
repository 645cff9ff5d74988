/*
 * Fills a settings page with one row per channel of a server and makes the whole list anew
 * whenever the workspace reports a change. Each pass of refresh reads the server's view from the
 * store, empties the body and fills it from top to bottom: the create button if the user may use
 * it, then each group with its category row first. Clicks go out to the two action objects;
 * nothing here changes a channel itself.
 */
#include "ui/server_settings/channels_page.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/actions/channel_actions.h"
#include "ui/actions/server_actions.h"
#include "ui/common/nav_row.h"
#include "ui/common/themed_icon.h"
#include "ui/server_settings/server_settings_metrics.h"
#include "ui/sidebars/channel_grouping.h"
#include "ui/settings/settings_body.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace server_settings_metrics;

ChannelsPage::ChannelsPage(Workspace &workspace, ServerActions &servers, ChannelActions &channels, QString guildId,
                           QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_servers(servers), m_channels(channels), m_guildId(std::move(guildId))
{
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    m_body = new SettingsBody(this);
    fill->addWidget(m_body);
    // refresh is not told what changed, so each emission costs a full rebuild of the list.
    connect(&m_ws, &Workspace::changed, this, &ChannelsPage::refresh);
    refresh();
}

QString ChannelsPage::iconOf(const Channel &channel)
{
    // A category has one icon whether private or not. Text breaks out to the return below, which
    // also serves a value outside the listed kinds.
    switch (channel.kind) {
    case ChannelKind::Category:
        return QStringLiteral("layers");
    case ChannelKind::Voice:
        return channel.isPrivate ? QStringLiteral("volume-lock") : QStringLiteral("volume");
    case ChannelKind::Text:
        break;
    }
    return channel.isPrivate ? QStringLiteral("hash-lock") : QStringLiteral("hash");
}

void ChannelsPage::refresh()
{
    const GuildView *view = m_ws.servers().guildView(m_guildId);
    if (!view)
        return;   // the dialog closes itself
    // Emptied only once the view is known to exist, so a missing view leaves the last rows as they
    // were.
    m_body->clear();
    // Shown at once, not after the next turn of the event loop.
    const auto add = [this](QWidget *row) {
        m_body->add(row);
        row->show();
    };
    if (m_servers.canCreateChannel()) {
        auto *line = new QWidget;
        auto *left = new QHBoxLayout(line);
        left->setContentsMargins(0, 0, 0, 0);
        auto *create = new QPushButton(L10n::of().createChannel(), line);
        TarvolinIcon::setLeadingIcon(create,
                                     TarvolinIcon::icon(QStringLiteral("plus"), TarvolinTheme::paletteOf(this).accentText));
        setLook(create, looks::filled);
        connect(create, &QPushButton::clicked, this,
                [this, create] { m_servers.createChannel(create, m_guildId, std::nullopt); });
        left->addWidget(create);
        left->addStretch();
        add(line);
        m_body->addSpace(rowGap);
    }
    // Asked once per pass, so the rows of one build agree: either each has a tap handler and the
    // edit icon, or none has.
    const bool opens = m_channels.canOpenChannelSettings();
    const auto addRow = [&](const Channel &channel, bool indented) {
        std::function<void()> onTap;
        if (opens) {
            // The handler outlives this pass, so it keeps its own copy of the channel instead of
            // the loop's reference.
            onTap = [this, channel] { m_channels.openChannelSettings(this, m_guildId, channel); };
        }
        auto *row = new NavRow({.label = channel.name, .icon = iconOf(channel)}, onTap, channelRowHeight);
        if (opens)
            row->setTrailing(new ThemedIcon(QStringLiteral("edit"), editIcon, &TarvolinPalette::textMuted));
        if (!indented) {
            add(row);
            return;
        }
        // The indent is the left margin of a wrapper, so the row itself is built alike in both
        // cases.
        auto *holder = new QWidget;
        auto *inset = new QHBoxLayout(holder);
        inset->setContentsMargins(channelIndent, 0, 0, 0);
        inset->addWidget(row);
        add(holder);
    };
    // A category with two channels gives one flush row and two indented ones; a group without a
    // category gives its channels flush.
    for (const ChannelGroup &group : grouped(view->channels)) {
        if (group.category)
            addRow(*group.category, false);
        for (const Channel &channel : group.channels)
            addRow(channel, group.category.has_value());
    }
}

} // namespace tarvolin
