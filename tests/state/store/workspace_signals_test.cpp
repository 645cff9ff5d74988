// Which listeners each gateway event reaches: the sub-stores' own signals with the ids that
// changed, and the root's changed() only where a change concerns the screens that follow the
// whole store.
#include "state/workspace_fixture.h"

#include "state/store/calls.h"
#include "state/store/conversations.h"
#include "state/store/messages.h"
#include "state/store/people.h"
#include "state/store/servers.h"
#include "support/named_cases.h"

namespace tarvolin {

namespace {

// After the standard READY, with channel 101's history holding message 501.
class WorkspaceSignals : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        ready();
        dispatch("MESSAGE_CREATE", messageJson("501"));
        // Connecting after the first events keeps their sub-store signals out of the log. The
        // root's counter has already moved by then, so told() is called once to take its present
        // value as the starting point.
        listen();
        told();
    }

    // The sub-store signals since the last call, and the root's notifications as "root".
    QStringList told()
    {
        // Taking the log also empties it, so each call reports only what is new. "root" is added
        // last and at most once, so neither the number of root changes nor their place among the
        // signals can be read from the result.
        QStringList log = std::exchange(m_log, {});
        if (changes != m_changes)
            log << QString("root");
        m_changes = changes;
        return log;
    }

private:
    // Turns each signal into one line, its name followed by the ids it carries, in the order of
    // arrival. The store is the context object, so the connections end with it.
    void listen()
    {
        Workspace &s = *store;
        QObject *context = store.get();
        QObject::connect(&s.messages(), &Messages::typingChanged, context,
                         [this](const QString &channel) { m_log << "typing " + channel; });
        QObject::connect(&s.messages(), &Messages::reactionsChanged, context,
                         [this](const QString &channel, const QString &message) {
                             m_log << "reactions " + channel + " " + message;
                         });
        QObject::connect(&s.messages(), &Messages::countsChanged, context,
                         [this](const QString &channel) { m_log << "counts " + channel; });
        QObject::connect(&s.people(), &People::presencesChanged, context,
                         [this](const QList<QString> &accounts) { m_log << "presences " + accounts.join(' '); });
        QObject::connect(&s.people(), &People::relationshipsChanged, context,
                         [this] { m_log << QString("relationships"); });
        QObject::connect(&s.calls(), &Calls::voiceStatesChanged, context,
                         [this](const QString &guild, const QString &account, const QStringList &channels) {
                             m_log << "voice " + guild + " " + account + " " + channels.join(' ');
                         });
        QObject::connect(&s.calls(), &Calls::playsChanged, context,
                         [this](const QString &account) { m_log << "plays " + account; });
        QObject::connect(&s.conversations(), &Conversations::changed, context,
                         [this] { m_log << QString("conversations"); });
        QObject::connect(&s.conversations(), &Conversations::moved, context,
                         [this](const QString &channel) { m_log << "moved " + channel; });
        QObject::connect(&s.servers(), &Servers::guildsChanged, context, [this] { m_log << QString("guilds"); });
        QObject::connect(&s.servers(), &Servers::notifyChanged, context, [this] { m_log << QString("notify"); });
    }

    QStringList m_log;
    // The fixture's change counter as of the last told(). Comparing against it shows whether the
    // root has notified since.
    int m_changes = 0;
};

// One event and the exact lines that told() must return for it. An empty list means that nobody is
// to be notified.
struct EventCase
{
    const char *name;
    QByteArrayList before;   // "TYPE json" dispatched first, their signals not checked
    const char *t;
    const char *d;
    QStringList told;
};

