// Beats whenever a network reply moves: its head arrives, data comes in, or it ends. A coroutine
// awaits one beat with a time limit instead of three signals.
#pragma once

#include <QNetworkReply>
#include <QObject>

class ReplyPulse : public QObject
{
    Q_OBJECT

public:
    explicit ReplyPulse(QNetworkReply *reply)
    {
        connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyPulse::beat);
        connect(reply, &QNetworkReply::readyRead, this, &ReplyPulse::beat);
        connect(reply, &QNetworkReply::finished, this, &ReplyPulse::beat);
    }

Q_SIGNALS:
    void beat();
};
