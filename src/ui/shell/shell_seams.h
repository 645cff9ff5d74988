// What the shell starts that other parts of the app provide: the voice engine, the push hook and
// the checks for a newer release and for this version's notes. A part not given is skipped: the
// shell then runs without voice, or checks nothing.
#pragma once

#include "state/session/push.h"
#include "state/sounds/clips.h"
#include "state/store/voice_engine.h"
#include "state/updates/release_notes.h"
#include "state/updates/updater.h"

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tarvolin {

class Api;
class Preferences;

class PushHook
{
public:
    virtual ~PushHook() = default;
    // The stop callback of the hook; empty when there is nothing to stop.
    virtual QCoro::Task<Push::Stop> start(Api *api, Push::Open open) = 0;
};

// The platform's own hook.
class PlatformPush : public PushHook
{
public:
    QCoro::Task<Push::Stop> start(Api *api, Push::Open open) override
    {
        return Push::start(api, std::move(open));
    }
};

class NewerReleaseCheck
{
public:
    virtual ~NewerReleaseCheck() = default;
    // A newer release on the server at `base`, or none; never fails.
    virtual QCoro::Task<std::optional<Release>> newerRelease(QUrl base) = 0;
};

class NotesCheck
{
public:
    virtual ~NotesCheck() = default;
    // The running version's notes while they are still to be announced, or none; never fails.
    virtual QCoro::Task<std::optional<VersionNotes>> notesToShow(QUrl base, Preferences &preferences) = 0;
};

class Messenger;
class Startup;

struct ShellSeams
{
    std::shared_ptr<VoiceEngineMaker> voice;
    std::shared_ptr<PushHook> push = std::make_shared<PlatformPush>();
    std::shared_ptr<NewerReleaseCheck> release;
    std::shared_ptr<NotesCheck> notes;
    // The host's launch-at-sign-in setting; none leaves the settings' Windows page empty.
    std::shared_ptr<const Startup> startup;
    // The interface sounds' player; without one the shell is silent.
    std::shared_ptr<ClipPlayer> clips;
    // The host's channels, which outlive the shell; none finds no running game.
    Messenger *host = nullptr;
};

} // namespace tarvolin
