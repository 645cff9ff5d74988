// The chat pane's header with its actions, and the menus and dialogs it opens: the author menu,
// the lead entries of a message's menu, the pins dialog.
#include "ui/chat/chat_view.h"

#include "api/models/wire_enums.h"
#include "design_system/icon.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/calls.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/profile_writes.h"
#include "state/store/servers.h"
#include "state/store/voice_engine.h"
#include "state/store/workspace.h"
#include "ui/actions/person_actions.h"
#include "ui/actions/report_actions.h"
#include "ui/chat/chat_metrics.h"
#include "ui/chat/hover_toolbar.h"
#include "ui/chat/link_opening.h"
#include "ui/chat/pins_dialog.h"
#include "ui/common/attempt.h"
#include "ui/common/avatar.h"
#include "ui/common/divider.h"
#include "ui/common/elided_label.h"
#include "ui/common/icon_action.h"
#include "ui/common/modal_layer.h"
#include "ui/common/panel_header.h"
#include "ui/common/toast.h"
#include "ui/menus/show_actions.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tarvolin {

// Turns the store's current place into the pane's header row and supplies the entries of the
// author and message menus. A rebuild first reduces what the header shows to one string and stops
// when that string has not changed; otherwise it composes a new header and swaps it for the old
// one in the column. Header actions call the shell's callbacks, drive the voice engine, open the
// pins dialog or emit a signal for another screen. Menu entries are closures that run after the
// method that made them has returned, so they hold copies of ids, names and text. Tasks that
// outlast a call go through m_tasks.
QString ChatView::icon(const Channel &channel, const Conversation *conversation)
{
    // Tested before the channel's kind, so a conversation gets a person or group icon whatever
    // kind its channel reports.
    if (conversation)
        return conversation->group ? QStringLiteral("users") : QStringLiteral("mention");
    if (channel.kind == ChannelKind::Voice)
        return QStringLiteral("chat");
    return channel.isPrivate ? QStringLiteral("hash-lock") : QStringLiteral("hash");
}

// Joins the state that the header is drawn from into one string, which rebuildHeader() compares
// with the last one. A new header element that depends on changing state needs that state added
// here, or the header keeps showing the old value. The locale comes first, so a change of language
// also forces a rebuild.
QString ChatView::headerShape() const
{
    const std::optional<Channel> channel = m_store.place().channel();
    const Conversation *conversation = m_store.place().conversation();
    QStringList parts{L10n::of().localeName()};
    if (channel) {
        parts << channel->id << channel->name << channel->topic << QString::number(int(channel->kind))
              << QString::number(channel->canWrite) << QString::number(m_store.servers().muted(channel->id))
              << QString::number(int(m_store.servers().levelOf(channel->id)))
              << QString::number(m_store.calls().voiceIn(channel->id).size());
    }
    // The other member can be missing, in which case the name and status are left out and the
    // string changes once that member is known.
    if (conversation) {
        const Member *other = conversation->other(m_store.account().me().id);
        if (other)
            parts << other->displayName << QString::number(int(m_store.people().statusOf(other->accountId.text())));
    }
    // Joining, leaving or moving to another call changes these parts, which is what swaps the
    // phone for the hang-up action and back.
    if (m_inputs.voice)
        parts << m_inputs.voice->channelId().value_or(QString()) << QString::number(int(m_inputs.voice->phase()));
    // The unit separator is a control character unlikely to occur in names, so "ab" + "c" and "a"
    // + "bc" give different strings.
    return parts.join(u'\x1f');
}

