#include "app/media_console.h"

#include <QByteArrayView>
#include <QLoggingCategory>
#include <QString>

#include <atomic>

namespace tarvolin {

namespace {

// The sounds' category, as the clip player names it.
constexpr char kSounds[] = "tarvolin.sounds";

std::atomic<QtMessageHandler> previous{nullptr};
std::atomic<bool> told{false};
std::atomic<bool> held{false};   // a console holds the handler

// The player's and the devices' warnings, and the sound server's, which Qt Multimedia writes
// without a category.
bool isMediaComplaint(QtMsgType type, const char *category, const QString &text)
{
    if (type != QtWarningMsg && type != QtCriticalMsg)
        return false;
    const QByteArrayView name(category ? category : "");
    return name.startsWith("qt.multimedia") || (name == "default" && text.startsWith(u"PulseAudioService:"));
}

void filter(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const QtMessageHandler next = previous.load();
    if (!next)
        return;   // only between installing the filter and learning what it replaced
    if (!isMediaComplaint(type, context.category, text)) {
        next(type, context, text);
        return;
    }
    if (told.exchange(true))
        return;
    static QLoggingCategory sounds(kSounds, QtInfoMsg);
    if (!sounds.isWarningEnabled())
        return;
    const QMessageLogContext ours(context.file, context.line, context.function, kSounds);
    next(QtWarningMsg, ours,
         QStringLiteral("sounds: no sound output (%1); later failures of the media stack are not shown")
             .arg(text));
}

} // namespace

MediaConsole::MediaConsole()
{
    if (held.exchange(true))
        return;
    m_holds = true;
    told = false;
    m_previous = qInstallMessageHandler(&filter);
    previous = m_previous;
}

MediaConsole::~MediaConsole()
{
    if (!m_holds)
        return;
    qInstallMessageHandler(m_previous);
    previous = nullptr;
    held = false;
}

} // namespace tarvolin
