/*
 * Shows one session's room in one of three forms: an empty state, the voice room, or the team with
 * its way to join. The form is derived afresh from the workspace and the voice engine whenever
 * either reports a change, and the body is rebuilt only if the form or the team shown is another.
 * Joining asks first where that is needed, then reserves a place and starts the voice join, whose
 * phase changes bring the page round to refresh again.
 */
#include "ui/server_games/session_page.h"

#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/place.h"
#include "state/teams/teams.h"
#include "state/store/workspace.h"
#include "ui/common/empty_state.h"
#include "ui/common/icon_action.h"
#include "ui/common/panel_header.h"
#include "ui/common/surface_fill.h"
#include "ui/teams/join_team.h"
#include "ui/teams/team_widgets.h"
#include "ui/teams/team_view.h"
#include "voice/voice.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

constexpr int kMaxWidth = 640;
constexpr int kMark = 20;

// Every phase but Idle counts, not just a finished join. Without an engine the answer is false.
bool inRoom(const VoiceEngine *voice, const QString &roomId)
{
    return voice && voice->channelId() == roomId && voice->phase() != VoicePhase::Idle;
}

} // namespace

// The room needs both sides to agree: the search must say inside and the voice engine must be in
// this very room. Inside without voice still gives the team. A channel that is unknown or a search
// that is missing or no longer active gives nothing.
SessionPage::Shows SessionPage::showsFor(const Workspace &workspace, const VoiceEngine *voice, const QString &roomId)
{
    const GameSearch *search = workspace.teams().roomSearch(roomId);
    if (!workspace.channelById(roomId) || !search || !search->active)
        return Shows::Nothing;
    if (search->inside && inRoom(voice, roomId))
        return Shows::Room;
    return Shows::Team;
}

SessionPage::SessionPage(Workspace &workspace, Voice *voice, Inputs inputs, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_voice(voice), m_in(std::move(inputs))
{
    setObjectName(QStringLiteral("session-page"));
    new SurfaceFill(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    connect(&workspace, &Workspace::changed, this, &SessionPage::refresh);
    if (voice)
        connect(voice, &VoiceEngine::phaseChanged, this, &SessionPage::refresh);
    refresh();
}

void SessionPage::refresh()
{
    const Shows now = showsFor(m_ws, m_voice, m_in.roomId);
    GameSearch *search = m_ws.teams().roomSearch(m_in.roomId);
    // The room and the team view follow their own changes; only another form is built anew.
    if (m_built && now == m_shows && (now != Shows::Team || search == m_shownSearch))
        return;
    m_built = true;
    m_shows = now;
    m_shownSearch = search;
    if (m_body)
        m_body->deleteLater();
    const L10n &l10n = L10n::of();
    auto *column = static_cast<QVBoxLayout *>(layout());
    switch (now) {
    case Shows::Nothing:
        m_body = new EmptyState(QStringLiteral("gamepad"), l10n.nobodyIsPuttingATeam(), l10n.eachSessionIsAPlace(),
                                nullptr, this);
        break;
    case Shows::Room: {
        // A copy, since it is moved into the room below and m_in must stay whole for the next
        // build.
        VoiceRoom::Inputs room = m_in.room;
        room.openSettings = m_in.onVoiceSettings;
        room.toggles = RoomToggles{.back = m_in.onBack};
        // m_voice is not null here: showsFor gives Room only when inRoom found an engine.
        m_body = new VoiceRoom(m_ws, *m_voice, m_in.roomId, std::move(room), this);
        break;
    }
    case Shows::Team: {
        m_body = new QWidget(this);
        auto *page = new QVBoxLayout(m_body);
        page->setContentsMargins(0, 0, 0, 0);
        page->setSpacing(0);
        // `search` is not null here either, as Team is given only for an active search.
        QWidget *leading = m_in.onBack
                               ? static_cast<QWidget *>(new IconAction(QStringLiteral("back"), l10n.back(), m_in.onBack))
                               : new GameMark(m_ws, search->gameId, kMark);
        page->addWidget(new PanelHeader(l10n.teamRoomName(gameName(m_ws, search->gameId)), leading, {}, m_body));
        auto *centre = new QHBoxLayout;
        // roomSearch gives a bare pointer, while the view takes the shared one from the map, which
        // keeps the search alive; with no entry there it gets an empty one.
        const Teams::Search held = m_ws.teams().roomSearches().find(m_in.roomId)
                                       ? *m_ws.teams().roomSearches().find(m_in.roomId)
                                       : Teams::Search();
        QPointer<SessionPage> self(this);
        auto *view = new TeamView(m_ws,
                                  {.search = held,
                                   .onJoin = [self](const Teams::Search &team) {
                                       if (!self)
                                           return;
                                       // Looked up at the press, not when the view is built, as
                                       // the channel may have gone in between.
                                       const std::optional<Channel> room = self->m_ws.channelById(self->m_in.roomId);
                                       if (!room)
                                           return;
                                       Workspace &ws = self->m_ws;
                                       VoiceEngine *engine = self->m_voice;
                                       // The lambda refers to locals of this callback, so start
                                       // has to call it before returning. From then on the
                                       // coroutine has its own copies of the room and the team.
                                       self->m_tasks.start([&] { return joinLocalTeam(self.data(), *room, team, engine, ws); },
                                                           QStringLiteral("session: join"));
                                   },
                                   .local = true,
                                   .present = m_ws.teams().present(m_in.roomId),
                                   .entry = search->localEntry,
                                   .guildId = m_ws.place().guildId()},
                                  m_body);
        view->setMaximumWidth(kMaxWidth);
        centre->addWidget(view, 1);
        page->addLayout(centre, 1);
        break;
    }
    }
    column->addWidget(m_body, 1);
}

// Room and search are taken by value so that they last through the waits; the widget and the
// engine may go meanwhile and are watched through QPointers.
QCoro::Task<> joinLocalTeam(QWidget *context, Channel room, std::shared_ptr<GameSearch> search, VoiceEngine *voice,
                            Workspace &workspace)
{
    QPointer<QWidget> self(context);
    QPointer<VoiceEngine> engine(voice);
    std::optional<Channel> other;
    if (voice) {
        // Only a channel other than this room counts as one to leave. Already being in the room
        // leaves `other` empty, as does a channel the workspace does not know.
        if (const std::optional<QString> id = voice->channelId(); id && *id != room.id)
            other = workspace.channelById(*id);
    }
    // Asks when someone not yet inside must accept terms, or when joining would leave another
    // channel; otherwise it goes straight to the reservation.
    if ((!search->inside && search->termsRequired) || other) {
        std::optional<QString> leaving = other ? std::optional(other->name) : std::nullopt;
        const bool yes = co_await askToJoin(context, workspace, *search, std::move(leaving));
        if (!yes || !self)
            co_return;
    }
    // Without a reserved place nothing more happens: no team is entered and voice stays where it
    // was.
    const bool reserved = co_await search->reserve();
    if (!reserved || !self)
        co_return;
    if (search->isolated)
        workspace.teams().enterTeam(search, teamRoomOf(workspace, *search), search->roster);
    // An isolated team's room is its own; any other team plays in the session's room.
    const QString joined = search->roomId;
    // An engine already in that room, in any phase but Idle, is left alone, so a join is not
    // started twice.
    if (engine && !(engine->channelId() == joined && engine->phase() != VoicePhase::Idle))
        engine->startJoin(joined);
}

} // namespace tarvolin
