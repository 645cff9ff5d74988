// Showing the soundboard from a button: a popup above it on wide windows, a bottom sheet on narrow
// ones. Both close on a tap outside, Escape, a volume button or "Add sound".
#pragma once

#include <QCoroTask>

#include <functional>

class QWidget;

namespace tarvolin {

class ServerActions;
class Voice;
class Workspace;

// Completes when the popup or sheet has closed; `context` is the control it opens from.
QCoro::Task<> openSoundboard(QWidget *context, std::function<void()> onVoiceSettings, Voice &voice,
                             Workspace &workspace, ServerActions *server = nullptr);

} // namespace tarvolin
