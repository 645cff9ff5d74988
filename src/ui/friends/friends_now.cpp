/*
 * Builds a column of what friends are doing now as cards for streams, voice rooms and games, or a
 * quiet note when there are none. Store signals and a minute timer lead to rebuild(), which
 * replaces the old cards with new ones made from freshly read lists, so no card is updated in
 * place. Clicks come back through join(), message() and openProfile(), which act on the workspace,
 * the voice engine or the person actions handed in; the first two report through onOpened once a
 * place is opened. The section titles gathered in a rebuild also record whether the panel is
 * quiet.
 */
#include "ui/friends/friends_now.h"

#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/calls.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/voice_engine.h"
#include "state/store/workspace.h"
#include "ui/actions/person_actions.h"
#include "ui/common/attempt.h"
#include "ui/common/avatar.h"
#include "ui/games/game_icon.h"
#include "ui/games/game_tile.h"
#include "ui/games/live_views.h"
#include "ui/common/divider.h"
#include "ui/common/elided_label.h"
#include "ui/common/icon_action.h"
#include "ui/common/panel_header.h"
#include "ui/common/theme_change.h"
#include "ui/common/themed_icon.h"
#include "ui/friends/emptied.h"
#include "ui/friends/friends_metrics.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace tarvolin {

using namespace friends_metrics;
using namespace std::chrono_literals;

namespace {

constexpr tokens::TextStyle kName = tokens::labelLarge.withWeight(tokens::semiBold);
constexpr tokens::TextStyle kSmall = tokens::bodySmall;

// The plain text format matters because names of people are shown through it: a name holding
// markup is drawn as typed, where QLabel would by default detect rich text and render it.
QLabel *plainLabel(const QString &text, const tokens::TextStyle &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(TarvolinTheme::font(style));
    return label;
}

// Calls `onClick` on a left click released over `watched`.
class Clicks : public QObject
{
public:
    // The object is a child of the widget it filters and is deleted with it, so the bare `new` at
    // the call sites needs no other owner. For the same reason a callback may hold the watched
    // widget as a raw pointer.
    Clicks(QWidget *watched, std::function<void()> onClick) : QObject(watched), m_onClick(std::move(onClick))
    {
        watched->installEventFilter(this);
        watched->setCursor(Qt::PointingHandCursor);
    }

protected:
    // Looks on without consuming: false is returned even after a click, so the watched widget
    // still handles the event itself.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        // The type test above makes this cast valid. The cast of `watched` below holds because the
        // constructor installs the filter on a QWidget.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Qt sends the release to the widget that took the press even when the pointer has left
        // it, so the position test lets a user call a click off by dragging away.
        if (mouse->button() == Qt::LeftButton
            && static_cast<QWidget *>(watched)->rect().contains(mouse->position().toPoint()))
            m_onClick();
        return false;
    }

private:
    std::function<void()> m_onClick;
};

QWidget *groupTitle(const QString &icon, const QString &title, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new ThemedIcon(icon, 16, &TarvolinPalette::textMuted, box));
    QLabel *label = plainLabel(title.toUpper(), kSmall.withWeight(tokens::semiBold), box);
    QFont font = label->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    label->setFont(font);
    // The label shows capitals, while the accessible name keeps the title as given, so a screen
    // reader is not handed a word in capitals that it might spell out.
    label->setAccessibleName(title);
    row->addWidget(label, 1);
    box->setAccessibleName(title);
    return box;
}

QFrame *card(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    setLook(frame, looks::card);
    return frame;
}

// One player of a game: the Message button while hovered, the play time otherwise.
class PlayerRow : public QWidget
{
public:
    PlayerRow(const QString &name, AvatarLook avatar, const QString &time, std::function<void()> onMessage,
              QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_Hover);
        setFixedHeight(playerHeight);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(cardPadding, 0, cardPadding, 0);
        row->setSpacing(8);
        row->addWidget(new Avatar(std::move(avatar), this));
        row->addWidget(new ElidedLabel(name, kSmall.withWeight(tokens::medium), &TarvolinPalette::text, this), 1);
        m_time = plainLabel(time, kSmall, this);
        row->addWidget(m_time);
        m_message = new IconAction(QStringLiteral("chat"), L10n::of().message(), std::move(onMessage), {}, false, this);
        // The 28 pixel button fits the fixed 34 pixel row with 3 pixels above and below, so
        // swapping it with the time leaves the row's height alone.
        m_message->setFixedSize(28, 28);
        row->addWidget(m_message);
        // Sets the resting state before the row is first shown; without it the button would stand
        // there until the pointer had come and gone.
        showHover(false);
    }

    bool isHovered() const { return m_hovered; }

