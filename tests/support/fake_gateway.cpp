#include "support/fake_gateway.h"

FakeGateway::FakeGateway(QObject *parent) : QObject(parent) {}

void FakeGateway::accept(QWebSocket *socket)
{
    socket->setParent(this);
    m_sockets.append(socket);
}
