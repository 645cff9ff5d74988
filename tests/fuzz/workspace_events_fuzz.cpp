// The store's gateway events on arbitrary input: a valid READY, then the input's events, one per
// line as "NAME {json}". Whatever they hold, nothing escapes the store but its own refusals,
// every view of the store still reads, and a valid READY still applies afterwards.
#include "fuzz_support.h"

#include "api/api.h"
#include "api/gateway.h"
#include "api/models/me.h"
#include "platform/memory_secure_store.h"
#include "state/preferences/preferences.h"
#include "state/store/calls.h"
#include "state/store/conversations.h"
#include "state/store/messages.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

using namespace tarvolin;

namespace {

// Two servers with text and voice channels, roles, voice states and unread marks; two
// conversations, a friend, presences and notification levels.
const QByteArray kReady = R"({"session_id":"s","me":{"id":"1","username":"me","display_name":"Me","status":"online"},)"
    R"("features":["showcase","partners"],"notifications":[{"target_id":"10","level":"mentions"}],)"
    R"("guilds":[{"guild":{"id":"10","name":"Ten","owner_id":"9"},"member_count":3,"permissions":["manage"],)"
    R"("roles":[{"id":"10","name":"everyone","position":0,"everyone":true,"permissions":[]},{"id":"11","name":"mod","position":1,"color":16711680,"permissions":["manage"]}],)"
    R"("channels":[{"id":"100","name":"c","kind":"category","position":0},)"
    R"({"id":"101","name":"general","kind":"text","position":1,"last_message_id":"500","last_read_id":"400","mention_count":2},)"
    R"({"id":"103","name":"room","kind":"voice","position":3,"voice_limit":4}],)"
    R"("voice_states":[{"guild_id":"10","account_id":"2","channel_id":"103"}]},)"
    R"({"guild":{"id":"20","name":"Twenty","owner_id":"1"},"member_count":1,"permissions":[],)"
    R"("channels":[{"id":"201","name":"t","kind":"text","position":0}]}],)"
    R"("private_channels":[{"id":"300","kind":"direct","last_message_id":"900","members":[)"
    R"({"account_id":"1","username":"me","display_name":"Me"},{"account_id":"2","username":"two","display_name":"Two"}]},)"
    R"({"id":"301","kind":"group","state":"request","last_message_id":"800","members":[)"
    R"({"account_id":"1","username":"me","display_name":"Me"}]}],)"
    R"("relationships":[{"account_id":"2","username":"two","display_name":"Two","kind":"friend"}],)"
    R"("presences":[{"account_id":"2","status":"busy","mobile":true}]})";

// What every input shares: the client objects that outlive the store. Nothing listens on the
// address, so each request the store starts fails fast.
struct Client
{
    Api api{QUrl(QStringLiteral("http://127.0.0.1:9")), std::nullopt};
    Gateway gateway{QUrl(QStringLiteral("ws://127.0.0.1:9/gateway")), QStringLiteral("token")};
    QTemporaryDir folder;
};

Client *client = nullptr;

// Hands one event to the store the way the gateway does: only an object as data.
void deliver(const QString &t, QByteArrayView json)
{
    JsonValue d;
    try {
        d = JsonValue::parse(json);
    } catch (const FormatError &) {
        return;
    }
    if (d.isObject())
        Q_EMIT client->gateway.event(GatewayEvent{t, d});
}

void readChannel(const Workspace &s, const Channel &channel)
{
    s.channelById(channel.id);
    s.calls().voiceIn(channel.id);
    s.servers().levelOf(channel.id);
    s.servers().muted(channel.id);
    s.messages().typingIn(channel.id);
    s.servers().mentionsShown(channel);
    s.servers().showsUnread(channel);
}

void readViews(const Workspace &s)
{
    const Place &place = s.place();
    place.guild();
    place.channel();
    place.conversation();
    place.authorsHere();
    place.back();
    s.conversations().requests();
    s.conversations().homeUnread();
    s.people().incoming();
    const Servers &servers = s.servers();
    for (const QString &guildId : servers.guildOrder()) {
        fuzz::require(servers.guilds().contains(guildId), "a server in the order is not held");
        const GuildView &view = servers.guilds()[guildId];
        for (const Channel &channel : view.channels)
            readChannel(s, channel);
        servers.myRoles(guildId);
        servers.expressionsOf(guildId);
    }
    for (const auto &[guildId, members] : servers.members())
        for (const Member &member : members.items()) {
            servers.roleColor(guildId, member.accountId);
            fuzz::require(servers.member(guildId, member.accountId), "a listed member is not found");
        }
    for (const Conversation &conversation : s.conversations().list()) {
        readChannel(s, conversation.channel);
        for (const Member &member : conversation.members) {
            s.people().nameOf(member.accountId.text());
            s.people().statusOf(member.accountId);
            s.calls().voiceChannelOf(member.accountId.text());
        }
    }
    const Messages &messages = s.messages();
    for (const QString &channelId : messages.listedChannels()) {
        const MessageList &list = messages.messagesIn(channelId);
        for (qsizetype row = 0; row < list.size(); ++row) {
            const Message &message = list[row];
            fuzz::require(messages.rowOf(channelId, message.id.text()) == row, "the id index is off");
            messages.callsMe(message);
            if (!message.authorId.isEmpty())
                s.people().nameOf(message.authorId.text());
        }
    }
    for (const auto &[accountId, relationship] : s.people().relationships())
        s.people().statusOf(accountId);
}

// Requests the store started end (they fail at once) before the next input, so that no task
// is left over from one input to the next.
void drain()
{
    const QDeadlineTimer deadline(2000);
    const auto pending = [] {
        const auto replies = client->api.client().findChildren<QNetworkReply *>();
        return std::any_of(replies.begin(), replies.end(),
                           [](const QNetworkReply *reply) { return !reply->isFinished(); });
    };
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    while (pending() && !deadline.hasExpired());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    client = new Client;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Preferences preferences(std::make_shared<MemorySecureStore>(), client->folder.path());
    {
        Workspace store(client->api, client->gateway, Me{.id = "1", .displayName = "Me"},
                        preferences);
        deliver(QStringLiteral("READY"), kReady);
        fuzz::require(store.loaded(), "the valid READY did not apply");

        const QByteArray input = fuzz::bytes(data, size);
        for (const QByteArrayView line : input.split('\n')) {
            const qsizetype space = line.indexOf(' ');
            if (space <= 0)
                continue;
            deliver(QString::fromUtf8(line.first(space)), line.sliced(space + 1));
        }
        readViews(store);

        deliver(QStringLiteral("READY"), kReady);
        fuzz::require(store.servers().guildOrder() == QStringList({"10", "20"}),
                      "a valid READY no longer applies");
        readViews(store);
    }
    drain();
    return 0;
}
