/*
 * Builds a person's profile dialog from the store and a shared record, replacing its whole content
 * when the record arrives or fails and when the width crosses the layout threshold. The
 * constructor starts fetchShared and makes a first build without the record; the answer then sets
 * m_shared or m_failed and calls rebuild again. rebuild chooses the stacked or side-by-side layout
 * and joins what makeSide and makeMain return. The close button lives outside that content, and
 * the partner card is carried from one build to the next. Actions that lead elsewhere close the
 * dialog with accept() and take what they need from its members beforehand.
 */
#include "ui/profiles/full_profile.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/voice_engine.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/avatar.h"
#include "ui/common/divider.h"
#include "ui/common/elided_label.h"
#include "ui/common/icon_action.h"
#include "ui/common/modal_layer.h"
#include "ui/common/nav_row.h"
#include "ui/common/picture_cache.h"
#include "ui/games/common_games.h"
#include "ui/games/live_views.h"
#include "ui/games/profile_games.h"
#include "ui/partner_in_profile/my_partners_row.h"
#include "ui/partner_in_profile/their_partner_card.h"
#include "ui/profiles/person_lines.h"
#include "ui/profiles/profiles_metrics.h"
#include "ui/profiles/showcase_view.h"
#include "ui/settings/settings_text.h"
#include "ui/skeletons/people_skeleton.h"
#include "ui/text/time_text.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>

#include <algorithm>

namespace tarvolin {

using namespace profiles_metrics;

namespace full_profile {

// With a showcase, SharedServers gives 1 and SharedFriends 2; without one they give 0 and 1. Any
// other value gives 0, which is the showcase if there is one and the servers otherwise. The
// results hold only while makeMain adds its tabs in that order.
int firstTabIndex(int tab, bool hasShowcase)
{
    const int shift = hasShowcase ? 1 : 0;
    switch (tab) {
    case SharedFriends:
        return 1 + shift;
    case SharedServers:
        return shift;
    default:
        return 0;
    }
}

}  // namespace full_profile

namespace {

// The head of the side column: a band in the name's tint and the avatar with its status, in a
// ring of the panel's colour.
class Head : public QWidget
{
public:
    Head(AvatarLook look, QWidget *parent) : QWidget(parent), m_look(std::move(look))
    {
        setFixedHeight(fullHead);
        // Repaints for whichever picture settles, without comparing addresses as FramedAvatar
        // does; the cost is only a redraw of this small band.
        connect(&PictureCache::of(), &PictureCache::settled, this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRect(0, 0, width(), fullBand), Avatar::tintOf(palette, m_look.name));
        p.setPen(Qt::NoPen);
        p.setBrush(palette.surface);
        // The disc is the avatar's square grown by the ring width on each side. It is painted
        // after the band, so it cuts the avatar out of the tint.
        p.drawEllipse(QRectF(fullAvatarAt, QSizeF(fullAvatar, fullAvatar))
                          .adjusted(-fullAvatarRing, -fullAvatarRing, fullAvatarRing, fullAvatarRing));
        AvatarLook look = m_look;
        look.ring = palette.surface;
        Avatar::paint(&p, fullAvatarAt, look, palette, PictureCache::of());
    }

private:
    AvatarLook m_look;
};

// The side column, on the panel's colour.
class SideColumn : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), TarvolinTheme::paletteOf(this).surface);
    }
};

