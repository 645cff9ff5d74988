/*
 * Decides which actions a message offers and carries them out. actions and quick build the entries
 * and the reaction row for a message, and show and sheet hand them to a menu or a sheet. Most
 * picks start a coroutine in m_tasks, which works on its own copy of the message and reports a
 * result or an error in the pane. The store, the pane and the composer can go away while a menu or
 * request is open, so they are checked again where they are used.
 */
#include "ui/messages/message_actions.h"

#include "api/saturating.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/messages.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/preferences/preferences.h"
#include "state/store/workspace.h"
#include "ui/actions/expression_actions.h"
#include "ui/actions/report_actions.h"
#include "ui/common/attempt.h"
#include "ui/common/confirm.h"
#include "ui/common/explain.h"
#include "ui/common/snack_bars.h"
#include "ui/common/toast.h"
#include "ui/composer/composer.h"
#include "ui/messages/forward_dialog.h"
#include "ui/menus/show_actions.h"
#include "ui/reactions/reaction_face.h"
#include "ui/reactions/reactions_view.h"
#include "ui/search/search_view.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tarvolin {

namespace {

constexpr int kQuickCount = 4;
constexpr int kFaceSize = 20;

} // namespace

const QStringList &MessageActions::defaultReactions()
{
    // Built once and shared by reference. The order matters: the first entries fill the quick row
    // when there are no recent reactions. The heart carries the variation selector U+FE0F, and
    // since reactions are compared as strings, a heart without it would count as a different one.
    static const QStringList reactions{
        QStringLiteral("👍"), QStringLiteral("\u2764\uFE0F"), QStringLiteral("😂"), QStringLiteral("😮"),
        QStringLiteral("😢"), QStringLiteral("🔥"), QStringLiteral("🎉"), QStringLiteral("👀"),
    };
    return reactions;
}

MessageActions::MessageActions(Workspace &store, Composer &composer, QWidget *pane, ExpressionActions *expressions,
                               ReportActions *reports)
    : QObject(pane), m_store(&store), m_composer(&composer), m_pane(pane), m_expressions(expressions),
      m_reports(reports)
{
    // The member shares its name with the free function, so the call is qualified; unqualified, it
    // would find the member and call itself. Being a member, it can be replaced by another
    // callable, and forwarding checks that it is set.
    openForward = [this](QWidget *context, const Message &message) -> QCoro::Task<std::optional<QStringList>> {
        return tarvolin::openForward(context, *m_store, message);
    };
}

bool MessageActions::offersPicker() const
{
    return m_expressions && m_expressions->canPickReaction();
}

void MessageActions::pickReaction(const Message &message, QWidget *anchor)
{
    if (offersPicker())
        m_expressions->pickReaction(message, anchor);
}

Expressions MessageActions::expressions() const
{
    return m_store ? expressionsHere(*m_store) : Expressions{};
}

bool MessageActions::mine(const Message &message) const
{
    return m_store && message.authorId == m_store->account().me().id;
}

// One's own messages can be deleted anywhere. Those of others need the ManageMessages permission
// on the current server, and never qualify inside a conversation.
bool MessageActions::mayDelete(const Message &message) const
{
    if (mine(message))
        return true;
    const GuildView *guild = m_store ? m_store->place().guild() : nullptr;
    return guild && !m_store->place().conversation() && guild->can(Permission::ManageMessages);
}

// In a conversation pinning needs no permission; on a server it does. With neither open the answer
// is no.
bool MessageActions::mayPin() const
{
    if (!m_store)
        return false;
    if (m_store->place().conversation())
        return true;
    const GuildView *guild = m_store->place().guild();
    return guild && guild->can(Permission::Pin);
}

