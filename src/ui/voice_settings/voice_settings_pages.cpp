/*
 * Makes the builders of the voice and keys pages, each of which holds a guarded pointer to the
 * engine and creates its page only when called with a parent.
 */
#include "ui/voice_settings/voice_settings_pages.h"

#include "ui/voice_settings/keys_page.h"
#include "ui/voice_settings/voice_settings.h"
#include "voice/voice.h"

#include <QPointer>

namespace tarvolin {

namespace {

PageBuilder builderOf(VoiceEngine *engine, std::function<QWidget *(Voice &, QWidget *)> make)
{
    // The cast gives null for a null engine as well as for one of another type. The builder
    // returned then is empty, and calling an empty std::function throws, so callers test it first.
    QPointer<Voice> voice = qobject_cast<Voice *>(engine);
    if (!voice)
        return {};
    return [voice, make](QWidget *parent) -> QWidget * {
        // The dialog closes before the engine goes; an empty page covers the moment between.
        return voice ? make(*voice, parent) : new QWidget(parent);
    };
}

} // namespace

PageBuilder voicePageBuilder(VoiceEngine *engine)
{
    return builderOf(engine, [](Voice &voice, QWidget *parent) { return new VoiceSettings(voice, parent); });
}

PageBuilder keysPageBuilder(VoiceEngine *engine)
{
    return builderOf(engine, [](Voice &voice, QWidget *parent) { return new KeysPage(voice.prefs(), parent); });
}

} // namespace tarvolin