void ChatView::rebuildHeader()
{
    const QString shape = headerShape();
    // Without this return each call would replace the header's widgets, even when nothing visible
    // had changed.
    if (shape == m_headerShape)
        return;
    m_headerShape = shape;
    const L10n &l10n = L10n::of();
    const std::optional<Channel> channel = m_store.place().channel();
    const Conversation *conversation = m_store.place().conversation();
    // True for the chat of a server's voice channel. Such a header drops the topic, labels its
    // back action differently and offers only the close action.
    const bool room = channel && channel->kind == ChannelKind::Voice && !conversation;

    QWidget *leading = nullptr;
    if (m_inputs.onBack)
        leading = new IconAction(QStringLiteral("back"),
                                 room ? l10n.backToTheRoom() : l10n.channels(),
                                 m_inputs.onBack);
    QWidget *title = nullptr;
    if (!channel) {
        title = new ElidedLabel(l10n.pickAChannel(), tokens::button, &TarvolinPalette::text);
    } else {
        title = new QWidget;
        auto *row = new QHBoxLayout(title);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        // Stays null for a group, and also for a direct conversation whose other member is not
        // found; both then fall back to an icon instead of an avatar.
        const Member *other = conversation && !conversation->group ? conversation->other(m_store.account().me().id) : nullptr;
        // A null result, whether from a plain channel, absent person actions or makeGroupTitle()
        // itself, leads to the ordinary icon and name below.
        QWidget *groupTitle = conversation && conversation->group && m_inputs.people
                                  ? m_inputs.people->makeGroupTitle(channel->id, title)
                                  : nullptr;
        if (groupTitle) {
            row->addWidget(groupTitle, 0);
        } else {
            if (other)
                row->addWidget(new Avatar(AvatarLook{.name = other->displayName,
                                                     .picture = other->avatarUrl.value_or(QString()),
                                                     .size = 24,
                                                     .status = m_store.people().statusOf(other->accountId.text())},
                                          title));
            else
                row->addWidget(new TarvolinIcon(icon(*channel, conversation), 20, title));
            row->addWidget(new ElidedLabel(channel->name, tokens::button, &TarvolinPalette::text, title), 0);
        }
        // The topic takes the stretch factor of 1 and so the spare width. Without a topic, the
        // stretch in the other branch keeps the name at the leading edge.
        if (!channel->topic.isEmpty() && !room) {
            row->addSpacing(4);
            row->addWidget(new Divider(Qt::Vertical, title, chat_metrics::topicDivider));
            row->addSpacing(4);
            row->addWidget(new ElidedLabel(channel->topic, tokens::bodySmall, &TarvolinPalette::textMuted, title), 1);
        } else {
            row->addStretch(1);
        }
    }
    QList<QWidget *> actions;
    if (room) {
        if (m_inputs.onClose)
            actions.append(new IconAction(QStringLiteral("close"), l10n.closeChat(),
                                          m_inputs.onClose));
    } else if (channel) {
        if (conversation) {
            VoiceEngine *voice = m_inputs.voice;
            const QString id = channel->id;
            // The engine may be in a call elsewhere, so its channel has to match this one as well.
            // With a call running in another conversation, this header still shows the phone.
            const bool inCall = voice && voice->channelId() == id && voice->phase() != VoicePhase::Idle;
            if (inCall) {
                // While leaving is under way the action gets an empty function, so a second press
                // cannot call leave() again.
                const bool leaving = voice->phase() == VoicePhase::Leaving;
                actions.append(new IconAction(QStringLiteral("hang-up"), l10n.endCall(),
                                              leaving ? std::function<void()>() : [voice] { voice->leave(); },
                                              TarvolinTheme::paletteOf(this).danger));
            } else if (voice) {
                // Without a voice engine there is no call to start, so no phone either.
                const bool someone = !m_store.calls().voiceIn(id).isEmpty();
                // Stays empty where the user may not write: the phone is still shown, but it has
                // no join to run.
                std::function<void()> join;
                if (channel->canWrite)
                    join = [voice, id] { voice->startJoin(id); };
                actions.append(new IconAction(QStringLiteral("phone"),
                                              someone ? l10n.joinCall()
                                                      : l10n.startACall(),
                                              join));
            }
        }
        actions.append(new IconAction(QStringLiteral("search"),
                                      l10n.searchMessagesCtrlF(),
                                      [this] { Q_EMIT searchAsked(); }));
        // Either condition is enough: a channel that is not muted but whose level is below or
        // other than All also marks the bell.
        const bool quiet = m_store.servers().muted(channel->id)
                           || m_store.servers().levelOf(channel->id) != NotificationLevel::All;
        const QString place = conversation ? channel->name : channel->place();
        const QString id = channel->id;
        // Goes out with notifyAsked: true for a server channel, false for a conversation.
        const bool inherits = !conversation;
        actions.append(new IconAction(QStringLiteral("bell"), l10n.notifications(),
                                      [this, place, id, inherits] { Q_EMIT notifyAsked(place, id, inherits); }, {},
                                      quiet));
        actions.append(new IconAction(QStringLiteral("pin"), l10n.pinnedMessages(),
                                      [this] { showPins(); }));
        if (m_inputs.onMembers) {
            const bool direct = conversation && !conversation->group;
            actions.append(new IconAction(direct ? QStringLiteral("user") : QStringLiteral("users"),
                                          direct ? l10n.theirProfile()
                                                 : l10n.showMembers(),
                                          m_inputs.onMembers, {}, m_inputs.membersShown));
        }
    }
    // The header must already exist and sit in m_column at this point, since the old one is
    // replaced and hidden without a null check.
    auto *header = new PanelHeader(title, leading, actions, this);
    delete m_column->replaceWidget(m_header, header);   // the old item is ours to delete
    // replaceWidget() leaves the old widget alive, so it is hidden at once to avoid showing beside
    // the new one. Its deletion waits for the event loop because a click on one of its own actions
    // may have led here.
    m_header->hide();
    m_header->deleteLater();
    m_header = header;
}