// Builds up to three groups from the state at the time of the call. The callbacks capture a copy
// of the message, because they run later, when the caller's reference may no longer be valid.
QList<ActionGroup> MessageActions::actions(const Message &message)
{
    if (!m_store)
        return {};
    const L10n &l10n = L10n::of();
    const bool isMine = mine(message);
    const std::optional<Channel> channel = m_store->place().channel();
    const Preferences &preferences = m_store->preferences();
    const QString me = m_store->account().me().id;

    ActionGroup first;
    // A message that forwards another cannot be edited, even by its sender.
    if (isMine && !message.extras().forward)
        first.append({"edit", l10n.edit(), [this, message] {
                          if (m_composer)
                              m_composer->startEdit(message);
                      }});
    if (channel && channel->canWrite)
        first.append({"reply", l10n.reply(), [this, message] {
                          if (m_composer)
                              m_composer->startReply(message);
                      }});
    if (message.forwardable())
        first.append({"forward", l10n.forward(), [this, message] { forward(message); }});

    ActionGroup second;
    const MessageAction pinEntry{"pin", message.pinned ? l10n.unpin() : l10n.pin(),
                                 [this, message] { pin(message); }};
    if (!message.content.isEmpty())
        second.append({"copy", l10n.copyText(), [this, message] { copy(message); }});
    // The pin entry stands before the bookmark on other people's messages and after it on one's
    // own, so exactly one of the two checks adds it when pinning is allowed.
    if (mayPin() && !isMine)
        second.append(pinEntry);
    second.append({"bookmark",
                   preferences.isSaved(me, message.id.text()) ? l10n.removeFromSaved()
                                                       : l10n.saveForMyself(),
                   [this, message] { save(message); }});
    if (mayPin() && isMine)
        second.append(pinEntry);
    if (!message.extras().reactions.isEmpty()) {
        // The entry shows the sum over all reactions: counts of 3 and 2 give "5". The addition
        // saturates, so very large counts cannot overflow into a negative number.
        qint64 total = 0;
        for (const Reaction &reaction : message.extras().reactions)
            total = saturatingAdd(total, reaction.count);
        second.append({"react", l10n.reactions(),
                       [this, message] { showReactions(message, std::nullopt); }, false, QString::number(total)});
    }
    if (!message.authorId.isEmpty() && !isMine)
        second.append({"search", l10n.findMessagesByTheAuthor(),
                       [this, message] { findAuthor(message); }});

    ActionGroup third;
    if (!isMine && m_reports && m_reports->canReport())
        third.append({"flag", l10n.report(), [this, message] { report(message); }, true});
    if (mayDelete(message))
        third.append({"trash", l10n.deleteAction(), [this, message] { remove(message); }, true});

    QList<ActionGroup> groups;
    // Empty groups are dropped. The others are moved out, so first, second and third must not be
    // read after this loop.
    for (ActionGroup *group : {&first, &second, &third})
        if (!group->isEmpty())
            groups.append(std::move(*group));
    return groups;
}

// Recent reactions come first, then the defaults that are not among them. With only 🔥 recent, the
// list starts 🔥, 👍, ❤️, 😂 and does not repeat 🔥 later.
QStringList MessageActions::reactions() const
{
    QStringList choices = m_store ? m_store->preferences().recentReactions(m_store->account().me().id) : QStringList();
    for (const QString &reaction : defaultReactions())
        if (!choices.contains(reaction))
            choices.append(reaction);
    return choices;
}

QuickReactions MessageActions::quick(const Message &message)
{
    QuickReactions row;
    const QStringList choices = reactions();
    const Expressions own = expressions();
    for (int i = 0; i < kQuickCount && i < choices.size(); ++i) {
        const QString key = choices[i];
        // Stores a factory, not a widget: each call creates a new face. The key and the
        // expressions are captured by value because the locals are gone by then.
        row.faces.append([key, own] { return new ReactionFace(key, own, kFaceSize); });
    }
    // The choice is read again at the pick: the recent reactions may have moved meanwhile.
    row.onPick = [this, message](int index) {
        const QStringList now = reactions();
        if (index >= 0 && index < now.size())
            react(message, now[index]);
    };
    // Without a picker onMore stays unset.
    if (offersPicker())
        row.onMore = [this, message] { pickReaction(message, m_pane); };
    row.moreLabel = L10n::of().allReactions();
    return row;
}

QCoro::Task<> MessageActions::show(const Message &message, QPoint position, QList<MessageAction> pointer)
{
    // Callers await the result, so a missing pane still has to yield a task, here one that
    // finishes at once. The lambda captures nothing, so its coroutine does not depend on the
    // temporary lambda object.
    if (!m_pane)
        return []() -> QCoro::Task<> { co_return; }();
    return showActions(m_pane, position, actions(message), std::move(pointer), quick(message));
}

QCoro::Task<> MessageActions::sheet(const Message &message)
{
    if (!m_pane)
        return []() -> QCoro::Task<> { co_return; }();
    return showActionSheet(m_pane, actions(message), quick(message));
}

void MessageActions::showReactions(const Message &message, std::optional<QString> emoji)
{
    if (m_store && m_pane)
        m_tasks.start(
            [&] {
                return tarvolin::openReactions(m_pane, *m_store, message, expressions(), std::move(emoji));
            },
            QStringLiteral("message actions: reactions"));
}

void MessageActions::react(const Message &message, const QString &emoji)
{
    m_tasks.start([&] { return reacting(message, emoji); },
                  QStringLiteral("message actions: react"));
}

// The parameters are taken by value so that they live in the coroutine's frame; references could
// dangle once it suspends.
QCoro::Task<> MessageActions::reacting(Message message, QString emoji)
{
    if (!m_store)
        co_return;
    QPointer self(this);
    try {
        co_await m_store->messages().react(message, emoji);
    } catch (...) {
        // After the wait this object may be gone, so self is tested before m_pane, which is a
        // member, is read.
        if (self && m_pane)
            toast(m_pane, explain(L10n::of(), std::current_exception()));
    }
}

void MessageActions::remove(const Message &message)
{
    m_tasks.start([&] { return removing(message); }, QStringLiteral("message actions: delete"));
}