// An event that changes nothing visible tells nobody, such as a renewed typing notice, the user's
// own typing or a reaction to message 999, which is not held. A message from someone shown as
// typing also ends the typing, so "typing 101" joins the count. Voice changes in server 10 leave
// the root alone, while a call in conversation 300, sent with guild 0, reaches it. Leaving voice
// names the channel that was left, 103, although the event itself has none.
const EventCase kEvents[] = {
    {"typing", {}, "TYPING_START", R"({"channel_id":"101","account_id":"2"})", {"typing 101"}},
    {"typing_renewed_while_shown",
     {R"(TYPING_START {"channel_id":"101","account_id":"2"})"},
     "TYPING_START",
     R"({"channel_id":"101","account_id":"2"})",
     {}},
    {"own_typing", {}, "TYPING_START", R"({"channel_id":"101","account_id":"1"})", {}},
    {"typer_writes",
     {R"(TYPING_START {"channel_id":"101","account_id":"2"})"},
     "MESSAGE_CREATE",
     R"({"id":"502","channel_id":"101","author_id":"2","author_name":"A","content":"x","created_at":"2026-01-02T03:04:05Z"})",
     {"counts 101", "typing 101", "root"}},
    {"presence", {}, "PRESENCE_UPDATE", R"({"account_id":"3","status":"idle"})", {"presences 3"}},
    {"reaction", {}, "REACTION_ADD", R"({"channel_id":"101","message_id":"501","account_id":"2","emoji":"👍"})",
     {"reactions 101 501"}},
    {"reaction_on_a_message_not_held", {}, "REACTION_ADD",
     R"({"channel_id":"101","message_id":"999","account_id":"2","emoji":"👍"})", {}},
    {"joins_server_voice", {}, "VOICE_STATE_UPDATE", R"({"guild_id":"10","account_id":"2","channel_id":"103"})",
     {"voice 10 2 103"}},
    {"leaves_server_voice",
     {R"(VOICE_STATE_UPDATE {"guild_id":"10","account_id":"2","channel_id":"103"})"},
     "VOICE_STATE_UPDATE",
     R"({"guild_id":"10","account_id":"2"})",
     {"voice 10 2 103"}},
    {"mutes_in_server_voice",
     {R"(VOICE_STATE_UPDATE {"guild_id":"10","account_id":"2","channel_id":"103"})"},
     "VOICE_STATE_UPDATE",
     R"({"guild_id":"10","account_id":"2","channel_id":"103","self_mute":true})",
     {"voice 10 2 103"}},
    {"call_rings", {}, "VOICE_STATE_UPDATE", R"({"guild_id":"0","account_id":"2","channel_id":"300"})",
     {"voice 0 2 300", "root"}},
    {"sound_plays", {}, "SOUND_PLAY", R"({"account_id":"2","sound_id":"7","name":"horn","end_ms":3000})",
     {"plays 2"}},
    {"sound_stops",
     {R"(SOUND_PLAY {"account_id":"2","sound_id":"7","name":"horn","end_ms":3000})"},
     "SOUND_STOP",
     R"({"account_id":"2"})",
     {"plays 2"}},
    {"message", {}, "MESSAGE_CREATE", R"({"id":"502","channel_id":"101","author_id":"2","author_name":"A","content":"x","created_at":"2026-01-02T03:04:05Z"})",
     {"counts 101", "root"}},
    {"message_moves_its_conversation", {}, "MESSAGE_CREATE",
     R"({"id":"1000","channel_id":"301","author_id":"3","author_name":"A","content":"x","created_at":"2026-01-02T03:04:05Z"})",
     {"moved 301", "counts 301", "root"}},
    {"read", {}, "READ", R"({"channel_id":"101","message_id":"501"})", {"counts 101", "root"}},
    {"notify_setting", {}, "NOTIFY_UPDATE", R"({"target_id":"101","level":"nothing"})", {"notify", "root"}},
    {"relationship", {}, "RELATIONSHIP_UPDATE",
     R"({"account_id":"3","username":"three","display_name":"Three","kind":"friend"})", {"relationships", "root"}},
    {"conversation_updated", {}, "PRIVATE_CHANNEL_UPDATE",
     R"({"id":"300","kind":"direct","last_message_id":"900","members":[{"account_id":"1","username":"me","display_name":"Me"},{"account_id":"2","username":"two","display_name":"Deux"}]})",
     {"conversations", "root"}},
    {"conversation_deleted", {}, "PRIVATE_CHANNEL_DELETE", R"({"channel_id":"301"})", {"conversations", "root"}},
    {"server_left", {}, "GUILD_LEAVE", R"({"guild_id":"20"})", {"guilds", "root"}},
};

