// The voice panel's words: the phase of the call with its colour, the place of the call, the
// problem of the moment, the away countdown, and how much of the sidebars the own card covers.
#pragma once

#include "design_system/palette.h"
#include "state/store/voice_engine.h"
#include "voice/voice_issue.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace tarvolin {

class L10n;
class Voice;
class Workspace;

// The advice for a microphone that gives no sound, from the host's consent answer; the voice
// settings provide it.
using MicAdvice = std::function<QString(const L10n &, const std::optional<QString> &consent)>;

namespace voice_panel_text {

QString phase(VoicePhase phase, const L10n &l10n);
QColor TarvolinPalette::*phaseColour(VoicePhase phase);
// The channel's name and its server's, those of the two that exist, joined by " · ".
QString place(const Workspace &workspace, const QString &channelId);
// The microphone issues take `advice` for the consent; without it the general advice.
QString issue(VoiceIssue issue, const L10n &l10n, const std::optional<QString> &consent, const MicAdvice &advice);
QString away(std::chrono::seconds left, const L10n &l10n);

// The state of the call that decides the own card's height.
struct Shape
{
    VoicePhase phase = VoicePhase::Idle;
    bool issue = false;
    bool away = false;
    bool micSilent = false;
    bool sharingScreen = false;

    static Shape of(const Voice &voice);
};

// The height at the bottom of the sidebars that the own card covers.
double room(const Shape &shape);

} // namespace voice_panel_text

} // namespace tarvolin