QCoro::Task<> MessageActions::removing(Message message)
{
    QPointer self(this);
    const L10n &l10n = L10n::of();
    const bool sure = co_await confirm(m_pane, l10n.deleteTheMessage(),
                                       l10n.itDisappearsForEveryone(),
                                       l10n.deleteAction());
    // The question can stay open for a long time, so this object and the store are checked again
    // before anything is deleted.
    if (!self || !sure || !m_store)
        co_return;
    try {
        co_await m_store->messages().remove(message);
    } catch (...) {
        if (self && m_pane)
            toast(m_pane, explain(L10n::of(), std::current_exception()));
    }
}

void MessageActions::pin(const Message &message)
{
    m_tasks.start([&] { return pinning(message); }, QStringLiteral("message actions: pin"));
}

QCoro::Task<> MessageActions::pinning(Message message)
{
    if (!m_store)
        co_return;
    // The wanted state comes from the message as it was passed in, so a pick from the menu does
    // what its label said even if the pin changed in the meantime.
    co_await attempt(m_pane, m_store->messages().pin(message, !message.pinned));
}

void MessageActions::save(const Message &message)
{
    m_tasks.start([&] { return saving(message); }, QStringLiteral("message actions: save"));
}

QCoro::Task<> MessageActions::saving(Message message)
{
    if (!m_store)
        co_return;
    QPointer self(this);
    const L10n &l10n = L10n::of();
    Preferences &preferences = m_store->preferences();
    const QString me = m_store->account().me().id;
    // Read before toggleSaved changes it, because the wording of the toast depends on the earlier
    // state.
    const bool wasSaved = preferences.isSaved(me, message.id.text());
    if (preferences.toggleSaved(me, message.channelId, message.id.text())) {
        toast(m_pane, wasSaved ? l10n.removedFromSaved()
                               : l10n.savedOnThisDevice());
        co_return;
    }
    // Reached when toggleSaved returns false, that is, the change was not made. The user is told
    // that the saved list is full and can go to it to make room.
    const bool open = co_await confirm(
        m_pane, l10n.n100Of100Saved(),
        l10n.toSaveANewOne(),
        l10n.openSaved());
    if (self && open && m_store)
        m_store->place().openSaved();
}

void MessageActions::copy(const Message &message)
{
    // Copies the content as the message holds it, without the conversion to readable text that the
    // forward dialog's card uses.
    QGuiApplication::clipboard()->setText(message.content);
    toast(m_pane, L10n::of().copied());
}

void MessageActions::forward(const Message &message)
{
    m_tasks.start([&] { return forwarding(message); }, QStringLiteral("message actions: forward"));
}

QCoro::Task<> MessageActions::forwarding(Message message)
{
    if (!openForward || !m_pane)
        co_return;
    QPointer self(this);
    const std::optional<QStringList> targets = co_await openForward(m_pane, message);
    // No value means the dialog was closed without forwarding; then no message appears.
    if (!self || !m_pane || !targets || targets->isEmpty())
        co_return;
    const QString text = L10n::of().forwardedTo(int(targets->size()));
    // Several targets only get a toast, as there is no single place to open. One target gets a bar
    // with a button that leads there.
    if (targets->size() != 1) {
        toast(m_pane, text);
        co_return;
    }
    const QString target = targets->first();
    // The bar can outlive this object, so its callback captures the workspace weakly and not this.
    QPointer<Workspace> store = m_store;
    // With its action it stays until used or dismissed.
    SnackBars::of(m_pane->window()).show(SnackBars::Bar{
        .text = text,
        .action = L10n::of().open(),
        .onAction = [store, target] {
            // The workspace may still exist as an object after it has been disposed, so both are
            // checked when the button is used.
            if (store && !store->isDisposed())
                store->place().openPlace(target);
        },
    });
}

void MessageActions::report(const Message &message)
{
    // The entry was offered under the same conditions, but they can change while the menu is open.
    if (!m_reports || !m_reports->canReport() || !m_pane)
        return;
    m_reports->openReport(m_pane, ReportKind::Message,
                          {{QStringLiteral("channel_id"), message.channelId},
                           {QStringLiteral("message_id"), message.id.text()}},
                          L10n::of().reportTheMessage());
}

void MessageActions::findAuthor(const Message &message)
{
    if (message.authorId.isEmpty() || !m_store || !m_pane)
        return;
    const QString authorId = message.authorId.text();
    const std::optional<Member> known = m_store->people().person(authorId);
    // The store's record of the author is preferred; for someone it does not know, the name and
    // picture carried by the message stand in, so the search can still be opened.
    const Member author = known.value_or(
        Member{.accountId = authorId, .displayName = message.authorName, .avatarUrl = message.authorAvatarUrl});
    m_tasks.start([&] { return tarvolin::openSearch(m_pane, *m_store, author); },
                  QStringLiteral("message actions: search"));
}

} // namespace tarvolin
