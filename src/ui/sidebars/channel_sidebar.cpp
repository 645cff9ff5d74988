/*
 * Shows the open server's channels under a header and turns clicks, menu choices and drops on the
 * rows into store calls or actions. Changes in the store and the voice engine lead to refresh,
 * which makes the header and body again only when a key built from their inputs differs, and
 * otherwise just gives the list new rows. Speaking changes take a shorter path that replaces
 * single rows. Work that waits for the user or the server runs as coroutines started through
 * m_tasks. Menu entries hold a guarded pointer to the sidebar, because they may run after it is
 * gone.
 */
#include "ui/sidebars/channel_sidebar.h"

#include "design_system/looks.h"
#include "l10n/active_language.h"
#include "l10n/l10n.h"
#include "state/preferences/preferences.h"
#include "state/store/account.h"
#include "state/store/calls.h"
#include "state/store/place.h"
#include "state/store/server_admin.h"
#include "state/store/servers.h"
#include "state/store/voice_engine.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/confirm.h"
#include "ui/common/empty_state.h"
#include "ui/common/panel_header.h"
#include "ui/common/server_cover.h"
#include "ui/common/surface_fill.h"
#include "ui/menus/show_actions.h"
#include "ui/sidebars/at_hand.h"
#include "ui/sidebars/channel_rows.h"
#include "ui/sidebars/cover_header.h"
#include "ui/sidebars/open_voice_room.h"
#include "ui/sidebars/server_menu.h"
#include "ui/sidebars/sidebar_list.h"
#include "ui/sidebars/sidebar_menus.h"
#include "ui/sidebars/sidebar_metrics.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using Kind = SidebarRow::Kind;

