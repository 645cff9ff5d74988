/*
 * Shows the open channel: header, connection banner, call strip, a body that stacks message list,
 * skeleton or empty state, and below it the request bar and the composer. The store's signals lead
 * to refresh(), which first lets resetFor() swap the list if the channel changed and then brings
 * the other parts in line with the store. What the user does in the list comes back as its
 * signals, which are handled here, passed to the actions in m_inputs or sent on as this view's own
 * signals. Work put off to the event loop checks that its channel is still open where that
 * matters.
 */
#include "ui/chat/chat_view.h"

#include "api/models/model_reading.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/calls.h"
#include "state/store/messages.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/partners/partners.h"
#include "state/preferences/preferences.h"
#include "state/store/server_admin.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/chat/chat_metrics.h"
#include "ui/actions/channel_actions.h"
#include "ui/actions/game_actions.h"
#include "ui/actions/message_menus.h"
#include "ui/actions/person_actions.h"
#include "ui/actions/report_actions.h"
#include "ui/common/friend_button.h"
#include "ui/chat/hover_toolbar.h"
#include "ui/chat/list_rules.h"
#include "ui/text/time_text.h"
#include "ui/chat/mention_scope.h"
#include "ui/chat/request_bar.h"
#include "ui/common/attempt.h"
#include "ui/common/empty_state.h"
#include "ui/common/theme_change.h"
#include "ui/common/toast.h"
#include "ui/common/width_bands.h"
#include "ui/skeletons/messages_skeleton.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvolin {

using namespace chat_metrics;

namespace {

// The floating bar over the list that offers a jump to the first new message.
class NewBar : public QWidget
{
public:
    // Fixes only the height; position and width come from ChatView::placeOverlays(), as the bar
    // lies in no layout.
    explicit NewBar(QWidget *parent) : QWidget(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(newBarHeight);
    }

    void setText(QString text)
    {
        m_text = std::move(text);
        update();
    }
    const QString &text() const { return m_text; }
    std::function<void()> onJump;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // The half pixel puts the middle of the 1-pixel border on pixel centres, so it stays
        // inside the widget and is drawn sharp.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        p.fillPath(box, palette.surfaceRaised);
        p.strokePath(box, QPen(palette.danger, 1));
        p.setFont(TarvolinTheme::font({13, 1.3, 600}));
        p.setPen(palette.danger);
        const QString jump = L10n::of().jump();
        // The 36 taken off are the two margins of 12 and a gap of 12 before the jump label. At a
        // width of 400 with a label of 40 the text gets 324 and ends at 336, while the label
        // starts at 348.
        p.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(m_text, Qt::ElideRight,
                                              width() - 36 - p.fontMetrics().horizontalAdvance(jump)));
        p.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignRight | Qt::AlignVCenter, jump);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A press that is dragged off the bar before the release does not jump. onJump may be
        // unset, and calling an empty std::function would throw.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onJump)
            onJump();
    }

private:
    QString m_text;
};

// The veil over the list while files are dragged over the pane.
class DropOverlay : public QWidget
{
public:
    explicit DropOverlay(QWidget *parent) : QWidget(parent)
    {
        // Mouse handling passes over the veil to the widgets below, so it does not become the
        // target itself.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *column = new QVBoxLayout(this);
        m_state = new EmptyState(QStringLiteral("attach"), {}, {}, nullptr, this);
        column->addWidget(m_state);
    }
    void setPlace(const QString &name)
    {
        // The empty state is made anew for each name. The old one goes with deleteLater(), so it
        // lives until control is back in the event loop.
        m_state->deleteLater();
        m_state = new EmptyState(QStringLiteral("attach"),
                                 L10n::of().dropToAttachToThe()
                                     + name,
                                 {}, nullptr, this);
        layout()->addWidget(m_state);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor base = palette.background;
        base.setAlphaF(dropOpacity);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), dropRadius, dropRadius);
        p.fillPath(box, base);
        p.strokePath(box, QPen(palette.accent, 2));
    }

