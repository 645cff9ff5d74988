// What the account settings show of voice: the "Voice" and "Keys" pages, made by the shell's
// builders from its voice engine.
#pragma once

#include <QWidget>

#include <functional>

namespace tarvolin {

class VoiceEngine;

using PageBuilder = std::function<QWidget *(QWidget *parent)>;

// None unless `engine` is the media voice engine: without one neither page has anything to do.
PageBuilder voicePageBuilder(VoiceEngine *engine);
PageBuilder keysPageBuilder(VoiceEngine *engine);

} // namespace tarvolin
