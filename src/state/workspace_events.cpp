// How each gateway dispatch changes the store.
#include "state/workspace.h"

#include "api/detach.h"
#include "api/models/model_reading.h"
#include "api/saturating.h"

#include <QDebug>

#include <algorithm>

namespace {

// Turns gateway events into changes of the store. on looks up the event's name in a table of rows,
// runs the row's handler within a Batch and then notifies listeners where the row asks for it.
// Handlers change the held maps and lists, start a detached reload or ask one of the services to
// sync, and many stop early when the channel, message or server is not held. Data that does not
// fit surfaces as a FormatError, which on logs and drops.
struct Row
{
    void (Workspace::*apply)(const JsonValue &d);
    // False where the handler changes nothing itself and at most starts a reload.
    bool notifies;
};

} // namespace

void Workspace::on(const GatewayEvent &event)
{
    // Events can still come in after disposal; they must not touch the store any more.
    if (m_disposed)
        return;
    // Static, so it is built on the first event and then shared. It holds member pointers and no
    // object, which is why the handler is called through this.
    static const QHash<QString, Row> table{
        {QStringLiteral("INVITE_CHANGED"), {&Workspace::onInviteChanged, true}},
        {QStringLiteral("PARTNER_REVOKED"), {&Workspace::onPartnerRevoked, true}},
        {QStringLiteral("PARTNER_CHANGED"), {&Workspace::onPartnerChanged, true}},
        {QStringLiteral("OFFER_ENDED"), {&Workspace::onPartnerChanged, true}},
        {QStringLiteral("OFFER_SHOWN"), {&Workspace::onPartnerChanged, true}},
        {QStringLiteral("AVAILABILITY_CHANGED"), {&Workspace::onPartnerChanged, true}},
        {QStringLiteral("REQUEST_CHANGED"), {&Workspace::onPartnerChanged, true}},
        {QStringLiteral("GAME_PICK_STARTED"), {&Workspace::onGamePickStarted, true}},
        {QStringLiteral("SESSION_CHANGED"), {&Workspace::onSessionChanged, true}},
        {QStringLiteral("CATALOG_ARRIVED"), {&Workspace::onCatalogArrived, true}},
        {QStringLiteral("READY"), {&Workspace::onReady, true}},
        {QStringLiteral("MESSAGE_CREATE"), {&Workspace::onMessageCreate, true}},
        {QStringLiteral("MESSAGE_UPDATE"), {&Workspace::onMessageUpdate, true}},
        {QStringLiteral("MESSAGE_DELETE"), {&Workspace::onMessageDelete, true}},
        {QStringLiteral("MESSAGE_PIN"), {&Workspace::onMessagePin, true}},
        {QStringLiteral("REACTION_ADD"), {&Workspace::onReactionAdd, true}},
        {QStringLiteral("REACTION_REMOVE"), {&Workspace::onReactionRemove, true}},
        {QStringLiteral("TYPING_START"), {&Workspace::onTypingStart, true}},
        {QStringLiteral("READ"), {&Workspace::onRead, true}},
        // The reload notifies when it completes.
        {QStringLiteral("GUILD_JOIN"), {&Workspace::onGuildChanged, false}},
        {QStringLiteral("GUILD_UPDATE"), {&Workspace::onGuildChanged, false}},
        {QStringLiteral("GUILD_LEAVE"), {&Workspace::onGuildGone, true}},
        {QStringLiteral("GUILD_DELETE"), {&Workspace::onGuildGone, true}},
        {QStringLiteral("GUILD_EXPRESSIONS_UPDATE"), {&Workspace::onExpressionsUpdate, false}},
        {QStringLiteral("SOUND_PLAY"), {&Workspace::soundPlayed, true}},
        {QStringLiteral("SOUND_STOP"), {&Workspace::onSoundStop, true}},
        {QStringLiteral("RELATIONSHIP_UPDATE"), {&Workspace::onRelationshipUpdate, true}},
        {QStringLiteral("PRIVATE_CHANNEL_UPDATE"), {&Workspace::onPrivateChannelUpdate, true}},
        {QStringLiteral("PRIVATE_CHANNEL_DELETE"), {&Workspace::onPrivateChannelDelete, true}},
        {QStringLiteral("NOTIFY_UPDATE"), {&Workspace::onNotifyUpdate, true}},
        {QStringLiteral("PRESENCE_UPDATE"), {&Workspace::onPresenceUpdate, true}},
        {QStringLiteral("VOICE_STATE_UPDATE"), {&Workspace::onVoiceStateUpdate, true}},
    };
    const auto row = table.constFind(event.t);
    // An event name without a row is skipped without a log line.
    if (row == table.cend())
        return;
    // Each handler reads all it needs before it changes anything, so data that does not fit
    // drops the event whole.
    Batch batch(*this);
    try {
        (this->*row->apply)(event.d);
    } catch (const FormatError &error) {
        // Only FormatError is caught; any other exception goes on to the caller. The return also
        // skips the notification.
        qDebug().noquote() << "workspace: ignored" << event.t << error.what();
        return;
    }
    if (row->notifies)
        notifyListeners();
}

