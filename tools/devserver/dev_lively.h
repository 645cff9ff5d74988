// The other members of the demo account going about their evening: they type and post, join
// and leave voice rooms and change their status. Each step is one small happening told by the
// gateway events it gives; whoever owns it decides when steps come (a timer in the server, one
// after another in a test).
#pragma once

#include "demo_account.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace tarvolin {

struct DevEvent
{
    QString name;
    QJsonObject data;
};

class DevLively
{
public:
    // Whether the account is in the call of a conversation now.
    using InCall = std::function<bool(const QString &channelId)>;

    // The same seed gives the same happenings on the same account.
    DevLively(DemoAccount &account, quint64 seed, InCall inCall = {});

    // One happening: the events that tell of it, in order; empty when nothing could happen.
    QList<DevEvent> step();
    // How long to wait before the next step, in milliseconds: a few seconds.
    int nextGapMs() const;

private:
    struct Typer
    {
        QString channelId;
        DemoAuthor author;
        qint64 postsAt = 0;   // the step at which the message comes
    };

    QList<DevEvent> startTyping(quint64 hash);
    QList<DevEvent> joinVoice(quint64 hash);
    QList<DevEvent> leaveVoice(quint64 hash);
    QList<DevEvent> changePresence(quint64 hash);
    // Now and then someone of a direct conversation calls the account, and hangs up a while
    // later, so that the ring and the call's alerts show; answered, they stay until the account
    // leaves the call.
    QList<DevEvent> callNowAndThen(quint64 hash);

    DemoAccount &m_account;
    quint64 m_seed;
    qint64 m_step = 0;
    QList<Typer> m_typers;
    // The call ringing for the account: the caller and the conversation.
    std::optional<std::pair<QString, QString>> m_caller;
    bool m_answered = false;
    InCall m_inCall;
};

} // namespace tarvolin
