/*
 * Turns the state of a call into what the voice panel shows and into a height estimate. The text
 * and colour functions keep no state: each maps its arguments to a text, or to a palette member
 * that the caller resolves against its own theme. Shape::of() takes a snapshot of the voice, and
 * room() adds up fixed heights from that snapshot alone, without measuring a widget.
 */
#include "ui/voice_panels/voice_panel_text.h"

#include "ui/voice_panels/soundboard_guild.h"

#include "l10n/l10n.h"
#include "state/store/workspace.h"
#include "voice/voice.h"

#include <QStringList>

namespace tarvolin {

namespace voice_panel_text {

namespace {

// The card's parts, by the height each takes.
constexpr double kIdle = 80;
// The base for a call in any phase, and for an issue shown while idle.
constexpr double kCall = 150;
constexpr double kConnectedRow = 36;
constexpr double kAway = 40;
constexpr double kMicSilent = 120;
constexpr double kSharing = 80;

} // namespace

QString phase(VoicePhase phase, const L10n &l10n)
{
    switch (phase) {
    case VoicePhase::Joining:
        return l10n.joiningVoice();
    case VoicePhase::Connected:
        return l10n.voiceConnected();
    case VoicePhase::Reconnecting:
        return l10n.restoringVoice();
    // Neither phase has a title: both end in the empty string.
    case VoicePhase::Leaving:
    case VoicePhase::Idle:
        break;
    }
    return {};
}

QColor TarvolinPalette::*phaseColour(VoicePhase phase)
{
    switch (phase) {
    case VoicePhase::Connected:
        return &TarvolinPalette::successText;
    case VoicePhase::Reconnecting:
        return &TarvolinPalette::warning;
    case VoicePhase::Joining:
    case VoicePhase::Leaving:
    case VoicePhase::Idle:
        break;
    }
    return &TarvolinPalette::text;
}

// The channel and the server are looked up separately, so a channel outside a server gives its
// name alone, without a separator, and two misses give an empty string.
QString place(const Workspace &workspace, const QString &channelId)
{
    QStringList parts;
    if (const std::optional<Channel> channel = workspace.channelById(channelId))
        parts << channel->name;
    if (const GuildView *guild = guildOfChannel(workspace, channelId))
        parts << guild->guild.name;
    return parts.join(QStringLiteral(" · "));
}

QString issue(VoiceIssue issue, const L10n &l10n, const std::optional<QString> &consent, const MicAdvice &advice)
{
    switch (issue) {
    case VoiceIssue::Full:
        return l10n.theChannelIsFull();
    case VoiceIssue::Denied:
        return l10n.issueDenied();
    case VoiceIssue::Connection:
        return l10n.issueConnection();
    // `advice` may be an empty std::function, which would throw if called, hence the test.
    case VoiceIssue::Microphone:
    case VoiceIssue::MicBlocked:
        return advice ? advice(l10n, consent) : l10n.noOneHearsYou();
    case VoiceIssue::MicMissing:
        return l10n.issueMicMissing();
    case VoiceIssue::MicBusy:
        return l10n.issueMicBusy();
    case VoiceIssue::Device:
        return l10n.issueDevice();
    case VoiceIssue::Afk:
        return l10n.issueAfk();
    case VoiceIssue::Screen:
        return l10n.issueScreen();
    case VoiceIssue::Camera:
        return l10n.issueCamera();
    case VoiceIssue::CameraBlocked:
        return l10n.issueCameraBlocked();
    case VoiceIssue::CameraMissing:
        return l10n.issueCameraMissing();
    case VoiceIssue::CameraBusy:
        return l10n.issueCameraBusy();
    }
    return {};
}

// The seconds go in as they are, with no split into minutes: 90 s is passed as "90".
QString away(std::chrono::seconds left, const L10n &l10n)
{
    return l10n.aloneAndAway(QString::number(left.count()));
}

// Only whether a countdown runs is kept, not the time left, so its ticks do not alter the height.
Shape Shape::of(const Voice &voice)
{
    return {.phase = voice.phase(), .issue = voice.issue().has_value(), .away = voice.awayIn().has_value(),
            .micSilent = voice.micSilent(), .sharingScreen = voice.sharingScreen()};
}

// Connected with a silent microphone and a shared screen gives 150 + 36 + 120 + 80 = 386. Joining
// with nothing else gives 150.
double room(const Shape &shape)
{
    if (shape.phase == VoicePhase::Idle && !shape.issue)
        return kIdle;
    double height = kCall;
    if (shape.phase == VoicePhase::Connected)
        height += kConnectedRow;
    if (shape.away)
        height += kAway;
    if (shape.micSilent)
        height += kMicSilent;
    if (shape.sharingScreen)
        height += kSharing;
    return height;
}

} // namespace voice_panel_text

} // namespace tarvolin
