// The wire texts of the backend's closed sets: every member has one, each reader takes the ones
// it knows and falls back for the others, and a value that is no text still fails the read.
#include "api/api_error.h"
#include "api/errors.h"
#include "api/models/conversation.h"
#include "api/models/guild_view.h"
#include "api/models/me.h"
#include "api/models/notify_setting.h"
#include "api/models/presence.h"
#include "api/models/relationship.h"
#include "api/models/wire_enums.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace tarvolin {

namespace {

// Uses the index in the names table as the member's value, so the members of E must count up from
// 0 without gaps, in the order of the table.
template<typename E>
void expectEveryMemberNamedOnce()
{
    const auto &names = WireNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const E member = E(i);
        // The round trip also catches duplicates: if two members had the same text, fromWire could
        // return only one of them and the check would fail for the other.
        EXPECT_EQ(fromWire<E>(wireName(member).toStdString()), member) << names[i];
    }
    // At this level an unknown text gives no value; the fallback member is chosen by the model
    // that reads it, so it can differ from one model to another.
    EXPECT_EQ(fromWire<E>("no such text"), std::nullopt);
    EXPECT_EQ(fromWire<E>(""), std::nullopt);
}

TEST(WireEnums, EveryMemberHasItsOwnText)
{
    expectEveryMemberNamedOnce<PresenceStatus>();
    expectEveryMemberNamedOnce<RelationshipKind>();
    expectEveryMemberNamedOnce<ConversationState>();
    expectEveryMemberNamedOnce<NotificationLevel>();
    expectEveryMemberNamedOnce<PictureKind>();
    expectEveryMemberNamedOnce<ReportKind>();
    expectEveryMemberNamedOnce<Feature>();
    expectEveryMemberNamedOnce<Permission>();
    expectEveryMemberNamedOnce<ErrorCode>();
}

// One reading: the model's field as its wire text, or "fails" when the read throws.
struct ReadCase
{
    const char *name;
    // Held as a function so that the read runs inside its test and not while the table is being
    // built, where an exception would escape before any test starts.
    std::function<QString()> read;
    const char *expected;
};

// The status is pasted in as raw JSON: callers supply the quotes for a text, and can pass 3 to try
// a value that is no text.
QString presence(const char *status)
{
    const QByteArray json = R"({"account_id":"2","status":)" + QByteArray(status) + "}";
    return wireName(Presence::fromJson(JsonValue::parse(json)).status);
}

QString me(const char *status)
{
    const QByteArray json =
        R"({"id":"7","username":"ann","display_name":"Ann","status":)" + QByteArray(status) + "}";
    return wireName(Me::fromJson(JsonValue::parse(json)).status);
}

QString relationship(const char *kind)
{
    const QByteArray json =
        R"({"account_id":"2","username":"two","display_name":"Two","kind":)" + QByteArray(kind) + "}";
    return wireName(Relationship::fromJson(JsonValue::parse(json)).kind);
}

// Takes a fragment with its own leading comma instead of a value, so an empty fragment leaves the
// state key out altogether.
QString conversation(const char *rest)
{
    const QByteArray json = R"({"id":"9")" + QByteArray(rest) + "}";
    return wireName(Conversation::fromJson(JsonValue::parse(json), QStringLiteral("1")).state);
}

QString level(const char *value)
{
    const QByteArray json = R"({"target_id":"10","level":)" + QByteArray(value) + "}";
    return wireName(NotifySetting::fromJson(JsonValue::parse(json)).level);
}

// The rights a server's view holds, by their wire texts in member order.
QString permissions(const char *list)
{
    const QByteArray json = R"({"guild":{"id":"5","name":"S","owner_id":"1"},"member_count":1,)"
                            R"("permissions":)" + QByteArray(list) + "}";
    const GuildView view = GuildView::fromJson(JsonValue::parse(json));
    QStringList held;
    // Walks the members and asks the view about them one by one, so the result does not depend on
    // the order of the input, and a repeated right appears once.
    for (std::size_t i = 0; i < WireNames<Permission>::names.size(); ++i) {
        if (view.can(Permission(i)))
            held.append(wireName(Permission(i)));
    }
    return held.join(u',');
}

// Takes the read as a function because the exception must be thrown inside this try block; a ready
// result would have thrown before the call. Only FormatError becomes "fails", so another exception
// still breaks the test.
QString failing(const std::function<QString()> &read)
{
    try {
        return read();
    } catch (const FormatError &) {
        return QStringLiteral("fails");
    }
}

// Fallbacks belong to the model: an unknown status becomes "offline" in a presence but "online" in
// the account's own record. Matching is case-sensitive, so "Online" counts as unknown. Null
// differs too: a conversation treats a null state like an absent one, while a null status in the
// own record fails the read.
const ReadCase kReads[] = {
    {"presence_known", [] { return presence(R"("idle")"); }, "idle"},
    {"presence_unknown", [] { return presence(R"("sleeping")"); }, "offline"},
    {"presence_other_case", [] { return presence(R"("Online")"); }, "offline"},
    {"presence_empty", [] { return presence(R"("")"); }, "offline"},
    {"presence_not_text", [] { return failing([] { return presence("3"); }); }, "fails"},
    {"me_known", [] { return me(R"("busy")"); }, "busy"},
    {"me_unknown", [] { return me(R"("away")"); }, "online"},
    {"me_null", [] { return failing([] { return me("null"); }); }, "fails"},
    {"relationship_known", [] { return relationship(R"("blocked")"); }, "blocked"},
    {"relationship_unknown", [] { return relationship(R"("pending")"); }, "none"},
    {"relationship_not_text", [] { return failing([] { return relationship("[]"); }); }, "fails"},
    {"conversation_request", [] { return conversation(R"(,"state":"request")"); }, "request"},
    {"conversation_unknown", [] { return conversation(R"(,"state":"archived")"); }, "open"},
    {"conversation_absent", [] { return conversation(""); }, "open"},
    {"conversation_null", [] { return conversation(R"(,"state":null)"); }, "open"},
    {"conversation_not_text", [] { return failing([] { return conversation(R"(,"state":1)"); }); },
     "fails"},
    {"level_known", [] { return level(R"("mentions")"); }, "mentions"},
    {"level_unknown", [] { return level(R"("loud")"); }, "inherit"},
    {"level_not_text", [] { return failing([] { return level("true"); }); }, "fails"},
    {"permissions_every_right",
     [] {
         // The rights are listed in the reverse of member order, so the expected text shows that
         // the output follows the enum and not the input.
         return permissions(R"(["soundboard","moveMembers","speak","pin","mentionAll",)"
                            R"("manageMessages","kickBan","invite","manageExpressions",)"
                            R"("manageRoles","manageChannels","manageServer"])");
     },
     "manageServer,manageChannels,manageRoles,manageExpressions,invite,kickBan,manageMessages,"
     "mentionAll,pin,speak,moveMembers,soundboard"},
    {"permissions_unknown_left_out", [] { return permissions(R"(["fly","pin","Pin","pin"])"); },
     "pin"},
    {"permissions_none", [] { return permissions("[]"); }, ""},
    {"permissions_not_text", [] { return failing([] { return permissions(R"(["pin",null])"); }); },
     "fails"},
};

class WireReads : public testing::TestWithParam<ReadCase> {};

// Rows that expect a fallback call the reader without failing(), so a read that throws there fails
// the test instead of passing for a fallback.
TEST_P(WireReads, FallBackOnlyForUnknownTexts)
{
    EXPECT_EQ(GetParam().read(), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Models, WireReads, testing::ValuesIn(kReads),
                         CaseName());

} // namespace

} // namespace tarvolin
