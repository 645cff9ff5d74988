/*
 * Turns the store, the call and the search text into a plain value that can be compared.
 * SoundboardContent::of gathers everything, and signature flattens it so that a caller can tell
 * whether anything visible changed. The own sound's progress stays out of both and is computed on
 * its own, since it changes with the clock.
 */
#include "ui/voice_panels/soundboard_content.h"

#include "ui/voice_panels/soundboard_guild.h"
#include "ui/voice_panels/voice_panels_metrics.h"

#include "state/preferences/preferences.h"
#include "state/store/account.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "voice/voice.h"

#include <algorithm>
#include <cmath>

namespace tarvolin {

QByteArray SoundboardContent::signature() const
{
    if (!guild)
        return {};
    QStringList parts{guild->guild.id, guild->guild.name, channelName, QString::number(volume),
                      QString::number(int(canSpeak)) + QString::number(int(mayAddSounds))
                          + QString::number(int(searchShown))};
    // The marks keep the lists apart, so a sound moving from one list to the next changes the
    // signature. The null characters do the same for neighbouring fields: "ab", "c" differs from
    // "a", "bc".
    for (const QList<ServerSound> *list : {&sounds, &shown, &recent}) {
        parts << QStringLiteral("|");
        for (const ServerSound &sound : *list)
            parts << sound.id << sound.name << sound.emoji;
    }
    return parts.join(QChar(0)).toUtf8();
}

int soundboardColumns(SoundboardForm form)
{
    using namespace voice_panels_metrics;
    return form == SoundboardForm::Inline ? inlineColumns : wideColumns;
}

SoundboardContent SoundboardContent::of(const Workspace &workspace, const Voice &voice,
                                        SoundboardForm form, const QString &search)
{
    SoundboardContent content;
    const std::optional<QString> channelId = voice.channelId();
    content.guild = channelId ? guildOfChannel(workspace, *channelId) : nullptr;
    if (!content.guild)
        return content;
    const std::optional<Channel> channel = workspace.channelById(*channelId);
    content.channelName = channel ? channel->name : QString();
    content.sounds = workspace.servers().expressionsOf(content.guild->guild.id).sounds;
    content.canSpeak = voice.canSpeak();
    content.mayAddSounds = content.guild->can(Permission::ManageExpressions);
    // Rounded, because a product such as 0.29 * 100 can fall just below 29 and a plain cast would
    // give 28.
    content.volume = int(std::lround(workspace.preferences().soundsVolume() * 100));
    content.searchShown = form == SoundboardForm::Popup
                          || (form == SoundboardForm::Inline
                              && content.sounds.size() >= voice_panels_metrics::searchFromSounds);

    const QString query = search.trimmed().toLower();
    for (const ServerSound &sound : std::as_const(content.sounds)) {
        if (query.isEmpty() || sound.name.toLower().contains(query))
            content.shown << sound;
    }
    if (!query.isEmpty())
        return content;
    const int columns = soundboardColumns(form);
    const QStringList recentIds = workspace.preferences().recentSounds(workspace.account().me().id);
    // Keeps the stored order and skips ids that this server's sounds lack. With 3 columns, the ids
    // a, x, b, c, d, where x is unknown here, give a, b, c.
    for (const QString &id : recentIds) {
        const auto sound = std::find_if(content.sounds.cbegin(), content.sounds.cend(),
                                        [&](const ServerSound &each) { return each.id == id; });
        if (sound != content.sounds.cend())
            content.recent << *sound;
        if (content.recent.size() == columns)
            break;
    }
    return content;
}

std::optional<double> soundProgress(const Voice &voice, const QString &soundId)
{
    const std::optional<OwnSound> &mine = voice.mySound();
    if (!mine || mine->soundId != soundId)
        return std::nullopt;
    // Without a length there is nothing to divide by; the sound still counts as playing.
    if (mine->ms <= 0)
        return 0.0;
    const double left = 1.0 - double(voice.now() - mine->at) / double(mine->ms);
    // With a start at 1000, a length of 6000 and the clock at 2500, 0.75 is left. Past the end it
    // stays 0 until the voice object drops the sound.
    return std::clamp(left, 0.0, 1.0);
}

} // namespace tarvolin