protected:
    void enterEvent(QEnterEvent *) override { showHover(true); }
    void leaveEvent(QEvent *) override { showHover(false); }

private:
    // The one place that switches button and time, so the two are not seen together. An empty
    // time, which playTime() gives for a player without a start, keeps its label hidden at rest
    // too, and a hidden label takes no space in the row.
    void showHover(bool hovered)
    {
        m_hovered = hovered;
        m_message->setVisible(hovered);
        m_time->setVisible(!hovered && !m_time->text().isEmpty());
    }

    QLabel *m_time;
    IconAction *m_message;
    bool m_hovered = false;
};

} // namespace

// An empty clock falls back to the local wall clock. rebuild() and playTime() both read m_clock,
// so a clock fed in governs the list of games and the times shown alike. The first rebuild() comes
// last, as it needs m_body and m_list.
FriendsNow::FriendsNow(Workspace &workspace, Inputs inputs, QWidget *parent, Clock clock)
    : QWidget(parent), m_ws(workspace), m_inputs(std::move(inputs)),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
    auto *column = new QVBoxLayout(this);
    // The left border is painted.
    column->setContentsMargins(tokens::thinLine, 0, 0, 0);
    column->setSpacing(0);
    auto *title = new ElidedLabel(L10n::of().nowTitle(), kName.withWeight(tokens::bold), &TarvolinPalette::text);
    title->setAccessibleName(L10n::of().nowTitle());
    title->setAccessibleDescription(QStringLiteral("heading"));
    column->addWidget(new PanelHeader(title, nullptr, {}, this));
    // Made without a parent: setWidget() below hands it to the scroll area, which then owns it.
    m_body = new QWidget;
    m_list = new QVBoxLayout(m_body);
    m_list->setContentsMargins(nowPaddingX, nowPaddingTop, nowPaddingX, nowPaddingBottom);
    m_list->setSpacing(cardGap);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(m_body);
    // Viewport and body are both left unfilled so that the background painted in paintEvent()
    // shows through. The body's fill has to be turned off after setWidget(), because that call
    // turns it on.
    scroll->viewport()->setAutoFillBackground(false);
    m_body->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    // Only the interval is set here. showEvent() starts the timer, so a panel that is not on
    // screen does not rebuild by the minute.
    m_tick.setInterval(60s);
    connect(&m_tick, &QTimer::timeout, this, &FriendsNow::rebuild);
    // What the panel shows follows friends' presences, friendships, voice states and the servers
    // alone; a burst of those (READY names everyone) rebuilds it once.
    m_soon.setSingleShot(true);
    // A zero interval fires once the event loop has worked through what is pending, and a start()
    // before that restarts the same single shot: ten signals handled in a row end in one
    // rebuild().
    m_soon.setInterval(0);
    connect(&m_soon, &QTimer::timeout, this, &FriendsNow::rebuild);
    const auto soon = [this] { m_soon.start(); };
    // Presence changes name the accounts they concern, so a change that touches none the panel
    // reads is dropped here. One match is enough, and any_of stops at it. The other signals below
    // schedule a rebuild without such a test.
    connect(&workspace.people(), &People::presencesChanged, this, [this](const QList<QString> &accountIds) {
        if (std::any_of(accountIds.cbegin(), accountIds.cend(),
                        [this](const QString &accountId) { return readsPresenceOf(m_ws, accountId); }))
            m_soon.start();
    });
    connect(&workspace.people(), &People::presencesReset, this, soon);
    connect(&workspace.people(), &People::relationshipsChanged, this, soon);
    connect(&workspace.calls(), &Calls::voiceStatesChanged, this, soon);
    connect(&workspace.servers(), &Servers::guildsChanged, this, soon);
    rebuild();
}

void FriendsNow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_tick.start();
}

// Only the minute rebuilds stop. The store signals stay connected, so a hidden panel still follows
// changes and has current cards when it is shown again.
void FriendsNow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_tick.stop();
}

// The rebuild is queued because the change is still being handed through the widget tree at this
// point, and rebuild() replaces child widgets that may be next to receive it.
void FriendsNow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The cards carry the colours and texts they were made with.
    if (isThemeChange(event) || event->type() == QEvent::LanguageChange)
        QMetaObject::invokeMethod(this, &FriendsNow::rebuild, Qt::QueuedConnection);
}

// The background goes first, since it covers the whole rectangle and would hide the border. The
// border strip is as wide as the left margin of the column layout, so no child in the layout
// covers it.
void FriendsNow::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.fillRect(rect(), palette.background);
    painter.fillRect(QRect(0, 0, tokens::thinLine, height()), palette.border);
}

