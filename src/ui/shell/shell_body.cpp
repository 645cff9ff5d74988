/*
 * Builds the panes around the open place and positions them by hand, without Qt layouts. A refresh
 * takes a snapshot of what decides the panes, compares it with the last one, and on a difference
 * drops the old panes and makes new ones; either way it then positions them. The make functions
 * choose by that snapshot and hand out callbacks that change the place in the store or call the
 * shell. Resizes and signals from the call only reposition. Positioning and painting share their
 * measures, since the dividers are painted in the one-pixel gaps left between the panes.
 */
#include "ui/shell/shell_body.h"

#include "ui/server_games/server_games_page.h"
#include "ui/server_games/session_page.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/partners/partners.h"
#include "state/store/place.h"
#include "state/store/workspace.h"
#include "ui/chat/chat_view.h"
#include "ui/common/theme_change.h"
#include "ui/first_steps/first_steps_pane.h"
#include "ui/friends/friends_page.h"
#include "ui/friends/requests_page.h"
#include "ui/groups/group_members.h"
#include "ui/partner_events/ask_views.h"
#include "ui/partner_events/offer_card.h"
#include "ui/members/members_panel.h"
#include "ui/profiles/dm_profile.h"
#include "ui/saved/saved_page.h"
#include "ui/shell/chat_pane.h"
#include "ui/shell/pane_placeholder.h"
#include "ui/shell/rail.h"
#include "ui/shell/shell.h"
#include "ui/shell/shell_actions.h"
#include "ui/shell/shell_metrics.h"
#include "ui/sidebars/channel_sidebar.h"
#include "ui/sidebars/home_sidebar.h"
#include "ui/sidebars/painted_rows.h"
#include "ui/skeletons/app_skeleton.h"
#include "ui/teams/find_teams_page.h"
#include "ui/voice/voice_room.h"
#include "ui/voice_panels/me_card.h"
#include "ui/voice_settings/windows_mic_text.h"
#include "voice/voice.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tarvolin {

using namespace shell_metrics;

// Makes no pane: the first refresh does. The shell is held by reference and must outlive this
// widget.
ShellBody::ShellBody(Shell &shell, QWidget *parent) : QWidget(parent), m_shell(shell) {}

// Takes the snapshot that refresh compares. What a pane is given only when it is made has to be
// reflected here, or a change of it leaves the old pane standing.
ShellBody::Shape ShellBody::shapeNow(bool narrow, bool wide) const
{
    const Workspace &store = m_shell.workspace();
    Shape shape;
    shape.loaded = store.loaded();
    // The other fields keep their defaults, so a change of the width band while loading does not
    // make the skeleton again.
    if (!shape.loaded)
        return shape;
    const PaneInputs in = PaneInputs::of(store, wide, m_shell.membersShown());
    shape.narrow = narrow;
    shape.wide = wide;
    shape.alone = narrow && pane_rules::contentAlone(m_shell.channelOpened(), in);
    shape.home = in.home;
    // No server and no channel are stored as empty strings, so two snapshots without one compare
    // equal.
    shape.guildId = store.place().guildId().value_or(QString());
    shape.channelId = store.place().channelId().value_or(QString());
    shape.content = pane_rules::content(in);
    shape.side = pane_rules::side(in);
    shape.offersMembers = pane_rules::offersMembers(in);
    return shape;
}

void ShellBody::refresh(bool narrow, bool wide)
{
    const Shape shape = shapeNow(narrow, wide);
    if (m_rail)
        m_rail->refresh();
    // The snapshot of a store still loading equals the default m_shape, so without m_built the
    // first refresh would find no difference and never make the skeleton.
    if (!m_built || shape != m_shape) {
        // Stored before rebuild, which reads m_shape and not its own arguments.
        m_shape = shape;
        m_built = true;
        rebuild();
    }
    // After rebuild, so that a rail made just now gets its border too.
    if (m_rail)
        m_rail->setBordered(narrow);
    arrange();
}

