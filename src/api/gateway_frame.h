// One frame that the client sends to the gateway, written as JSON text with "op" first and the
// keys of "d" in the order they are added (the server reads them in that order).
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string_view>

class GatewayFrame
{
public:
    explicit GatewayFrame(std::string_view op);

    // Fields of "d"; a frame with none has no "d" at all.
    GatewayFrame &text(std::string_view key, const QString &value);
    GatewayFrame &number(std::string_view key, std::int64_t value);
    GatewayFrame &flag(std::string_view key, bool value);

    QByteArray json() const;

private:
    void key(std::string_view name);

    QByteArray m_op;
    QByteArray m_data;   // the members of "d", comma-separated
};