// Makes everything below the header anew, including widgets the pointer may be resting on; a new
// PlayerRow starts in its resting state. The three lists are locals that end with this call, so
// the callbacks of the cards copy the ids they need instead of referring to the entries.
void FriendsNow::rebuild()
{
    emptyList(m_list);
    const L10n &l10n = L10n::of();
    const QList<NowLive> live = nowLive(m_ws);
    const QList<NowRoom> rooms = nowRooms(m_ws);
    const QList<NowGame> games = nowGames(m_ws, m_clock());
    m_sections.clear();
    // Adds a title and records it. The extra gap goes in front of later titles only, which is why
    // m_sections is cleared first: with rooms and games but no streams, the voice title stands at
    // the top and one gap parts the two groups.
    auto section = [&](const QString &icon, const QString &title) {
        if (!m_sections.isEmpty())
            m_list->addSpacing(sectionGap);
        m_sections << title;
        m_list->addWidget(groupTitle(icon, title, m_body));
    };
    if (!live.isEmpty()) {
        section(QStringLiteral("video"), l10n.nowLive());
        for (const NowLive &one : live)
            m_list->addWidget(liveCard(one, m_body));
    }
    if (!rooms.isEmpty()) {
        section(QStringLiteral("volume"), l10n.nowInVoice());
        for (const NowRoom &room : rooms)
            m_list->addWidget(roomCard(room, m_body));
    }
    if (!games.isEmpty()) {
        section(QStringLiteral("gamepad"), l10n.nowPlaying());
        for (const NowGame &game : games)
            m_list->addWidget(gameCard(game, m_body));
    }
    // No section was added, so all three lists were empty. isQuiet() reads the same condition.
    if (m_sections.isEmpty()) {
        auto *quiet = new QWidget(m_body);
        auto *lines = new QVBoxLayout(quiet);
        lines->setSpacing(6);
        lines->addWidget(new ThemedIcon(QStringLiteral("users"), quietIcon, &TarvolinPalette::textMuted, quiet), 0,
                         Qt::AlignHCenter);
        QLabel *title = plainLabel(l10n.itsQuietNow(), kName, quiet);
        title->setAlignment(Qt::AlignCenter);
        lines->addWidget(title);
        QLabel *text = plainLabel(l10n.quietNowText(), kSmall, quiet);
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        lines->addWidget(text);
        m_list->addWidget(quiet);
    }
    // The scroll area stretches the body to at least the viewport's height. This stretch takes up
    // what is left, so that a few cards stay at the top instead of spreading out.
    m_list->addStretch(1);
    // A widget made under a parent already on screen starts out hidden, so a rebuild of an open
    // panel shows its new children here. Spacings and the stretch are layout items without a
    // widget, hence the null test.
    for (int i = 0; i < m_list->count(); ++i) {
        if (QWidget *added = m_list->itemAt(i)->widget())
            added->show();
    }
}