private:
    EmptyState *m_state;
};

// A menu that nobody shows has closed at once.
QCoro::Task<> closed()
{
    // A coroutine without a wait: its task is finished as soon as it is made. The menu handlers
    // give it to holdWhile() when there is no m_menus, so both cases hand over a task of the same
    // type.
    co_return;
}


}  // namespace

ChatView::ChatView(Workspace &store, Inputs inputs, QWidget *parent)
    : QWidget(parent), m_store(store), m_inputs(std::move(inputs)), m_scope(new MentionScopeProvider(this))
{
    setAcceptDrops(true);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_header = new QWidget(this);
    m_column->addWidget(m_header);
    m_banner = new QLabel(this);
    m_banner->setTextFormat(Qt::PlainText);
    m_banner->setAlignment(Qt::AlignCenter);
    m_banner->setFixedHeight(bannerHeight);
    m_banner->setFont(TarvolinTheme::font({13, 1.3, 600}));
    m_banner->setAccessibleDescription(QStringLiteral("live"));
    m_banner->hide();
    m_column->addWidget(m_banner);
    m_stripSlot = new QWidget(this);
    // The layout is installed on m_stripSlot by its constructor, which is why the pointer is not
    // kept; setCallStrip() reaches it through layout().
    new QVBoxLayout(m_stripSlot);
    m_stripSlot->layout()->setContentsMargins(0, 0, 0, 0);
    m_stripSlot->hide();
    m_column->addWidget(m_stripSlot);
    m_body = new QWidget(this);
    m_stack = new QStackedLayout(m_body);
    // The stretch of 1 gives the body all height that the other rows leave.
    m_column->addWidget(m_body, 1);
    m_bottom = new QWidget(this);
    m_bottomColumn = new QVBoxLayout(m_bottom);
    m_bottomColumn->setContentsMargins(16, 0, 16, 0);
    m_bottomColumn->setSpacing(0);
    m_column->addWidget(m_bottom);
    // The bar and the drop veil are children of m_body but not pages of m_stack, so they can lie
    // over whichever page is current. placeOverlays() has to give them their geometry.
    m_newBar = new NewBar(m_body);
    // The target is looked up at the click, not when the bar was filled, so it follows the mark
    // and the messages held by then. Without a channel, a mark or a new message the click does
    // nothing.
    static_cast<NewBar *>(m_newBar)->onJump = [this] {
        const QHash<QString, QString> &marks = m_store.place().readMarks();
        if (!m_channelId || !marks.contains(*m_channelId))
            return;
        const MessageList &list = m_store.messages().messagesIn(*m_channelId);
        const qsizetype first = list_rules::firstNew(list, marks.value(*m_channelId));
        if (first >= 0)
            jumpTo(list[first].id().text());
    };
    m_newBar->hide();
    m_dropOverlay = new DropOverlay(m_body);
    m_dropOverlay->hide();

    connect(&store, &Workspace::changed, this, &ChatView::refresh);
    connect(&store, &Workspace::gatewayStatusChanged, this, &ChatView::refresh);
    // The header shows the other person's presence and who is in the channel's voice.
    connect(&store.people(), &People::presencesChanged, this, &ChatView::rebuildHeader);
    connect(&store.people(), &People::presencesReset, this, &ChatView::rebuildHeader);
    connect(&store.calls(), &Calls::voiceStatesChanged, this, &ChatView::rebuildHeader);
    // A server's emoji may arrive after its channel's rows were laid out (right after sign-in):
    // the rows are laid out again to draw them.
    connect(&store.servers(), &Servers::expressionsChanged, this, [this](const QString &guildId) {
        // Only the open server's emoji matter here. At home the guild id is not to be relied on,
        // so home() is asked first, as in fillScope().
        if (m_list && !m_store.place().home() && m_store.place().guildId() == guildId)
            m_list->setLook(m_store.preferences().dense());
    });
    // The compact layout and the text scale change how every row is laid out.
    connect(&store, &Workspace::preferencesChanged, this, [this] {
        if (m_list)
            m_list->setLook(m_store.preferences().dense());
    });
    // Nothing has been signalled yet, so the first state is drawn by hand. It needs all the
    // widgets made above.
    refresh();
}

