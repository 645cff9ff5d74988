// Channel settings: what counts as a change, the body by kind, and the dialog around the draft.

#include "servers_fixture.h"

#include "ui/servers/channel_draft.h"
#include "ui/servers/channel_save_bar.h"
#include "ui/servers/channel_settings.h"
#include "ui/servers/channel_settings_pages.h"
#include "ui/settings/settings_frame.h"

#include "l10n/l10n.h"
#include "support/named_cases.h"

#include <QPushButton>

#include <functional>

namespace tarvolin {

namespace {

// Baseline that the draft tests edit. Name, topic, category and slow mode are filled in so that a
// dropped or untrimmed value shows up; privacy, the role lists and the seat limit stay at the
// defaults of Channel.
Channel textChannel()
{
    Channel channel;
    channel.id = QStringLiteral("101");
    channel.name = QStringLiteral("general");
    channel.topic = QStringLiteral("talk");
    channel.kind = ChannelKind::Text;
    channel.parentId = QStringLiteral("100");
    channel.slowSeconds = 7;
    return channel;
}

// One edit to a fresh draft and whether the result counts as a change. The edit is a function so
// that a case can touch several fields or none.
struct DiffersCase
{
    const char *name;
    std::function<void(ChannelDraft &)> edit;
    bool differs;
};

// Text is compared after trimming: "  general " becomes "general" and " talk\n" becomes "talk", so
// neither is a change. A role list counts only while its switch is on, so ticking role 11 with
// isPrivate or restricted off leaves the draft equal to the channel.
const DiffersCase kDiffers[] = {
    {"untouched", [](ChannelDraft &) {}, false},
    {"spaces_around_the_name", [](ChannelDraft &d) { d.name = "  general "; }, false},
    {"renamed", [](ChannelDraft &d) { d.name = "news"; }, true},
    {"topic_trimmed_alike", [](ChannelDraft &d) { d.topic = " talk\n"; }, false},
    {"moved_out_of_its_category", [](ChannelDraft &d) { d.parentId.reset(); }, true},
    {"roles_ticked_while_not_private", [](ChannelDraft &d) { d.see = {"11"}; }, false},
    {"made_private", [](ChannelDraft &d) { d.isPrivate = true; }, true},
    {"written_by_some_roles", [](ChannelDraft &d) { d.restricted = true; }, true},
    {"write_roles_while_off", [](ChannelDraft &d) { d.write = {"11"}; }, false},
    {"slow_mode", [](ChannelDraft &d) { d.slowSeconds = 30; }, true},
    {"seats", [](ChannelDraft &d) { d.voiceLimit = 4; }, true},
};

} // namespace

class ChannelDiffers : public testing::TestWithParam<DiffersCase> {};

// The draft is compared with a second, equally built channel, so the verdict rests on values
// alone. The untouched case proves that from() adds no difference by itself.
TEST_P(ChannelDiffers, OnlyWhatIsShownCounts)
{
    ChannelDraft draft = ChannelDraft::from(textChannel());
    GetParam().edit(draft);
    EXPECT_EQ(draft.differs(textChannel()), GetParam().differs);
}

INSTANTIATE_TEST_SUITE_P(Draft, ChannelDiffers, testing::ValuesIn(kDiffers), CaseName());

TEST(ChannelDraftSets, CountWithoutOrderWhileOn)
{
    Channel channel = textChannel();
    channel.isPrivate = true;
    channel.see = {"11", "12"};
    // The channel has no restricted flag of its own; from() derives the draft's flag from write
    // holding a value.
    channel.write = QStringList{"12"};
    ChannelDraft draft = ChannelDraft::from(channel);
    EXPECT_TRUE(draft.restricted);
    // The same two roles in another order are no change, while dropping 11 below is one, so the
    // lists are compared as sets.
    draft.see = {"12", "11"};
    EXPECT_FALSE(draft.differs(channel));
    draft.see = {"12"};
    EXPECT_TRUE(draft.differs(channel));
    channel.write = QStringList{};
    EXPECT_TRUE(ChannelDraft::from(channel).restricted);   // an empty list still restricts
}

namespace {

struct InputCase
{
    const char *name;
    ChannelKind kind;
    std::function<void(ChannelDraft &)> edit;
    // Compared byte for byte, so the key order and the compact spacing are part of the
    // expectation.
    QByteArray body;
};

// The keys are the same for each kind except parent_id, which is left out when there is no
// category instead of being sent as null. What a kind lacks goes out at its zero value: the voice
// case loses the topic "talk" and slow mode 7, and its restricted flag still gives write null; the
// category case loses its seat limit of 5 and its parent 100. For text, write null means
// unrestricted, and an empty list means that no role may write.
const InputCase kInputs[] = {
    {"text", ChannelKind::Text, [](ChannelDraft &) {},
     R"({"name":"general","topic":"talk","parent_id":"100","private":false,"see":[],"write":null,"slow_seconds":7,"voice_limit":0})"},
    {"text_written_by_the_owner_alone", ChannelKind::Text, [](ChannelDraft &d) { d.restricted = true; },
     R"({"name":"general","topic":"talk","parent_id":"100","private":false,"see":[],"write":[],"slow_seconds":7,"voice_limit":0})"},
    {"text_without_category", ChannelKind::Text, [](ChannelDraft &d) { d.parentId.reset(); d.isPrivate = true; d.see = {"12"}; },
     R"({"name":"general","topic":"talk","private":true,"see":["12"],"write":null,"slow_seconds":7,"voice_limit":0})"},
    {"voice", ChannelKind::Voice, [](ChannelDraft &d) { d.voiceLimit = 5; d.restricted = true; },
     R"({"name":"general","topic":"","parent_id":"100","private":false,"see":[],"write":null,"slow_seconds":0,"voice_limit":5})"},
    {"category", ChannelKind::Category, [](ChannelDraft &d) { d.voiceLimit = 5; d.name = " group "; },
     R"({"name":"group","topic":"","private":false,"see":[],"write":null,"slow_seconds":0,"voice_limit":0})"},
};

} // namespace

class ChannelInputs : public testing::TestWithParam<InputCase> {};

TEST_P(ChannelInputs, CarryWhatTheKindHas)
{
    ChannelDraft draft = ChannelDraft::from(textChannel());
    GetParam().edit(draft);
    // The draft comes from a text channel in each case, so the kind passed to input() decides
    // which fields survive.
    EXPECT_EQ(draft.input(GetParam().kind).toJson(), GetParam().body);
}

INSTANTIATE_TEST_SUITE_P(Draft, ChannelInputs, testing::ValuesIn(kInputs), CaseName());

TEST(ChannelSettingsLabels, SlowModeAndSeats)
{
    const L10n &l10n = L10n::of();
    EXPECT_EQ(slowModeLabel(0), l10n.slowOff());
    // 30 stays in seconds, while 60 and 300 turn into 1 and 5 minutes. Zero has its own wording in
    // both labels.
    EXPECT_EQ(slowModeLabel(30), l10n.slowSeconds("30"));
    EXPECT_EQ(slowModeLabel(60), l10n.slowMinutes("1"));
    EXPECT_EQ(slowModeLabel(300), l10n.slowMinutes("5"));
    EXPECT_EQ(seatsLabel(0), l10n.noLimit());
    EXPECT_EQ(seatsLabel(12), QStringLiteral("12"));
}

class ChannelSettingsDialog : public ServersFixture
{
protected:
    // Account 1 is the viewer, so the default owner makes the viewer the owner, and open("9") does
    // not. The server is loaded before the dialog is built, because the dialog gets only ids and
    // has to find its channel through the store.
    void open(const QByteArray &owner = "1", const QByteArray &channel = "101")
    {
        server = serverJson(owner, R"("manageChannels")");
        readyWith(server);
        scriptWrites(server);
        window.resize(1000, 800);
        window.show();
        dialog = new ChannelSettings(*store, "10", QString::fromLatin1(channel), &window);
        dialog->open();
    }

