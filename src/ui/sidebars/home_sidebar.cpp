/*
 * Keeps the home column in step with the store and turns row clicks into navigation. Broad changes
 * run refresh(), which builds all rows anew and then the map from person to conversation; presence
 * and private call changes go through refreshConversations(), which replaces only the rows
 * concerned. The map describes the rows of the last refresh(), so the two must be renewed
 * together. Clicks go to the store's place or to the actions, and navigation ends with the
 * `opened` callback.
 */
#include "ui/sidebars/home_sidebar.h"

#include "l10n/active_language.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/calls.h"
#include "state/store/conversations.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/voice_engine.h"
#include "state/store/workspace.h"
#include "ui/common/panel_header.h"
#include "ui/common/surface_fill.h"
#include "ui/menus/show_actions.h"
#include "ui/sidebars/at_hand.h"
#include "ui/sidebars/home_rows.h"
#include "ui/sidebars/sidebar_list.h"
#include "ui/sidebars/sidebar_metrics.h"
#include "ui/sidebars/switch_field.h"

#include <QSet>
#include <QVBoxLayout>

namespace tarvolin {

using Kind = SidebarRow::Kind;

HomeSidebar::HomeSidebar(Workspace &store, VoiceEngine *voice, std::function<void()> opened,
                         SidebarActions actions, QWidget *parent)
    : QWidget(parent), m_store(store), m_voice(voice), m_opened(std::move(opened)), m_actions(actions),
      m_field(new SwitchField), m_list(new SidebarList(this))
{
    new SurfaceFill(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The field keeps the header's gap at its end too.
    auto *end = new QWidget;
    end->setFixedWidth(sidebar_metrics::gap);
    column->addWidget(new PanelHeader(m_field, nullptr, {end}, this));
    column->addWidget(m_list, 1);
    m_list->setBottomInset(sidebar_metrics::bottomSpace);
    connect(m_field, &QAbstractButton::clicked, this, [this] { m_actions.channels.openSwitcher(this); });
    connect(m_list, &SidebarList::activated, this, &HomeSidebar::onActivated);
    // The label's action shares the handler of ordinary clicks; onActivated() tells them apart by
    // the row's kind.
    connect(m_list, &SidebarList::labelActionChosen, this, &HomeSidebar::onActivated);
    connect(m_list, &SidebarList::menuAsked, this, &HomeSidebar::onMenu);
    connect(&m_store, &Workspace::changed, this, &HomeSidebar::refresh);
    connect(&m_store, &Workspace::preferencesChanged, this, &HomeSidebar::refresh);
    connect(&m_store.people(), &People::presencesChanged, this, &HomeSidebar::onPresences);
    connect(&m_store.people(), &People::presencesReset, this, &HomeSidebar::refresh);
    // Only the private calls mark conversations.
    connect(&m_store.calls(), &Calls::voiceStatesChanged, this,
            [this](const QString &guildId, const QString &, const QStringList &channelIds) {
                if (guildId == u"0")
                    refreshConversations(channelIds);
            });
    // The marks of calls and of the team room depend on the engine's room, so a phase change
    // builds all rows again.
    if (m_voice)
        connect(m_voice, &VoiceEngine::phaseChanged, this, &HomeSidebar::refresh);
    connect(&ActiveLanguage::instance(), &ActiveLanguage::changed, this, &HomeSidebar::refresh);
    // The first fill: the connections above only bring later changes.
    refresh();
}

void HomeSidebar::refresh()
{
    // A disposed store is not read; the rows stay as they were.
    if (m_store.isDisposed())
        return;
    m_list->setRows(home_rows::build(m_store, m_voice, m_actions));
    m_conversationOf.clear();
    // The presence dot is drawn only for the other person of a one-to-one conversation.
    const QString &me = m_store.account().me().id;
    for (const SidebarRow &row : m_list->rows()) {
        if (row.kind != Kind::Conversation)
            continue;
        const Conversation *conversation = m_store.conversations().find(row.id);
        // The multi-hash keeps every conversation when two of them share the same other person.
        if (const Member *other = conversation && !conversation->group ? conversation->other(me) : nullptr)
            m_conversationOf.insert(other->accountId.text(), row.id);
    }
}

void HomeSidebar::refreshConversations(const QStringList &channelIds)
{
    if (m_store.isDisposed())
        return;
    for (const QString &channelId : channelIds) {
        // Looked up by id, as a row's index changes with each rebuild. A channel without a row
        // here, such as a request, is skipped.
        const int index = m_list->find(Kind::Conversation, channelId);
        if (index < 0)
            continue;
        // An empty result leaves the old row standing; taking rows out is left to refresh().
        if (std::optional<SidebarRow> row = home_rows::conversationRowOf(m_store, m_voice, channelId))
            m_list->setRow(index, std::move(*row));
    }
}

void HomeSidebar::onPresences(const QList<QString> &accountIds)
{
    if (m_store.isDisposed())
        return;
    QStringList channels;
    for (const QString &accountId : accountIds) {
        // The span is empty for a person without a listed one-to-one conversation, so such a
        // presence redraws nothing.
        const auto [first, last] = m_conversationOf.equal_range(accountId);
        for (auto channel = first; channel != last; ++channel)
            channels.append(*channel);
    }
    refreshConversations(channels);
}

void HomeSidebar::onActivated(int index)
{
    // A copy, because opening a place may rebuild the list through refresh() while this row is
    // still in use. An index out of range gives a default row.
    const SidebarRow row = m_list->rows().value(index);
    Place &place = m_store.place();
    if (row.kind == Kind::Label) {
        // The label leaves without running `opened`, which only the navigating rows below reach.
        m_actions.people.openNewGroup(this);
        return;
    }
    if (row.kind == Kind::Conversation) {
        place.openHome(row.id);
    } else if (row.kind != Kind::Place) {
        return;
    } else if (row.id == home_rows::kFriends) {
        place.openHome();
    } else if (row.id == home_rows::kTeam) {
        m_actions.teams.openTeam();
    } else if (row.id == home_rows::kFindTeams) {
        place.openFindTeams();
    } else if (row.id == home_rows::kRequests) {
        place.openRequests();
    } else if (row.id == home_rows::kSaved) {
        place.openSaved();
    }
    if (m_opened)
        m_opened();
}

QList<ActionGroup> HomeSidebar::placeMenuOf(int index)
{
    const SidebarRow row = m_list->rows().value(index);
    if (row.kind != Kind::Conversation)
        return {};
    const L10n &l10n = L10n::of();
    const QString id = row.id;
    // The entry may be chosen after this widget is gone; the pointer is null by then and the
    // choice does nothing.
    QPointer self(this);
    MessageAction entry{QStringLiteral("star"),
                        isFavorite(m_store, id) ? l10n.removeFromAtHand()
                                                : l10n.keepAtHand(),
                        [self, id] {
                            if (self)
                                self->m_tasks.start(
                                    [&] { return toggleFavorite(self, self->m_store, id); },
                                    QStringLiteral("home: at hand"));
                        }};
    return {{entry}};
}

void HomeSidebar::onMenu(int index, QPoint position)
{
    // Rows other than conversations give no groups, and no empty menu is opened for them.
    const QList<ActionGroup> groups = placeMenuOf(index);
    if (!groups.isEmpty())
        m_tasks.start([&] { return showActions(this, position, groups); },
                      QStringLiteral("home: place menu"));
}

} // namespace tarvolin