ChatView::~ChatView() = default;
// Takes the composer over: it becomes a child of m_bottom, and the one before it is deleted. Null
// leaves the view without a composer, which the focus step in resetFor() allows for.
void ChatView::setComposer(QWidget *composer)
{
    if (m_composer)
        m_composer->deleteLater();
    m_composer = composer;
    if (composer) {
        composer->setParent(m_bottom);
        m_bottomColumn->addWidget(composer);
        // setParent() hides a widget, so it has to be shown again.
        composer->show();
    }
}

// Replaces the strip and takes ownership of the new one. With null the slot is hidden and takes no
// height.
void ChatView::setCallStrip(QWidget *strip)
{
    while (QLayoutItem *item = m_stripSlot->layout()->takeAt(0)) {
        // takeAt() hands over the layout item, and deleting that item does not delete its widget;
        // each has to be freed on its own.
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    if (strip)
        m_stripSlot->layout()->addWidget(strip);
    m_stripSlot->setVisible(strip != nullptr);
}

// Kept in m_backdrop as well as given to the present list, because resetFor() makes a new list for
// each channel and has to pass it on.
void ChatView::setBackdrop(std::function<void(QPainter &, const QRect &)> paint)
{
    m_backdrop = std::move(paint);
    if (m_list)
        m_list->setBackdrop(m_backdrop);
}

// A conversation goes by its channel's name, any other channel by what Channel::place() gives;
// with nothing open the name is empty.
QString ChatView::placeName() const
{
    if (const Conversation *conversation = m_store.place().conversation())
        return conversation->channel.name;
    const std::optional<Channel> channel = m_store.place().channel();
    return channel ? channel->place() : QString();
}

QString ChatView::bannerText() const
{
    // isVisibleTo(this) asks whether the banner would show if this view did, so the answer holds
    // while the view itself is hidden. newBarText() relies on the same.
    return m_banner->isVisibleTo(this) ? m_banner->text() : QString();
}

QString ChatView::newBarText() const
{
    return m_newBar->isVisibleTo(this) ? static_cast<NewBar *>(m_newBar)->text() : QString();
}

// True while the open conversation is a request that the account has not written in. The list must
// be held already, since without it nothing can be said about who wrote.
bool ChatView::askedMe() const
{
    const Conversation *conversation = m_store.place().conversation();
    if (!conversation || conversation->state != ConversationState::Request
        || !m_store.messages().hasList(conversation->channel.id))
        return false;
    const QString me = m_store.account().me().id;
    const MessageList &list = m_store.messages().messagesIn(conversation->channel.id);
    // An empty list counts as unanswered too: none_of() over no messages is true. One message by
    // the account, found anywhere in the held list, makes it false.
    return std::none_of(list.begin(), list.end(), [&](const HeldMessage &message) { return message.authorId() == me; });
}

// Builds what mentions, links and emoji in the rows are resolved with. The account's id, its roles
// and the choice of handlers are fixed here, at the channel change; the lookups ask the store at
// each call and so see later names, roles and channels.
void ChatView::fillScope()
{
    Workspace &store = m_store;
    MentionScope scope;
    scope.meId = store.account().me().id;
    // `store` is a reference, so capturing it by reference binds to the Workspace itself and not
    // to the local name. The lambda may therefore outlive this method, but not the Workspace.
    scope.personName = [&store](const QString &id) -> std::optional<QString> {
        const std::optional<Member> person = store.people().person(id);
        return person ? std::optional(person->displayName) : std::nullopt;
    };
    if (offersProfile())
        scope.onPerson = [this](QWidget *context, const QString &id) { openProfile(context, id); };
    const std::optional<QString> guildId = store.place().guildId();
    if (guildId && !store.place().home())
        for (const QString &role : store.servers().myRoles(*guildId))
            scope.ownRoleIds.insert(role);
    scope.roleOf = [&store](const QString &id) -> std::optional<MentionScope::RoleLook> {
        const GuildView *guild = store.place().home() ? nullptr : store.place().guild();
        if (!guild)
            return std::nullopt;
        for (const Role &role : guild->roles) {
            // A role without a colour still gives a look, with only its name; nullopt is kept for
            // a role the guild does not have. QColor(QRgb) ignores the alpha bits, so the colour
            // is opaque.
            if (role.id == id)
                return MentionScope::RoleLook{role.color ? std::optional(QColor(QRgb(*role.color))) : std::nullopt,
                                              role.name};
        }
        return std::nullopt;
    };
    scope.channelName = [&store](const QString &id) -> std::optional<QString> {
        const GuildView *guild = store.place().home() ? nullptr : store.place().guild();
        if (!guild)
            return std::nullopt;
        for (const Channel &channel : guild->channels) {
            if (channel.id == id)
                return channel.name;
        }
        return std::nullopt;
    };
    scope.onChannel = [&store](const QString &id) { store.place().openChannel(id); };
    scope.emojiUrl = [&store](const QString &id) -> std::optional<QString> {
        const std::optional<QString> guild = store.place().guildId();
        if (store.place().home() || !guild)
            return std::nullopt;
        const ServerEmoji *emoji = store.servers().expressionsOf(*guild).emoji(id);
        return emoji ? std::optional(emoji->url) : std::nullopt;
    };
    if (ChannelActions *channels = m_inputs.channels; channels && channels->canFollowInvite()) {
        scope.onLink = [this, channels](const QString &address) {
            const std::optional<QString> code = m_store.admin().inviteIn(address);
            if (code)
                channels->followInvite(this, *code);
            // Tells the caller whether the address was an invite and has been dealt with here. For
            // false the link is still the caller's to open.
            return code.has_value();
        };
    }
    m_scope->setScope(std::move(scope));
}

std::optional<InviteCard::Facts> ChatView::playInvite(const QString &channelId) const
{
    // Looked up only once the whole history is loaded.
    if (!m_store.account().partnersOn() || m_store.messages().hasMore(channelId))
        return std::nullopt;
    const std::shared_ptr<HeldInvite> held = m_store.partners().inviteIn(channelId);
    if (!held)
        return std::nullopt;
    // The facts are gathered anew at each call, and refresh() hands them to the list, so a changed
    // invite reaches its card that way.
    return InviteCard::Facts::of(m_store, held->invite(), L10n::of());
}

// Describes the head of the history, by kind: a conversation of two, a group, a voice channel's
// chat or another channel. Without a channel the block stays empty. A topic comes last in every
// kind.
StartBlock ChatView::startBlock() const
{
    const L10n &l10n = L10n::of();
    const std::optional<Channel> channel = m_store.place().channel();
    const Conversation *conversation = m_store.place().conversation();
    StartBlock block;
    if (!channel)
        return block;
    const QString me = m_store.account().me().id;
    if (conversation && !conversation->group) {
        // The other member may be missing. Then the channel's name stands in for theirs, the
        // picture is empty, and no person id or friend state is set.
        const Member *other = conversation->other(me);
        block.avatarName = other ? other->displayName : channel->name;
        block.avatarUrl = other ? other->avatarUrl.value_or(QString()) : QString();
        block.title = block.avatarName;
        if (other) {
            block.lines.append(u'@' + other->username);
            block.personId = other->accountId.text();
            block.personUsername = other->username;
            block.friendState = friend_button::stateOf(m_store, other->accountId.text());
        }
        // For a person with the username mira the lines are "@mira", this one, and then the topic
        // if there is one.
        block.lines.append(l10n.thisIsTheBeginningOf());
    } else if (conversation) {
        block.icon = icon(*channel, conversation);
        block.title = l10n.thisIsTheStartOfYour() + channel->name;
    } else if (channel->kind == ChannelKind::Voice) {
        block.icon = QStringLiteral("chat");
        block.title = l10n.voiceChannelChat(channel->name);
        block.lines.append(l10n.shareWhatYoureTalkingAbout());
    } else {
        // `conversation` is null in this branch; the same icon() call serves groups with it set.
        block.icon = icon(*channel, conversation);
        block.title = l10n.thisIsTheStartOf() + channel->name;
    }
    if (!channel->topic.isEmpty())
        block.lines.append(channel->topic);
    return block;
}

// Does nothing while the channel stays the same, so refresh() can call it every time without
// losing the list's scroll position or selection. On a change it drops the old list and request
// bar, renews the scope and builds a wired list for the new channel.
void ChatView::resetFor(const std::optional<QString> &channelId)
{
    // m_set tells the first call from later ones. On a first call without a channel both ids are
    // nullopt and equal, yet the scope still has to be filled.
    if (m_set && channelId == m_channelId)
        return;
    m_set = true;
    m_channelId = channelId;
    if (m_list) {
        m_stack->removeWidget(m_list);
        // Hidden at once, as deleteLater() acts only back in the event loop. Deleting on the spot
        // would be wrong if the change began in one of this list's own signals, whose emission
        // still has to return.
        m_list->hide();
        m_list->deleteLater();
    }
    if (m_requestBar) {
        m_requestBar->hide();
        m_requestBar->deleteLater();
    }
    // Before the new list is made, since that list is given a pointer to the scope held by
    // m_scope.
    fillScope();
    if (!channelId)
        return;
    m_list = new MessageListView(m_store, *channelId, m_body);
    // The selection went with the old channel's list.
    m_selection.reset();
    const QHash<QString, QString> &marks = m_store.place().readMarks();
    // Taken once, at arrival. No mark is passed as nullopt, which differs from a mark that is an
    // empty string.
    m_list->setReadAtArrival(marks.contains(*channelId) ? std::optional(marks.value(*channelId)) : std::nullopt);
    m_list->setScope(&m_scope->scope());
    m_list->setDense(m_store.preferences().dense());
    m_list->setVoice(m_inputs.voice);
    m_list->setOffersReport(m_inputs.reports && m_inputs.reports->canReport());
    m_list->setOffersProfile(offersProfile());
    m_list->setOffersGame(m_inputs.games && m_inputs.games->canOpenGame());
    m_list->toolbar()->setOffersPicker(m_offersPicker);
    if (m_backdrop)
        m_list->setBackdrop(m_backdrop);
    m_stack->addWidget(m_list);

    MessageListView *list = m_list;
    // These connections have the list as sender, so Qt drops them when it is deleted and a channel
    // change needs no disconnecting.
    connect(list, &MessageListView::markerSeenChanged, this, &ChatView::refresh);
    connect(list, &MessageListView::quoteAsked, this, &ChatView::jumpTo);
    connect(list, &MessageListView::retryAsked, this, [this](const Message &message) {
        // Retrying runs among the store's tasks, while reactions and jumps run in this view's own
        // m_tasks.
        m_store.tasks().start([&] { return m_store.messages().retry(message); },
                              QStringLiteral("chat: retry"));
    });
    connect(list, &MessageListView::reactAsked, this, &ChatView::react);
    // Wired only when profiles are offered, because the handler for authors uses m_inputs.people
    // without asking whether it is there.
    if (offersProfile()) {
        connect(list, &MessageListView::personAsked, this, [this](const QString &id) { openProfile(m_list, id); });
        connect(list, &MessageListView::authorAsked, this, [this](const Message &message, QRect anchor) {
            if (!message.authorId.isEmpty())
                m_inputs.people->openProfile(this, anchor, message.authorId.text());
        });
    }
    connect(list, &MessageListView::reportAsked, this, &ChatView::report);
    if (GameActions *games = m_inputs.games; games && games->canOpenGame())
        connect(list, &MessageListView::gameAsked, this, [this, games](const QString &gameId) { games->openGame(this, gameId); });
    if (ChannelActions *channels = m_inputs.channels; channels && channels->canFollowInvite()) {
        list->setInviteFaces([channels](const QString &code) { return channels->inviteFace(code); });
        channels->watchInviteFaces(list, [list] { list->inviteFacesChanged(); });
        connect(list, &MessageListView::inviteAsked, this,
                [this, channels](const QString &code) { channels->followInvite(this, code); });
    }
    connect(list, &MessageListView::authorMenuAsked, this, [this](const Message &message, QPoint at) {
        personAt(message.authorId.text(), message.authorName, at);
    });
    connect(list, &MessageListView::menuAsked, this,
            [this](const Message &message, QPoint at, std::optional<QString> link) {
                // The link under the pointer goes into the extra actions of this menu. The one
                // opened by moreAsked has no such place and passes none.
                holdWhile(m_menus ? m_menus->show(message, at, pointerActions(message, link)) : closed());
            });
    connect(list, &MessageListView::moreAsked, this, [this](const Message &message, QPoint at) {
        holdWhile(m_menus ? m_menus->show(message, at, {}) : closed());
    });
    connect(list, &MessageListView::sheetAsked, this, [this](const Message &message) {
        holdWhile(m_menus ? m_menus->sheet(message) : closed());
    });
    connect(list, &MessageListView::selectionChanged, this,
            [this](const std::optional<QString> &text) { m_selection = text; });
    connect(list, &MessageListView::copyAsked, this, &ChatView::copySelection);
    connect(list, &MessageListView::replyAsked, this, &ChatView::replyAsked);
    connect(list, &MessageListView::editAsked, this, &ChatView::editAsked);
    connect(list, &MessageListView::forwardAsked, this, &ChatView::forwardAsked);
    connect(list, &MessageListView::pickReactionAsked, this, &ChatView::pickReactionAsked);
    connect(list, &MessageListView::reactionsAsked, this, &ChatView::reactionsAsked);
    connect(list, &MessageListView::pictureOpened, this, &ChatView::pictureOpened);

    // A keyboard-first window moves the focus to the composer for the new channel.
    QPointer self(this);
    const QString id = *channelId;
    // Put off until the event loop runs again, so the composer is looked up then and one set right
    // after the channel change still gets the focus. The id is compared because another channel
    // may have been opened meanwhile. A hidden view or a narrow window is left alone.
    QTimer::singleShot(0, this, [self, id] {
        if (!self || self->m_channelId != id || !self->m_composer || !self->isVisible()
            || width_bands::isNarrow(self->window()->width()))
            return;
        self->m_composer->setFocus(Qt::OtherFocusReason);
    });
}

// Brings the whole pane in line with the store and can be called at any time and repeatedly: pages
// are made once and kept, and texts and colours are set anew, which is also how a new theme or
// language gets in.
void ChatView::refresh()
{
    if (m_store.isDisposed())
        return;
    const L10n &l10n = L10n::of();
    // First, because it sets m_channelId and m_list, which the steps below read.
    resetFor(m_store.place().channelId());
    rebuildHeader();

    const bool ready = m_store.gateway().status() == GatewayStatus::Ready;
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPalette bannerColours = m_banner->palette();
    bannerColours.setColor(QPalette::Window, palette.amberSoft);
    bannerColours.setColor(QPalette::WindowText, palette.amberText);
    m_banner->setPalette(bannerColours);
    m_banner->setAutoFillBackground(true);
    // Before the first load the banner says connecting, after it reconnecting. The text is set
    // even when the banner is then hidden.
    m_banner->setText(m_store.loaded() ? l10n.reconnecting()
                                       : l10n.connecting());
    m_banner->setVisible(!ready);

    // With no channel the empty page is all there is to show, and the rest is skipped. Drops need
    // no care here, as dragEnterEvent() turns them away without a channel.
    if (!m_channelId) {
        if (!m_empty) {
            m_empty = new EmptyState(QStringLiteral("hash"), l10n.pickAChannel(), {},
                                     nullptr, m_body);
            m_stack->addWidget(m_empty);
        }
        // Set again for a page made earlier, so that it follows a change of language.
        m_empty->setTitle(l10n.pickAChannel());
        m_stack->setCurrentWidget(m_empty);
        m_newBar->hide();
        m_bottom->hide();
        return;
    }
    const QString id = *m_channelId;
    const std::optional<Channel> channel = m_store.place().channel();
    Messages &messages = m_store.messages();
    m_bottom->show();
    // hasList() tells a history not yet held from an empty one: the first shows the skeleton, the
    // second the list with its start block.
    if (!messages.hasList(id)) {
        if (!m_skeleton) {
            m_skeleton = new MessagesSkeleton(6, true, m_body);
            m_stack->addWidget(m_skeleton);
        }
        // The store asks for the history when the channel opens.
        m_stack->setCurrentWidget(m_skeleton);
    } else if (m_list) {
        m_stack->setCurrentWidget(m_list);
        m_list->setStartBlock(startBlock());
        m_list->setInvite(playInvite(id));
        m_list->setCanWrite(channel && channel->canWrite);
        if (channel && channel->unread()) {
            // Read once the list has been drawn.
            QPointer self(this);
            // By the time this runs the user may have moved on, and a channel that is no longer
            // open must not be marked as read on the strength of this visit.
            QTimer::singleShot(0, this, [self, id] {
                if (self && self->m_channelId == id)
                    self->m_store.messages().markRead(id);
            });
        }
    }
    setAcceptDrops(channel && channel->canWrite);

    // The "New" bar: until its line has been laid out once.
    const QHash<QString, QString> &marks = m_store.place().readMarks();
    QString barText;
    // Three things have to hold for the bar: the channel has a read mark, the list has not yet
    // reported the line as seen, and a message after the mark exists. markerSeenChanged leads back
    // here, which takes the bar away.
    if (m_list && marks.contains(id) && !m_list->markerSeen()) {
        const MessageList &list = messages.messagesIn(id);
        const qsizetype first = list_rules::firstNew(list, marks.value(id));
        if (first >= 0)
            barText = l10n.newMessagesSince()
                      + timeBySkeleton(l10n, list[first].createdAt(), "Hm");
    }
    static_cast<NewBar *>(m_newBar)->setText(barText);
    m_newBar->setVisible(!barText.isEmpty() && messages.hasList(id));
    m_newBar->raise();

    // The request bar above the composer.
    const bool asked = askedMe();
    if (asked && !m_requestBar) {
        m_requestBar = new RequestBar(m_store, id, channel ? channel->name : QString(), m_bottom);
        m_bottomColumn->insertWidget(0, m_requestBar);
    } else if (!asked && m_requestBar) {
        // Hidden straight away so that the composer's column closes up now and not only when the
        // deferred deletion happens.
        m_requestBar->hide();
        m_requestBar->deleteLater();
        m_requestBar = nullptr;
    }
    // After the list has been set up above, since the jump needs it.
    takePendingJump();
    placeOverlays();
}

// Carries out a jump that was asked for through the store, such as to a message in another
// channel. While the target's channel is not open or its history not held, the target stays where
// it is and a later refresh() tries again.
void ChatView::takePendingJump()
{
    const std::optional<Place::Jump> &target = m_store.place().jumpTarget();
    if (!target || target->channelId != m_channelId || !m_store.messages().hasList(target->channelId))
        return;
    // Copied before the target is cleared: `target` refers to the value inside the store, which
    // clearJumpTarget() empties. Clearing it before the jump starts keeps the next refresh() from
    // jumping a second time.
    const QString messageId = target->messageId;
    m_store.place().clearJumpTarget();
    QPointer self(this);
    QTimer::singleShot(0, this, [self, messageId] {
        if (self)
            self->jumpTo(messageId);
    });
}

// Starts the jump and returns at once; the list finds the message, and only a failure is told to
// the user, as a toast.
void ChatView::jumpTo(const QString &messageId)
{
    if (!m_list)
        return;
    // A coroutine lambda must not rely on captures, which live in the lambda object and are gone
    // once `run` goes out of scope. Parameters are copied into the coroutine's frame and outlast
    // the wait.
    auto run = [](QPointer<ChatView> self, QPointer<MessageListView> list, QString id) -> QCoro::Task<> {
        const MessageListView::JumpResult result = co_await list->jumpTo(id);
        // The view may have been destroyed during the wait, and the toast needs it as its anchor.
        if (!self)
            co_return;
        // A jump cut short by leaving the channel says nothing.
        if (result.outcome == MessageListView::Jump::Missing)
            toast(self, L10n::of().thatMessageIsNoLonger());
        else if (result.outcome == MessageListView::Jump::Failed)
            toast(self, result.error);
    };
    m_tasks.start([&] { return run(QPointer(this), QPointer(m_list.data()), messageId); },
                  QStringLiteral("chat: jump"));
}

void ChatView::react(const Message &message, const QString &emoji)
{
    m_tasks.start([&] { return attempt(this, m_store.messages().react(message, emoji)); },
                  QStringLiteral("chat: react"));
}

// Has to follow each change of the body's size. For a body of 600 by 400 the bar lies at 16, 8 and
// is 568 by 32, and the veil lies at 16, 16 and is 568 by 368.
void ChatView::placeOverlays()
{
    const QRect area = m_body->rect();
    // A body narrower than the two insets would give a negative width, so it stops at 0.
    m_newBar->setGeometry(newBarInset, newBarTop, std::max(0, area.width() - 2 * newBarInset), newBarHeight);
    m_dropOverlay->setGeometry(area.adjusted(dropMargin, dropMargin, -dropMargin, -dropMargin));
    m_newBar->raise();
    // Raised last, so the veil covers the bar as well as the page.
    m_dropOverlay->raise();
}

void ChatView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
}

