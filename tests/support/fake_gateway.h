// The gateway half of the fake backend: takes over WebSocket connections made to /gateway.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWebSocket>

class FakeGateway : public QObject
{
    Q_OBJECT
public:
    explicit FakeGateway(QObject *parent = nullptr);

    // Takes ownership of a connection whose upgrade to /gateway the backend has accepted.
    void accept(QWebSocket *socket);

private:
    QList<QPointer<QWebSocket>> m_sockets;
};
