// Everything a READY event carries, read in full before any of it reaches the store, so that a
// snapshot that does not read leaves the store as it was.
#pragma once

#include "api/json_value.h"
#include "api/models/conversation.h"
#include "api/models/guild_view.h"
#include "api/models/me.h"
#include "api/models/notify_setting.h"
#include "api/models/relationship.h"
#include "api/models/voice_state.h"
#include "api/models/wire_enums.h"
#include "state/store/channel_index.h"
#include "state/store/presence_table.h"

#include <QList>
#include <QString>

#include <optional>
#include <set>

namespace tarvolin {

struct ReadySnapshot
{
    Me me;
    std::set<Feature> features;   // those this client does not know are left out
    std::optional<QString> gifKey;   // none unless a non-empty text
    QList<NotifySetting> notifications;
    QList<VoiceState> calls;
    QList<GuildView> guilds;   // required
    QList<Relationship> relationships;
    QList<Conversation> conversations;   // the newest last message first, equal ones as sent
    // Which of `guilds` holds each of their channels: of a channel listed twice the first server.
    ChannelIndex channelGuilds;
    // By account id, read straight into the store's form; of an account listed twice the last
    // counts.
    PresenceTable presences;

    // Throws FormatError naming the first part that does not read. The lists are read in parts
    // on up to `threads` threads (by default, for a large account, as many as the machine has,
    // at most six); the snapshot and the error are the same with any number. The people that
    // the conversations and relationships list more than once share their texts.
    static ReadySnapshot fromJson(const JsonValue &d);
    static ReadySnapshot fromJson(const JsonValue &d, unsigned threads);
};

} // namespace tarvolin
