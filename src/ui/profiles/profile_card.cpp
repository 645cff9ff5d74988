/*
 * Draws a person's card from the store, replacing the whole body at each change instead of
 * updating single rows. rebuild() is the one way in: it starts the fetch of the shared data if
 * that is still lacking, drops the old body and has makeBody() assemble a new one, which ends in
 * the own controls or in the actions towards another person. The fetch runs beside this and
 * rebuilds once more when it answers. Handlers that lead elsewhere close the card's holder through
 * the inputs, so they must not count on the card afterwards.
 */
#include "ui/profiles/profile_card.h"

#include "design_system/looks.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/voice_engine.h"
#include "state/store/workspace.h"
#include "ui/actions/person_actions.h"
#include "ui/common/attempt.h"
#include "ui/common/elided_label.h"
#include "ui/common/icon_action.h"
#include "ui/common/nav_row.h"
#include "ui/common/theme_change.h"
#include "ui/common/themed_icon.h"
#include "ui/common/toast.h"
#include "ui/profiles/full_profile.h"
#include "ui/games/playing_line.h"
#include "ui/profiles/person_lines.h"
#include "ui/profiles/profile_head.h"
#include "ui/profiles/profiles_metrics.h"
#include "ui/profiles/role_tags.h"
#include "ui/profiles/status_controls.h"
#include "ui/settings/settings_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace profiles_metrics;

// Blocked gives the note alone and Friend gives the message button with a note. The three other
// kinds share the last return: Incoming, for one, gets both the message button and the friend
// button.
PersonRows personRowsOf(RelationshipKind kind)
{
    switch (kind) {
    case RelationshipKind::Blocked:
        return {.blockedNote = true};
    case RelationshipKind::Friend:
        return {.message = true, .friendsNote = true};
    case RelationshipKind::None:
    case RelationshipKind::Incoming:
    case RelationshipKind::Outgoing:
        break;
    }
    return {.message = true, .friendButton = true};
}

namespace {

// The server shown, if any: home keeps the last server's id without showing it.
std::optional<QString> openServer(const Workspace &ws)
{
    return ws.place().home() ? std::nullopt : ws.place().guildId();
}

// An account with no stored relationship counts as None, and so is offered the friend button.
RelationshipKind relationOf(const Workspace &ws, const QString &accountId)
{
    const Relationship *relationship = ws.people().relationships().find(accountId);
    return relationship ? relationship->kind : RelationshipKind::None;
}

// A group of the own actions: a rounded box a little raised from the card.
class ActionGroupBox : public QFrame
{
public:
    explicit ActionGroupBox(QWidget *parent = nullptr) : QFrame(parent)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(groupPadding, groupPadding, groupPadding, groupPadding);
        column->setSpacing(0);
    }
    // The cast holds because the constructor installs a QVBoxLayout; giving the box another kind
    // of layout would break it.
    QVBoxLayout *column() const { return static_cast<QVBoxLayout *>(layout()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(TarvolinTheme::paletteOf(this).surfaceRaised);
        p.drawRoundedRect(QRectF(rect()), groupRadius, groupRadius);
    }
};

ThemedLabel *wrapped(const QString &text, const tokens::TextStyle &style, QColor TarvolinPalette::*colour,
                     QWidget *parent)
{
    return settingsLabel(text, style, colour, parent);
}

}  // namespace

ProfileCard::ProfileCard(Workspace &workspace, QString accountId, CardInputs inputs, QWidget *parent)
    : QFrame(parent), m_ws(workspace), m_accountId(std::move(accountId)), m_inputs(std::move(inputs))
{
    // The sheet lifts this limit after construction, so it must not be set again in a rebuild.
    setFixedWidth(cardWidth);
    setAttribute(Qt::WA_StyledBackground, false);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    connect(&m_ws, &Workspace::changed, this, &ProfileCard::rebuild);
    // Presence changes name the accounts they touch, so those of other people cost no rebuild. A
    // reset is taken to concern everyone.
    connect(&m_ws.people(), &People::presencesChanged, this, [this](const QList<QString> &ids) {
        if (ids.contains(m_accountId))
            rebuild();
    });
    connect(&m_ws.people(), &People::presencesReset, this, &ProfileCard::rebuild);
    rebuild();
}

bool ProfileCard::isOwn() const
{
    return m_accountId == m_ws.account().me().id;
}

void ProfileCard::changeEvent(QEvent *event)
{
    // Texts and colours are put into the body while it is built, so a new language or theme needs
    // a new body.
    QFrame::changeEvent(event);
    if (isThemeChange(event) || event->type() == QEvent::LanguageChange)
        rebuild();
}

void ProfileCard::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The cover band keeps to the card's rounded corners.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cardRadius, cardRadius);
    // The mask is cut for one size and has to be made again at every resize.
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void ProfileCard::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintOutlinedBox(p, rect(), cardRadius, QPen(palette.border, tokens::thinLine), palette.surface);
}