// The data is not read; the event serves only as a signal to fetch again.
void Workspace::onInviteChanged(const JsonValue &)
{
    if (partnersOn()) {
        // Checked on its own, so the conversations are reloaded even when there is no partners
        // service.
        if (services.partners)
            services.partners->sync(false);
        detach(reloadConversations(), QStringLiteral("workspace: conversations"));
    }
    if (feedbackOn() && services.feedback)
        services.feedback->load();
}

// Stands behind five event names in the table. None of their data is read, as sync does the
// fetching.
void Workspace::onPartnerChanged(const JsonValue &)
{
    if (partnersOn() && services.partners)
        services.partners->sync(false);
}

// Differs from onPartnerChanged in passing true to sync.
void Workspace::onPartnerRevoked(const JsonValue &)
{
    if (partnersOn() && services.partners)
        services.partners->sync(true);
}

void Workspace::onGamePickStarted(const JsonValue &d)
{
    if (!hasFeature(u"party_intersection"))
        return;
    const QString channelId = d["channel_id"].text();
    const QString actorId = d["actor_id"].text();
    const QString id = d["id"].text();
    // The own pick is left out, and so is the call when no callback is set. The ids are read
    // beforehand, so an event with a bad field is dropped either way.
    if (actorId != m_me.id && onRoomGame)
        onRoomGame(channelId, actorId, std::nullopt, id);
}

void Workspace::onSessionChanged(const JsonValue &d)
{
    const JsonValue id = d["id"];
    if (hasFeature(u"game_sessions") && id.isText() && services.teams)
        services.teams->sessionChanged(id.text());
    // Runs even when the feature is off or the id is no text. Starting a running timer begins its
    // wait again, so a burst of events pushes the end back: with a wait of 1000 ms, events at 0
    // and 200 ms let it end at 1200 ms.
    m_sessionTimer.start(m_timing.sessions);
}

// This is not reached through on's table, so it needs its own check for disposal.
void Workspace::onSessionsSettled()
{
    if (m_disposed)
        return;
    if (partnersOn() && services.partners)
        services.partners->sync(false);
    if (services.teams)
        services.teams->syncMatches();
    if (feedbackOn() && services.feedback)
        services.feedback->load();
}

void Workspace::onCatalogArrived(const JsonValue &d)
{
    const qint64 count = d["count"].integer();
    // notice gets the difference to what the finder already counts: a count of 5 with 3 new teams
    // passes 2. saturatingSub keeps an extreme count from overflowing.
    if (services.teamFinder)
        services.teamFinder->notice(saturatingSub(count, services.teamFinder->newTeams()));
}

void Workspace::onMessageCreate(const JsonValue &d)
{
    created(Message::fromJson(d));
}

void Workspace::onMessageUpdate(const JsonValue &d)
{
    // The pointer leads into m_messages, so nothing below may add or remove messages while it is
    // in use. Updates for a message that is not held are ignored.
    Message *message = find(d["channel_id"].text(), d["id"].text());
    if (!message)
        return;
    // Collects the new values first; the message is assigned only after the last read that can
    // throw.
    struct Edit
    {
        QString content;
        std::optional<QDateTime> editedAt;
        std::optional<QStringList> mentions;
        std::optional<QStringList> mentionRoles;
    };
    std::optional<Edit> edit;
    // The content decides whether there is an edit at all: without it, edited_at and both mention
    // lists in the event are ignored.
    if (d.contains("content")) {
        // A missing list keeps the held mentions, while an empty list replaces them with none.
        const JsonValue mentions = d["mentions"];
        const JsonValue roles = d["mention_roles"];
        edit = Edit{
            .content = d["content"].text(),
            .editedAt = model::optTime(d["edited_at"]),
            .mentions = mentions.isList() ? std::optional(model::ids(mentions)) : std::nullopt,
            .mentionRoles = roles.isList() ? std::optional(model::ids(roles)) : std::nullopt,
        };
    }
    // Independent of the content, so an event with only embeds changes these and leaves the text
    // alone.
    const JsonValue embeds = d["embeds"];
    std::optional<QList<Embed>> newEmbeds;
    if (embeds.isList())
        newEmbeds = model::list<Embed>(embeds);
    const JsonValue call = d["call"];
    // The outer optional says whether the event had a call, the inner one whether that call has an
    // end time. A call whose ended_at is null therefore clears callEndedAt, while an event without
    // a call leaves it.
    std::optional<std::optional<QDateTime>> callEnded;
    if (call.isObject()) {
        const JsonValue endedAt = call["ended_at"];
        callEnded = endedAt.isText() ? model::parseTime(endedAt.textView()) : std::nullopt;
    }

    if (edit) {
        message->content = std::move(edit->content);
        // Assigned even when empty, unlike the mentions below.
        message->editedAt = edit->editedAt;
        if (edit->mentions)
            message->mentions = std::move(*edit->mentions);
        if (edit->mentionRoles)
            message->mentionRoles = std::move(*edit->mentionRoles);
    }
    if (newEmbeds)
        message->embeds = std::move(*newEmbeds);
    if (callEnded)
        message->callEndedAt = *callEnded;
}

