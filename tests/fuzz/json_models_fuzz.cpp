// The JSON view and every model reader on arbitrary bytes: a reader either gives a value or
// throws FormatError; anything else (a crash, a sanitizer report, another exception) is a fault.
#include "fuzz_support.h"

#include "api/json_value.h"
#include "api/models/audit_entry.h"
#include "api/models/ban.h"
#include "api/models/channel.h"
#include "api/models/conversation.h"
#include "api/models/custom_status.h"
#include "api/models/device.h"
#include "api/models/expressions.h"
#include "api/models/guild.h"
#include "api/models/guild_view.h"
#include "api/models/invite.h"
#include "api/models/invite_preview.h"
#include "api/models/live_stream.h"
#include "api/models/look.h"
#include "api/models/me.h"
#include "api/models/member.h"
#include "api/models/message.h"
#include "api/models/model_reading.h"
#include "api/models/notify_setting.h"
#include "api/models/online_hours.h"
#include "api/models/partner_records.h"
#include "api/models/partner_snapshot.h"
#include "api/models/person_shared.h"
#include "api/models/presence.h"
#include "api/models/relationship.h"
#include "api/models/role.h"
#include "api/models/showcase.h"
#include "api/models/team_snapshot.h"
#include "api/models/voice_state.h"
#include "api/models/voice_ticket.h"
#include "state/preferences/account_object.h"
#include "state/preferences/stored_values.h"
#include "state/session/discord_link.h"
#include "state/store/draft.h"
#include "state/store/ready_snapshot.h"

#include <functional>

using namespace tarvolin;