    ChannelSaveBar *bar() const { return dialog->findChild<ChannelSaveBar *>(); }

    QByteArray server;
    QWidget window;
    // A QPointer does not own the dialog and turns null if the dialog is deleted.
    QPointer<ChannelSettings> dialog;
};

TEST_F(ChannelSettingsDialog, BarFollowsTheDraft)
{
    open();
    ASSERT_NE(bar(), nullptr);
    // isVisibleTo asks whether the bar would show if the dialog did, so the check does not depend
    // on the dialog being on screen.
    EXPECT_FALSE(bar()->isVisibleTo(dialog));
    dialog->edit([](ChannelDraft &d) { d.name = "news"; });
    EXPECT_TRUE(bar()->isVisibleTo(dialog));
    EXPECT_EQ(bar()->text(), L10n::of().youHaveUnsavedChanges());
    bar()->resetButton()->click();
    EXPECT_FALSE(bar()->isVisibleTo(dialog));
    EXPECT_EQ(dialog->draft().name, QStringLiteral("general"));
}

// A rename still sends each field, not just the changed one. Channel 101 of the fixture has no
// topic and no slow mode, hence the empty string and the 0, unlike textChannel().
TEST_F(ChannelSettingsDialog, SaveSendsTheWholeChannel)
{
    open();
    dialog->edit([](ChannelDraft &d) { d.name = " news "; });
    runTask(dialog->save());
    const QList<FakeRequest> sent = backend.requestsTo("PUT", "/api/v1/channels/101");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].body,
              R"({"name":"news","topic":"","parent_id":"100","private":false,"see":[],"write":null,"slow_seconds":0,"voice_limit":0})");
}