// Drops the four exchangeable panes and makes those that m_shape asks for. The rail and the own
// card are made once, on the first loaded shape, and are afterwards only shown or hidden.
void ShellBody::rebuild()
{
    // Hidden at once because deletion waits for the event loop, and set to null so that arrange
    // and paintEvent no longer count the old pane.
    for (QPointer<QWidget> *pane : {&m_skeleton, &m_sidebar, &m_content, &m_side}) {
        // Later: the pane may be running the slot that led here.
        if (*pane) {
            (*pane)->hide();
            (*pane)->deleteLater();
        }
        *pane = nullptr;
    }
    if (!m_shape.loaded) {
        m_skeleton = new AppSkeleton(this);
        m_skeleton->show();
        return;
    }
    if (!m_rail) {
        // Null when the shell has no engine or one of another type; the callbacks and connections
        // below check for it.
        Voice *voice = qobject_cast<Voice *>(m_shell.voice());
        m_rail = new Rail(m_shell.workspace(), [voice] { return int(MeCard::room(voice)); }, this);
        connect(m_rail, &Rail::homeChosen, &m_shell, &Shell::openHome);
        connect(m_rail, &Rail::serverChosen, &m_shell, &Shell::openGuild);
        connect(m_rail, &Rail::addChosen, &m_shell, [this] { m_shell.addServer(); });
        m_rail->refresh();
        m_rail->show();
        // The callbacks capture what this reference names, the shell itself, so they stay valid
        // after this function returns.
        Shell &shell = m_shell;
        m_meCard = new MeCard(shell.workspace(), voice, {
            .onSettings = [&shell](std::optional<QString> page) { shell.openSettings(page); },
            .onOpenVoice = [&shell, voice] {
                // Outside a call there is no channel to go to, and the click does nothing.
                if (!voice || !voice->channelId())
                    return;
                // The place changes first; the shell is told afterwards that something was opened.
                shell.workspace().place().openChannel(*voice->channelId());
                shell.opened();
            },
            .micAdvice = &windowsMicText,
            .people = &shell.actions(),
            .server = &shell.actions(),
        }, this);
        m_meCard->show();
        connect(m_meCard, &MeCard::contentChanged, this, &ShellBody::arrange);
        if (voice) {
            // The card grows and shrinks with the call; the lists keep its room free.
            connect(voice, &VoiceEngine::phaseChanged, this, &ShellBody::arrange);
            connect(voice, &VoiceEngine::selfChanged, this, &ShellBody::arrange);
        }
    }
    // Three cases: a narrow window shows either the content alone or the rail, card and sidebar;
    // other windows show the sidebar and the content, with the side panel if the rules name one.
    m_meCard->setVisible(!m_shape.alone);
    m_rail->setVisible(!m_shape.alone);
    if (!m_shape.alone)
        m_sidebar = makeSidebar();
    if (!m_shape.narrow || m_shape.alone)
        m_content = makeContent();
    if (!m_shape.narrow && m_shape.side.kind != SidePanelKind::None)
        m_side = makeSide();
    // Qt does not show a child by itself when it is added to a parent already visible.
    for (QWidget *pane : {m_sidebar.data(), m_content.data(), m_side.data()}) {
        if (pane)
            pane->show();
    }
}

// The home list or the open server's channels. Both get the same callback, which tells the shell
// that a place was opened.
QWidget *ShellBody::makeSidebar()
{
    Shell &shell = m_shell;
    auto opened = [&shell] { shell.opened(); };
    if (m_shape.home)
        return new HomeSidebar(shell.workspace(), shell.voice(), opened, shell.actions().sidebar(), this);
    return new ChannelSidebar(shell.workspace(), shell.voice(), opened, shell.actions().sidebar(), this);
}

// Serves both as content, with a way back, and as side panel, with a way to close. An empty
// function stands for an action this position does not have.
QWidget *ShellBody::makeTalk(std::function<void()> back, std::function<void()> close)
{
    ChatView::Inputs inputs{.voice = m_shell.voice(),
                            .onBack = std::move(back),
                            .onClose = std::move(close),
                            .membersShown = m_shell.membersShown()};
    // Set only where the rules offer a member list; elsewhere the callback stays empty.
    if (m_shape.offersMembers)
        inputs.onMembers = [this] { m_shell.toggleMembers(); };
    return makeChatPane(m_shell, std::move(inputs), this);
}