namespace {

// Runs one read; a FormatError is the reader's clear refusal.
template<typename Read>
void attempt(Read &&read)
{
    // Only FormatError is caught. Any other exception leaves through here and ends the run, and a
    // failed require aborts instead of throwing, so it cannot be taken for a refusal.
    try {
        read();
    } catch (const FormatError &) {
    }
}

// Every getter of the view on one value and, depth first, on everything inside it.
void walk(const JsonValue &value, int depth)
{
    // The root is at depth 0 and each list or object adds one, so in [[1]] the number is at depth
    // 2. The bound also limits how deep this function calls itself.
    fuzz::require(depth <= 1100, "the parse let through a document nested past its limit");
    // These two stand outside attempt, as a value of any kind is expected to answer them without a
    // refusal.
    value.kind();
    value.path();
    // Each getter has its own attempt, so a refusal by one does not keep the next from being tried
    // on the same value.
    attempt([&] { value.flag(); });
    attempt([&] { value.integer(); });
    attempt([&] { value.real(); });
    attempt([&] { value.truncated(); });
    attempt([&] { value.text(); });
    attempt([&] { value.optText(); });
    attempt([&] { value.optInteger(); });
    attempt([&] { value.realOr(0); });
    attempt([&] { value.fieldCount(); });
    attempt([&] {
        std::size_t seen = 0;
        for (const JsonValue &item : value.items()) {
            walk(item, depth + 1);
            ++seen;
        }
        // The count is compared only for lists. For other kinds it is enough that items() gives
        // something or refuses.
        fuzz::require(!value.isList() || seen == value.size(), "a list's size is not its length");
    });
    attempt([&] {
        value.forEachField([&](std::string_view key, const JsonValue &field) {
            // The walk over the members and the lookup by key must agree: a key handed out here
            // has to be found again by contains().
            fuzz::require(value.contains(key), "a member read by key is missing");
            walk(field, depth + 1);
        });
    });
    // Looks a member up on a value of any kind, a number or a list included. It stands outside
    // attempt, so a missing member should come back as an absent value and not as a refusal.
    value["id"].isAbsent();
}

// Offers one value to a reader twice, as a single T and as a list of T. The two attempts are
// separate because a document that suits one shape is mostly refused by the other. T needs a
// static fromJson that takes only the value.
template<typename T>
void each(const JsonValue &value)
{
    attempt([&] { T::fromJson(value); });
    attempt([&] { model::list<T>(value); });
}

// Hands the same document to each reader, whatever its shape. No read depends on another, so their
// order is free. Readers that need more than the value are written out with a fixed second
// argument instead of going through each().
void readEverything(const JsonValue &v)
{
    each<AuditEntry>(v);
    each<Ban>(v);
    each<Channel>(v);
    attempt([&] { Conversation::fromJson(v, QStringLiteral("1")); });
    each<CustomStatus>(v);
    each<Device>(v);
    each<ServerEmoji>(v);
    each<ServerSticker>(v);
    each<ServerSound>(v);
    each<Expressions>(v);
    each<SoundProbe>(v);
    each<Guild>(v);
    each<GuildView>(v);
    each<Invite>(v);
    attempt([&] { InvitePreview::fromJson(QStringLiteral("code"), v); });
    each<LiveStream>(v);
    each<Look>(v);
    each<Me>(v);
    each<Member>(v);
    each<Attachment>(v);
    each<Embed>(v);
    each<Reaction>(v);
    each<MessageSticker>(v);
    each<Forwarded>(v);
    each<Message>(v);
    each<NotifySetting>(v);
    each<OnlineHours>(v);
    each<PartnerWindow>(v);
    attempt([&] { PartnerReview::fromJson(v, u"1"); });
    attempt([&] { PartnerGame::fromJson(v, u"1"); });
    attempt([&] { Suggestion::fromJson(v, u"1"); });
    each<MutualGuild>(v);
    each<PersonShared>(v);
    each<Presence>(v);
    each<Relationship>(v);
    each<Role>(v);
    each<PlayingGame>(v);
    each<Showcase>(v);
    each<TeamSnapshot>(v);
    each<TeamPageData>(v);
    each<VoiceState>(v);
    each<VoiceTicket>(v);
    // What was read is also written back. The writing is reached only when the read succeeded.
    attempt([&] { AccountObject::fromJson(v).toJsonText(); });
    attempt([&] { DiscordStart::fromJson(v); });
    attempt([&] { discordPending(v); });
    attempt([&] { Draft::fromJson(v).toJson(); });
    attempt([&] { ReadySnapshot::fromJson(v); });
    // Called without attempt, so even a FormatError would end the run here: any document must be
    // accepted.
    StoredValues::textsOf(v);

    // The constructor has no attempt around it and so has to take any document. Refusals are
    // allowed only in the getters below, each tried on its own.
    const PartnerSnapshot partner(v, QStringLiteral("1"));
    attempt([&] { partner.settings(); });
    attempt([&] { partner.until(); });
    attempt([&] { partner.pausedUntil(); });
    attempt([&] { partner.team(); });
    attempt([&] {
        // Going through the whole result and touching the player's text makes the sanitizers see
        // each request, not only the call that returns them.
        for (const auto &request : partner.requests())
            request.player.size();
    });
    attempt([&] {
        for (const auto &invite : partner.invites())
            (void)invite;
    });
    attempt([&] { partner.current(); });

    // The small shared readers are also run directly on the root, so they meet kinds of value that
    // a model might have refused before calling them.
    attempt([&] { model::ids(v); });
    attempt([&] { model::time(v); });
    attempt([&] { model::optTime(v); });
    attempt([&] { model::webAddress(v); });
    attempt([&] { model::truncatedNumbers(v); });
    attempt([&] { model::textSet(v); });
    attempt([&] { model::nullTest(v); });
}

} // namespace

// libFuzzer calls this once, before the first input. Nothing here draws, so the core application
// is enough.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    JsonValue root;
    try {
        root = JsonValue::parse(fuzz::bytes(data, size));
    } catch (const FormatError &) {
        // A refused document is a normal outcome, and there is no value to go on with.
        return 0;
    }
    walk(root, 0);
    readEverything(root);
    // What the view writes back reads again as the same text.
    const QByteArray text = root.toJsonText();
    // The written text is compared with its own second writing, not with the input, whose spacing
    // may differ: [ 1 ] can be written as [1], which must then come back as [1]. This parse has no
    // catch, so a refusal of the view's own output also ends the run.
    fuzz::require(JsonValue::parse(text).toJsonText() == text, "written JSON does not read back");
    return 0;
}
