// The host's microphone calls for tests: scripted answers, a failure by call name, and every
// call written down.
#pragma once

#include "voice/mic_host.h"
#include "voice/media_room.h"

#include <QSet>
#include <QStringList>

namespace tarvolin {

class FakeMicHost : public MicHost
{
public:
    QCoro::Task<std::optional<QString>> defaultInput() override { return answer(QStringLiteral("defaultInput"), input); }
    QCoro::Task<std::optional<QString>> consent() override { return answer(QStringLiteral("consent"), consentAnswer); }
    QCoro::Task<std::optional<QString>> report(QString deviceId) override
    {
        return answer(QStringLiteral("report ") + deviceId, reportAnswer);
    }

    std::optional<QString> input;
    std::optional<QString> consentAnswer;
    std::optional<QString> reportAnswer;
    QSet<QString> failing;   // calls that fail, by the first word of their log line
    QStringList calls;

private:
    QCoro::Task<std::optional<QString>> answer(QString call, std::optional<QString> value)
    {
        calls << call;
        if (failing.contains(call.section(QLatin1Char(' '), 0, 0)))
            throw MediaError("no handler");
        co_return value;
    }
};

} // namespace tarvolin