// Makes the one pane for m_shape.content, as a child of this widget. `back` stays empty outside
// narrow windows.
QWidget *ShellBody::makeContent()
{
    Shell &shell = m_shell;
    // On narrow windows the pane offers the way back to the sidebar.
    std::function<void()> back;
    if (m_shape.narrow)
        back = [&shell] { shell.back(); };
    // A room's chat shown as content goes back to the room, not to the sidebar, and does so at
    // every width.
    auto hideChat = [&shell] { shell.workspace().place().showRoomChat(false); };
    auto page = [&](TextTable::Text title) {
        auto *pane = new PanePlaceholder(title, this);
        if (back)
            pane->addAction(&L10n::back, back);
        return pane;
    };
    switch (m_shape.content) {
    case ContentPane::TeamRoomChat:
    case ContentPane::RoomChat:
        return makeTalk(hideChat, {});
    case ContentPane::TeamRoom:
    case ContentPane::VoiceRoom:
        return makeRoom(back);
    case ContentPane::FindTeams:
    {
        // Posters open the game page only where the shell offers it.
        std::function<void(const QString &)> openGame;
        if (shell.actions().canOpenGame())
            openGame = [&shell, this](const QString &gameId) { shell.actions().openGame(this, gameId); };
        Workspace &workspace = shell.workspace();
        FindTeamsPage::Inputs inputs{.voice = shell.voice(),
                                     .onOpened = [&shell] { shell.opened(); },
                                     .onBack = back,
                                     .onOpenGame = std::move(openGame),
                                     .partners = shell.actions().partnerHooks(this),
                                     .onStartTeam = [&shell, this] { shell.actions().startTeam(this); }};
        // Without partners both hooks stay empty, and the page is made without offers or own asks.
        if (workspace.account().partnersOn()) {
            inputs.offerCard = [&workspace](QWidget *parent, std::function<void(const FindTeamsPage::Search &)> onJoin,
                                            std::function<void(const FindTeamsPage::Search &)> onOpen) {
                return new OfferSpot(workspace, {.onJoin = std::move(onJoin), .onOpen = std::move(onOpen)}, parent);
            };
            inputs.myAsk = [&workspace](const FindTeamsPage::Search &team, std::function<void()> onJoin,
                                        QWidget *parent) -> QWidget * {
                const QHash<QString, Ask> &mine = workspace.partners().myAsks();
                // Asks are keyed by room id; a team whose room has none yields null instead of a
                // card.
                const auto ask = mine.constFind(team->roomId);
                if (ask == mine.cend())
                    return nullptr;
                return new MyAsk(workspace, team, *ask, std::move(onJoin), {}, parent);
            };
        }
        return new FindTeamsPage(workspace, std::move(inputs), this);
    }
    case ContentPane::Requests:
        return new RequestsPage(shell.workspace(), [&shell] { shell.opened(); }, back, this);
    case ContentPane::Saved:
        return new SavedPage(shell.workspace(), [&shell] { shell.opened(); }, back, this);
    case ContentPane::Friends:
    {
        auto *friends = new FriendsPage(shell.workspace(), {.voice = shell.voice(),
                                                            .people = &shell.actions(),
                                                            .onAddServer = [&shell] { shell.addServer(); },
                                                            .onOpened = [&shell] { shell.opened(); },
                                                            .onBack = back});
        // The pane reports a goal and this decides what it does. Server and Invite open the same
        // dialog call, with false and true as its argument. The captured friends page has to live
        // as long as this callback.
        return new FirstStepsPane(shell.workspace(), friends, [&shell, friends](FirstGoal goal) {
            if (goal == FirstGoal::Friends)
                friends->startAdding();
            else if (goal == FirstGoal::Team)
                shell.workspace().place().openFindTeams();
            else if (goal == FirstGoal::Server || goal == FirstGoal::Invite)
                shell.addServer(goal == FirstGoal::Invite);
        }, shell.actions().canFindTeams(), this);
    }
    case ContentPane::ServerGames:
        return new ServerGamesPage(shell.workspace(), [&shell] { shell.opened(); }, back, this);
    case ContentPane::Session: {
        auto *voice = qobject_cast<Voice *>(shell.voice());
        const std::optional<QString> &roomId = shell.workspace().place().sessionId();
        // A session place without an id has nothing to join, so only a titled placeholder is
        // shown.
        if (!roomId)
            return page(&L10n::gameSession);
        VoiceRoom::Inputs room;
        room.people = &shell.actions();
        room.games = shell.actions().roomGameHooks(this);
        return new SessionPage(shell.workspace(), voice,
                               {.roomId = *roomId, .onVoiceSettings = [&shell] { shell.openVoiceSettings(); },
                                .onBack = back, .room = std::move(room)},
                               this);
    }
    case ContentPane::Chat:
        return makeTalk(back, {});
    }
    // Only a value outside the cases above gets here; rebuild and arrange both accept a null pane.
    return nullptr;
}