class WorkspaceEventSignals : public WorkspaceSignals, public testing::WithParamInterface<EventCase> {};

// Each row runs on a fresh fixture, so no state carries over from one event to the next.
TEST_P(WorkspaceEventSignals, ReachOnlyTheListenersTheyConcern)
{
    for (const QByteArray &event : GetParam().before) {
        // Only the first space separates, so the JSON may hold spaces of its own. For
        // "TYPING_START {...}" it is at index 12: the type is the first 12 characters and the
        // payload starts at 13.
        const qsizetype space = event.indexOf(' ');
        dispatch(QString::fromUtf8(event.left(space)), event.mid(space + 1));
    }
    // Drops the signals of the preparing events, so that only the event under test is compared.
    told();
    dispatch(GetParam().t, GetParam().d);
    // The whole list is compared, so an extra signal or a different order fails as surely as a
    // missing one.
    EXPECT_EQ(told(), GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(Workspace, WorkspaceEventSignals, testing::ValuesIn(kEvents), CaseName());

TEST_F(WorkspaceSignals, TypingThatTimesOutIsToldOnceItIsGone)
{
    dispatch("TYPING_START", R"({"channel_id":"101","account_id":"2"})");
    ASSERT_EQ(told(), QStringList{"typing 101"});
    // told() empties the log on each poll, so the lines are gathered here. Otherwise the poll that
    // ends the wait would consume the very line to be checked.
    QStringList log;
    ASSERT_TRUE(waitUntil([&] {
        log += told();
        return !log.isEmpty();
    }));
    // The end of typing is told with the same signal as its start, and without "root", so screens
    // that follow the whole store are not disturbed.
    EXPECT_EQ(log, QStringList{"typing 101"});
    EXPECT_TRUE(store->messages().typingIn("101").isEmpty());
}

TEST_F(WorkspaceSignals, NamesFollowTheConversationsAndTheMemberLists)
{
    EXPECT_EQ(store->people().nameOf("3"), "Three");   // from conversation 301
    // Account 7 is in no conversation or member list yet, and an unknown name reads as an
    // ellipsis.
    EXPECT_EQ(store->people().nameOf("7"), "…");
    // A new version of conversation 301 brings a new name for account 3, which has to replace the
    // old one and not merely fill a gap.
    dispatch("PRIVATE_CHANNEL_UPDATE",
             conversationJson("301", "800", kMe + "," + memberJson("3", "Trois")));
    EXPECT_EQ(store->people().nameOf("3"), "Trois");
    // Account 7 becomes known only through this member list, so the name that follows must come
    // from server 10.
    backend.once("GET", "/api/v1/guilds/10/members",
                 FakeReply::json(200, "[" + kMe + "," + memberJson("7", "Seven") + "]"));
    runTask(store->servers().loadMembers("10", true));
    EXPECT_EQ(store->people().nameOf("7"), "Seven");
    // Conversation 301 was the source of this name, so deleting it makes the account unknown
    // again.
    dispatch("PRIVATE_CHANNEL_DELETE", R"({"channel_id":"301"})");
    EXPECT_EQ(store->people().nameOf("3"), "…");
    // Leaving the server drops its member list, and the name of account 7 goes with it.
    dispatch("GUILD_LEAVE", R"({"guild_id":"10"})");
    EXPECT_EQ(store->people().nameOf("7"), "…");
}

}  // namespace

} // namespace tarvolin
