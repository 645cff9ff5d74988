/*
 * Asks the host's denoiser over a method channel and turns its loosely typed answers into plain
 * C++ values. Each request awaits one invocation, checks the answer's type before reading it, and
 * maps a std::exception from the call to false or none, so callers handle no channel errors.
 */
#include "voice/denoise_native.h"

#include "voice/voice_logging.h"

namespace tarvolin {

Denoise::Denoise(Messenger &messenger) : m_channel(QStringLiteral("tarvolin/denoise"), messenger)
{
}

QCoro::Task<bool> Denoise::configure(DenoiseConfig config) const
{
    const ChannelValue arguments = config.toMap();
    try {
        const ChannelValue answer = co_await m_channel.invoke(QStringLiteral("configure"), arguments);
        // The type check comes first, so flag() is read only from a boolean; a null answer gives
        // false.
        co_return answer.isBool() && answer.flag();
    } catch (const std::exception &failure) {
        qCDebug(lcVoice).noquote() << "denoise:" << failure.what();
    }
    co_return false;
}

QCoro::Task<std::optional<VoiceLevel>> Denoise::level() const
{
    try {
        const ChannelValue answer = co_await m_channel.invoke(QStringLiteral("level"));
        const ChannelValue &db = answer["db"];
        // An integer is accepted too: -40 becomes -40.0 below, while any other type gives no
        // level.
        if (!db.isReal() && !db.isInteger())
            co_return std::nullopt;
        const double value = db.isReal() ? db.real() : double(db.integer());
        co_return VoiceLevel{.db = value, .open = answer["open"] == ChannelValue(true)};
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QString>> Denoise::report() const
{
    try {
        const ChannelValue answer = co_await m_channel.invoke(QStringLiteral("report"));
        // An answer that is not text ends as a failure does, with none.
        if (answer.isText())
            co_return answer.text();
    } catch (const std::exception &) {
    }
    co_return std::nullopt;
}

} // namespace tarvolin