// Handles a server's voice channel and a team's room, which differ in where the channel id comes
// from and in the buttons they get.
QWidget *ShellBody::makeRoom(std::function<void()> back)
{
    Shell &shell = m_shell;
    const bool server = m_shape.content == ContentPane::VoiceRoom;
    const Place &place = shell.workspace().place();
    std::optional<QString> channelId = place.channelId();
    // A team's room is not the open channel, so its id replaces the one read above, or clears it
    // when there is no team.
    if (!server)
        channelId = place.teamRoom() ? std::optional(place.teamRoom()->id) : std::nullopt;
    auto *voice = qobject_cast<Voice *>(shell.voice());
    if (!voice || !channelId) {
        // Without a voice engine there is no room to show, only its place.
        auto *pane = new PanePlaceholder(&L10n::voiceRoom, this);
        if (back)
            pane->addAction(&L10n::back, back);
        return pane;
    }
    VoiceRoom::Inputs inputs;
    // Only a server's room gets the way back and the members button; a team's room leaves both
    // empty.
    inputs.toggles.back = server ? std::move(back) : std::function<void()>();
    inputs.toggles.toggleChat = [&shell] { shell.toggleRoomChat(); };
    // Read once here. The side panel is part of the snapshot, so opening or closing the chat makes
    // the room again with the new value.
    inputs.toggles.chatShown = m_shape.side.kind == SidePanelKind::RoomChat;
    if (server) {
        inputs.toggles.toggleMembers = [&shell] { shell.toggleMembers(); };
        inputs.toggles.membersShown = m_shape.side.kind == SidePanelKind::Members;
    }
    inputs.openSettings = [&shell] { shell.openVoiceSettings(); };
    inputs.people = &shell.actions();
    inputs.games = shell.actions().roomGameHooks(this);
    return new VoiceRoom(shell.workspace(), *voice, *channelId, std::move(inputs), this);
}

// Called only when the kind is not None and the window is not narrow. The chat gets a close action
// in place of a way back.
QWidget *ShellBody::makeSide()
{
    switch (m_shape.side.kind) {
    case SidePanelKind::RoomChat:
        return makeTalk({}, [this] { m_shell.workspace().place().showRoomChat(false); });
    case SidePanelKind::Members:
        return new MembersPanel(m_shell.workspace(), m_shell.actions(), this);
    case SidePanelKind::DmProfile:
        return new DmProfile(m_shell.workspace(), this, &m_shell.actions());
    case SidePanelKind::GroupMembers:
        return new GroupMembers(m_shell.workspace(), m_shape.channelId, m_shell.actions(), m_shell.actions(), this);
    case SidePanelKind::None:
        break;
    }
    return nullptr;
}

// All of the area right of the rail: in a window 1200 wide, 1128 pixels from x = 72.
QRect ShellBody::frameRect() const
{
    return rect().adjusted(railWidth, 0, 0, 0);
}