ChannelSidebar::ChannelSidebar(Workspace &store, VoiceEngine *voice, std::function<void()> opened,
                               SidebarActions actions, QWidget *parent)
    : QWidget(parent), m_store(store), m_voice(voice), m_opened(std::move(opened)), m_actions(actions),
      m_column(new QVBoxLayout(this))
{
    new SurfaceFill(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    connect(&m_store, &Workspace::changed, this, &ChannelSidebar::refresh);
    connect(&m_store, &Workspace::preferencesChanged, this, &ChannelSidebar::refresh);
    connect(&m_store.servers(), &Servers::membersChanged, this, &ChannelSidebar::refresh);
    // The people in voice: of the server shown only, and the sounds they play.
    connect(&m_store.calls(), &Calls::voiceStatesChanged, this, [this](const QString &guildId) {
        // Voice changes in other servers don't alter these rows, so they cause no rebuild.
        if (m_store.place().guildId() == guildId)
            refresh();
    });
    connect(&m_store.calls(), &Calls::playsChanged, this, [this](const QString &accountId) {
        // This signal names an account but no server, so the list itself is searched: without a
        // row for that person there is nothing to redraw.
        if (m_list && m_list->find(Kind::Person, accountId) >= 0)
            refresh();
    });
    // The engine may be null. Its signals are then left out, and the methods below test the
    // pointer before they use it.
    if (m_voice) {
        connect(m_voice, &VoiceEngine::phaseChanged, this, &ChannelSidebar::refresh);
        connect(m_voice, &VoiceEngine::selfChanged, this, &ChannelSidebar::refresh);
        // Speaking has its own handler, so that a change of speaker doesn't rebuild every row.
        connect(m_voice, &VoiceEngine::speakingChanged, this, &ChannelSidebar::onSpeaking);
    }
    connect(&ActiveLanguage::instance(), &ActiveLanguage::changed, this, [this] {
        // The frame's texts are set when it is made, so a new language needs a new frame. The key
        // built in refresh is never empty, so clearing the stored one forces that.
        m_frameKey.clear();
        refresh();
    });
    refresh();
}

void ChannelSidebar::rebuildFrame()
{
    // The old widgets are hidden at once but deleted only when control is back in the event loop.
    // A rebuild can be set off from a handler of one of them, and deleting it right away would
    // pull it from under its own running code.
    for (QWidget *old : {m_header.data(), m_empty.data(), static_cast<QWidget *>(m_list.data())}) {
        if (old) {
            old->hide();
            old->deleteLater();
        }
    }
    // The pointers are cleared before the early returns below, so that refresh and the handlers
    // find null, and not a dying widget, when the new frame has no list.
    m_header = nullptr;
    m_empty = nullptr;
    m_list = nullptr;
    m_menu = nullptr;
    const L10n &l10n = L10n::of();
    const GuildView *view = m_store.place().guild();
    if (!view) {
        m_headerTitle = l10n.servers();
        m_header = new PanelHeader(m_headerTitle, nullptr, {}, this);
        m_column->addWidget(m_header);
        // With no body to fill the column, the stretch keeps the header at the top.
        m_column->addStretch(1);
        return;
    }
    m_headerTitle = view->guild.name;
    const QString cover = serverCover(view->guild.coverUrl, view->guild.coverScene);
    m_menu = new ServerMenu(m_store, m_actions, view->guild.id, !cover.isEmpty());
    // The cast gives both branches a common type, which the conditional needs because the two
    // header classes differ.
    m_header = cover.isEmpty() ? static_cast<QWidget *>(new PanelHeader(m_menu, nullptr, {}, this))
                               : new CoverHeader(cover, m_menu, this);
    m_column->addWidget(m_header);
    if (view->channels.isEmpty()) {
        const bool manage = view->can(Permission::ManageChannels);
        // The button stays null unless the user has the right and the action is there. The empty
        // state then gets no button, though its text depends on the right alone.
        QPushButton *create = nullptr;
        if (manage && m_actions.servers.canCreateChannel()) {
            create = new QPushButton(l10n.createChannel());
            setLook(create, looks::filled);
            // The click comes later, so it takes a copy of the id and doesn't rely on the view
            // pointer read for this build.
            const QString guildId = view->guild.id;
            connect(create, &QPushButton::clicked, this,
                    [this, guildId] { m_actions.servers.createChannel(this, guildId, std::nullopt); });
        }
        m_empty = new EmptyState(
            QStringLiteral("hash"), l10n.noChannelsYet(),
            manage ? l10n.createTheFirstTextChannel()
                   : l10n.whenTheModeratorsAddOne(),
            create, this);
        m_column->addWidget(m_empty, 1);
        return;
    }
    m_list = new SidebarList(this);
    m_list->setBottomInset(sidebar_metrics::bottomSpace);
    // The list asks this rule whether a person may be dropped on a channel; onDropped then does
    // the move without testing the rights again.
    m_list->setDropRule([this](const SidebarRow &person, const QString &channelId) {
        return accepts(person, channelId);
    });
    connect(m_list, &SidebarList::activated, this, &ChannelSidebar::onActivated);
    // The button on a section label leads to the same handler as activating the row, which opens
    // the server's games.
    connect(m_list, &SidebarList::labelActionChosen, this, &ChannelSidebar::onActivated);
    connect(m_list, &SidebarList::actionChosen, this, &ChannelSidebar::onAction);
    connect(m_list, &SidebarList::menuAsked, this, &ChannelSidebar::onMenu);
    connect(m_list, &SidebarList::dropped, this, &ChannelSidebar::onDropped);
    m_column->addWidget(m_list, 1);
}

void ChannelSidebar::refresh()
{
    // Signals may still arrive after the store is disposed, and its data must not be read then.
    if (m_store.isDisposed())
        return;
    // The frame is made again only when the header or the kind of body changes.
    const GuildView *view = m_store.place().guild();
    // The key joins everything the frame is built from in the store. A server with id 7, named
    // Den, without a cover but with channels and the right to manage them, gives 7, Den and two
    // empty parts on their own lines, then 1m. Whatever else rebuildFrame comes to read from the
    // server has to be added here, or the old frame stays after a change.
    const QString key = view ? view->guild.id + u'\n' + view->guild.name + u'\n'
                                   + view->guild.coverUrl.value_or(QString()) + u'\n'
                                   + view->guild.coverScene.value_or(QString()) + u'\n'
                                   + (view->channels.isEmpty() ? u'0' : u'1')
                                   + (view->can(Permission::ManageChannels) ? u'm' : u'-')
                             : QStringLiteral("none");
    if (key != m_frameKey) {
        // Deleting a layout item frees the item and not the widget in it, so this only empties the
        // column, stretch included. rebuildFrame disposes of the widgets themselves.
        while (m_column->count() > 0)
            delete m_column->takeAt(0);
        m_frameKey = key;
        rebuildFrame();
    }
    // The rows are set on each refresh, whether or not the frame was made again. Without a server
    // or channels there is no list to fill.
    if (m_list)
        m_list->setRows(channel_rows::build(m_store, m_voice, m_actions));
    if (m_header)
        m_header->update();
}

void ChannelSidebar::onSpeaking(const QSet<QString> &accountIds)
{
    if (!m_list || !m_voice || m_store.isDisposed())
        return;
    // Rings are drawn only in the engine's own room.
    const std::optional<QString> room = m_voice->channelId();
    // The signal's ids only pick the rows to look at; whether each person speaks now is read from
    // the engine.
    const QSet<QString> speaking = m_voice->speaking();
    const QList<SidebarRow> &rows = m_list->rows();
    for (int index = 0; index < int(rows.size()); ++index) {
        const SidebarRow &row = rows[index];
        // The same account id could match a row of another channel, so the block must match too.
        // When the engine is in no room, no row passes.
        if (row.kind != Kind::Person || row.block != room || !accountIds.contains(row.id))
            continue;
        // The list gives its rows out as constant, so a changed copy is put back through setRow.
        SidebarRow changed = row;
        changed.speaking = speaking.contains(row.id);
        m_list->setRow(index, std::move(changed));
    }
}

void ChannelSidebar::openVoice(const QString &channelId)
{
    openVoiceRoom(m_store, m_voice, channelId, m_opened, true);
}

void ChannelSidebar::onActivated(int index)
{
    // The row is copied because opening a channel or folding can change the store, and a refresh
    // would replace the list's rows while this handler still needs the id. An index out of range
    // gives a default row and not a crash.
    const SidebarRow row = m_list->rows().value(index);
    switch (row.kind) {
    case Kind::Text:
        m_store.place().openChannel(row.id);
        if (m_opened)
            m_opened();
        break;
    case Kind::Voice:
        openVoice(row.id);
        break;
    case Kind::Category:
        m_store.servers().fold(row.id);
        break;
    case Kind::Footer:
        m_store.servers().reveal(row.id);
        break;
    case Kind::Label:
        // The label is shown even when there is no games screen to open; activating it then does
        // nothing.
        if (!m_actions.teams.canOpenServerGames())
            break;
        m_store.place().openServerGames();
        if (m_opened)
            m_opened();
        break;
    case Kind::Session:
        m_store.place().openSession(row.id);
        if (m_opened)
            m_opened();
        break;
    case Kind::GameHeader:
        m_actions.teams.toggleSessionGame(row.id);
        break;
    case Kind::Person: {
        const QList<ActionGroup> groups = voiceMenuOf(index);
        if (!groups.isEmpty()) {
            // The menu opens at the lower left corner of the person's row, turned from list
            // coordinates into screen coordinates.
            const QRect rect = m_list->rowRect(index);
            m_tasks.start(
                [&] {
                    return showActionMenu(this, m_list->viewport()->mapToGlobal(rect.bottomLeft()),
                                          groups);
                },
                QStringLiteral("sidebar: voice menu"));
        }
        break;
    }
    default:
        break;
    }
}

void ChannelSidebar::onAction(int index, RowAction action)
{
    const SidebarRow row = m_list->rows().value(index);
    const GuildView *view = m_store.place().guild();
    // Only channel rows go further: the id of a person, a session or the footer isn't expected to
    // name a channel, and the lookup then ends the handler.
    const Channel *channel = m_store.servers().channelIn(row.id);
    if (!view || !channel)
        return;
    switch (action) {
    case RowAction::Chat:
        // The chat button opens the channel through the place, whereas activating the same row
        // goes to the voice room.
        m_store.place().openChannel(row.id, true);
        if (m_opened)
            m_opened();
        break;
    case RowAction::Invite:
        m_actions.channels.openVoiceInvite(this, view->guild.id, *channel);
        break;
    case RowAction::Settings:
        m_actions.channels.openChannelSettings(this, view->guild.id, *channel);
        break;
    case RowAction::Create:
        // Only category rows are given the create action, so this id is the category's. The button
        // of the empty state passes no category.
        m_actions.servers.createChannel(this, view->guild.id, std::optional<QString>(row.id));
        break;
    }
}

QList<ActionGroup> ChannelSidebar::contextMenuOf(int index)
{
    // Without a list or with an index out of range this is a default row, for which no menu is
    // expected.
    const SidebarRow row = m_list ? m_list->rows().value(index) : SidebarRow{};
    const GuildView *view = m_store.place().guild();
    const Channel *found = m_store.servers().channelIn(row.id);
    if (!view || !found || (row.kind != Kind::Text && row.kind != Kind::Voice && row.kind != Kind::Category))
        return {};
    // The entries run after the menu is shown, when the store may have replaced its channels, so
    // they work on a copy and not on the pointer.
    const Channel channel = *found;
    const QString guildId = view->guild.id;
    const bool voice = channel.kind == ChannelKind::Voice;
    const bool atHand = isFavorite(m_store, channel.id);
    // Acts that need a screen are kept only when that screen can be opened. The others, such as
    // entering or deleting, are handled by the sidebar itself and always pass.
    const auto offered = [this](ChannelAct act) {
        switch (act) {
        case ChannelAct::Invite:
            return m_actions.channels.canInviteToVoice();
        case ChannelAct::CopyLink:
            return m_actions.channels.canCopyLink();
        case ChannelAct::Settings:
            return m_actions.channels.canOpenChannelSettings();
        default:
            return true;
        }
    };
    QPointer self(this);
    QList<ActionGroup> groups;
    const QList<QList<ChannelAct>> all = channelActs(channel, voice, view->can(Permission::Invite),
                                                     view->can(Permission::ManageChannels));
    for (const QList<ChannelAct> &acts : keepOffered(all, offered)) {
        ActionGroup group;
        for (const ChannelAct act : acts) {
            MessageAction entry{channelActIcon(act), channelActLabel(act, channel, atHand), {}, act == ChannelAct::Delete};
            // Everything the entry needs is captured by value, because the locals of this method
            // are gone by the time it is chosen. The guarded pointer turns null if the sidebar was
            // destroyed meanwhile, and the entry then does nothing.
            entry.action = [self, act, channel, guildId] {
                if (!self)
                    return;
                switch (act) {
                case ChannelAct::Enter:
                    self->openVoice(channel.id);
                    break;
                case ChannelAct::Invite:
                    self->m_actions.channels.openVoiceInvite(self.data(), guildId, channel);
                    break;
                case ChannelAct::CopyLink:
                    self->m_actions.channels.copyLink(self.data(), guildId, channel.id);
                    break;
                case ChannelAct::Favorite:
                    self->m_tasks.start(
                        [&] { return toggleFavorite(self, self->m_store, channel.id); },
                        QStringLiteral("sidebar: at hand"));
                    break;
                case ChannelAct::Settings:
                    self->m_actions.channels.openChannelSettings(self.data(), guildId, channel);
                    break;
                case ChannelAct::Notify:
                    // Only a text channel gets the sign before its name: general is shown as
                    // #general, while a voice channel or category keeps its plain name.
                    self->m_actions.channels.openNotify(
                        self.data(), channel.kind == ChannelKind::Text ? u'#' + channel.name : channel.name,
                        channel.id, true);
                    break;
                case ChannelAct::Delete:
                    self->m_tasks.start([&] { return self->deleteChannel(channel); },
                                        QStringLiteral("sidebar: delete channel"));
                    break;
                }
            };
            group.append(entry);
        }
        groups.append(group);
    }
    return groups;
}

QList<ActionGroup> ChannelSidebar::voiceMenuOf(int index)
{
    const SidebarRow row = m_list ? m_list->rows().value(index) : SidebarRow{};
    const GuildView *view = m_store.place().guild();
    if (!view || row.kind != Kind::Person)
        return {};
    const L10n &l10n = L10n::of();
    const QString accountId = row.id;
    const QString name = row.look.label;
    // True for someone else in the room the engine is in now. It is false for my own row and for
    // people in other voice channels, and voiceMenu uses it to choose the entries.
    const bool otherHere = accountId != m_store.account().me().id && m_voice && m_voice->channelId() == row.block;
    const auto offered = [this](const VoiceMenuEntry &entry) {
        // Volume is the one entry that needs a screen from the actions; the rest are carried out
        // here.
        return entry.kind != VoiceMenuEntry::Kind::Volume || m_actions.people.canSetVolume();
    };
    QPointer self(this);
    QList<ActionGroup> groups;
    for (const QList<VoiceMenuEntry> &entries : keepOffered(voiceMenu(*view, row.block, otherHere), offered)) {
        ActionGroup group;
        for (const VoiceMenuEntry &entry : entries) {
            switch (entry.kind) {
            case VoiceMenuEntry::Kind::Volume: {
                MessageAction volume{QStringLiteral("volume"), l10n.volume(), {}};
                // The preference is a factor and is shown as a rounded percentage: 0.5 becomes
                // 50%.
                volume.detail = QString::number(qRound(m_store.preferences().volumeOf(accountId) * 100)) + u'%';
                volume.action = [self, accountId] {
                    if (self)
                        self->m_actions.people.openVolume(self.data(), accountId);
                };
                group.append(volume);
                break;
            }
            case VoiceMenuEntry::Kind::Sounds:
                group.append(soundsMutedItem(m_store.preferences(), accountId, name, [self, accountId] {
                    if (!self)
                        return;
                    Preferences &preferences = self->m_store.preferences();
                    // The setting is read again at the moment of choice, so the entry flips the
                    // current value and not the one from when the menu was built.
                    preferences.setSoundsMuted(accountId, !preferences.soundsMuted().contains(accountId));
                }));
                break;
            case VoiceMenuEntry::Kind::Move: {
                const QString target = entry.channelId;
                group.append(MessageAction{
                    QStringLiteral("volume"),
                    l10n.moveTo(entry.channelName), [self, accountId, target] {
                        if (self)
                            self->m_tasks.start([&] { return self->moveVoice(accountId, target); },
                                                QStringLiteral("sidebar: move"));
                    }});
                break;
            }
            case VoiceMenuEntry::Kind::Disconnect:
                group.append(MessageAction{QStringLiteral("hang-up"),
                                           l10n.disconnectFromVoice(),
                                           [self, accountId] {
                                               if (self)
                                                   self->m_tasks.start(
                                                       [&] {
                                                           // A move without a target channel takes the person
                                                           // out of voice, so disconnecting shares the path of
                                                           // moving.
                                                           return self->moveVoice(accountId,
                                                                                  std::nullopt);
                                                       },
                                                       QStringLiteral("sidebar: disconnect"));
                                           },
                                           true});
                break;
            }
        }
        groups.append(group);
    }
    return groups;
}

void ChannelSidebar::onMenu(int index, QPoint position)
{
    const SidebarRow row = m_list->rows().value(index);
    // A person's row has two menus: activating it opens the voice menu, while asking for a menu
    // here opens the member menu. If the member isn't known or that menu isn't offered, nothing
    // opens.
    if (row.kind == Kind::Person) {
        const GuildView *view = m_store.place().guild();
        const Member *member = view ? m_store.servers().member(view->guild.id, row.id) : nullptr;
        if (member && m_actions.people.canOpenMemberMenu())
            m_actions.people.openMemberMenu(this, position, view->guild.id, *member);
        return;
    }
    const QList<ActionGroup> groups = contextMenuOf(index);
    if (!groups.isEmpty())
        m_tasks.start([&] { return showActions(this, position, groups); },
                      QStringLiteral("sidebar: channel menu"));
}

bool ChannelSidebar::accepts(const SidebarRow &person, const QString &channelId) const
{
    const GuildView *view = m_store.place().guild();
    // A drop on the channel the person is already in is refused, as it would change nothing.
    if (!view || person.kind != Kind::Person || person.block == channelId)
        return false;
    const Channel *target = m_store.servers().channelIn(channelId);
    if (!target || target->kind != ChannelKind::Voice)
        return false;
    const bool mine = person.id == m_store.account().me().id && m_voice && m_voice->channelId() == person.block;
    return mine || view->can(Permission::MoveMembers);
}

void ChannelSidebar::onDropped(const SidebarRow &person, const QString &channelId)
{
    // This must stay the same test as in accepts. My own move goes through openVoice, so the
    // engine itself changes rooms; anyone else is moved by a request to the server.
    if (person.id == m_store.account().me().id && m_voice && m_voice->channelId() == person.block)
        openVoice(channelId);
    else
        m_tasks.start([&] { return moveVoice(person.id, channelId); },
                      QStringLiteral("sidebar: move"));
}

// The arguments are taken by value because the coroutine can outlive the caller's variables, such
// as the row a drop was made with.
QCoro::Task<> ChannelSidebar::moveVoice(QString accountId, std::optional<QString> channelId)
{
    const GuildView *view = m_store.place().guild();
    if (!view)
        co_return;
    const QString guildId = view->guild.id;
    co_await attempt(this, m_store.admin().moveVoice(guildId, accountId, channelId));
}

QCoro::Task<> ChannelSidebar::deleteChannel(Channel channel)
{
    const GuildView *view = m_store.place().guild();
    if (!view)
        co_return;
    // The server's id is fixed before the question is asked. If the user opens another server
    // while it is up, the request still names the server that was open when deletion was chosen.
    const QString guildId = view->guild.id;
    const L10n &l10n = L10n::of();
    QPointer self(this);
    const bool confirmed = co_await confirm(
        this, l10n.deleteChannel(),
        l10n.willBeDeletedWithAll(channel.name),
        l10n.deleteAction());
    // The sidebar may be destroyed while the question is open, so the guarded pointer is tested
    // before any member is used again.
    if (!confirmed || !self)
        co_return;
    co_await attempt(this, m_store.admin().deleteChannel(guildId, channel.id));
}

} // namespace tarvolin