void ProfileCard::rebuild()
{
    // makeBody() reads the person without a test, so this check has to come first. When the
    // account is gone from the store, the body already shown stays as it is.
    if (m_ws.isDisposed() || !m_ws.people().person(m_accountId))
        return;
    askShared();
    // The old body may be the sender of what asked for the rebuild.
    if (m_body) {
        m_body->hide();
        // Losing its parent also takes the old body out of m_column. Left there, it would share
        // the card with the new body until the event loop deletes it.
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_body = makeBody();
    m_column->addWidget(m_body);
}

void ProfileCard::askShared()
{
    // At most one fetch runs at a time, and none follows a successful one: the shared data stays
    // as first answered for as long as the card lives.
    if (isOwn() || m_shared || m_asking)
        return;
    // Set before the start: if a fetch ended at once, setting it afterwards would leave it true
    // and block every later ask.
    m_asking = true;
    m_tasks.start([&] { return fetchShared(); }, QStringLiteral("profiles: shared"));
}

QCoro::Task<> ProfileCard::fetchShared()
{
    // The card may be destroyed during the wait, so no member is touched afterwards until this
    // pointer has been tested.
    QPointer self(this);
    std::optional<PersonShared> answer;
    try {
        answer = co_await m_ws.people().shared(m_accountId);
    } catch (...) {
        // The card shows the empty look; the next rebuild asks again.
    }
    if (!self)
        co_return;
    // Cleared on failure too, which is what lets the next rebuild ask again. A failure does not
    // rebuild by itself, since that would ask again at once and go round for as long as the fetch
    // fails.
    m_asking = false;
    if (answer) {
        m_shared = std::move(answer);
        rebuild();
    }
}

// Needs the person to be in the store, which rebuild() has checked. The own card takes its name,
// avatar, look and status from the account; any other card takes them from the people in the store
// and the shared data.
QWidget *ProfileCard::makeBody()
{
    const L10n &l10n = L10n::of();
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    const Member person = *m_ws.people().person(m_accountId);
    const Me &me = m_ws.account().me();
    const bool own = isOwn();
    const PresenceStatus status = own ? me.status : m_ws.people().statusOf(m_accountId);
    // Another person has the default look until the shared data arrives; the rebuild that follows
    // brings in the real one.
    const Look look = own ? me.look : (m_shared ? m_shared->look : Look{});
    const QString name = own ? me.displayName : person.displayName;
    setAccessibleName(l10n.profileOf(name));

    auto *body = new QWidget(this);
    auto *outer = new QVBoxLayout(body);
    outer->setContentsMargins(0, 0, 0, cardPaddingBottom);
    outer->setSpacing(0);
    outer->addWidget(new ProfileHead({.look = look, .name = name,
                                      .avatarUrl = (own ? me.avatarUrl : person.avatarUrl).value_or(QString()),
                                      .status = status, .avatarSize = cardAvatar, .coverHeight = cardCover,
                                      .ringColour = palette.surface}, body));
    auto *column = new QVBoxLayout;
    column->setContentsMargins(cardPaddingX, cardGap, cardPaddingX, 0);
    column->setSpacing(cardGap);
    // Nested before it is filled, because the helpers below find the parent of their widgets
    // through column->parentWidget().
    outer->addLayout(column);

    column->addWidget(wrapped(name, displayName, &TarvolinPalette::text, body));
    auto *userLine = new QHBoxLayout;
    userLine->setSpacing(cardGap);
    userLine->addWidget(new ElidedLabel(u'@' + (own ? me.username : person.username), cardText, &TarvolinPalette::textSecondary, body), 1);
    if (!own)
        userLine->addWidget(new IconAction(QStringLiteral("copy"), l10n.copyUsername(), [this] { copyUsername(); },
                                           {}, false, body));
    column->addLayout(userLine);

    // The own card has its status controls and its copy row further down, in addOwnActions().
    if (!own) {
        addSharedLine(column);
        person_lines::addStatus(column, status, body);
    }
    if (PlayingLine *playing = person_lines::addPresence(column, m_ws, m_accountId, body, m_inputs.games)) {
        // The game's page takes the card's place.
        connect(playing, &PlayingLine::clicked, this, [this] {
            if (m_inputs.close)
                m_inputs.close();
        });
    }

    const std::optional<QString> guildId = openServer(m_ws);
    const Member *member = guildId ? m_ws.servers().member(*guildId, m_accountId) : nullptr;
    // The text written for the open server wins over the general one, unless it is missing or
    // empty: with an empty server text and "Hi" in the look, "Hi" is shown. At home there is no
    // server, so the look's text is used.
    person_lines::addAbout(column, member && member->bio && !member->bio->isEmpty() ? *member->bio : look.bio, body);
    if (guildId)
        addRoles(column, *guildId);
    column->addSpacing(cardGap);
    if (own)
        addOwnActions(column);
    else
        addPersonActions(column);
    return body;
}

void ProfileCard::addSharedLine(QVBoxLayout *column)
{
    const L10n &l10n = L10n::of();
    QWidget *parent = column->parentWidget();
    // Before the answer there are no counts to give, and only the button below is shown.
    if (m_shared) {
        // Each count opens the full profile on its own tab.
        const auto link = [](const QString &text, int tab) {
            // The link's target is the tab's number, which linkActivated hands back as text for
            // openFull(). The label is escaped because the whole line is read as rich text.
            return QStringLiteral("<a href=\"%1\">%2</a>").arg(tab).arg(text.toHtmlEscaped());
        };
        auto *counts = new ThemedLabel(link(l10n.sharedServersCount(int(m_shared->mutualGuilds.size())), full_profile::SharedServers)
                                           + QStringLiteral(" · ")
                                           + link(l10n.sharedFriendsCount(int(m_shared->mutualFriends.size())), full_profile::SharedFriends),
                                       cardMuted, &TarvolinPalette::textMuted, parent);
        counts->setTextFormat(Qt::RichText);
        counts->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        connect(counts, &QLabel::linkActivated, this, [this](const QString &tab) { openFull(tab.toInt()); });
        column->addWidget(counts);
    }
    // Only the label depends on the showcase; the button opens the first tab in both cases.
    auto *open = new QPushButton(m_shared && m_shared->showcase ? l10n.viewShowcase() : l10n.openProfile(), parent);
    setLook(open, looks::outlined);
    connect(open, &QPushButton::clicked, this, [this] { openFull(full_profile::First); });
    column->addWidget(open);
}

void ProfileCard::openFull(int tab)
{
    QWidget *window = this->window();
    // The person and the voice pointer are copied, and the workspace is reached through a
    // reference of its own, because no member may be read once the holder is closed. A person no
    // longer in the store becomes a blank Member.
    Workspace &store = m_ws;
    const Member person = m_ws.people().person(m_accountId).value_or(Member{});
    QPointer<VoiceEngine> voice = m_inputs.voice;
    // Closing may destroy the card.
    if (m_inputs.close)
        m_inputs.close();
    openFullProfile(window, store, person, voice, tab);
}

void ProfileCard::addRoles(QVBoxLayout *column, const QString &guildId)
{
    const GuildView *guild = m_ws.servers().guildView(guildId);
    if (!guild)
        return;
    const Member *member = m_ws.servers().member(guildId, m_accountId);
    QList<RoleTag> tags;
    // Walking the server's roles, not the member's ids, gives the tags in the server's order and
    // passes over ids it has no role for. The role that everyone has is left out.
    for (const Role &role : guild->roles) {
        if (member && !role.everyone && member->roleIds.contains(role.id))
            tags.append({.name = role.name, .colour = role.color});
    }
    const bool owner = guild->isOwner(m_accountId);
    // Ownership alone is enough for the section: an owner without roles still gets the heading and
    // the owner's tag.
    if (tags.isEmpty() && !owner)
        return;
    const L10n &l10n = L10n::of();
    column->addWidget(wrapped(l10n.roles(), cardHeading, &TarvolinPalette::textSecondary, column->parentWidget()));
    column->addWidget(new RoleTags(owner ? std::optional(l10n.serverOwner()) : std::nullopt, tags, column->parentWidget()));
}

void ProfileCard::addPersonActions(QVBoxLayout *column)
{
    const L10n &l10n = L10n::of();
    QWidget *parent = column->parentWidget();
    // The relation is read once for each body, so the rows follow a change only through a rebuild.
    const PersonRows rows = personRowsOf(relationOf(m_ws, m_accountId));
    auto *first = new QHBoxLayout;
    first->setSpacing(cardGap);
    if (rows.blockedNote)
        first->addWidget(wrapped(l10n.youBlockedThem(), cardText, &TarvolinPalette::textMuted, parent), 1);
    if (rows.message) {
        auto *write = new QPushButton(l10n.message(), parent);
        setLook(write, looks::filled);
        connect(write, &QPushButton::clicked, this, [this] { message(); });
        first->addWidget(write, 1);
    }
    if (m_inputs.people && m_inputs.people->canOpenMemberMenu()) {
        const std::optional<QString> guildId = openServer(m_ws);
        const Member *member = guildId ? m_ws.servers().member(*guildId, m_accountId) : nullptr;
        // The member of the open server is preferred, with the general person as the fallback. The
        // handler holds a copy, since it runs later, when the store may have changed the member
        // behind the pointer.
        const Member shown = member ? *member : *m_ws.people().person(m_accountId);
        auto *more = new IconAction(QStringLiteral("more"), l10n.more(), {}, {}, false, parent);
        connect(more, &QToolButton::clicked, this, [this, more, shown, guildId = guildId.value_or(QString())] {
            // Opens from the button's lower left corner: for a button 32 tall, that is the point
            // (0, 32) in its own coordinates.
            m_inputs.people->openMemberMenu(more, more->mapToGlobal(QPoint(0, more->height())), guildId, shown);
        });
        first->addWidget(more);
    }
    column->addLayout(first);
    if (rows.friendButton)
        person_lines::addFriendButton(column, m_ws, m_ws.people().person(m_accountId).value_or(Member{}), parent);
    if (rows.friendsNote)
        column->addWidget(wrapped(l10n.friendsAlready(), cardText, &TarvolinPalette::textMuted, parent));
}

void ProfileCard::addOwnActions(QVBoxLayout *column)
{
    const L10n &l10n = L10n::of();
    QWidget *parent = column->parentWidget();
    // Null when there is no call to show, and then the controls come first.
    if (QWidget *voice = makeVoiceBox(parent))
        column->addWidget(voice);
    auto *controls = new ActionGroupBox(parent);
    if (m_inputs.onEdit) {
        controls->column()->addWidget(new NavRow({.label = l10n.editProfile(), .icon = QStringLiteral("user")},
                                                 [this] { runAndClose(m_inputs.onEdit); }, statusRowHeight, controls));
    }
    addStatusControls(m_ws, controls->column(), controls);
    column->addWidget(controls);
    auto *copy = new ActionGroupBox(parent);
    copy->column()->addWidget(new NavRow({.label = l10n.copyUsername(), .icon = QStringLiteral("copy")},
                                         [this] { copyUsername(); }, statusRowHeight, copy));
    column->addWidget(copy);
}

QWidget *ProfileCard::makeVoiceBox(QWidget *parent)
{
    VoiceEngine *voice = m_inputs.voice;
    // Every phase except Idle passes, provided the engine names a channel and the workspace knows
    // it; otherwise there is no box.
    if (!voice || voice->phase() == VoicePhase::Idle || !voice->channelId())
        return nullptr;
    const std::optional<Channel> channel = m_ws.channelById(*voice->channelId());
    if (!channel)
        return nullptr;
    const L10n &l10n = L10n::of();
    auto *box = new ActionGroupBox(parent);
    auto *line = new QHBoxLayout;
    line->setSpacing(cardGap);
    line->addWidget(new ThemedIcon(QStringLiteral("volume"), copyIcon, &TarvolinPalette::accentText, box));
    line->addWidget(new ElidedLabel(l10n.voiceConnected(), cardText, &TarvolinPalette::accentText, box), 1);
    box->column()->addLayout(line);
    QString where = channel->name;
    // A channel "Lounge" in the server "Chess Club" reads "Lounge · Chess Club". One that belongs
    // to no server, or to one whose view is not there, shows its own name alone.
    if (const std::optional<QString> guildId = m_ws.servers().guildOf(channel->id)) {
        if (const GuildView *guild = m_ws.servers().guildView(*guildId))
            where += QStringLiteral(" · ") + guild->guild.name;
    }
    box->column()->addWidget(new ElidedLabel(where, cardMuted, &TarvolinPalette::textSecondary, box));
    if (m_inputs.onOpenVoice) {
        auto *open = new QPushButton(l10n.open(), box);
        setLook(open, looks::outlined);
        connect(open, &QPushButton::clicked, this, [this] { runAndClose(m_inputs.onOpenVoice); });
        box->column()->addWidget(open);
    }
    return box;
}

// The action comes by value, so the copy outlives the card; a reference to the member in the
// inputs could dangle after the close. It must not be empty: both callers make their button only
// when the action is set.
void ProfileCard::runAndClose(std::function<void()> action)
{
    // Closing may destroy the card, and with it the action held in its inputs.
    if (m_inputs.close)
        m_inputs.close();
    action();
}

void ProfileCard::copyUsername()
{
    const std::optional<Member> person = m_ws.people().person(m_accountId);
    // The own name comes from the account. For another person who has left the store since the
    // body was built, a blank Member's name is copied.
    QGuiApplication::clipboard()->setText(isOwn() ? m_ws.account().me().username : person.value_or(Member{}).username);
    toast(this, L10n::of().copied());
}

void ProfileCard::message()
{
    m_tasks.start([&] { return openMessage(); }, QStringLiteral("profiles: message"));
}

QCoro::Task<> ProfileCard::openMessage()
{
    QPointer self(this);
    const bool opened = co_await attempt(this, m_ws.place().openDm(m_accountId));
    // Closes only when the conversation opened and the card still exists; after a failed attempt
    // the card stays up.
    if (self && opened && m_inputs.close)
        m_inputs.close();
}

} // namespace tarvolin