void Workspace::onMessageDelete(const JsonValue &d)
{
    const QString channelId = d["channel_id"].text();
    const QString id = d["id"].text();
    // Looked up with find, since operator[] would create an empty list for a channel that holds
    // none.
    const auto list = m_messages.find(channelId);
    if (list != m_messages.end())
        list->removeIf([&](const Message &message) { return message.id == id; });
}

void Workspace::onMessagePin(const JsonValue &d)
{
    const QString channelId = d["channel_id"].text();
    const QString messageId = d["message_id"].text();
    // The event carries the new state and is no toggle, so receiving it twice does no harm.
    const bool pinned = d["pinned"].flag();
    if (Message *message = find(channelId, messageId))
        message->pinned = pinned;
}

void Workspace::onReactionAdd(const JsonValue &d)
{
    onReaction(d, true);
}

void Workspace::onReactionRemove(const JsonValue &d)
{
    onReaction(d, false);
}

void Workspace::onReaction(const JsonValue &d, bool add)
{
    const QString channelId = d["channel_id"].text();
    const QString messageId = d["message_id"].text();
    const QString emoji = d["emoji"].text();
    // Decides whether the own flag is involved; other accounts only move the count.
    const bool mine = d["account_id"].text() == m_me.id;
    if (Message *message = find(channelId, messageId))
        reacted(*message, emoji, mine, add);
}

// Keeps the count and the own flag in step. The own reaction counts once: from a count of 2
// without it, an own add gives 3 and sets me, a repeat of that event changes nothing, and an own
// removal goes back to 2. Events of other accounts each move the count by one.
void Workspace::reacted(Message &message, const QString &emoji, bool mine, bool add)
{
    auto r = std::find_if(message.reactions.begin(), message.reactions.end(),
                          [&](const Reaction &reaction) { return reaction.emoji == emoji; });
    const bool found = r != message.reactions.end();
    if (add) {
        if (!found) {
            message.reactions.append(Reaction{.emoji = emoji, .count = 1, .me = mine});
        } else if (!mine || !r->me) {
            r->count = saturatingAdd(r->count, 1);
            r->me = r->me || mine;
        }
        return;
    }
    // Nothing to take away: the emoji has no entry, or the own reaction was not counted.
    if (!found || (mine && !r->me))
        return;
    r->count = saturatingSub(r->count, 1);
    if (mine)
        r->me = false;
    // An emoji that no one uses loses its entry, so a later add starts again at 1.
    if (r->count <= 0)
        message.reactions.erase(r);
}

void Workspace::onTypingStart(const JsonValue &d)
{
    const QString accountId = d["account_id"].text();
    const QString channelId = d["channel_id"].text();
    if (accountId == m_me.id)
        return;
    // Creates the channel's list on its first typing event.
    auto &typers = m_typingUntil[channelId];
    const QDeadlineTimer until(m_timing.typing);
    const auto held = std::find_if(typers.begin(), typers.end(),
                                   [&](const auto &typer) { return typer.first == accountId; });
    // A repeated start moves the account's deadline on, so each account has one entry per channel.
    if (held != typers.end())
        held->second = until;
    else
        typers.append({accountId, until});
    // One timer serves all channels. Each deadline has the same length, so when the timer last
    // started runs out, the earlier ones are over too: with 5 seconds, starts at 0 and 3 give
    // deadlines at 5 and 8 and a timer that ends at 8.
    m_typingTimer.start(m_timing.typing);
}

void Workspace::onRead(const JsonValue &d)
{
    const QString channelId = d["channel_id"].text();
    const QString messageId = d["message_id"].text();
    Channel *channel = heldChannel(channelId);
    if (!channel)
        return;
    channel->lastReadId = messageId;
    // The mentions are cleared only when the read mark reaches the last message. With last message
    // 20, reading up to 20 clears them and reading up to 15 keeps the count.
    if (compareIds(channel->lastMessageId, messageId) <= 0)
        channel->mentionCount = 0;
}