void ChatView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (isThemeChange(event) || event->type() == QEvent::LanguageChange) {
        // Emptied before refresh(), which calls rebuildHeader(), so that the header is not judged
        // by the shape it had under the old theme or language.
        m_headerShape.clear();
        refresh();
    }
}

void ChatView::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // One local file among the urls is enough to take the drag; dropEvent() sorts out the rest.
    // Folders pass here too, as isLocalFile() looks only at the url's scheme.
    const bool files = std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
    if (!files || !m_channelId)
        return;
    event->acceptProposedAction();
    m_dragging = true;
    const std::optional<Channel> channel = m_store.place().channel();
    // Name and geometry are set while the veil is still hidden, so it appears in its final form.
    static_cast<DropOverlay *>(m_dropOverlay)->setPlace(channel ? channel->name : QString());
    placeOverlays();
    m_dropOverlay->show();
}

void ChatView::dragLeaveEvent(QDragLeaveEvent *event)
{
    QWidget::dragLeaveEvent(event);
    m_dragging = false;
    m_dropOverlay->hide();
}

// Passes on the plain files of a drop. A folder dropped together with one picture gives a list of
// just the picture; a folder alone gives no signal.
void ChatView::dropEvent(QDropEvent *event)
{
    // Qt sends no leave event after a drop, so the veil has to be taken down here as well.
    m_dragging = false;
    m_dropOverlay->hide();
    QList<QUrl> files;
    for (const QUrl &url : event->mimeData()->urls()) {
        // Folders and anything that is not a local file are left out.
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            files.append(url);
    }
    event->acceptProposedAction();
    if (!files.isEmpty())
        Q_EMIT filesDropped(files);
}

} // namespace tarvolin