QWidget *FriendsNow::liveCard(const NowLive &live, QWidget *parent)
{
    QFrame *frame = card(parent);
    auto *column = new QVBoxLayout(frame);
    // Without margins the thumbnail reaches the edges of the card; the row of avatar and texts
    // below sets its own padding.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *thumb = new StreamThumb(live.stream, 0, true, [login = live.stream.login] { watchStream(login); }, frame);
    thumb->setObjectName(QStringLiteral("now-stream-thumb"));
    column->addWidget(thumb);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    row->setSpacing(8);
    column->addLayout(row);
    const QString name = m_ws.people().nameOf(live.accountId);
    // The store may have no entry for the account, or one without a picture. Both cases give the
    // avatar an empty picture string beside the name.
    const std::optional<Member> person = m_ws.people().person(live.accountId);
    auto *avatar = new Avatar({.name = name, .picture = person ? person->avatarUrl.value_or(QString()) : QString(),
                               .size = smallAvatar},
                              frame);
    new Clicks(avatar, [this, avatar, id = live.accountId] { openProfile(avatar, id); });
    row->addWidget(avatar, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(new ElidedLabel(name, kName, &TarvolinPalette::text, frame));
    // Title and game get a line only when there is text for it. The game may be absent or present
    // but empty, and both count as none, so the card can shrink to the name alone.
    if (!live.stream.title.isEmpty())
        texts->addWidget(new ElidedLabel(live.stream.title, kSmall, &TarvolinPalette::textSecondary, frame));
    if (live.stream.game && !live.stream.game->isEmpty())
        texts->addWidget(new ElidedLabel(*live.stream.game, kSmall, &TarvolinPalette::textMuted, frame));
    row->addLayout(texts, 1);
    return frame;
}

QWidget *FriendsNow::roomCard(const NowRoom &room, QWidget *parent)
{
    const L10n &l10n = L10n::of();
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QFrame *frame = card(parent);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    column->setSpacing(8);

    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    auto *tile = new QLabel(frame);
    tile->setFixedSize(roomTile, roomTile);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(TarvolinIcon::icon(QStringLiteral("volume"), palette.successText).pixmap(20, 20));
    // HexArgb keeps the colour's alpha in the style sheet; the default name() would drop it and
    // turn a translucent colour solid.
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                            .arg(palette.successSoft.name(QColor::HexArgb))
                            .arg(tileRadius));
    head->addWidget(tile);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(new ElidedLabel(room.channel.name, kName, &TarvolinPalette::text, frame));
    names->addWidget(new ElidedLabel(room.serverName, kSmall, &TarvolinPalette::textSecondary, frame));
    head->addLayout(names, 1);
    column->addLayout(head);

    auto *people = new QHBoxLayout;
    people->setSpacing(8);
    const int shown = int(std::min<qsizetype>(room.people.size(), roomAvatarsShown));
    auto *faces = new QWidget(frame);
    faces->setObjectName(QStringLiteral("faces"));
    // The faces are placed by hand without a layout, so the width has to be computed. Each is 28
    // wide and stands 22 after the one before, overlapping it by 6. Three people need 2 * 22 + 28
    // = 72 pixels; seven are cut to five faces, which need 4 * 22 + 28 = 116. The line of names
    // below still lists all seven.
    faces->setFixedSize((shown - 1) * roomAvatarStep + roomAvatarBox, roomAvatarBox);
    for (int i = shown - 1; i >= 0; --i) {
        // Drawn last to first, so that the first stands on top.
        const QString &accountId = room.people[i].accountId;
        const std::optional<Member> person = m_ws.people().person(accountId);
        auto *avatar = new Avatar({.name = m_ws.people().nameOf(accountId),
                                   .picture = person ? person->avatarUrl.value_or(QString()) : QString(),
                                   .size = roomAvatarBox,
                                   .ring = palette.surface},
                                  faces);
        avatar->move(i * roomAvatarStep, 0);
    }
    people->addWidget(faces);
    // Finds the first person who is streaming; the end iterator means nobody is. The badge and the
    // line of names both depend on it, so with two streamers the line mentions the first one's
    // screen only.
    const auto streamer = std::find_if(room.people.cbegin(), room.people.cend(),
                                       [](const VoiceState &state) { return state.streaming; });
    if (streamer != room.people.cend()) {
        QLabel *badge = plainLabel(l10n.live(), tokens::TextStyle{10, 1.6, tokens::bold}, frame);
        badge->setFixedHeight(16);
        badge->setContentsMargins(5, 0, 5, 0);
        badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 3px;")
                                 .arg(palette.dangerStrong.name(), palette.white.name()));
        people->addWidget(badge);
    }
    people->addStretch(1);
    // Joining is offered only with a voice engine that is not in this very room. The answer is
    // fixed when the card is made, and a change of voice states brings a rebuild that asks again.
    const bool inside = m_inputs.voice && m_inputs.voice->channelId() == room.channel.id;
    if (m_inputs.voice && !inside) {
        auto *join = new QPushButton(l10n.joinRoom(), frame);
        setLook(join, looks::outlined);
        // `this->` is needed because the button's variable, also called join, hides the member
        // function here.
        connect(join, &QPushButton::clicked, this, [this, id = room.channel.id] { this->join(id); });
        people->addWidget(join);
    }
    column->addLayout(people);

    QStringList everyone;
    for (const VoiceState &state : room.people)
        everyone << m_ws.people().nameOf(state.accountId);
    QString line = everyone.join(QStringLiteral(", "));
    if (streamer != room.people.cend())
        line += QStringLiteral(" · ") + l10n.sharingScreen(m_ws.people().nameOf(streamer->accountId));
    QLabel *who = plainLabel(line, kSmall, frame);
    who->setObjectName(QStringLiteral("who"));
    who->setWordWrap(true);
    // With word wrap on, the cap of two line spacings cuts a long list of names after its second
    // line, so a crowded room does not stretch its card.
    who->setMaximumHeight(2 * QFontMetrics(who->font()).lineSpacing());
    column->addWidget(who);
    return frame;
}

