/*
 * Turns small JSON documents into Message objects and checks both the values read and the answers
 * the object then gives. A few constant fixtures hold plain documents; a case takes one, changes
 * or drops a key, and passes the text through read() or, when it must fail, through
 * expectFormatError with the path of the guilty key. The tables for parts, mentions and forwarding
 * drive parameterised tests, so a new case is a new row. The last test covers the extras that
 * copies of a message share. No fixture is altered, so the tests do not depend on their order.
 */
#include "api/models/message.h"

#include "api/models/model_reading.h"
#include "json_fields.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// Values are raw JSON, so text carries its own quotes: "10" in quotes is an id, while a bare 10 is
// a number, which the id_number case uses to provoke a failure. Objects at namespace scope in one
// file are initialised from top to bottom, so the fixtures must stay above the tables that are
// built from them.
const JsonFields kMessage = {
    {"id", R"("10")"},
    {"channel_id", R"("2")"},
    {"author_name", R"("Ann")"},
    {"created_at", R"("2026-01-02T03:04:05Z")"},
    {"content", R"("hi")"},
};
// The size is a bare number because it is read as an integer. Width and height are left out so
// that a test can add one and see that the other stays unset.
const JsonFields kAttachment = {
    {"id", R"("5")"},
    {"filename", R"("a.png")"},
    {"content_type", R"("image/png")"},
    {"url", R"("https://x/a.png")"},
    {"size", "2048"},
};
const JsonFields kEmbed = {{"url", R"("https://x/page")"}};
// All three keys are given here; the malformed table shows that dropping me, or a count of 2.5,
// makes the message unreadable.
const JsonFields kReaction = {{"emoji", R"("👍")"}, {"count", "2"}, {"me", "true"}};
// The author differs from the one in kMessage, so a reader that took the outer name for the
// forward would be noticed.
const JsonFields kForward = {
    {"author_name", R"("Bob")"},
    {"content", R"("old")"},
    {"created_at", R"("2025-12-31T23:00:00Z")"},
};

// Goes through real JSON text, so the kinds of numbers and strings are those the parser sees. An
// exception from parsing or conversion is not caught here and fails the calling test.
Message read(const JsonFields &fields)
{
    return Message::fromJson(JsonValue::parse(fields.text()));
}

TEST(MessageRead, TakesTheDefaultsOfOptionalKeys)
{
    const Message m = read(kMessage);
    EXPECT_EQ(m.id, u"10");
    EXPECT_EQ(m.channelId, u"2");
    EXPECT_EQ(m.authorName, u"Ann");
    // The time is compared as UTC text with milliseconds, so 03:04:05Z in the document comes back
    // as 03:04:05.000Z whatever the zone of the machine.
    EXPECT_EQ(model::isoTime(m.createdAt), u"2026-01-02T03:04:05.000Z");
    EXPECT_EQ(m.content, u"hi");
    // Missing text does not read the same way everywhere: authorId and nonce become empty strings,
    // while authorAvatarUrl has no value at all.
    EXPECT_FALSE(!m.authorId.isEmpty() || m.authorAvatarUrl || !m.nonce.isEmpty());
    EXPECT_FALSE(m.pinned || m.mentionsEveryone || m.pending || m.failed);
    // An ordinary message holds no extras at all; they read as empty.
    EXPECT_FALSE(m.rare);
    const MessageExtras &more = m.extras();
    EXPECT_FALSE(more.replyTo || more.editedAt || more.call);
    EXPECT_TRUE(more.mentions.isEmpty() && more.mentionRoles.isEmpty());
    EXPECT_TRUE(more.attachments.isEmpty() && more.embeds.isEmpty() && more.reactions.isEmpty());
    EXPECT_FALSE(more.sticker || more.callEndedAt || more.forward);
}

TEST(MessageRead, ReadsEveryPart)
{
    // Attachment, embed and sticker are filled only in part, so one read shows both the values
    // given and the defaults of keys missing inside a part. Parts that come as lists need
    // listed(), which wraps the object in an array of one; the forward is a single object and uses
    // text().
    const Message m = read(kMessage.with("author_id", R"("7")")
                               .with("author_avatar_url", R"("https://x/me.png")")
                               .with("nonce", R"("abc")")
                               .with("reply_to", R"("9")")
                               .with("edited_at", R"("2026-01-02T04:00:00Z")")
                               .with("pinned", "true")
                               .with("mentions_everyone", "true")
                               .with("mentions", R"(["7","8"])")
                               .with("mention_roles", R"(["3"])")
                               .with("attachments", kAttachment.with("width", "640").listed())
                               .with("embeds", kEmbed.with("image_width", "640")
                                                   .with("provider", R"("vk")")
                                                   .with("player_id", R"("1_2")")
                                                   .listed())
                               .with("reactions", kReaction.listed())
                               .with("sticker", R"({"id":"4","name":"cat"})")
                               .with("forward", kForward.with("guild_id", R"("1")").text()));
    EXPECT_EQ(m.authorId, u"7");
    EXPECT_EQ(m.nonce, u"abc");
    const MessageExtras &more = m.extras();
    EXPECT_EQ(more.replyTo, u"9");
    // ASSERT instead of EXPECT wherever a later line dereferences or indexes: it leaves the test
    // at once, where EXPECT would go on to read an empty optional or list.
    ASSERT_TRUE(more.editedAt);
    EXPECT_EQ(model::isoTime(*more.editedAt), u"2026-01-02T04:00:00.000Z");
    EXPECT_TRUE(m.pinned && m.mentionsEveryone);
    EXPECT_EQ(more.mentions, (QStringList{QStringLiteral("7"), QStringLiteral("8")}));
    EXPECT_EQ(more.mentionRoles, QStringList{QStringLiteral("3")});

    ASSERT_EQ(more.attachments.size(), 1);
    const Attachment &a = more.attachments[0];
    EXPECT_EQ(a.contentType, u"image/png");
    EXPECT_EQ(a.size, 2048);
    EXPECT_EQ(a.width, 640);
    // Only the width was in the document. The height stays without a value and does not become 0.
    EXPECT_FALSE(a.height);

    ASSERT_EQ(more.embeds.size(), 1);
    const Embed &e = more.embeds[0];
    EXPECT_EQ(e.url, u"https://x/page");
    EXPECT_TRUE(e.title.isEmpty() && e.description.isEmpty() && e.siteName.isEmpty()
                && e.author.isEmpty());
    EXPECT_FALSE(e.vertical || e.imageUrl || e.gameId);
    EXPECT_EQ(e.provider, u"vk");
    EXPECT_EQ(e.playerId, u"1_2");

    ASSERT_EQ(more.reactions.size(), 1);
    EXPECT_EQ(more.reactions[0].emoji, u"👍");
    EXPECT_EQ(more.reactions[0].count, 2);
    EXPECT_TRUE(more.reactions[0].me);

    ASSERT_TRUE(more.sticker);
    EXPECT_EQ(more.sticker->id, u"4");
    EXPECT_EQ(more.sticker->name, u"cat");
    // A sticker without a url is still read, with an empty string in its place. Its id has no such
    // default: leaving that out fails at sticker.id.
    EXPECT_TRUE(more.sticker->url.isEmpty());

    ASSERT_TRUE(more.forward);
    EXPECT_EQ(more.forward->authorName, u"Bob");
    EXPECT_EQ(more.forward->guildId, u"1");
    EXPECT_FALSE(more.forward->channelId || more.forward->messageId
                 || more.forward->authorAvatarUrl);
}

// Parts that must be objects to count, and the call record, which fails on any other kind.
struct PartCase {
    const char *name;
    const char *key;
    // Raw JSON placed under the key, so a text value needs its own quotes.
    std::string value;
    bool present;   // the sticker, forward or call record was read
    const char *ended;   // the call's end in UTC, or nullptr
};

// A sticker or forward of another kind is passed over and the message is still read. For the call,
// null means no call and {} means a call without an end; true is an error, which is why that case
// stands in kBadMessages and not here.
const PartCase kParts[] = {
    {"call_empty", "call", "{}", true, nullptr},
    {"call_null", "call", "null", false, nullptr},
    {"call_ended", "call", R"({"ended_at":"2026-01-02T03:10:00Z"})", true, "2026-01-02T03:10:00.000Z"},
    {"call_end_null", "call", R"({"ended_at":null})", true, nullptr},
    {"sticker_text", "sticker", R"("cat")", false, nullptr},
    {"sticker_list", "sticker", "[1]", false, nullptr},
    {"forward_number", "forward", "5", false, nullptr},
    {"forward_object", "forward", kForward.text(), true, nullptr},
};

class MessageParts : public testing::TestWithParam<PartCase> {};

TEST_P(MessageParts, CountOnlyAsObjects)
{
    const PartCase &c = GetParam();
    const Message m = read(kMessage.with(c.key, c.value));
    // A std::string makes the comparisons below look at characters; == between two const char
    // pointers would compare addresses.
    const std::string key = c.key;
    const MessageExtras &more = m.extras();
    // Any key other than call or sticker is taken for the forward, so a case for a new kind of
    // part needs its own arm here.
    const bool present = key == "call"      ? more.call
                         : key == "sticker" ? bool(more.sticker)
                                            : bool(more.forward);
    EXPECT_EQ(present, c.present);
    if (c.ended) {
        ASSERT_TRUE(more.callEndedAt);
        EXPECT_EQ(model::isoTime(*more.callEndedAt), QString::fromUtf8(c.ended));
    } else {
        // An explicit null for ended_at counts like a missing key: the call is present, but no end
        // is set.
        EXPECT_FALSE(more.callEndedAt);
    }
}

// GoogleTest needs the names given by the generator to be unique within the suite, so two rows of
// one table must not share a name.
INSTANTIATE_TEST_SUITE_P(Message, MessageParts, testing::ValuesIn(kParts), CaseName());

// Each row changes one thing in a readable document, so the expected path can only come from that
// change. Keys are joined with dots and list indexes count from zero: ["1",2] under mentions fails
// at mentions[1], and a missing url in the first attachment at attachments[0].url. Optional keys
// are checked too once they are present, as pinned with the text yes shows.
const BadJson kBadMessages[] = {
    {"no_id", kMessage.without("id").text(), "id"},
    {"id_number", kMessage.with("id", "10").text(), "id"},
    {"channel_null", kMessage.with("channel_id", "null").text(), "channel_id"},
    {"no_author_name", kMessage.without("author_name").text(), "author_name"},
    {"no_created_at", kMessage.without("created_at").text(), "created_at"},
    {"created_at_unreadable", kMessage.with("created_at", R"("yesterday")").text(), "created_at"},
    {"content_null", kMessage.with("content", "null").text(), "content"},
    {"author_id_number", kMessage.with("author_id", "7").text(), "author_id"},
    {"edited_at_unreadable", kMessage.with("edited_at", R"("2026-13-01T00:00:00Z")").text(), "edited_at"},
    {"pinned_text", kMessage.with("pinned", R"("yes")").text(), "pinned"},
    {"mentions_number", kMessage.with("mentions", R"(["1",2])").text(), "mentions[1]"},
    {"mention_roles_object", kMessage.with("mention_roles", "{}").text(), "mention_roles"},
    {"call_true", kMessage.with("call", "true").text(), "call"},
    {"call_end_unreadable", kMessage.with("call", R"({"ended_at":"later"})").text(), "call.ended_at"},
    {"attachment_not_object", kMessage.with("attachments", R"(["a.png"])").text(), "attachments[0]"},
    {"attachment_no_url", kMessage.with("attachments", kAttachment.without("url").listed()).text(),
     "attachments[0].url"},
    {"attachment_size_real", kMessage.with("attachments", kAttachment.with("size", "5.0").listed()).text(),
     "attachments[0].size"},
    {"attachment_width_text",
     kMessage.with("attachments", kAttachment.with("width", R"("640")").listed()).text(),
     "attachments[0].width"},
    {"embed_no_url", kMessage.with("embeds", R"([{"title":"t"}])").text(), "embeds[0].url"},
    {"embed_image_width_text",
     kMessage.with("embeds", kEmbed.with("image_width", R"("640")").listed()).text(),
     "embeds[0].image_width"},
    {"embed_vertical_number", kMessage.with("embeds", kEmbed.with("vertical", "1").listed()).text(),
     "embeds[0].vertical"},
    {"reaction_no_me", kMessage.with("reactions", kReaction.without("me").listed()).text(),
     "reactions[0].me"},
    {"reaction_count_real", kMessage.with("reactions", kReaction.with("count", "2.5").listed()).text(),
     "reactions[0].count"},
    {"sticker_no_id", kMessage.with("sticker", R"({"name":"cat"})").text(), "sticker.id"},
    {"forward_no_created_at", kMessage.with("forward", kForward.without("created_at").text()).text(),
     "forward.created_at"},
    {"forward_author_id_number", kMessage.with("forward", kForward.with("author_id", "3").text()).text(),
     "forward.author_id"},
};

class MessageMalformed : public testing::TestWithParam<BadJson> {};

TEST_P(MessageMalformed, FailsNamingTheKey)
{
    // The conversion is passed as a function so that it runs inside the helper; run before the
    // call, its exception would end the test. The Message is dropped because only the error
    // matters.
    expectFormatError(GetParam(), [](const JsonValue &v) { Message::fromJson(v); });
}

INSTANTIATE_TEST_SUITE_P(Message, MessageMalformed, testing::ValuesIn(kBadMessages), CaseName());

// calls(me = "1", my roles = {"r1"})
struct CallsCase {
    const char *name;
    // Kept as fields and turned into text only when the test runs.
    JsonFields message;
    bool calls;
};

// Own messages never call me: own_everyone gives false although it mentions everyone. One shared
// role is enough, so r0 and r1 match my single role r1. Without an author_id the message is not
// taken for mine, and the mention in no_author_me still counts.
const CallsCase kCalls[] = {
    {"plain", kMessage.with("author_id", R"("2")"), false},
    {"everyone", kMessage.with("author_id", R"("2")").with("mentions_everyone", "true"), true},
    {"own_everyone", kMessage.with("author_id", R"("1")").with("mentions_everyone", "true"), false},
    {"me", kMessage.with("author_id", R"("2")").with("mentions", R"(["3","1"])"), true},
    {"my_role", kMessage.with("author_id", R"("2")").with("mention_roles", R"(["r0","r1"])"), true},
    {"other_role", kMessage.with("author_id", R"("2")").with("mention_roles", R"(["r2"])"), false},
    {"no_author_me", kMessage.with("mentions", R"(["1"])"), true},
};

class MessageCalls : public testing::TestWithParam<CallsCase> {};

TEST_P(MessageCalls, FollowsMentionsOfMeAndMyRoles)
{
    EXPECT_EQ(read(GetParam().message).calls(u"1", {QStringLiteral("r1")}), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Message, MessageCalls, testing::ValuesIn(kCalls), CaseName());

struct ForwardableCase {
    const char *name;
    JsonFields message;
    // Applied to the object after reading; it is not part of the JSON.
    bool pending;
    bool failed;
    bool forwardable;
};

// A file or a forward is enough when there is no text. A call record or a sticker rules forwarding
// out even though kMessage has text. The pending and failed rows use the same document as the text
// row, so the flag alone turns the answer to false.
const ForwardableCase kForwardable[] = {
    {"text", kMessage, false, false, true},
    {"empty_with_file", kMessage.with("content", R"("")").with("attachments", kAttachment.listed()), false,
     false, true},
    {"empty_bare", kMessage.with("content", R"("")"), false, false, false},
    {"empty_forward", kMessage.with("content", R"("")").with("forward", kForward.text()), false, false, true},
    {"call_record", kMessage.with("call", "{}"), false, false, false},
    {"sticker", kMessage.with("sticker", R"({"id":"4"})"), false, false, false},
    {"pending", kMessage, true, false, false},
    {"failed", kMessage, false, true, false},
};

class MessageForwardable : public testing::TestWithParam<ForwardableCase> {};

TEST_P(MessageForwardable, OnlyDeliveredMessagesWithSomethingInThem)
{
    const ForwardableCase &c = GetParam();
    Message m = read(c.message);
    // Both flags are false after reading these documents, so the test sets them by hand to reach
    // the undelivered states.
    m.pending = c.pending;
    m.failed = c.failed;
    EXPECT_EQ(m.forwardable(), c.forwardable);
}

INSTANTIATE_TEST_SUITE_P(Message, MessageForwardable, testing::ValuesIn(kForwardable), CaseName());

// Copies share their extras until one of them changes: the change stays in that copy.
TEST(MessageExtras, ChangeOfACopyLeavesTheOthersAlone)
{
    // The reaction gives the message extras to share. With a bare message neither copy would have
    // any, and comparing the pointers would prove nothing.
    const Message original = read(kMessage.with("reactions", kReaction.listed()));
    Message copy = original;
    // constData() looks at the pointer without asking for write access, so the check itself does
    // not separate the copies.
    EXPECT_EQ(copy.rare.constData(), original.rare.constData());
    // The first edit gives the copy its own extras. The second must work on those same extras and
    // not start again from the shared ones, or the cleared reactions would come back.
    copy.editExtras().reactions.clear();
    copy.editExtras().editedAt = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(original.extras().reactions.size(), 1);
    EXPECT_FALSE(original.extras().editedAt);
    EXPECT_TRUE(copy.extras().reactions.isEmpty());

    // A bare message gains its extras on the first change, and only that message.
    const Message bare = read(kMessage);
    // Neither message has extras to share at this point, so this edit must create them where the
    // one above only had to separate them.
    Message changed = bare;
    changed.editExtras().mentions = {QStringLiteral("7")};
    EXPECT_FALSE(bare.rare);
    EXPECT_EQ(changed.extras().mentions, QStringList{QStringLiteral("7")});
}

} // namespace

} // namespace tarvolin