void ChatView::showPins()
{
    const std::optional<Channel> channel = m_store.place().channel();
    if (!channel)
        return;
    const GuildView *guild = m_store.place().home() ? nullptr : m_store.place().guild();
    // In a conversation pinning is allowed outright; in a server it takes the Pin permission. At
    // home without a conversation the guild is null and the result is false.
    const bool mayPin = m_store.place().conversation() || (guild && guild->can(Permission::Pin));
    // The dialog is parented to the window, not to the pane, so it can outlive the pane; the
    // guarded pointer turns a late jump into nothing.
    QPointer self(this);
    auto *dialog = new PinsDialog(m_store, *channel, mayPin, [self](const QString &id) {
        if (self)
            self->jumpTo(id);
    }, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    ModalLayer::open(dialog);
}

void ChatView::personAt(const QString &authorId, const QString &authorName, QPoint position)
{
    holdWhile(showActionMenu(this, position, personActions(authorId, authorName)));
}

// Returns two groups, of which the first can be empty. For the user's own name in a channel they
// cannot write to, it holds at most the profile entry, and the second group still offers copying
// the name.
QList<ActionGroup> ChatView::personActions(const QString &authorId, const QString &authorName)
{
    const L10n &l10n = L10n::of();
    const std::optional<Channel> channel = m_store.place().channel();
    QList<MessageAction> first;
    if (offersProfile())
        first.append({QStringLiteral("user"), l10n.profile(),
                      [this, authorId] { openProfile(this, authorId); }});
    if (authorId != m_store.account().me().id)
        first.append({QStringLiteral("chat"), l10n.message(), [this, authorId] {
                          m_tasks.start(
                              [&] { return attempt(this, m_store.place().openDm(authorId)); },
                              QStringLiteral("chat: open dm"));
                      }});
    // Needs a known person and a writable channel. The mention uses the username, not the name
    // shown in the list: "ana" is inserted as "@ana " with a trailing space, ready for more
    // typing.
    if (const std::optional<Member> person = m_store.people().person(authorId); person && channel && channel->canWrite)
        first.append({QStringLiteral("mention"), l10n.mention(),
                      [this, name = person->username] { Q_EMIT mentionAsked(u'@' + name + u' '); }});
    const QList<MessageAction> second{{QStringLiteral("copy"), l10n.copyName(),
                                       [this, authorName] { copy(authorName); }}};
    return {first, second};
}

// A link under the pointer wins over a selection, so the two sets of entries never appear
// together.
QList<MessageAction> ChatView::pointerActions(const Message &message, const std::optional<QString> &link)
{
    const L10n &l10n = L10n::of();
    if (!link) {
        // Trimmed first, so a selection of only spaces or line breaks counts as none. The entries
        // keep this text even if the selection changes while the menu is open.
        const QString selected = m_selection.value_or(QString()).trimmed();
        if (selected.isEmpty())
            return {};
        QList<MessageAction> entries{{QStringLiteral("copy"), l10n.copy(),
                                      [this, selected] { copy(selected); }, false, std::nullopt, QStringLiteral("Ctrl C")}};
        const std::optional<Channel> channel = m_store.place().channel();
        // Quoting ends in the composer, so it is offered only where the user can write; copying
        // needs no such right.
        if (channel && channel->canWrite)
            entries.append({QStringLiteral("reply"), l10n.replyWithAQuote(),
                            [this, message, selected] { Q_EMIT quoteAsked(message, selected); }});
        return entries;
    }
    const QString address = *link;
    return {{QStringLiteral("external"), l10n.openTheLink(),
             [address] { openWebLink(address); }},
            {QStringLiteral("link"), l10n.copyLink(), [this, address] { copy(address); }}};
}

void ChatView::copySelection()
{
    const QString selected = m_selection.value_or(QString()).trimmed();
    if (!selected.isEmpty())
        copy(selected);
}

void ChatView::copy(const QString &text)
{
    QApplication::clipboard()->setText(text);
    toast(this, L10n::of().copied());
}

// Guards openProfile(), which uses m_inputs.people without a check; ask this before offering or
// calling it.
bool ChatView::offersProfile() const
{
    return m_inputs.people && m_inputs.people->canOpenProfile();
}

void ChatView::openProfile(QWidget *context, const QString &accountId)
{
    // The anchor is the whole context widget in screen coordinates: a 40 by 40 widget whose corner
    // is at (300, 200) on screen gives the rectangle (300, 200, 40, 40).
    m_inputs.people->openProfile(context, QRect(context->mapToGlobal(QPoint()), context->size()), accountId);
}

// Requires m_inputs.reports to be set. An account the store does not know is still reported by its
// id, with an empty name in the title.
void ChatView::report(const QString &accountId)
{
    const std::optional<Member> person = m_store.people().person(accountId);
    const QString name = person ? person->displayName : QString();
    m_inputs.reports->openReport(this, ReportKind::Account, {{QStringLiteral("account_id"), accountId}},
                                 L10n::of().reportPerson(name));
}

// The choice is kept in the field as well, because the list may not exist when this is called.
void ChatView::setOffersPicker(bool offers)
{
    m_offersPicker = offers;
    if (m_list)
        m_list->toolbar()->setOffersPicker(offers);
}

void ChatView::holdWhile(QCoro::Task<> menu)
{
    // The lambda captures nothing and takes its state as parameters, since a coroutine copies
    // parameters into its frame while captures would vanish with the lambda object.
    auto run = [](QPointer<ChatView> self, QCoro::Task<> shown) -> QCoro::Task<> {
        co_await std::move(shown);
        // The pane or its list may have been destroyed while the menu was open, so both are
        // checked after the wait.
        if (self && self->m_list)
            self->m_list->setMenuHeld(false);
    };
    m_tasks.start([&] { return run(QPointer(this), std::move(menu)); },
                  QStringLiteral("chat: message menu"));
}

} // namespace tarvolin