// Sets geometry only and makes nothing, so it can run at each resize and each change of the card
// or the call.
void ShellBody::arrange()
{
    if (m_skeleton) {
        m_skeleton->setGeometry(rect());
        return;
    }
    // A resize can come before the first refresh, when the rail and the card used below do not
    // exist yet.
    if (!m_shape.loaded)
        return;
    if (m_shape.alone) {
        if (m_content)
            m_content->setGeometry(rect());
        return;
    }
    m_rail->setGeometry(0, 0, railWidth, height());
    // Over the bottom of the rail and the sidebar, as tall as its content.
    const int cardHeight = std::max(meCardRoom, m_meCard->sizeHint().height());
    // Outside narrow windows the card's 353 pixels are the rail's 72, the frame's edge of 1 and
    // the sidebar's 280, so it ends just before the divider.
    m_meCard->setGeometry(0, height() - cardHeight, m_shape.narrow ? width() : meCardWidth, cardHeight);
    // Panes made later are stacked above the card, so it has to be raised again.
    m_meCard->raise();
    if (m_sidebar) {
        const int room = int(MeCard::room(qobject_cast<Voice *>(m_shell.voice())));
        // Set on each pass, because a new sidebar starts without the inset and the card's height
        // changes. The larger value keeps the last rows clear of the card.
        for (PaintedRows *rows : m_sidebar->findChildren<PaintedRows *>())
            rows->setBottomInset(std::max(room, cardHeight));
    }
    if (m_shape.narrow) {
        if (m_sidebar)
            m_sidebar->setGeometry(railWidth, 0, width() - railWidth, height());
        return;
    }
    // Inside the frame's 1-pixel top and left edges: sidebar, divider, content, divider, panel.
    const QRect inner = frameRect().adjusted(1, 1, 0, 0);
    // With 1200 pixels and a panel of 300: the sidebar starts at 73, the divider is at 353, the
    // content starts at 354 and is 1200 - 354 - 301 = 545 wide, the second divider is at 899 and
    // the panel starts at 900.
    int x = inner.left();
    if (m_sidebar)
        m_sidebar->setGeometry(x, inner.top(), sidebarWidth, inner.height());
    x += sidebarWidth + 1;
    const int sideWidth = m_side ? m_shape.side.width : 0;
    // QRect::right() is the last pixel inside, hence the + 1. A window too small for all panes
    // gives the content zero width, not a negative one.
    const int contentWidth = qMax(0, inner.right() + 1 - x - (m_side ? sideWidth + 1 : 0));
    if (m_content)
        m_content->setGeometry(x, inner.top(), contentWidth, inner.height());
    if (m_side)
        m_side->setGeometry(x + contentWidth + 1, inner.top(), sideWidth, inner.height());
}

void ShellBody::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void ShellBody::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The colours are looked up at each paint, so a repaint is enough.
    if (isThemeChange(event))
        update();
}

void ShellBody::mouseReleaseEvent(QMouseEvent *event)
{
    // The system's back action leaves the content pane for the sidebar, never the shell.
    if (event->button() == Qt::BackButton && m_shape.alone)
        m_shell.back();
    else
        QWidget::mouseReleaseEvent(event);
}

// Paints what lies beneath and between the panes. The dividers have to fall in the gaps that
// arrange leaves, so change the two together.
void ShellBody::paintEvent(QPaintEvent *)
{
    // The skeleton covers the whole area until the store is loaded.
    if (!m_shape.loaded)
        return;
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_shape.alone) {
        p.fillRect(rect(), palette.background);
        return;
    }
    p.fillRect(rect(), palette.frame);
    if (m_shape.narrow) {
        p.fillRect(frameRect(), palette.surface);
        return;
    }
    // The frame: a rounded top-left corner, edged by the border colour on top and left.
    const QRectF frame = QRectF(frameRect()).adjusted(0.5, 0.5, 1, 1);
    QPainterPath shape;
    shape.addRoundedRect(frame, frameRadius, frameRadius);
    p.fillPath(shape, palette.background);
    p.strokePath(shape, QPen(palette.border, 1));
    // The sidebar's own fill, inside the corner.
    QPainterPath sidebar;
    sidebar.addRect(QRectF(frame.left() + 0.5, frame.top() + 0.5, sidebarWidth, frame.height()));
    QPainterPath inner;
    // One pixel less radius follows the inside of the border, so the sidebar's square corner does
    // not paint over the curve.
    inner.addRoundedRect(frame.adjusted(0.5, 0.5, 0, 0), frameRadius - 1, frameRadius - 1);
    p.fillPath(sidebar.intersected(inner), palette.surface);
    const int dividerX = frameRect().left() + 1 + sidebarWidth;
    p.fillRect(QRect(dividerX, frameRect().top() + 1, 1, height()), palette.border);
    if (m_side) {
        // Counted from the right edge: 1200 - 300 - 1 = 899, the gap before the panel.
        const int sideX = width() - m_shape.side.width - 1;
        p.fillRect(QRect(sideX, frameRect().top() + 1, 1, height()), palette.border);
    }
}

} // namespace tarvolin