QWidget *centred(const QString &text)
{
    auto *label = settingsLabel(text, tokens::labelLarge, &TarvolinPalette::textMuted, nullptr);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The content is resized with the viewport and there is no horizontal bar, so pages must wrap or
// elide to the width they get. The scroll area takes ownership of the content and is itself
// returned without a parent, for the caller to place in a layout.
QScrollArea *scrolling(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

// A list of rows at the top of a page, or the text of an empty one.
QWidget *rowsOr(const QList<QWidget *> &rows, const QString &empty)
{
    if (rows.isEmpty())
        return centred(empty);
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(cardGap, cardGap, cardGap, cardGap);
    column->setSpacing(0);
    for (QWidget *row : rows)
        column->addWidget(row);
    // The stretch takes the spare height, so a short list keeps its rows together at the top
    // instead of spreading them over the page.
    column->addStretch();
    return scrolling(list);
}

}  // namespace

// The close button has to exist before the first build, because rebuild raises it and makeMain
// reads its width. It stands in no layout, so adjustSize gives it its size here and resizeEvent
// gives it its position.
FullProfile::FullProfile(Workspace &workspace, Member person, VoiceEngine *voice, int tab, QWidget *parent)
    : QDialog(parent), m_ws(workspace), m_person(std::move(person)), m_voice(voice), m_tab(tab)
{
    setWindowTitle(L10n::of().profileOf(m_person.displayName));
    setAccessibleName(windowTitle());
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    m_close = new IconAction(QStringLiteral("close"), L10n::of().close(), [this] { reject(); }, {}, false, this);
    m_close->adjustSize();
    m_tasks.start([&] { return fetchShared(); }, QStringLiteral("profiles: full profile"));
    rebuild();
}

// The dialog can be closed while the answer is awaited, so no member is touched after the await
// until the guard has been checked. The account id is kept in a local for the same reason: it
// lasts as long as the coroutine does.
QCoro::Task<> FullProfile::fetchShared()
{
    QPointer self(this);
    std::optional<PersonShared> answer;
    const QString accountId = m_person.accountId.text();
    try {
        answer = co_await m_ws.people().shared(accountId);
    } catch (...) {
        // The side column keeps what the store knows; the tabs say the record did not load.
    }
    if (!self)
        co_return;
    // These two members hold three states: neither set while the request runs, m_failed after an
    // error, m_shared after an answer. They change together just before rebuild, which draws from
    // them.
    m_failed = !answer;
    m_shared = std::move(answer);
    rebuild();
}

// Rebuilds only when the width crosses fullWideFrom; other size changes are left to the layouts.
// The close button is moved and raised every time, since it floats over the content and follows
// the right edge.
void FullProfile::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if ((width() < fullWideFrom) != m_stacked)
        rebuild();
    m_close->move(width() - cardGap - m_close->width(), cardGap);
    m_close->raise();
}