void Workspace::onGuildChanged(const JsonValue &d)
{
    detach(reloadGuild(d["guild_id"].text()), QStringLiteral("workspace: server reload"));
}

// With the expressions gone as well, a later onExpressionsUpdate for this server finds no entry
// and loads nothing.
void Workspace::onGuildGone(const JsonValue &d)
{
    const QString guildId = d["guild_id"].text();
    dropGuild(guildId);
    m_expressions.remove(guildId);
}

void Workspace::onExpressionsUpdate(const JsonValue &d)
{
    const QString guildId = d["guild_id"].text();
    // Only expressions already held can be out of date; for other servers there is nothing to
    // refresh.
    if (m_expressions.contains(guildId))
        detach(loadExpressions(guildId, true), QStringLiteral("workspace: expressions"));
}

void Workspace::onSoundStop(const JsonValue &d)
{
    soundStopped(d["account_id"].text());
}

void Workspace::onRelationshipUpdate(const JsonValue &d)
{
    Relationship relationship = Relationship::fromJson(d);
    if (partnersOn() && services.partners)
        services.partners->sync(true);
    // Copied because relationship is moved into the map below, and the id is the key there.
    const QString accountId = relationship.member.accountId;
    // The kind "none" ends a relationship, so it is removed and not stored. Removing an account
    // that is not held does nothing.
    if (relationship.kind == u"none")
        m_relationships.remove(accountId);
    else
        m_relationships.insert(accountId, std::move(relationship));
}

void Workspace::onPrivateChannelUpdate(const JsonValue &d)
{
    Conversation conversation = Conversation::fromJson(d, m_me.id);
    const auto held = std::find_if(
        m_conversations.begin(), m_conversations.end(),
        [&](const Conversation &c) { return c.channel.id == conversation.channel.id; });
    // The event carries the whole conversation: a held one is replaced, an unknown one added.
    if (held != m_conversations.end())
        *held = std::move(conversation);
    else
        m_conversations.append(std::move(conversation));
    sortConversations();
}

void Workspace::onPrivateChannelDelete(const JsonValue &d)
{
    const QString channelId = d["channel_id"].text();
    m_conversations.removeIf([&](const Conversation &c) { return c.channel.id == channelId; });
    m_messages.remove(channelId);
    // The open channel is reset only in the home view and only if it is the deleted one; otherwise
    // the selection stays.
    if (m_home && m_channelId == channelId)
        m_channelId.reset();
}

void Workspace::onNotifyUpdate(const JsonValue &d)
{
    NotifySetting setting = NotifySetting::fromJson(d);
    // A copy is needed, as the order in which arguments are evaluated is not fixed and setting is
    // moved in the same call.
    const QString targetId = setting.targetId;
    m_notifySettings.insert(targetId, std::move(setting));
}

void Workspace::onPresenceUpdate(const JsonValue &d)
{
    Presence presence = Presence::fromJson(d);
    // Worked out before presence is moved into the map.
    const bool mine = presence.accountId == m_me.id;
    m_presences.insert(presence.accountId, std::move(presence));
    if (mine && partnersOn() && services.partners)
        services.partners->sync(false);
}

void Workspace::onVoiceStateUpdate(const JsonValue &d)
{
    VoiceState state = VoiceState::fromJson(d);
    // The server id "0" marks a state outside any server, which called handles.
    if (state.guildId == u"0") {
        called(std::move(state));
        return;
    }
    const auto guild = m_guilds.find(state.guildId);
    if (guild == m_guilds.end())
        return;
    // The list is rebuilt without the account's earlier state, and the new state is added only if
    // it names a channel. From A in 1 and B in 2, A moving to 2 gives B, A; A leaving gives just
    // B. An account thus has at most one state per server after its update.
    QList<VoiceState> states;
    states.reserve(guild->voiceStates.size() + 1);
    for (VoiceState &held : guild->voiceStates) {
        if (held.accountId != state.accountId)
            states.append(std::move(held));
    }
    if (state.channelId)
        states.append(std::move(state));
    guild->voiceStates = std::move(states);
}

// Gives null when the channel has no list or the list lacks the message. The pointer is good only
// until that list changes.
Message *Workspace::find(const QString &channelId, const QString &messageId)
{
    const auto list = m_messages.find(channelId);
    if (list == m_messages.end())
        return nullptr;
    const auto message = std::find_if(list->begin(), list->end(),
                                      [&](const Message &m) { return m.id == messageId; });
    return message == list->end() ? nullptr : &*message;
}
