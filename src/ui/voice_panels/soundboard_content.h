// What the soundboard shows for the store, the call and the search text: the server, the sounds
// the search leaves, the recently played ones and the own sound's progress. Made anew on every
// change and compared with what is shown; holds no widgets.
#pragma once

#include "api/models/expressions.h"
#include "api/models/guild_view.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tarvolin {

class Voice;
class Workspace;

enum class SoundboardForm { Inline, Popup, Sheet };

struct SoundboardContent
{
    const GuildView *guild = nullptr;   // none: the panel shows nothing
    QString channelName;
    QList<ServerSound> sounds;          // the server's, in its order
    QList<ServerSound> shown;           // those the search leaves
    QList<ServerSound> recent;          // at most one row; none while searching
    int volume = 0;                     // percent
    bool canSpeak = true;
    bool mayAddSounds = false;
    bool searchShown = false;

    static SoundboardContent of(const Workspace &workspace, const Voice &voice, SoundboardForm form,
                                const QString &search);
    // All that the panel shows of it: two contents of one signature look the same.
    QByteArray signature() const;
};

int soundboardColumns(SoundboardForm form);

// The share of the own sound still to play, 1 down to 0, when `soundId` is the one playing.
std::optional<double> soundProgress(const Voice &voice, const QString &soundId);

} // namespace tarvolin