TEST_F(ChannelSettingsDialog, FailedSaveShowsInTheBarUntilReset)
{
    open();
    backend.once("PUT", "/api/v1/channels/101", FakeReply::json(403, R"({"error":"missing_permissions"})"));
    dialog->edit([](ChannelDraft &d) { d.name = "news"; });
    runTask(dialog->save());
    EXPECT_FALSE(dialog->errorText().isEmpty());
    EXPECT_EQ(bar()->text(), dialog->errorText());
    // The reset has to clear the error as well as the edit, since the bar shows both.
    dialog->reset();
    EXPECT_FALSE(bar()->isVisibleTo(dialog));
}

// Two spaces trim to nothing. The save ends without a request, so a blank name does not reach the
// server even though the draft differs from the channel.
TEST_F(ChannelSettingsDialog, BlankNameIsNotSaved)
{
    open();
    dialog->edit([](ChannelDraft &d) { d.name = "  "; });
    runTask(dialog->save());
    EXPECT_TRUE(backend.requestsTo("PUT", "/api/v1/channels/101").isEmpty());
}

TEST_F(ChannelSettingsDialog, ClosesWhenTheChannelGoes)
{
    open();
    // The reloaded view lists category 100 alone, so channel 101, which the dialog was opened on,
    // is gone from the store.
    QByteArray gone = serverJson("1", R"("manageChannels")", channelJson("100", "category", 0));
    backend.on("GET", "/api/v1/guilds/10", FakeReply::json(200, gone));
    runTask(store->servers().reloadGuild("10"));
    EXPECT_TRUE(waitUntil([&] { return !dialog->isVisible(); }));
}

TEST_F(ChannelSettingsDialog, WarnsANonOwnerWithoutTheChosenRoles)
{
    open("9");
    QWidget *warning = dialog->findChild<QWidget *>("loseAccess");
    // The warning may not exist until the permissions page has been opened, so it is looked up
    // again after going there.
    if (!warning) {
        dialog->frame()->go(L10n::of().settingsPermissions());
        warning = dialog->findChild<QWidget *>("loseAccess");
    }
    ASSERT_NE(warning, nullptr);
    // The viewer is not the owner, and no loaded member list gives them role 12, so limiting the
    // channel to that role would shut them out.
    dialog->edit([](ChannelDraft &d) { d.isPrivate = true; d.see = {"12"}; });
    EXPECT_TRUE(warning->isVisibleTo(dialog));
    loadMembers({memberJson("1", "Me", R"(["12"])")});
    // An edit that changes nothing makes the dialog judge the warning again, now with a member
    // list that gives the viewer role 12.
    dialog->edit([](ChannelDraft &) {});
    EXPECT_FALSE(warning->isVisibleTo(dialog));
}

} // namespace tarvolin