QWidget *FriendsNow::gameCard(const NowGame &game, QWidget *parent)
{
    const L10n &l10n = L10n::of();
    QFrame *frame = card(parent);
    auto *column = new QVBoxLayout(frame);
    // No side margins here, so that the divider runs from edge to edge. The head sets its own
    // padding and each PlayerRow brings the same padding at its sides.
    column->setContentsMargins(0, cardPadding, 0, 4);
    column->setSpacing(8);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(cardPadding, 0, cardPadding, 0);
    head->setSpacing(10);
    // Only a game with an id can be asked for in the catalog; any other gets a tile that is given
    // just the name.
    if (game.gameId)
        head->addWidget(new CatalogGameIcon(m_ws.catalog(), *game.gameId, game.name, int(roomTile), frame));
    else
        head->addWidget(new GameTile(game.name, int(roomTile), false, frame));
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(new ElidedLabel(game.name, kName, &TarvolinPalette::text, frame));
    const qsizetype count = game.people.size();
    const QString friends = l10n.gameFriendsCount(count);
    // From two friends on, the party wording goes before the count, in the success colour. A
    // single friend gets the bare count in the secondary colour.
    auto *countLine = count >= 2 ? new ElidedLabel(l10n.roomForAParty() + QStringLiteral(" · ") + friends, kSmall,
                                                   &TarvolinPalette::successText, frame)
                                 : new ElidedLabel(friends, kSmall, &TarvolinPalette::textSecondary, frame);
    countLine->setObjectName(QStringLiteral("count"));
    names->addWidget(countLine);
    head->addLayout(names, 1);
    column->addLayout(head);
    column->addWidget(new Divider(Qt::Horizontal, frame));
    auto *players = new QVBoxLayout;
    players->setSpacing(0);
    for (const NowPlayer &player : game.people) {
        const std::optional<Member> person = m_ws.people().person(player.accountId);
        auto *row = new PlayerRow(m_ws.people().nameOf(player.accountId),
                                  {.name = m_ws.people().nameOf(player.accountId),
                                   .picture = person ? person->avatarUrl.value_or(QString()) : QString(),
                                   .size = smallAvatar,
                                   .status = m_ws.people().statusOf(player.accountId)},
                                  playTime(player), [this, id = player.accountId] { message(id); }, frame);
        new Clicks(row, [this, row, id = player.accountId] { openProfile(row, id); });
        players->addWidget(row);
    }
    column->addLayout(players);
    return frame;
}

// Counts whole minutes, rounded down, and splits them from 60 on: a start 5430 seconds ago is 90
// minutes, passed on as 1 and 30, while 3599 seconds are still 59 minutes. A start later than the
// clock would come out negative and is held at 0. No start gives an empty text, which PlayerRow
// hides.
QString FriendsNow::playTime(const NowPlayer &player) const
{
    if (!player.since)
        return {};
    const qint64 minutes = std::max<qint64>(0, player.since->secsTo(m_clock()) / 60);
    const L10n &l10n = L10n::of();
    if (minutes < 60)
        return l10n.playedMinutes(QString::number(minutes));
    return l10n.playedHours(QString::number(minutes / 60), QString::number(minutes % 60));
}

// Nothing is awaited after startJoin(), so the channel opens without regard to how the joining
// goes. Without a voice engine the channel is still opened and reported.
void FriendsNow::join(const QString &channelId)
{
    if (m_inputs.voice)
        m_inputs.voice->startJoin(channelId);
    m_ws.place().openChannel(channelId);
    if (m_inputs.onOpened)
        m_inputs.onOpened();
}

void FriendsNow::message(const QString &accountId)
{
    m_tasks.start([&] { return messaging(accountId); }, QStringLiteral("friends: now message"));
}

// Takes the id by value, since the reference given to message() may be gone once the coroutine has
// been suspended. The panel can go meanwhile too, as when FriendsPage drops it from a narrowed
// window; self is therefore tested before the callback runs.
QCoro::Task<> FriendsNow::messaging(QString accountId)
{
    QPointer self(this);
    const std::function<void()> onOpened = m_inputs.onOpened;
    // A failure shows nothing here: the conversation simply does not open.
    try {
        co_await m_ws.place().openDm(accountId);
    } catch (...) {
        co_return;
    }
    if (self && onOpened)
        onOpened();
}

// The anchor's top left corner is mapped to the screen and paired with its size, so the card can
// be placed against the avatar or row that was clicked. Without person actions, or while they
// cannot open a profile, the click does nothing.
void FriendsNow::openProfile(QWidget *anchor, const QString &accountId)
{
    if (!m_inputs.people || !m_inputs.people->canOpenProfile())
        return;
    m_inputs.people->openProfile(anchor, QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()), accountId);
}

} // namespace tarvolin