// Replaces the content as a whole. The order matters: the partner card is moved to the dialog
// before the old content is dropped, as it would otherwise be deleted along with its old parent.
// The new side column then takes it in again, or makeSide deletes it if it no longer applies.
void FullProfile::rebuild()
{
    m_stacked = width() < fullWideFrom;
    // The partner card button outlives the build that holds it, so its card is asked once.
    if (m_partnerCard)
        m_partnerCard->setParent(this);
    if (m_content) {
        // Hiding and detaching take the old content out of the layout at once, so the new one does
        // not share the space with it. The deletion itself waits for the event loop, so handlers
        // of the old widgets that are still running can finish.
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    // The old tab bar goes away with the old content. The pointer stays null unless makeMain gets
    // as far as making a new one, which needs the shared record.
    m_tabs = nullptr;
    QWidget *side = makeSide();
    QWidget *main = makeMain();
    if (m_stacked) {
        auto *column = new QWidget;
        auto *stack = new QVBoxLayout(column);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        stack->addWidget(side);
        stack->addWidget(new Divider(Qt::Horizontal));
        // Both parts sit in one scrolling column here, where nothing else bounds the height. The
        // fixed height gives the tab pages a size within which they scroll on their own.
        main->setFixedHeight(fullStackedMain);
        stack->addWidget(main);
        m_content = scrolling(column);
    } else {
        m_content = new QWidget;
        auto *row = new QHBoxLayout(m_content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        QScrollArea *sideScroll = scrolling(side);
        sideScroll->setFixedWidth(fullSide);
        row->addWidget(sideScroll);
        row->addWidget(new Divider(Qt::Vertical));
        row->addWidget(main, 1);
    }
    layout()->addWidget(m_content);
    m_close->raise();
}

// Fills the column from what is known at this moment: name, status and actions come from the store
// and are there from the first build, while the join date and games wait for the shared record.
// Whether the person is blocked, or is the user, decides which of the sections appear.
QWidget *FullProfile::makeSide()
{
    const L10n &l10n = L10n::of();
    auto *side = new SideColumn;
    auto *outer = new QVBoxLayout(side);
    outer->setContentsMargins(0, 0, 0, cardPaddingBottom);
    outer->setSpacing(0);
    const PresenceStatus status = m_ws.people().statusOf(m_person.accountId.text());
    outer->addWidget(new Head({.name = m_person.displayName, .picture = m_person.avatarUrl.value_or(QString()),
                               .size = qreal(fullAvatar), .status = status}, side));
    auto *column = new QVBoxLayout;
    column->setContentsMargins(cardPaddingX, cardGap, cardPaddingX, 0);
    column->setSpacing(cardGap);
    outer->addLayout(column);
    column->addLayout(person_lines::nameLine(settingsLabel(m_person.displayName, fullName, &TarvolinPalette::text, side),
                                             m_ws, m_person.accountId.text(), side));
    column->addWidget(new ElidedLabel(u'@' + m_person.username, cardText, &TarvolinPalette::textSecondary, side));
    person_lines::addStatus(column, status, side);
    person_lines::addPresence(column, m_ws, m_person.accountId.text(), side);
    if (m_shared && m_shared->twitchLogin)
        column->addWidget(new TwitchChannelLink(*m_shared->twitchLogin, {}, side), 0, Qt::AlignLeft);

    const Relationship *relationship = m_ws.people().relationships().find(m_person.accountId.text());
    // A person without a relationship entry counts as not blocked. Blocking removes the message,
    // call and friend buttons, the common games and the partner card, but leaves the identity,
    // join date and games.
    const bool blocked = relationship && relationship->kind == RelationshipKind::Blocked;
    const bool mine = m_person.accountId.text() == m_ws.account().me().id;
    if (!blocked) {
        auto *actions = new QHBoxLayout;
        actions->setSpacing(cardGap);
        auto *message = new QPushButton(l10n.message(), side);
        TarvolinIcon::setLeadingIcon(message,
                                     TarvolinIcon::icon(QStringLiteral("chat"), TarvolinTheme::paletteOf(this).accentText));
        setLook(message, looks::filled);
        connect(message, &QPushButton::clicked, this, [this] { write(false); });
        actions->addWidget(message, 1);
        // The voice pointer is guarded, so the call button is also left out of a build made after
        // the engine is gone.
        if (m_voice)
            actions->addWidget(new IconAction(QStringLiteral("phone"), l10n.startACall(), [this] { write(true); }, {}, false, side));
        column->addLayout(actions);
        person_lines::addFriendButton(column, m_ws, m_person, side);
    }
    if (mine && m_ws.account().partnersOn()) {
        column->addSpacing(partnerRowGap);
        column->addWidget(new MyPartnersRow(m_ws, side));
    }
    if (m_shared) {
        column->addWidget(settingsLabel(l10n.memberSince(), cardHeading, &TarvolinPalette::textSecondary, side));
        column->addWidget(person_lines::text(timeBySkeleton(l10n, m_shared->createdAt.toLocalTime(), "yMMMMd"),
                                             &TarvolinPalette::text, side));
        // The user's own games are read from the account rather than from the record, which is
        // fetched once and would not show later changes.
        auto *games = new ProfileGames(m_ws, mine ? m_ws.account().me().games : m_shared->games, mine, side);
        games->setObjectName(QStringLiteral("profile-games"));
        column->addWidget(games);
        if (!blocked && !mine)
            column->addWidget(new CommonGames(m_ws, m_person.accountId.text(), side));
    }
    // A card kept from the previous build is used again and only moved into this column; a new one
    // is made when there is none.
    if (!mine && !blocked && m_ws.account().partnersOn()) {
        if (!m_partnerCard)
            m_partnerCard = new TheirPartnerCard(m_ws, m_person.accountId.text(), side);
        column->addWidget(m_partnerCard);
    } else {
        // The card no longer applies, for instance because the person is now blocked. Deleting
        // clears the guarded pointer, so a later build can make a fresh card, and with no card
        // this does nothing.
        delete m_partnerCard;
    }
    outer->addStretch();
    return side;
}

// Failure is tested first, then the missing record, so the code below can rely on m_shared being
// set. makeServers and makeFriends read it without a check and must be called only from there.
QWidget *FullProfile::makeMain()
{
    const L10n &l10n = L10n::of();
    if (m_failed)
        return centred(l10n.showcaseDidntLoad());
    if (!m_shared)
        return new PeopleSkeleton(4, false);
    auto *main = new QWidget;
    auto *column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QHBoxLayout;
    // Room at the bar's end for the close button standing over it.
    bar->setContentsMargins(0, 0, std::max(fullCloseRoom, m_close->width() + cardGap), 0);
    m_tabs = new QTabBar;
    m_tabs->setDocumentMode(true);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setExpanding(false);
    m_tabs->setElideMode(Qt::ElideNone);
    bar->addWidget(m_tabs, 1);
    column->addLayout(bar);
    auto *pages = new QStackedWidget;
    column->addWidget(pages, 1);
    // Adds a page and its tab together, which keeps their indexes equal. The connection below
    // passes the tab's index straight to the stack and depends on this.
    const auto add = [&](QWidget *page, const QString &label) {
        pages->addWidget(page);
        m_tabs->addTab(label);
    };
    if (m_shared->showcase) {
        auto *page = new QWidget;
        auto *inset = new QVBoxLayout(page);
        inset->setContentsMargins(blockPadding, blockPadding, blockPadding, blockPadding);
        inset->addWidget(new ShowcaseView(m_ws, *m_shared->showcase, page));
        add(scrolling(page), l10n.showcase());
    }
    add(makeServers(), l10n.sharedServersTab(QString::number(m_shared->mutualGuilds.size())));
    add(makeFriends(), l10n.sharedFriendsTab(QString::number(m_shared->mutualFriends.size())));
    connect(m_tabs, &QTabBar::currentChanged, pages, &QStackedWidget::setCurrentIndex);
    m_tabs->setCurrentIndex(full_profile::firstTabIndex(m_tab, bool(m_shared->showcase)));
    // Set directly as well, because the tab bar emits no currentChanged when the chosen index is
    // already the current one.
    pages->setCurrentIndex(m_tabs->currentIndex());
    return main;
}

QWidget *FullProfile::makeServers()
{
    QList<QWidget *> rows;
    for (const MutualGuild &guild : m_shared->mutualGuilds) {
        auto *row = new NavRow({.label = guild.name}, [this, id = guild.id] {
            // The store is taken into a local before accept(), so that the step after closing does
            // not go through the dialog.
            Workspace &store = m_ws;
            accept();
            store.place().openGuild(id);
        }, fullRow);
        row->setLeading(new Avatar({.name = guild.name, .picture = guild.iconUrl.value_or(QString()),
                                    .size = qreal(fullRowAvatar), .roundedSquare = true}));
        rows.append(row);
    }
    return rowsOr(rows, L10n::of().noSharedServers());
}

// One row per shared friend, each holding its own copy of the member, so a click does not depend
// on the record's list. The status is the one the store has at the time of the build.
QWidget *FullProfile::makeFriends()
{
    QList<QWidget *> rows;
    for (const Member &friendOf : m_shared->mutualFriends) {
        auto *row = new NavRow({.label = friendOf.displayName}, [this, friendOf] {
            // This dialog gives way to the friend's, over the same window.
            QWidget *window = parentWidget();
            // Like the window, the store and the engine are read before accept(). The friend's
            // dialog opens with no tab given, so it starts on its first tab, and without a parent
            // window none opens.
            Workspace &store = m_ws;
            VoiceEngine *voice = m_voice;
            accept();
            if (window)
                openFullProfile(window, store, friendOf, voice);
        }, fullRow);
        row->setLeading(new Avatar({.name = friendOf.displayName, .picture = friendOf.avatarUrl.value_or(QString()),
                                    .size = qreal(fullRowAvatar), .status = m_ws.people().statusOf(friendOf.accountId.text())}));
        rows.append(row);
    }
    return rowsOr(rows, L10n::of().noSharedFriends());
}

void FullProfile::write(bool call)
{
    m_tasks.start([&] { return openAndWrite(call); }, QStringLiteral("profiles: write from the full profile"));
}

// Opens the direct messages with the person and closes the dialog only if that worked; after a
// failure it stays open, so the user can try again. If the dialog went away during the wait,
// nothing more happens and no call starts.
QCoro::Task<> FullProfile::openAndWrite(bool call)
{
    QPointer self(this);
    const QString accountId = m_person.accountId.text();
    const bool opened = co_await attempt(this, m_ws.place().openDm(accountId));
    if (!self || !opened)
        co_return;
    // Read only after openDm has succeeded, when the current place is the conversation just
    // opened. The id and the guarded engine are held in locals because accept() comes before the
    // call.
    const std::optional<QString> channelId = m_ws.place().channelId();
    QPointer<VoiceEngine> voice = m_voice;
    accept();
    // The engine runs the join on its own, so that it outlives this dialog.
    if (call && voice && channelId)
        voice->startJoin(*channelId);
}

// The context must not be null, and its window becomes the dialog's parent, which makeFriends
// later uses to open the next profile. The dialog deletes itself on closing, so callers keep no
// pointer to it.
void openFullProfile(QWidget *context, Workspace &workspace, const Member &person, VoiceEngine *voice, int tab)
{
    QWidget *window = context->window();
    auto *profile = new FullProfile(workspace, person, voice, tab, window);
    profile->setAttribute(Qt::WA_DeleteOnClose);
    // The same threshold decides the stacked layout, so a dialog given the width of a narrow
    // window also stacks its parts.
    const bool wide = window->width() >= fullWideFrom;
    ModalLayer::open(profile, {.width = wide ? fullWidth : window->width(),
                               .height = wide ? fullHeight : window->height(),
                               .eases = wide});
}

} // namespace tarvolin
